#include "app/WeekGridMenuBar.h"

#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/Form1.h"
#include "app/WeekGridWindow.h"
#include "app/WeekTablePrints.h"
#include "app/WeeksDialog.h"

#include <QAction>
#include <QMenuBar>

namespace app {


QMenuBar *weekGridMenuBar(Form1 &form, WeekGridWindow &window)
{
    auto *bar = new QMenuBar(&window);
    DayListMenu *days = form.dayListMenu();
    auto *employees = form.findChild<EmployeeMenu *>();

    QMenu *week = bar->addMenu(QStringLiteral("&Week"));
    week->addAction(QStringLiteral("Weeks..."), QKeySequence(QStringLiteral("Ctrl+Shift+W")), days->weeksAction(), &QAction::trigger);
    week->addAction(QStringLiteral("Save Week As..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")), &window, [&form] {
        WeeksDialog dialog(form);
        dialog.saveAs();
    });

    QMenu *plan = bar->addMenu(QStringLiteral("&Plan"));
    plan->addAction(QStringLiteral("Staffing Needs..."), QKeySequence(QStringLiteral("Ctrl+Shift+N")), days->needsAction(), &QAction::trigger);
    if (employees) {
        plan->addAction(QStringLiteral("Availability and Rules..."), QKeySequence(QStringLiteral("Ctrl+Shift+A")), employees,
                        &EmployeeMenu::mnuAvailabilityRules_Click);
        plan->addAction(QStringLiteral("Time Off..."), QKeySequence(QStringLiteral("Ctrl+Shift+T")), employees,
                        &EmployeeMenu::mnuTimeOff_Click);
    }
    plan->addAction(QStringLiteral("Propose Week..."), QKeySequence(QStringLiteral("Ctrl+Shift+R")), days->proposeAction(), &QAction::trigger);

    QMenu *print = bar->addMenu(QStringLiteral("P&rint"));
    print->addAction(QStringLiteral("Week Table..."), QKeySequence(QStringLiteral("Ctrl+Shift+P")), &window,
                     [&form, &window] { printWeekTable(form, &window); });
    print->addAction(QStringLiteral("Export Week Table..."), QKeySequence(QStringLiteral("Ctrl+Shift+E")), &window,
                     [&form, &window] { exportWeekTable(form, &window, window.statusBar()); });
    print->addAction(QStringLiteral("Grid..."), QKeySequence(QStringLiteral("Ctrl+P")), &window, &WeekGridWindow::print);
    print->addAction(QStringLiteral("Export Grid..."), QKeySequence(QStringLiteral("Ctrl+E")), &window, &WeekGridWindow::exportGrid);
    return bar;
}

} // namespace app
