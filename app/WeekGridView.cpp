/*
 * Shows the week as a scrollable, zoomable grid of employee rows with shift bars, drawn by m_grid
 * together with m_overlay, which holds the selection, the keyboard cursor (a row and a day) and
 * the ghost of a drag. A left press starts a Drag that draws, moves or stretches a bar. Each mouse
 * move, and each edge-timer tick, runs updateDrag, which works out a candidate shift, checks it
 * with planning::checkShift and shows a ghost and a tooltip. On release, finishDrag stores the
 * candidate through the session's shifts() under an ErrorTrap and reports the result through
 * statusMessage. Every session change runs reload, which rebuilds the grid from the database and
 * selects the same stored shift again.
 */
#include "app/WeekGridView.h"

#include "app/EditShiftRun.h"
#include "app/EmployeeMenu.h"
#include "platform/TimeText.h"
#include "session/WorkSession.h"
#include "planning/Proposal.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "store/WeekTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace app {

namespace {

// Half the width, in pixels, of the zone at each end of a bar that grabs it for stretching.
constexpr int kGripPixels = 4;
// Width of the band inside the rows area in which a drag scrolls the view.
constexpr int kEdgePixels = 12;
constexpr int kWeek = planning::kMinutesPerWeek;
constexpr int kDay = planning::kMinutesPerDay;

QString describe(const planning::WeekShift &shift)
{
    return QStringLiteral("%1 %2 to %3")
        .arg(store::dayName(shift.day), platform::shortTimeText(shift.timeIn), platform::shortTimeText(shift.timeOut));
}

store::ShiftRecord recordOf(const planning::WeekShift &shift)
{
    return {shift.day, shift.id, shift.employeeId, planning::timeOfMinutes(shift.timeIn),
            planning::timeOfMinutes(shift.timeOut)};
}

// "Monday 09:00 to 17:00, Bo": the shift with the employee who works it, as the status line names a stored one.
QString describeWith(const planning::Week &week, const planning::WeekShift &shift)
{
    // An employee missing from the week gives the description without a name.
    for (const planning::EmployeePlan &plan : week.employees) {
        if (plan.employee.id == shift.employeeId)
            return describe(shift) + QStringLiteral(", ") + plan.employee.name;
    }
    return describe(shift);
}

// The days other than the shift's own that the user ticks; empty on Cancel.
std::vector<int> askDays(QWidget *parent, int ownDay)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Copy to Days"));
    // The layout and the check boxes belong to the dialog and are freed with it. Days are
    // collected in ascending order.
    auto *layout = new QVBoxLayout(&dialog);
    std::vector<std::pair<int, QCheckBox *>> boxes;
    for (int day = 0; day < store::kDays; ++day) {
        if (day == ownDay)
            continue;
        boxes.emplace_back(day, new QCheckBox(store::dayName(day), &dialog));
        layout->addWidget(boxes.back().second);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    std::vector<int> days;
    if (dialog.exec() == QDialog::Accepted) {
        for (const auto &[day, box] : boxes)
            if (box->isChecked())
                days.push_back(day);
    }
    return days;
}

} // namespace

WeekGridView::WeekGridView(session::WorkSession &session, QWidget *parent)
    : QAbstractScrollArea(parent), m_session(session)
{
    // The painter labels times in the platform's short time format.
    m_grid.setTimeText([](int minutes) { return platform::shortTimeText(minutes); });
    connect(&session, &session::WorkSession::changed, this, &WeekGridView::reload);
    setObjectName(QStringLiteral("weekGrid"));
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent arrive with no button held, so the cursor can change shape over
    // grips and bars.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A drag held at an edge goes on scrolling without the mouse moving.
    m_edgeTimer = new QTimer(this);
    // Each tick calls updateDrag, which nudges the scroll by an hour's width plus one pixel, so a
    // held drag keeps scrolling.
    m_edgeTimer->setInterval(60);
    connect(m_edgeTimer, &QTimer::timeout, this, [this] {
        // The mouse is still where it last moved to.
        if (m_drag && m_drag->moving && atEdge(m_drag->at))
            updateDrag(m_drag->at, QGuiApplication::keyboardModifiers());
    });
    // Loaded last, once the timer exists and the time text is set.
    reload();
}

