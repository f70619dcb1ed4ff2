#pragma once
// The week table from the windows: printed on the printer's page (portrait or
// landscape, any paper), exported as PDF, PNG, HTML or CSV, and each person's
// week exported as the table command's --per-employee writes it. The working
// week, titled with the main window's week text and department. Each under its
// own error report.

class QStatusBar;
class QWidget;

namespace session {
class WorkSession;
}

namespace app {



void printWeekTable(session::WorkSession &session, QWidget *parent);
// Says where it saved on status, when given.
void exportWeekTable(session::WorkSession &session, QWidget *parent, QStatusBar *status = nullptr);
void exportPersonWeeks(session::WorkSession &session, QWidget *parent);

} // namespace app
