#pragma once
// The day list's context menu: "Copy Day To" the other six days, "Clear Day...",
// "Weekly Hours...", "Staffing Needs...", "Weeks..." (with the working week's
// date and whether it has unsaved changes on the line above it), "Propose Shifts...", "Week Grid...", "Edit Shift..." and
// the window's undo and redo. The main window keeps its controls; these actions
// live only here and on the command line, which shares their store functions.

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class QTabBar;
class QTreeWidget;

namespace session {
class WorkSession;
}

namespace app {

class ProposalRun;

class DayListMenu final : public QObject {
    Q_OBJECT
public:
    // list: the day's shifts, days: the tab of the day it shows.
    DayListMenu(session::WorkSession &session, QTreeWidget *list, QTabBar *days);

    QMenu *menu() const { return m_menu; }
    QMenu *copyMenu() const { return m_copyMenu; }
    QAction *clearAction() const { return m_clear; }
    QAction *hoursAction() const { return m_hours; }
    QAction *needsAction() const { return m_needs; }
    QAction *editAction() const { return m_edit; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *proposeAction() const { return m_propose; }
    QAction *weeksAction() const { return m_weeks; }
    QAction *weekStateAction() const { return m_weekState; }
    ProposalRun *proposalRun() const { return m_proposalRun; }

    // Offers the days other than the selected tab's; copying and clearing need a
    // day that holds shifts.
    void prepare();

    // Each under its own error report.
    void mnuCopyDayTo_Click(int toDay);
    void mnuClearDay_Click();
    void mnuWeeklyHours_Click();
    // Shows the one staffing needs window, beside the main window.
    void mnuStaffingNeeds_Click();
    // "Edit Shift..." and a double-click on a row: the selected shift in its dialog.
    void mnuEditShift_Click();
    // Proposes the week for the main window's interval in the background.
    void mnuProposeShifts_Click();
    // The saved weeks and the history of hours.
    void mnuWeeks_Click();

private:
    void popup(const QPoint &position);

    session::WorkSession &m_session;
    QTreeWidget *m_list;
    QTabBar *m_days;
    QMenu *m_menu;
    QMenu *m_copyMenu;
    QAction *m_clear;
    QAction *m_hours;
    QAction *m_needs;
    QAction *m_edit;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_propose;
    QAction *m_weekState;
    QAction *m_weeks;
    ProposalRun *m_proposalRun;
};

} // namespace app
