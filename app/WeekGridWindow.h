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

namespace app {

class Form1;
class WeekGridView;

inline const QString kKeyWeekGridSize = QStringLiteral("WeekGridSize");

class WeekGridWindow final : public QWidget {
    Q_OBJECT
public:
    explicit WeekGridWindow(Form1 &form);

    // The one window of the main window, shown and raised; made when there is none.
    static WeekGridWindow *showFor(Form1 &form);

    WeekGridView *view() const { return m_view; }
    QSlider *zoom() const { return m_zoom; }
    QStatusBar *statusBar() const { return m_status; }

    // Each under its own error report.
    void print();
    void exportGrid();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString title() const;

    Form1 &m_form;
    WeekGridView *m_view;
    QSlider *m_zoom;
    QStatusBar *m_status;
};

} // namespace app