// The part of the viewport that holds bars: right of the names column, left of the totals column
// and below the header.
QRect WeekGridView::rowsArea() const
{
    return {m_grid.nameWidth(), m_grid.headerHeight(), viewport()->width() - m_grid.nameWidth() - m_grid.totalsWidth(),
            viewport()->height() - m_grid.headerHeight()};
}

bool WeekGridView::atEdge(QPoint point) const
{
    const QRect rows = rowsArea();
    // Points outside the rows area, such as over the names column, also count as at an edge.
    return !rows.adjusted(kEdgePixels, kEdgePixels, -kEdgePixels, -kEdgePixels).contains(point);
}

QPoint WeekGridView::scroll() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

int WeekGridView::stepMinutes() const { return planning::stepMinutes(m_session.interval()); }

// Rounds to the nearest step. With 15-minute steps, 37.4 gives lround(2.49) = 2, so 30; and 38
// gives lround(2.53) = 3, so 45.
int WeekGridView::snap(double minutes) const
{
    const int step = stepMinutes();
    return int(std::lround(minutes / step)) * step;
}

// Turns an index into the week's shifts into its stored day and id, which stay valid across
// reloads while indexes do not.
GridShift WeekGridView::whereStored(std::size_t shift) const
{
    const planning::WeekShift &stored = m_grid.week().shifts[shift];
    return {stored.day, stored.id};
}

std::optional<GridShift> WeekGridView::selectedShift() const
{
    return m_overlay.selected ? std::optional(whereStored(*m_overlay.selected)) : std::nullopt;
}

// The selection stays cleared when no shift of the week matches. On a match the cursor moves to
// that bar's row and day.
void WeekGridView::selectShift(GridShift shift)
{
    m_overlay.selected.reset();
    const auto &shifts = m_grid.week().shifts;
    for (std::size_t index = 0; index < shifts.size(); ++index) {
        if (shifts[index].day == shift.day && shifts[index].id == shift.id) {
            m_overlay.selected = index;
            if (const auto row = m_grid.rowOf(shifts[index].employeeId))
                m_overlay.cursor = std::pair{*row, shift.day};
            ensureVisible(index);
        }
    }
    viewport()->update();
}

void WeekGridView::reload()
{
    // A drag under way refers to the week as it was: it springs back.
    m_drag.reset();
    m_overlay.ghost.reset();
    // Must be read before setWeek, because it indexes the old week's shifts.
    const std::optional<GridShift> selected = selectedShift();
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeekGrid.reload"));
    trap(100, [&] {
        m_grid.setWeek(planning::loadWeek(m_session.db()), m_session.interval());
        m_overlay.selected.reset();
        // The row the cursor was on may be gone after employees are removed.
        if (m_overlay.cursor && m_overlay.cursor->first >= m_grid.rows().size())
            m_overlay.cursor.reset();
        if (selected)
            selectShift(*selected);
    });
    // Recomputes the hour width and scroll ranges for the reloaded rows.
    setZoom(m_zoom);
}

