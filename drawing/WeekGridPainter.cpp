/*
 * Lays out and paints the week grid: a header with the title, day names, hour labels and a
 * coverage strip per position, then a heading row per position and a row per employee, with shifts
 * as bars on a seven-day axis of minutes. setWeek must run before painting or hit-testing; it
 * filters to one position, computes coverage, groups rows, indexes each employee's shifts by start
 * with their total seconds, and builds the strips. Every x goes through xOf and minuteAt, and
 * every y through headerHeight, m_rowHeight and rowTop, so painting, hit-testing and page
 * splitting agree. paint draws the rows clipped below the header first, then the header over them.
 */
#include "drawing/WeekGridPainter.h"

#include "drawing/CoverageColour.h"
#include "drawing/PositionGroups.h"
#include "planning/PayAndLimits.h"
#include "planning/PlanGrid.h"
#include "planning/Proposal.h"
#include "report/ShiftFills.h"
#include "store/WeekTools.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace app {

namespace {

// Header bands in pixels: the title (only when one is set), the day names, the hour labels, and
// one coverage strip per position.
constexpr int kTitleHeight = 30;
constexpr int kDayHeight = 20;
constexpr int kHourHeight = 16;
constexpr int kStripHeight = 12;
// The gap above and below a bar within its row, so bars are 24 - 2 * 3 = 18 px tall.
constexpr int kBarMargin = 3;
constexpr int kBarRowHeight = 24;    // a row's height on screen: the bar's row
constexpr int kPrintedTimesHeight = 12; // the line of times under the bars on paper
// The pixel size of the times printed under bars, inside the kPrintedTimesHeight line.
constexpr int kPrintedTimesPixels = 10;
const QColor kUnavailable(222, 222, 222);
const QColor kDayLine(90, 90, 90);
const QColor kHourLine(232, 232, 232);
const QColor kHeading(236, 240, 246);
const QColor kMarked(176, 0, 0); // as the weekly hours mark a total
// A refused ghost bar is filled with this; a warned one gets a dashed outline in kWarned.
const QColor kRefused(210, 30, 30);
const QColor kWarned(240, 140, 0);

// "8–16", "8:30–16": the times of a bar too narrow for "08:00–16:00".
QString hourTimes(GridSpan span)
{
    const auto hour = [](int minutes) {
        // Taken modulo a day, so an end past midnight shows its clock hour: Monday 22:00 to 06:00
        // is 1320 to 1800, and 1800 % 1440 = 360 gives "22–6".
        minutes %= planning::kMinutesPerDay;
        return minutes % 60 ? QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'))
                            : QString::number(minutes / 60);
    };
    return hour(span.start) + QStringLiteral("–") + hour(span.end);
}

// The label step in hours that keeps labels apart at this zoom.
int labelStep(double hourWidth)
{
    // The first step whose labels lie at least 34 px apart: at 12 px per hour, 1 gives 12 and 2
    // gives 24, so 3 (36 px) is chosen; at 4.29 px per hour it is 12.
    for (int step : {1, 2, 3, 6, 12})
        if (step * hourWidth >= 34)
            return step;
    return 24;
}

} // namespace

WeekGridPainter::WeekGridPainter() { m_font.setPixelSize(12); }

void WeekGridPainter::setPrintedTimes(bool printed)
{
    m_printedTimes = printed;
    // On paper each row gains a line for the times of bars too narrow to hold them.
    m_rowHeight = kBarRowHeight + (printed ? kPrintedTimesHeight : 0);
}

GridSpan WeekGridPainter::spanOf(const planning::WeekShift &shift)
{
    // Minutes from Monday 00:00: day 2 at 08:30 gives 2 * 1440 + 510 = 3390. The end may run past
    // the day or the week; paintBar wraps it.
    const int start = shift.day * planning::kMinutesPerDay + shift.timeIn;
    return {start, start + planning::storedLength(shift)};
}

QString WeekGridPainter::timesOf(GridSpan span) const
{
    // The time format set on the painter, or planning::clockText when none is set.
    const auto text = m_timeText ? m_timeText : planning::clockText;
    return QStringLiteral("%1–%2").arg(text(span.start % planning::kMinutesPerDay), text(span.end % planning::kMinutesPerDay));
}

