/*
 * Paints a grid of day-and-position rows against the 24 hours, each slot coloured by
 * coverageColour, with a totals line, a colour key and an hour axis. setCoverage stores the data
 * and fixes the minimum size from sizeHint. cellRect and cellAt map slots to pixels and back from
 * the interval's step, so painting, tooltips and hit tests share one geometry. The axis is drawn
 * at the top of the visible region; moveEvent keeps it current, and the tooltip handler ignores
 * points beneath it.
 */
#include "app/CoverageChart.h"

#include "drawing/CoverageColour.h"
#include "platform/TimeText.h"
#include "store/ShiftDatabase.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace app {

namespace {

constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 18;
// The footer is split in two halves: the totals in the upper half, the key in the lower.
constexpr int kFooterHeight = 44; // the totals, then the colour key
constexpr int kMargin = 4;
// An hour is this wide whatever the interval, so the chart keeps its width.
constexpr int kHourWidth = 28;
constexpr int kKeySwatch = 12;

QString rowLabel(const planning::CoverageRow &row)
{
    // The day name cut to its first three characters, followed by the position.
    return QStringLiteral("%1 %2").arg(store::dayName(row.day).left(3), row.position);
}

// The key's entries: a need and a staffed count that give each colour.
struct KeyEntry {
    const char *text;
    int need, staffed;
    bool needed;
};
// Each entry's need and staffed pair goes through cellColour, so every swatch matches what the
// grid paints in that case: 2 needed with 1 staffed is short by one, 4 needed with 0 staffed is
// short by more.
constexpr KeyEntry kKey[] = {{"short by one", 2, 1, true},
                             {"short by more", 4, 0, true},
                             {"met", 1, 1, true},
                             {"over", 1, 2, true},
                             {"no need", 0, 1, false}};

} // namespace

CoverageChart::CoverageChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("coverageChart"));
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CoverageChart::setCoverage(planning::Coverage coverage)
{
    m_coverage = std::move(coverage);
    setMinimumSize(sizeHint()); // in a scroll area, scroll rather than squeeze the cells
    update();
}

QString CoverageChart::totalsText() const
{
    // Both totals are shown with two decimals, taken as they stand in the coverage.
    return QStringLiteral("Short: %1 person-hours    Over: %2 person-hours")
        .arg(m_coverage.shortHours, 0, 'f', 2)
        .arg(m_coverage.overHours, 0, 'f', 2);
}

QString CoverageChart::cellText(std::size_t row, int slot) const
{
    const planning::CoverageRow &line = m_coverage.rows[row];
    const auto at = std::size_t(slot);
    const int step = planning::stepMinutes(m_coverage.interval);
    // A slot starts at its index times the step; with 15-minute steps, slot 5 runs from 1:15 to
    // 1:30. The last slot's end wraps through QTime to 12:00 AM.
    const QTime start = QTime(0, 0).addSecs(slot * step * 60);
    const QString when = QStringLiteral("%1 to %2").arg(platform::shortTimeText(start),
                                                        platform::shortTimeText(start.addSecs(step * 60)));
    // A row with no need that day reports only who is staffed, without short or over counts.
    if (!line.needed())
        return QStringLiteral("%1, %2, %3\nno need, staffed %4")
            .arg(store::dayName(line.day), line.position, when)
            .arg(line.staffed[at]);
    return QStringLiteral("%1, %2, %3\nneed %4, staffed %5, short %6, over %7")
        .arg(store::dayName(line.day), line.position, when)
        .arg(line.need[at])
        .arg(line.staffed[at])
        .arg(line.shortAt(at))
        .arg(line.overAt(at));
}

QColor CoverageChart::cellColour(int need, int staffed, bool needed) { return coverageColour(need, staffed, needed); }

int CoverageChart::labelWidth() const
{
    // At least as wide as a sample label, then as wide as the widest actual row label, plus a
    // margin on each side; it is measured again on every call.
    int width = fontMetrics().horizontalAdvance(QStringLiteral("Mon Position"));
    for (const planning::CoverageRow &row : m_coverage.rows)
        width = std::max(width, fontMetrics().horizontalAdvance(rowLabel(row)));
    return width + 2 * kMargin;
}

QRect CoverageChart::cellRect(std::size_t row, int slot) const
{
    const int slotsPerHour = 60 / planning::stepMinutes(m_coverage.interval);
    // Each edge comes from the slot index rather than from adding a fixed width, so rounding opens
    // no gaps: with 20-minute steps (3 per hour), slot 1 spans 9 to 18 px after the labels and
    // slot 2 spans 18 to 28 px.
    const int left = labelWidth() + slot * kHourWidth / slotsPerHour;
    const int right = labelWidth() + (slot + 1) * kHourWidth / slotsPerHour;
    return QRect(left, kHeaderHeight + int(row) * kRowHeight, right - left, kRowHeight);
}