void WeekGridView::setZoom(int zoom)
{
    // Zoom 0 fits the whole week into the visible width, and zoom 100 fits one day. Between the
    // two the factor grows geometrically: at 50 it is the square root of kDays.
    m_zoom = std::clamp(zoom, 0, 100);
    // At least 1, so the hour width stays positive when the view is narrower than the names and
    // totals columns.
    const int visible = std::max(1, viewport()->width() - m_grid.nameWidth() - m_grid.totalsWidth());
    // The minute in the middle of the view stays there.
    const double middle = m_grid.minuteAt(m_grid.nameWidth() + visible / 2, scroll().x());
    m_grid.setHourWidth(visible / (24.0 * store::kDays) * std::pow(double(store::kDays), m_zoom / 100.0));
    // The ranges are updated before setValue, because a scroll bar clamps the value to its range.
    updateScrollBars();
    // Scrolls so that the same minute sits in the middle of the view again.
    horizontalScrollBar()->setValue(int(m_grid.xOf(middle, 0)) - m_grid.nameWidth() - visible / 2);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void WeekGridView::updateScrollBars()
{
    const int visibleTime = viewport()->width() - m_grid.nameWidth() - m_grid.totalsWidth();
    const int visibleRows = viewport()->height() - m_grid.headerHeight();
    // The range is zero when the whole week fits.
    horizontalScrollBar()->setRange(0, std::max(0, m_grid.timeWidth() - visibleTime));
    horizontalScrollBar()->setPageStep(std::max(1, visibleTime));
    // One arrow click scrolls one hour, and at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(1, int(m_grid.hourWidth())));
    verticalScrollBar()->setRange(0, std::max(0, m_grid.bodyHeight() - visibleRows));
    verticalScrollBar()->setPageStep(std::max(1, visibleRows));
    verticalScrollBar()->setSingleStep(m_grid.rowHeight());
}

// The painter offsets everything by scroll(), so scrolling only needs a repaint.
void WeekGridView::scrollContentsBy(int, int) { viewport()->update(); }

void WeekGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The hour width derives from the viewport width, so a resize keeps the zoom level relative to
    // the new size.
    setZoom(m_zoom);
}

void WeekGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    m_grid.paint(painter, viewport()->size(), scroll(), m_overlay);
}

QPoint WeekGridView::pointOf(qint64 employeeId, double weekMinute) const
{
    // An employee without a row falls back to row 0.
    const std::size_t row = m_grid.rowOf(employeeId).value_or(0);
    return {int(std::lround(m_grid.xOf(weekMinute, scroll().x()))),
            m_grid.rowTop(row, scroll().y()) + m_grid.rowHeight() / 2};
}

std::optional<WeekGridView::Hit> WeekGridView::hitAt(QPoint point) const
{
    const auto row = m_grid.rowAt(point.y(), scroll().y());
    // Rows with a negative employee index carry no bars. The names and totals columns are excluded
    // as well.
    if (!row || m_grid.rows()[*row].employee < 0 || point.x() < m_grid.nameWidth()
        || point.x() >= viewport()->width() - m_grid.totalsWidth())
        return std::nullopt;
    for (std::size_t shift : m_grid.shiftsOf(m_grid.rows()[*row].employee)) {
        const GridSpan span = WeekGridPainter::spanOf(m_grid.week().shifts[shift]);
        const double startX = m_grid.xOf(span.start, scroll().x());
        // A span ending past kWeek crosses the end of the week, and that part is drawn from the
        // grid's start, so its end x is taken a week earlier.
        const double endX = m_grid.xOf(span.end > kWeek ? span.end - kWeek : span.end, scroll().x());
        // A bar too narrow for three grips is moved whole.
        const bool grips = (span.end - span.start) * m_grid.hourWidth() / 60 >= 3 * kGripPixels;
        if (grips && std::abs(point.x() - startX) <= kGripPixels)
            return Hit{shift, Grip::Start};
        if (grips && std::abs(point.x() - endX) <= kGripPixels)
            return Hit{shift, Grip::End};
        const double x = point.x();
        // The body lies between the two ends. For a wrapped bar it also runs from the grid's start
        // to the wrapped end. The first of shiftsOf's shifts that matches wins.
        if ((x > startX && x < m_grid.xOf(std::min(span.end, kWeek), scroll().x()))
            || (span.end > kWeek && x < endX && x >= m_grid.xOf(0, scroll().x())))
            return Hit{shift, Grip::Body};
    }
    return std::nullopt;
}

void WeekGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus();
    const auto row = m_grid.rowAt(event->pos().y(), scroll().y());
    if (!row || m_grid.rows()[*row].employee < 0 || event->pos().x() < m_grid.nameWidth()
        || event->pos().x() >= viewport()->width() - m_grid.totalsWidth())
        return;
    // A press off a bar leaves the Drag's kind at its default and no shift, so the drag adds a new
    // shift.
    Drag drag;
    drag.pressed = event->pos();
    drag.pressMinute = m_grid.minuteAt(event->pos().x(), scroll().x());
    drag.row = *row;
    // Presses beyond the last day still name the last day. For example, minute 2000 with a
    // 1440-minute day gives day 1.
    m_overlay.cursor = std::pair{*row, std::clamp(int(drag.pressMinute) / kDay, 0, store::kDays - 1)};
    m_overlay.selected.reset();
    if (const auto hit = hitAt(event->pos())) {
        m_overlay.selected = hit->shift;
        drag.shift = hit->shift;
        // The span is copied at the press, so every update measures from the bar as it was.
        drag.span = WeekGridPainter::spanOf(m_grid.week().shifts[hit->shift]);
        drag.kind = hit->grip == Grip::Start ? DragKind::StretchStart
                    : hit->grip == Grip::End ? DragKind::StretchEnd
                                             : DragKind::Move;
    }
    m_drag = drag;
    viewport()->update();
}

void WeekGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag) {
        const auto hit = hitAt(event->pos());
        viewport()->setCursor(!hit                      ? Qt::ArrowCursor
                              : hit->grip == Grip::Body ? Qt::SizeAllCursor
                                                        : Qt::SizeHorCursor);
        return;
    }
    // Until the mouse has gone the platform's drag distance the press stays a click, and
    // finishDrag stores nothing.
    if (!m_drag->moving && (event->pos() - m_drag->pressed).manhattanLength() < QApplication::startDragDistance())
        return;
    m_drag->moving = true;
    // Remembered for the edge timer, which has no mouse event of its own.
    m_drag->at = event->pos();
    // Stopped only in finishDrag.
    m_edgeTimer->start();
    updateDrag(event->pos(), event->modifiers());
}

