#pragma once
// "Week Grid": the week at a glance in a window of its own beside the main
// window, opened from the day list's menu or with Ctrl+G. It keeps its size,
// follows every change of the week made elsewhere (F5 or "Refresh" reads what
// another program changed), zooms from the whole week to one day, prints and
// exports the grid, and shares the main window's undo keys.

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;

namespace session {
class WorkSession;
}

namespace app {

class WeekGridView;

inline const QString kKeyWeekGridSize = QStringLiteral("WeekGridSize");

class WeekGridWindow final : public QWidget {
    Q_OBJECT
public:
    WeekGridWindow(session::WorkSession &session, QWidget *parent);

    // The one window beside parent, shown and raised; made when there is none.
    static WeekGridWindow *showFor(session::WorkSession &session, QWidget *parent);

    WeekGridView *view() const { return m_view; }
    QSlider *zoom() const { return m_zoom; }
    QStatusBar *statusBar() const { return m_status; }

    // Each under its own error report.
    void print();
    void exportGrid();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The week text and department of the session, and its title bar from them.
    QString title() const;
    void showTitle();
    // The name a printed or exported file is offered: "Week Grid — 12/14/26 — Kitchen".
    QString fileTitle() const;

    session::WorkSession &m_session;
    WeekGridView *m_view;
    QSlider *m_zoom;
    QStatusBar *m_status;
};

} // namespace app
