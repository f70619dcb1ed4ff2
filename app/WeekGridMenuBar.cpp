/*
 * Builds the Week Grid window's menu bar. Items whose work belongs to the main window are
 * forwarded to that window's DayListMenu, EmployeeMenu and sheet-printing action, all found among
 * the grid window's parent's children. An item is left out when its target is not found, for
 * example when the grid has no parent. Save and open create a WeeksDialog for the one call. The
 * print items call the week table functions or the window's own print and export.
 */
#include "app/WeekGridMenuBar.h"

#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/WeekGridWindow.h"
#include "app/WeekTablePrints.h"
#include "app/WeeksDialog.h"
#include "session/WorkSession.h"

#include <QAction>
#include <QMenuBar>

namespace app {

QMenuBar *weekGridMenuBar(session::WorkSession &session, WeekGridWindow &window)
{
    auto *bar = new QMenuBar(&window);
    // The main window's menus, when the grid is opened from it, do what they do there.
    QWidget *main = window.parentWidget();
    // findChild searches all descendants and takes the first match. Without a parent, both menus
    // are null and their items are left out.
    DayListMenu *days = main ? main->findChild<DayListMenu *>() : nullptr;
    EmployeeMenu *employees = main ? main->findChild<EmployeeMenu *>() : nullptr;
    // The sheet action is found by its object name, kPrintSheetAction, and only among the main
    // window's direct children.
    QAction *sheet = main ? main->findChild<QAction *>(kPrintSheetAction, Qt::FindDirectChildrenOnly) : nullptr;

    QMenu *week = bar->addMenu(QStringLiteral("&Week"));
    // Forwarded by triggering the main window's own action, so the work is exactly what that
    // window's menu item does.
    if (days)
        week->addAction(QStringLiteral("Weeks..."), QKeySequence(QStringLiteral("Ctrl+Shift+W")), days->weeksAction(), &QAction::trigger);
    // The bar is a child of window, so its actions and their lambdas go away with the window. The
    // WeeksDialog exists only for this call and is destroyed when the lambda returns.
    week->addAction(QStringLiteral("Save Week As..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")), &window, [&session, &window] {
        WeeksDialog dialog(session, &window);
        dialog.saveAs();
    });
    week->addAction(QStringLiteral("Open As Next Week"), QKeySequence(QStringLiteral("Ctrl+Shift+O")), &window, [&session, &window] {
        WeeksDialog dialog(session, &window);
        dialog.openWorkingWeekAsNext();
    });

    QMenu *plan = bar->addMenu(QStringLiteral("&Plan"));
    if (days)
        plan->addAction(QStringLiteral("Staffing Needs..."), QKeySequence(QStringLiteral("Ctrl+Shift+N")), days->needsAction(), &QAction::trigger);
    if (employees) {
        // These call the main window's EmployeeMenu slots directly, with that menu as the
        // receiver.
        plan->addAction(QStringLiteral("Availability and Rules..."), QKeySequence(QStringLiteral("Ctrl+Shift+A")), employees,
                        &EmployeeMenu::mnuAvailabilityRules_Click);
        plan->addAction(QStringLiteral("Time Off..."), QKeySequence(QStringLiteral("Ctrl+Shift+T")), employees,
                        &EmployeeMenu::mnuTimeOff_Click);
    }
    if (days)
        plan->addAction(QStringLiteral("Propose Week..."), QKeySequence(QStringLiteral("Ctrl+Shift+R")), days->proposeAction(), &QAction::trigger);

    QMenu *print = bar->addMenu(QStringLiteral("P&rint"));
    print->addAction(QStringLiteral("Week Table..."), QKeySequence(QStringLiteral("Ctrl+Shift+P")), &window,
                     [&session, &window] { printWeekTable(session, &window); });
    print->addAction(QStringLiteral("Export Week Table..."), QKeySequence(QStringLiteral("Ctrl+Shift+E")), &window,
                     [&session, &window] { exportWeekTable(session, &window, window.statusBar()); });
    // The grid itself uses Ctrl+P and Ctrl+E, while the week table uses the same letters with
    // Shift added.
    print->addAction(QStringLiteral("Grid..."), QKeySequence(QStringLiteral("Ctrl+P")), &window, &WeekGridWindow::print);
    print->addAction(QStringLiteral("Export Grid..."), QKeySequence(QStringLiteral("Ctrl+E")), &window, &WeekGridWindow::exportGrid);
    if (sheet)
        print->addAction(QStringLiteral("Sheet"), QKeySequence(QStringLiteral("Ctrl+Alt+P")), sheet, &QAction::trigger);
    return bar;
}

} // namespace app