void WeekGridView::updateDrag(QPoint point, Qt::KeyboardModifiers modifiers)
{
    Drag &drag = *m_drag;
    // Near an edge of the rows the view scrolls on, so a bar can go anywhere.
    const QRect rows = rowsArea();
    // The scroll bar clamps its value, so nudging at the very start or end does nothing.
    const auto nudge = [](QScrollBar *bar, int at, int from, int to, int step) {
        if (at < from + kEdgePixels)
            bar->setValue(bar->value() - step);
        else if (at > to - kEdgePixels)
            bar->setValue(bar->value() + step);
    };
    nudge(horizontalScrollBar(), point.x(), rows.left(), rows.right(), int(m_grid.hourWidth()) + 1);
    nudge(verticalScrollBar(), point.y(), rows.top(), rows.bottom(), m_grid.rowHeight() / 2);
    // Read after nudging, so the minute matches the new scroll position.
    const double minute = m_grid.minuteAt(point.x(), scroll().x());
    const int step = stepMinutes();
    // With 15-minute steps the longest shift is 1425 minutes (23:45).
    const int longest = kDay - step; // a day's length would be a shift of no length
    std::size_t row = drag.row;
    int start = drag.span.start, end = drag.span.end;
    switch (drag.kind) {
    case DragKind::Draw: {
        // Clamping to 0 and kWeek keeps a drawn bar inside the week. A bar that is too long is cut
        // at the end away from the press: pressing at 600 and dragging to 2200 with 15-minute
        // steps gives 600 to 2025.
        const int from = std::clamp(snap(drag.pressMinute), 0, kWeek), to = std::clamp(snap(minute), 0, kWeek);
        start = std::min(from, to);
        end = std::max(from, to);
        if (end - start > longest)
            (to > from ? end : start) = to > from ? start + longest : end - longest;
        break;
    }
    case DragKind::Move: {
        // Only the offset is snapped, so the bar keeps its own alignment. The double modulo wraps
        // negative starts: start 30 moved by −60 gives kWeek − 30, late on the last day.
        start = ((drag.span.start + snap(minute - drag.pressMinute)) % kWeek + kWeek) % kWeek;
        end = start + drag.span.end - drag.span.start;
        // Dropping on another employee's row gives the shift to that employee. Non-employee rows
        // are ignored.
        if (const auto under = m_grid.rowAt(point.y(), scroll().y()); under && m_grid.rows()[*under].employee >= 0)
            row = *under;
        break;
    }
    case DragKind::StretchStart:
        // Keeps the length between one step and longest. For an end of 1020 with 15-minute steps,
        // the start lies in −405..1005.
        start = std::clamp(snap(minute), drag.span.end - longest, drag.span.end - step);
        if (start < 0) { // before Monday: the shift becomes Sunday's
            start += kWeek;
            end += kWeek;
        }
        break;
    case DragKind::StretchEnd: {
        int to = snap(minute);
        // For example, a shift starting at kWeek − 120 whose end is dragged to minute 60 gives 60
        // + 120 = 180, which is not more than longest, so the end becomes kWeek + 60.
        if (to < drag.span.start && to + kWeek - drag.span.start <= longest) // the end drawn at Monday's start
            to += kWeek;
        end = std::clamp(to, drag.span.start + step, drag.span.start + longest);
        break;
    }
    }
    // Shift is read on each update, so only its state at release counts, and only moves can copy.
    drag.copy = drag.kind == DragKind::Move && (modifiers & Qt::ShiftModifier);
    const qint64 employeeId = m_grid.week().employees[std::size_t(m_grid.rows()[row].employee)].employee.id;
    // The day comes from the start. The times are minutes of the day, so a shift past midnight has
    // timeOut below timeIn: 1320 to 1560 gives day 0, 1320 to 120.
    drag.candidate = {0, employeeId, (start / kDay) % store::kDays, start % kDay, end % kDay};
    const bool replaces = drag.shift && !drag.copy;
    std::optional<std::pair<int, qint64>> replaced;
    // A move or stretch is checked with its own stored shift left out, so the shift does not
    // overlap its old place. A copy keeps the original.
    if (replaces)
        replaced = std::pair{whereStored(*drag.shift).day, whereStored(*drag.shift).id};
    drag.verdict = planning::checkShift(m_grid.week(), drag.candidate, replaced);
    // The ghost carries the refused and warned flags and, when it replaces a shift, that bar's
    // index.
    m_overlay.ghost = GridOverlay::Ghost{employeeId, {start, end}, !drag.verdict.refusal.isEmpty(),
                                         !drag.verdict.warnings.empty(),
                                         replaces ? drag.shift : std::nullopt};
    QStringList tip{describe(drag.candidate)};
    if (!drag.verdict.refusal.isEmpty())
        tip << drag.verdict.refusal;
    tip << planning::warningTexts(drag.verdict.warnings);
    QToolTip::showText(viewport()->mapToGlobal(point), tip.join(QLatin1Char('\n')), viewport());
    viewport()->update();
}

void WeekGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_drag)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // A final update at the release point, so the stored shift is the one under the button as it
    // came up.
    if (m_drag->moving)
        updateDrag(event->pos(), event->modifiers());
    finishDrag();
}

