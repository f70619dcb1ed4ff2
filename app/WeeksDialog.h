#pragma once
// "Weeks...": the saved weeks (date, week text, shifts, hours, cost) with Save
// Current Week As..., Open, Open As Next Week and Delete, the working week's
// date and whether it has unsaved changes, and under them the history of
// everyone's hours over the last saved weeks. Opening is one undo step of the
// main window.

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace session {
class WorkSession;
}

namespace app {

class WeeksDialog final : public QDialog {
    Q_OBJECT
public:
    WeeksDialog(session::WorkSession &session, QWidget *parent);

    QTableWidget *weeksTable() const { return m_weeks; }
    QTableWidget *historyTable() const { return m_history; }
    QLabel *stateLabel() const { return m_state; }

    // Each under its own error report. saveAs asks for the date with a calendar,
    // this week's Monday proposed; the others act on the selected week.
    void saveAs();
    void saveAs(QDate date); // the date chosen
    void openSelected(bool asNextWeek);
    // "Open As Next Week" of the working week itself: its saved week, opened as
    // the week after; told to save first when its date has no saved week.
    void openWorkingWeekAsNext();
    void deleteSelected();
    // Reads the weeks, the history and the working week's state again.
    void refresh();

private:
    std::optional<QDate> selectedMonday() const;
    void open(QDate monday, std::optional<QDate> as);

    session::WorkSession &m_session;
    QLabel *m_state;
    QTableWidget *m_weeks;
    QTableWidget *m_history;
    QSpinBox *m_lastWeeks;
    QList<QPushButton *> m_needSelection;
};

// "Week of 2026-12-07", with " (unsaved changes)" when it has them; "Working
// week not saved yet" without a date.
QString workingWeekText(const std::optional<QDate> &monday, bool changed);

} // namespace app