QString WeekGridPainter::titleOf(const QString &week, const QString &department)
{
    // Trimmed parts with no non-space character are dropped, so an empty department gives the week
    // alone with no dash, and two empty parts give an empty title.
    return QStringList{week.trimmed(), department.trimmed()}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QStringLiteral(" — "));
}

void WeekGridPainter::setWeek(planning::Week week, planning::Interval interval, const QString &position)
{
    const QString only = planning::positionKey(position);
    // An empty position keeps the whole week; otherwise employees and needs are matched by
    // positionKey, so spelling and case differences still match as the key allows.
    if (!position.isEmpty()) {
        std::erase_if(week.employees,
                      [&](const planning::EmployeePlan &plan) { return planning::positionKey(plan.employee.position) != only; });
        std::erase_if(week.needs, [&](const planning::Need &need) { return planning::positionKey(need.position) != only; });
        // This runs after the employees are filtered, so the shifts of everyone dropped go with
        // them.
        std::erase_if(week.shifts, [&](const planning::WeekShift &shift) {
            return std::none_of(week.employees.begin(), week.employees.end(),
                                [&](const planning::EmployeePlan &plan) { return plan.employee.id == shift.employeeId; });
        });
    }
    m_week = std::move(week);
    // Coverage is computed after filtering, so the strips count only what is kept.
    m_coverage = planning::computeCoverage(m_week, interval);

    // Grouped as every printout of the week groups them.
    m_rows.clear();
    m_rowOfEmployee.clear();
    const std::vector<drawing::PositionGroup> groups = drawing::positionGroups(m_week.employees);
    QHash<QString, QString> writtenOf; // position key: as the group is titled
    for (const drawing::PositionGroup &group : groups) {
        writtenOf.insert(planning::positionKey(group.position), group.position);
        // Each group opens with a heading row, marked by employee -1.
        m_rows.push_back({-1, group.position});
        for (std::size_t employee : group.employees) {
            // The size before the push is the index this employee's row is about to get.
            m_rowOfEmployee.insert(m_week.employees[employee].employee.id, m_rows.size());
            m_rows.push_back({int(employee), group.position});
        }
    }
    m_shiftsOf.assign(m_week.employees.size(), {});
    m_seconds.assign(m_week.employees.size(), 0);
    // Shifts name employees by id; this maps ids to roster indexes, and a shift whose employee is
    // not on the roster is skipped.
    QHash<qint64, std::size_t> indexOf;
    for (std::size_t index = 0; index < m_week.employees.size(); ++index)
        indexOf.insert(m_week.employees[index].employee.id, index);
    for (std::size_t shift = 0; shift < m_week.shifts.size(); ++shift) {
        const auto found = indexOf.constFind(m_week.shifts[shift].employeeId);
        if (found == indexOf.constEnd())
            continue;
        m_shiftsOf[*found].push_back(shift);
        // m_seconds is in seconds, built from the stored length in minutes.
        m_seconds[*found] += planning::storedLength(m_week.shifts[shift]) * 60;
    }
    // Sorted by start minute so each row's bars are drawn in time order.
    for (auto &shifts : m_shiftsOf)
        std::sort(shifts.begin(), shifts.end(),
                  [&](std::size_t a, std::size_t b) { return spanOf(m_week.shifts[a]).start < spanOf(m_week.shifts[b]).start; });

    // A strip for every position with employees or needs.
    std::map<QString, std::array<int, store::kDays>> strips;
    // Every grouped position gets a strip, even with no needs; -1 marks a day with no coverage
    // row.
    for (auto it = writtenOf.cbegin(); it != writtenOf.cend(); ++it)
        strips[it.key()].fill(-1);
    for (std::size_t row = 0; row < m_coverage.rows.size(); ++row) {
        // A coverage row whose position has no employees gets a strip of its own; try_emplace
        // leaves an existing strip's days untouched.
        auto found = strips.try_emplace(planning::positionKey(m_coverage.rows[row].position));
        if (found.second)
            found.first->second.fill(-1);
        // Each coverage row covers one position on one day, so it fills one day of its strip.
        found.first->second[std::size_t(m_coverage.rows[row].day)] = int(row);
    }
    m_strips.clear();
    // The std::map puts strips in key order, the same order as the row groups.
    for (const auto &[key, days] : strips) {
        // The strip is titled as its group is, or, for a position that only has needs, as the
        // first of its coverage rows that day spells it.
        QString written = writtenOf.value(key);
        for (int row : days)
            if (written.isEmpty() && row >= 0)
                written = m_coverage.rows[std::size_t(row)].position;
        m_strips.emplace_back(written, days);
    }
}