void WeekGridView::finishDrag()
{
    m_edgeTimer->stop();
    // A local copy, because storing changes the session, and reload then resets m_drag.
    const Drag drag = *m_drag;
    m_drag.reset();
    m_overlay.ghost.reset();
    QToolTip::hideText();
    viewport()->update();
    if (!drag.moving)
        return;
    // A refused candidate never reaches the session.
    if (!drag.verdict.refusal.isEmpty()) {
        emit statusMessage(QStringLiteral("Not stored: %1").arg(drag.verdict.refusal));
        return;
    }
    const QString stored = QStringLiteral("Stored: %1.").arg(describeWith(m_grid.week(), drag.candidate));
    // Draws and copies add a shift. Moves and stretches move it, under the undo name that fits the
    // kind of drag.
    const auto outcome = store(drag.shift && !drag.copy ? "moveShift" : "addShift", stored, [&] {
        if (!drag.shift || drag.copy)
            return m_session.shifts().add(recordOf(drag.candidate));
        const GridShift from = whereStored(*drag.shift);
        return m_session.shifts().move(drag.kind == DragKind::Move ? QStringLiteral("Move Shift") : QStringLiteral("Change Shift"),
                                       from.day, from.id, recordOf(drag.candidate));
    });
    // Empty when the trap caught an error.
    if (!outcome || !outcome->done())
        return;
    // The shift as stored now (a move to another day gives it a new id).
    const auto &shifts = m_grid.week().shifts;
    // Found by employee, day and start, because the index and the id may have changed. The last
    // match is selected.
    for (std::size_t index = 0; index < shifts.size(); ++index) {
        const planning::WeekShift &shift = shifts[index];
        if (shift.employeeId == drag.candidate.employeeId && shift.day == drag.candidate.day
            && shift.timeIn == drag.candidate.timeIn)
            selectShift(whereStored(index));
    }
}

// Runs an edit under an error report and puts the result in the status line: the stored text
// followed by any warnings, joined by spaces, or "Not stored:" with the refusal. A trapped failure
// gives no status message and an empty result.
std::optional<session::EditOutcome> WeekGridView::store(const char *where, const QString &stored,
                                                        const std::function<session::EditOutcome()> &edit)
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeekGrid.%1").arg(QLatin1String(where)));
    std::optional<session::EditOutcome> outcome;
    trap(100, [&] { outcome = edit(); });
    if (outcome)
        emit statusMessage(outcome->done() ? (QStringList{stored} + planning::warningTexts(outcome->warnings)).join(QLatin1Char(' '))
                                           : QStringLiteral("Not stored: %1").arg(outcome->refusalText()));
    return outcome;
}

void WeekGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of the double click has already selected the bar, so editSelected acts on
    // it.
    if (hitAt(event->pos()))
        editSelected();
}

void WeekGridView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    // Each wheel event changes the zoom by 10, whatever the size of the scroll.
    setZoom(m_zoom + (event->angleDelta().y() > 0 ? 10 : -10));
}

void WeekGridView::ensureVisible(std::size_t shift)
{
    const GridSpan span = WeekGridPainter::spanOf(m_grid.week().shifts[shift]);
    const int visibleTime = viewport()->width() - m_grid.nameWidth() - m_grid.totalsWidth();
    const int left = int(m_grid.xOf(span.start, 0)) - m_grid.nameWidth();
    // A bar starting left of the view, or within 20 px of its right side, is scrolled to 20 px
    // inside the left edge.
    if (left < horizontalScrollBar()->value() || left > horizontalScrollBar()->value() + visibleTime - 20)
        horizontalScrollBar()->setValue(left - 20);
    if (const auto row = m_grid.rowOf(m_grid.week().shifts[shift].employeeId)) {
        // Row tops in body coordinates, taking each row to be rowHeight tall.
        const int top = int(*row) * m_grid.rowHeight();
        const int visibleRows = viewport()->height() - m_grid.headerHeight();
        if (top < verticalScrollBar()->value())
            verticalScrollBar()->setValue(top);
        else if (top + m_grid.rowHeight() > verticalScrollBar()->value() + visibleRows)
            verticalScrollBar()->setValue(top + m_grid.rowHeight() - visibleRows);
    }
}

