#pragma once
// The week grid on screen, and its mouse and keys; it follows every change of the
// session and stores through its editing service, so a drag, a paste and a copy
// say alike which rules they break. Drag on an empty stretch of a row: a new
// shift on the session's interval. Drag a bar: move it in time,
// to another day or employee (Shift held: a copy). Drag an end: stretch or
// shorten it. While dragging, the bar shows its times and turns red when it
// cannot be stored, with a tooltip naming what it breaks; a refused drop springs
// back and the status line says why. Arrows go from bar to bar, Enter edits,
// Delete removes, Ctrl+C and Ctrl+V copy a shift to the selected day and
// employee, Ctrl+wheel zooms.

#include "drawing/WeekGridPainter.h"
#include "planning/ShiftCheck.h"
#include "session/ShiftEdits.h"

#include <QAbstractScrollArea>

namespace session {
class WorkSession;
}
class QTimer;

namespace app {

// One of the grid's shifts by where it is stored.
struct GridShift {
    int day = 0;
    qint64 id = 0;
};

class WeekGridView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit WeekGridView(session::WorkSession &session, QWidget *parent = nullptr);

    const WeekGridPainter &grid() const { return m_grid; }
    // Reads the week again; the selection stays on its shift where it still is.
    void reload();
    // 0 shows the whole week, 100 one day.
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }

    // The selected shift, as stored; nullopt when none.
    std::optional<GridShift> selectedShift() const;
    void selectShift(GridShift shift);
    // The point of the viewport where a week minute of an employee's row lies.
    QPoint pointOf(qint64 employeeId, double weekMinute) const;

    void editSelected();
    void deleteSelected();
    void copySelected();
    void paste();
    void copySelectedToDays();

signals:
    void statusMessage(const QString &text);
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Grip { Body, Start, End };
    struct Hit {
        std::size_t shift;
        Grip grip;
    };
    enum class DragKind { Draw, Move, StretchStart, StretchEnd };
    struct Drag {
        DragKind kind = DragKind::Draw;
        QPoint pressed;
        double pressMinute = 0;
        std::size_t row = 0;
        std::optional<std::size_t> shift;
        GridSpan span;
        bool moving = false;
        QPoint at; // where the mouse last moved to
        bool copy = false;
        planning::WeekShift candidate;
        planning::ShiftVerdict verdict;
    };

    std::optional<Hit> hitAt(QPoint point) const;
    int snap(double minutes) const;
    int stepMinutes() const;
    void updateDrag(QPoint point, Qt::KeyboardModifiers modifiers);
    // The viewport's part where the rows' time axis is, and whether a point is
    // within the edge of it where a drag scrolls the view.
    QRect rowsArea() const;
    bool atEdge(QPoint point) const;
    void finishDrag();
    void updateScrollBars();
    void ensureVisible(std::size_t shift);
    void moveSelection(int key);
    GridShift whereStored(std::size_t shift) const;
    QPoint scroll() const;
    // Runs an edit of the service under the grid's error report and says on the
    // status line what came of it (stored, with the rules it breaks, or
    // "Not stored: ..."); stored: what the line says when it is done.
    std::optional<session::EditOutcome> store(const char *where, const QString &stored,
                                              const std::function<session::EditOutcome()> &edit);

    session::WorkSession &m_session;
    WeekGridPainter m_grid;
    GridOverlay m_overlay;
    std::optional<Drag> m_drag;
    std::optional<planning::WeekShift> m_clipboard;
    int m_zoom = 0;
    QTimer *m_edgeTimer;
};

} // namespace app