// employee is a roster index, as in Row::employee.
const std::vector<std::size_t> &WeekGridPainter::shiftsOf(int employee) const { return m_shiftsOf[std::size_t(employee)]; }

std::optional<std::size_t> WeekGridPainter::rowOf(qint64 employeeId) const
{
    const auto found = m_rowOfEmployee.constFind(employeeId);
    // Empty when the employee has no row, as when the position filter dropped them.
    return found == m_rowOfEmployee.constEnd() ? std::nullopt : std::optional(*found);
}

int WeekGridPainter::headerHeight() const
{
    // With a title and three strips: 30 + 20 + 16 + 3 * 12 + 2 = 104 px.
    return (m_title.isEmpty() ? 0 : kTitleHeight) + kDayHeight + kHourHeight + int(m_strips.size()) * kStripHeight + 2;
}

// Rounded up so the last partial pixel of Sunday fits.
int WeekGridPainter::timeWidth() const { return int(std::ceil(m_hourWidth * 24 * store::kDays)); }

// The inverse of xOf: with names 150 px wide, 12 px per hour and no scroll, x 270 gives 120 * 60 /
// 12 = 600, Monday 10:00.
double WeekGridPainter::minuteAt(int x, int scrollX) const { return (x - m_nameWidth + scrollX) * 60.0 / m_hourWidth; }

double WeekGridPainter::xOf(double minute, int scrollX) const { return m_nameWidth + minute * m_hourWidth / 60.0 - scrollX; }

std::optional<std::size_t> WeekGridPainter::rowAt(int y, int scrollY) const
{
    const int inBody = y - headerHeight() + scrollY;
    // Empty above the body and past its last row.
    if (y < headerHeight() || inBody < 0 || inBody >= bodyHeight())
        return std::nullopt;
    // With rows 24 px high, 50 px into the body is row 2.
    return std::size_t(inBody / m_rowHeight);
}

int WeekGridPainter::rowTop(std::size_t row, int scrollY) const { return headerHeight() + int(row) * m_rowHeight - scrollY; }

QString WeekGridPainter::hoursMarkOf(std::size_t row) const
{
    const int employee = m_rows[row].employee;
    if (employee < 0)
        return QString();
    // Heading rows carry no mark.
    return planning::hoursMark(m_seconds[std::size_t(employee)], m_week.employees[std::size_t(employee)].rules);
}

void WeekGridPainter::paint(QPainter &painter, QSize viewport, QPoint scroll, const GridOverlay &overlay) const
{
    painter.save();
    painter.setFont(m_font);
    painter.fillRect(QRect(QPoint(0, 0), viewport), Qt::white);
    const int header = headerHeight();
    // Rows are clipped below the header so a scrolled row never shows above it; the header is
    // painted after them, on top.
    painter.setClipRect(QRect(0, header, viewport.width(), viewport.height() - header));
    // Starting at the first row the scroll can show, and stopping at the first row that starts
    // below the viewport, keeps painting to the visible rows.
    const int first = std::max(0, scroll.y() / m_rowHeight);
    for (std::size_t row = std::size_t(first); row < m_rows.size(); ++row) {
        const int top = rowTop(row, scroll.y());
        if (top >= viewport.height())
            break;
        paintRow(painter, row, top, viewport, scroll.x(), overlay);
    }
    painter.setClipping(false);
    paintHeader(painter, viewport, scroll.x());
    painter.restore();
}