void WeekGridView::moveSelection(int key)
{
    const auto &rows = m_grid.rows();
    // Without a selection, the search starts from the cursor's row and the start of its day.
    std::size_t row = m_overlay.cursor ? m_overlay.cursor->first : 0;
    int start = m_overlay.cursor ? m_overlay.cursor->second * kDay : 0;
    if (m_overlay.selected) {
        const planning::WeekShift &shift = m_grid.week().shifts[*m_overlay.selected];
        row = m_grid.rowOf(shift.employeeId).value_or(row);
        start = WeekGridPainter::spanOf(shift).start;
    }
    const auto select = [&](std::size_t shift) { selectShift(whereStored(shift)); };
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (row >= rows.size() || rows[row].employee < 0)
            return;
        const auto &shifts = m_grid.shiftsOf(rows[row].employee);
        const auto at = [&](std::size_t shift) { return WeekGridPainter::spanOf(m_grid.week().shifts[shift]).start; };
        if (key == Qt::Key_Right) {
            for (std::size_t shift : shifts)
                if (at(shift) > start || (!m_overlay.selected && at(shift) >= start))
                    return select(shift);
        } else {
            for (auto shift = shifts.rbegin(); shift != shifts.rend(); ++shift)
                if (at(*shift) < start)
                    return select(*shift);
        }
        return;
    }
    // Up and down: the nearest bar in the next row that has any.
    const int direction = key == Qt::Key_Down ? 1 : -1;
    // Rows with no employee or no bars are passed over. When no further row has bars, nothing
    // changes.
    for (auto next = std::ptrdiff_t(row) + direction; next >= 0 && next < std::ptrdiff_t(rows.size()); next += direction) {
        const int employee = rows[std::size_t(next)].employee;
        if (employee < 0 || m_grid.shiftsOf(employee).empty())
            continue;
        const auto &shifts = m_grid.shiftsOf(employee);
        const auto nearest = std::min_element(shifts.begin(), shifts.end(), [&](std::size_t a, std::size_t b) {
            return std::abs(WeekGridPainter::spanOf(m_grid.week().shifts[a]).start - start)
                   < std::abs(WeekGridPainter::spanOf(m_grid.week().shifts[b]).start - start);
        });
        return select(*nearest);
    }
}