std::optional<std::pair<std::size_t, int>> CoverageChart::cellAt(QPoint point) const
{
    const int x = point.x() - labelWidth(), y = point.y() - kHeaderHeight;
    // Points in the label column, in the header band, below the last row or right of the 24 hours
    // give no cell.
    if (x < 0 || y < 0 || y >= int(m_coverage.rows.size()) * kRowHeight || x >= 24 * kHourWidth)
        return std::nullopt;
    const int slotsPerHour = 60 / planning::stepMinutes(m_coverage.interval);
    // The inverse of cellRect's division; with 15-minute steps, x = 27 gives 27*4/28 = 3. The
    // clamp keeps the slot below slotsPerDay.
    return std::pair{std::size_t(y / kRowHeight), std::min(x * slotsPerHour / kHourWidth, m_coverage.slotsPerDay - 1)};
}

QSize CoverageChart::sizeHint() const
{
    // The width is fixed by 24 hours at kHourWidth; the height grows by one row per day and
    // position.
    return {labelWidth() + 24 * kHourWidth + kMargin,
            kHeaderHeight + int(m_coverage.rows.size()) * kRowHeight + kFooterHeight};
}

void CoverageChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int left = labelWidth();
    const int gridRight = left + 24 * kHourWidth;
    for (std::size_t row = 0; row < m_coverage.rows.size(); ++row) {
        const planning::CoverageRow &coverageRow = m_coverage.rows[row];
        const int top = kHeaderHeight + int(row) * kRowHeight;
        painter.drawText(QRect(kMargin, top, left - kMargin, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         rowLabel(coverageRow));
        const bool needed = coverageRow.needed();
        for (int slot = 0; slot < m_coverage.slotsPerDay; ++slot)
            painter.fillRect(cellRect(row, slot).adjusted(0, 0, -1, -1),
                             cellColour(coverageRow.need[std::size_t(slot)], coverageRow.staffed[std::size_t(slot)],
                                        needed));
        // A strong line where a new day starts.
        if (row > 0 && m_coverage.rows[row - 1].day != coverageRow.day)
            painter.fillRect(QRect(0, top - 2, gridRight, 2), palette().color(QPalette::Text));
    }
    const int bottom = kHeaderHeight + int(m_coverage.rows.size()) * kRowHeight;
    // With no rows, the footer still shows, directly under the header.
    painter.drawText(QRect(kMargin, bottom, width() - kMargin, kFooterHeight / 2), Qt::AlignLeft | Qt::AlignVCenter,
                     m_coverage.rows.empty() ? QStringLiteral("No needs and no shifts.") : totalsText());
    // The colour key.
    int x = kMargin;
    const int keyTop = bottom + kFooterHeight / 2;
    for (const KeyEntry &entry : kKey) {
        const QRect swatch(x, keyTop + (kFooterHeight / 2 - kKeySwatch) / 2, kKeySwatch, kKeySwatch);
        painter.fillRect(swatch, cellColour(entry.need, entry.staffed, entry.needed));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        const QString text = QString::fromLatin1(entry.text);
        const int textWidth = fontMetrics().horizontalAdvance(text);
        painter.drawText(QRect(swatch.right() + 4, keyTop, textWidth + 1, kFooterHeight / 2),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        // The next swatch starts after this text plus some space, so entries of any length follow
        // one another in a row.
        x = swatch.right() + 4 + textWidth + 3 * kMargin;
    }
    // The hour axis last, over the rows, at the top of what is in view: it stays
    // there while a scroll area moves the chart.
    const int axisTop = std::max(0, visibleRegion().boundingRect().top());
    // The band is filled with the background first, so rows scrolled beneath it do not show
    // through the hour labels.
    painter.fillRect(QRect(0, axisTop, gridRight + kMargin, kHeaderHeight), palette().color(QPalette::Base));
    // Every second hour is labelled, each label given two hours' width and written with two
    // digits, as in 08.
    for (int hour = 0; hour < 24; hour += 2)
        painter.drawText(QRect(left + hour * kHourWidth, axisTop, 2 * kHourWidth, kHeaderHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
}

void CoverageChart::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    update(); // the axis follows the part in view
}

bool CoverageChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const auto cell = cellAt(help->pos());
    // Points on the axis band at the top of the view get no tooltip, because the axis covers the
    // rows there.
    if (cell && help->pos().y() >= std::max(0, visibleRegion().boundingRect().top()) + kHeaderHeight)
        QToolTip::showText(help->globalPos(), cellText(cell->first, cell->second), this,
                           cellRect(cell->first, cell->second));
    else
        QToolTip::hideText();
    // Tooltip events are reported as handled whether a tip is shown or hidden.
    return true;
}

} // namespace app