void WeekGridPainter::paintTimeLines(QPainter &painter, int top, int height, int left, int right, int scrollX) const
{
    // A line every hour, or every six hours once labels are 6 or more hours apart, so the lines do
    // not crowd.
    const int step = labelStep(m_hourWidth) >= 6 ? 6 : 1;
    for (int hour = 0; hour <= 24 * store::kDays; hour += step) {
        const int x = int(std::lround(xOf(hour * 60.0, scrollX)));
        if (x < left || x > right)
            continue;
        // Midnight lines are drawn darker, as the day boundaries.
        painter.setPen(hour % 24 == 0 ? kDayLine : kHourLine);
        painter.drawLine(x, top, x, top + height - 1);
    }
}

void WeekGridPainter::paintHeader(QPainter &painter, QSize viewport, int scrollX) const
{
    // The time area lies between the name column and the totals column.
    const int left = m_nameWidth, right = viewport.width() - m_totalsWidth;
    painter.fillRect(QRect(0, 0, viewport.width(), headerHeight()), Qt::white);
    int top = 0;
    QFont bold = m_font;
    bold.setBold(true);
    if (!m_title.isEmpty()) {
        QFont large = bold;
        large.setPixelSize(18);
        painter.setFont(large);
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, 0, viewport.width() - 12, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        top += kTitleHeight;
    }
    // Clipped to the time area so day names and hour labels never spill into the names or totals.
    painter.setClipRect(QRect(left, 0, right - left, headerHeight()));
    painter.setFont(bold);
    painter.setPen(Qt::black);
    for (int day = 0; day < store::kDays; ++day) {
        // The name stays in the visible part of its day.
        const int from = std::max(left, int(xOf(day * 1440.0, scrollX)));
        const int to = std::min(right, int(xOf((day + 1) * 1440.0, scrollX)));
        if (to > from)
            painter.drawText(QRect(from, top, to - from, kDayHeight), Qt::AlignCenter, store::dayName(day));
    }
    painter.setFont(m_font);
    const int step = labelStep(m_hourWidth);
    for (int hour = 0; hour < 24 * store::kDays; hour += step) {
        const int x = int(xOf(hour * 60.0, scrollX));
        // A label is 40 px wide, so it is skipped only once wholly outside the time area.
        if (x + 40 < left || x > right)
            continue;
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(x + 2, top + kDayHeight, 40, kHourHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1").arg(hour % 24, 2, 10, QLatin1Char('0')));
    }
    // Hour lines under the day names only, so none runs through a name.
    paintTimeLines(painter, top + kDayHeight, kHourHeight, left, right, scrollX);
    painter.setPen(kDayLine);
    // Up to and including kDays, so the end of Sunday gets its line too.
    for (int day = 0; day <= store::kDays; ++day) {
        const int x = int(std::lround(xOf(day * 1440.0, scrollX)));
        painter.drawLine(x, top, x, top + kDayHeight);
    }
    painter.setClipping(false);

    // The coverage strips: short, met, over, no need; equal neighbours drawn as one.
    int stripTop = top + kDayHeight + kHourHeight;
    // Each coverage slot spans slotMinutes, and a strip day has m_coverage.slotsPerDay of them.
    const int slotMinutes = planning::stepMinutes(m_coverage.interval);
    for (const auto &[position, days] : m_strips) {
        painter.setPen(Qt::black);
        QFont small = m_font;
        small.setPixelSize(kStripHeight - 2);
        painter.setFont(small);
        painter.drawText(QRect(6, stripTop, m_nameWidth - 8, kStripHeight), Qt::AlignLeft | Qt::AlignVCenter, position);
        painter.setClipRect(QRect(left, stripTop, right - left, kStripHeight));
        for (int day = 0; day < store::kDays; ++day) {
            const int row = days[std::size_t(day)];
            int slot = 0;
            while (slot < m_coverage.slotsPerDay) {
                // A day with no coverage row counts as no need and no staff, which coverageColour
                // draws light grey.
                const auto need = [&](int at) { return row < 0 ? 0 : m_coverage.rows[std::size_t(row)].need[std::size_t(at)]; };
                const auto staffed = [&](int at) { return row < 0 ? 0 : m_coverage.rows[std::size_t(row)].staffed[std::size_t(at)]; };
                const bool needed = row >= 0 && m_coverage.rows[std::size_t(row)].needed();
                const QColor colour = coverageColour(need(slot), staffed(slot), needed);
                int end = slot + 1;
                // Runs of slots with the same colour are joined into one rectangle, so neighbours
                // show no seams.
                while (end < m_coverage.slotsPerDay && coverageColour(need(end), staffed(end), needed) == colour)
                    ++end;
                const double from = xOf(day * 1440.0 + slot * slotMinutes, scrollX),
                             to = xOf(day * 1440.0 + end * slotMinutes, scrollX);
                // Runs wholly outside the time area are not drawn; those partly inside are cut by
                // the clip.
                if (to >= left && from <= right)
                    painter.fillRect(QRectF(from, stripTop + 1, to - from, kStripHeight - 2), colour);
                slot = end;
            }
        }
        painter.setClipping(false);
        stripTop += kStripHeight;
    }
    painter.setFont(m_font);
    painter.setPen(kDayLine);
    // The rule under the header, drawn over anything above it.
    painter.drawLine(0, headerHeight() - 1, viewport.width(), headerHeight() - 1);
    painter.setPen(Qt::black);
    painter.drawText(QRect(right + 6, top + kDayHeight, m_totalsWidth - 8, kHourHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Hours / Cost"));
}

void WeekGridPainter::paintBar(QPainter &painter, GridSpan span, int top, int left, int right, int scrollX, QColor fill,
                               QColor text, const QString &label, int outline) const
{
    const int height = kBarRowHeight - 2 * kBarMargin;
    // The part past Sunday's end is drawn again at Monday's start.
    std::vector<GridSpan> parts{{span.start, std::min(span.end, planning::kMinutesPerWeek)}};
    if (span.end > planning::kMinutesPerWeek)
        parts.push_back({0, span.end - planning::kMinutesPerWeek});
    for (const GridSpan part : parts) {
        // At least 2 px wide, so a very short shift still shows.
        const double from = xOf(part.start, scrollX), to = std::max(xOf(part.end, scrollX), from + 2);
        if (to < left || from > right)
            continue;
        const QRectF bar(from, top + kBarMargin, to - from, height);
        painter.fillRect(bar, fill);
        // Outlines wider than 1 take the text colour (black when the text is white); a plain bar
        // gets its fill darkened.
        painter.setPen(QPen(outline > 1 ? QColor(text == Qt::white ? Qt::black : text) : fill.darker(160), outline));
        painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
        // The full label when it fits with 3 px on each side, else the short hourTimes form of the
        // whole span, even on a wrapped part.
        const QString shown = painter.fontMetrics().horizontalAdvance(label) + 6 <= bar.width() ? label : hourTimes(span);
        if (painter.fontMetrics().horizontalAdvance(shown) + 6 <= bar.width()) {
            painter.setPen(text);
            // The times stay in the visible part of a bar that runs off the view.
            const QRectF visible = bar.intersected(QRectF(left, bar.top(), right - left, bar.height()));
            painter.drawText(visible.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
        } else if (m_printedTimes) {
            painter.save();
            QFont small = painter.font();
            small.setPixelSize(kPrintedTimesPixels);
            painter.setFont(small);
            painter.setPen(Qt::black);
            // The times may run past the bar up to the time area's right edge.
            painter.drawText(QRectF(from, bar.bottom() + 1, right - from, kPrintedTimesHeight), Qt::AlignLeft | Qt::AlignTop,
                             hourTimes(span));
            painter.restore();
        }
    }
}

void WeekGridPainter::paintRow(QPainter &painter, std::size_t rowIndex, int top, QSize viewport, int scrollX,
                               const GridOverlay &overlay) const
{
    const Row &row = m_rows[rowIndex];
    const int left = m_nameWidth, right = viewport.width() - m_totalsWidth;
    // Heading rows are filled across the whole width, names and totals included, with the position
    // or "(no position)".
    if (row.employee < 0) {
        painter.fillRect(QRect(0, top, viewport.width(), m_rowHeight), kHeading);
        QFont bold = m_font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, top, viewport.width() - 12, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         row.position.isEmpty() ? QStringLiteral("(no position)") : row.position);
        painter.setFont(m_font);
        return;
    }
    const planning::EmployeePlan &plan = m_week.employees[std::size_t(row.employee)];
    painter.setClipRect(QRect(left, top, right - left, m_rowHeight));
    // Greyed where the employee cannot work.
    for (int day = 0; day < store::kDays; ++day) {
        // free is where the current unavailable stretch began: grey up to each window, then from
        // the last window to midnight.
        int free = 0;
        const auto grey = [&](int from, int to) {
            if (to > from)
                painter.fillRect(QRectF(xOf(day * 1440.0 + from, scrollX), top, (to - from) * m_hourWidth / 60.0, m_rowHeight),
                                 kUnavailable);
        };
        for (const planning::Window &window : planning::windowsOf(plan.availability[std::size_t(day)])) {
            grey(free, window.from);
            free = window.to;
        }
        grey(free, planning::kMinutesPerDay);
    }
    // cursor pairs a row index with a day, lighting that one day of that row.
    if (overlay.cursor && overlay.cursor->first == rowIndex)
        painter.fillRect(QRectF(xOf(overlay.cursor->second * 1440.0, scrollX), top, 24 * m_hourWidth, m_rowHeight),
                         QColor(200, 225, 255, 110));
    paintTimeLines(painter, top, m_rowHeight, left, right, scrollX);
    // The bar colour comes from the roster index, so an employee keeps one colour in every row and
    // printout.
    const QColor colour = report::shiftColour(row.employee);
    const QColor text = report::isDarkFill(report::shiftFill(row.employee)) ? Qt::white : Qt::black;
    for (std::size_t shift : m_shiftsOf[std::size_t(row.employee)]) {
        // A ghost hides the shift it stands for, so the bar does not show twice.
        if (overlay.ghost && overlay.ghost->hides == shift)
            continue;
        const GridSpan span = spanOf(m_week.shifts[shift]);
        paintBar(painter, span, top, left, right, scrollX, colour, text, timesOf(span), overlay.selected == shift ? 2 : 1);
    }
    if (overlay.ghost && overlay.ghost->employeeId == plan.employee.id) {
        const auto &ghost = *overlay.ghost;
        // A ghost is drawn with the thickest outline; a refused one turns red with white text.
        paintBar(painter, ghost.span, top, left, right, scrollX, ghost.refused ? kRefused : colour,
                 ghost.refused ? Qt::white : text, timesOf(ghost.span), 3);
        if (ghost.warned && !ghost.refused) {
            painter.setPen(QPen(kWarned, 2, Qt::DashLine));
            // A warned ghost gets a dashed orange frame over the row's full height, clear of its
            // bar.
            painter.drawRect(QRectF(xOf(ghost.span.start, scrollX), top + 1, (ghost.span.end - ghost.span.start) * m_hourWidth / 60.0,
                                    m_rowHeight - 2));
        }
    }
    painter.setClipping(false);

    painter.setPen(kHourLine);
    painter.drawLine(0, top + m_rowHeight - 1, viewport.width(), top + m_rowHeight - 1);
    // The name and totals columns are blanked over the day's greys and lines, stopping one pixel
    // short so the row's bottom rule stays.
    painter.fillRect(QRect(0, top, left, m_rowHeight - 1), Qt::white);
    painter.fillRect(QRect(right, top, m_totalsWidth, m_rowHeight - 1), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRect(14, top, left - 18, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(plan.employee.name, Qt::ElideRight, left - 18));
    const int seconds = m_seconds[std::size_t(row.employee)];
    QString totals = store::hoursText(seconds) + QStringLiteral(" h");
    // The cost is shown only when weekCost gives one for the employee's rules.
    if (const auto cost = planning::weekCost(seconds, plan.rules))
        totals += QStringLiteral("  ") + planning::moneyText(*cost);
    // A total with an hours mark is drawn bold in dark red; the font is reset right after.
    if (!hoursMarkOf(rowIndex).isEmpty()) {
        QFont bold = m_font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(kMarked);
    }
    painter.drawText(QRect(right + 6, top, m_totalsWidth - 8, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter, totals);
    painter.setFont(m_font);
    painter.setPen(kDayLine);
    painter.drawLine(left, top, left, top + m_rowHeight);
    painter.drawLine(right, top, right, top + m_rowHeight);
}

} // namespace app