void WeekGridView::keyPressEvent(QKeyEvent *event)
{
    // Copy and Paste are matched as key sequences before the plain keys, since they carry
    // modifiers.
    if (event->matches(QKeySequence::Copy))
        return copySelected();
    if (event->matches(QKeySequence::Paste))
        return paste();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return moveSelection(event->key());
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return editSelected();
    case Qt::Key_Delete:
        return deleteSelected();
    case Qt::Key_Escape:
        if (m_drag) {
            m_drag->moving = false; // springs back, nothing stored
            finishDrag();
        }
        return;
    case Qt::Key_Plus:
    // Equal is accepted as well, for keyboards where + needs Shift.
    case Qt::Key_Equal:
        return setZoom(m_zoom + 10);
    case Qt::Key_Minus:
        return setZoom(m_zoom - 10);
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void WeekGridView::editSelected()
{
    if (const auto shift = selectedShift())
        editShiftInDialog(m_session, shift->day, shift->id, window());
}

void WeekGridView::deleteSelected()
{
    if (!m_overlay.selected)
        return;
    // A copy, because storing reloads the week and would leave a reference dangling.
    const planning::WeekShift shift = m_grid.week().shifts[*m_overlay.selected];
    store("deleteShift", QStringLiteral("Deleted: %1.").arg(describe(shift)),
          [&] { return m_session.shifts().remove(shift.day, shift.id); });
}

void WeekGridView::copySelected()
{
    if (!m_overlay.selected)
        return;
    // Kept in the view itself, not on the system clipboard.
    m_clipboard = m_grid.week().shifts[*m_overlay.selected];
    emit statusMessage(QStringLiteral("Copied %1: select a day of an employee and press Ctrl+V.").arg(describe(*m_clipboard)));
}

void WeekGridView::paste()
{
    if (!m_clipboard || !m_overlay.cursor || m_grid.rows()[m_overlay.cursor->first].employee < 0)
        return;
    // Keeps the copied times. The employee and day come from the cursor, and the session decides
    // whether the shift may be stored.
    planning::WeekShift copy = *m_clipboard;
    copy.employeeId = m_grid.week().employees[std::size_t(m_grid.rows()[m_overlay.cursor->first].employee)].employee.id;
    copy.day = m_overlay.cursor->second;
    store("addShift", QStringLiteral("Stored: %1.").arg(describeWith(m_grid.week(), copy)),
          [&] { return m_session.shifts().add(recordOf(copy)); });
}

void WeekGridView::copySelectedToDays()
{
    if (!m_overlay.selected)
        return;
    const planning::WeekShift shift = m_grid.week().shifts[*m_overlay.selected];
    const std::vector<int> days = askDays(this, shift.day);
    if (days.empty())
        return;
    std::optional<session::EditOutcome> outcome;
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeekGrid.copyShift"));
    // One session call copies to all the days. The outcome lists the days it skipped.
    trap(100, [&] { outcome = m_session.shifts().copy(recordOf(shift), days); });
    if (outcome) {
        QStringList skipped; // the days
        for (const int day : outcome->skippedDays)
            skipped << store::dayName(day);
        emit statusMessage((QStringList{QStringLiteral("%1 copied, %2 skipped as overlapping%3.")
                                            .arg(store::counted(int(outcome->stored.size()), "shift"))
                                            .arg(outcome->skipped)
                                            .arg(skipped.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(skipped.join(QStringLiteral(", "))))}
                            + planning::warningTexts(outcome->warnings))
                               .join(QLatin1Char(' ')));
    }
}

void WeekGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu comes through the viewport, in its coordinates; the key's to the view.
    const QPoint point = event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    const auto row = m_grid.rowAt(point.y(), scroll().y());
    if (!row || m_grid.rows()[*row].employee < 0)
        return;
    QMenu menu(this);
    if (const auto hit = hitAt(point)) {
        // A right click on a bar selects it, so the menu's actions apply to that bar.
        m_overlay.selected = hit->shift;
        viewport()->update();
        // Each with the key that does the same in the grid.
        const auto keyed = [&](const QString &text, const QKeySequence &key, void (WeekGridView::*slot)()) {
            QAction *action = menu.addAction(text, key, this, slot);
            action->setShortcutVisibleInContextMenu(true);
        };
        keyed(QStringLiteral("Edit Shift..."), QKeySequence(Qt::Key_Return), &WeekGridView::editSelected);
        keyed(QStringLiteral("Delete"), QKeySequence::Delete, &WeekGridView::deleteSelected);
        keyed(QStringLiteral("Copy"), QKeySequence::Copy, &WeekGridView::copySelected);
        keyed(QStringLiteral("Paste"), QKeySequence::Paste, &WeekGridView::paste);
        // Has no key of its own in the grid.
        menu.addAction(QStringLiteral("Copy to Days..."), this, &WeekGridView::copySelectedToDays);
    } else {
        // Off a bar the menu offers only the row's employee's rules. The employee is copied into
        // the lambda, so a reload cannot change it.
        const store::Employee employee = m_grid.week().employees[std::size_t(m_grid.rows()[*row].employee)].employee;
        menu.addAction(QStringLiteral("Availability and Rules..."), this,
                       [this, employee] { showAvailabilityRules(m_session, employee.id, employee.name, window()); });
    }
    menu.exec(event->globalPos());
}

bool WeekGridView::viewportEvent(QEvent *event)
{
    // During a drag, updateDrag's own tooltip stays in charge.
    if (event->type() != QEvent::ToolTip || m_drag)
        return QAbstractScrollArea::viewportEvent(event);
    const QPoint point = static_cast<QHelpEvent *>(event)->pos();
    QString text;
    if (const auto hit = hitAt(point)) {
        const planning::WeekShift &shift = m_grid.week().shifts[hit->shift];
        const auto row = m_grid.rowOf(shift.employeeId);
        text = QStringLiteral("%1, %2").arg(m_grid.week().employees[std::size_t(m_grid.rows()[*row].employee)].employee.name,
                                            describe(shift));
    } else if (const auto row = m_grid.rowAt(point.y(), scroll().y());
               row && point.x() >= viewport()->width() - m_grid.totalsWidth() && !m_grid.hoursMarkOf(*row).isEmpty()) {
        text = QStringLiteral("This week: %1").arg(m_grid.hoursMarkOf(*row));
    }
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, viewport());
    // The event counts as handled even with no text, after any old tooltip has been hidden.
    return true;
}

} // namespace app
