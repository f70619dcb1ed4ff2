#include "app/WeekGridMenuBar.h"

#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/Form1.h"
#include "app/WeekGridPainter.h"
#include "app/WeekGridWindow.h"
#include "app/WeeksDialog.h"
#include "drawing/WeekTableFile.h"
#include "drawing/WeekTablePainter.h"
#include "planning/SavedWeeks.h"
#include "planning/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/SaveTarget.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>

namespace app {

namespace {

// The week table of the working week as the grid's window shows it.
drawing::WeekTable workingTable(Form1 &form)
{
    const planning::Interval interval = form.option(5)->isChecked()   ? planning::Interval::QuarterHour
                                        : form.option(4)->isChecked() ? planning::Interval::HalfHour
                                                                      : planning::Interval::Hourly;
    return drawing::weekTable(planning::loadWeek(form.dbConnection()), interval,
                              WeekGridPainter::titleOf(form.weekText(), form.departmentText()),
                              planning::workingWeekDate(form.dbConnection()));
}

void printWeekTable(Form1 &form, QWidget *parent)
{
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekGrid.printWeekTable"));
    trap(100, [&] {
        QPrinter printer;
        printer.setPageLayout(drawing::weekTablePageLayout());
        printer.setDocName(QStringLiteral("Week Table"));
        if (!form.services().printDialogs.choosePrinter(
                parent, printer, platform::suggestedFile(form.services(), QStringLiteral("Week Table"), QStringLiteral(".pdf"))))
            return;
        // The printer's own page: portrait or landscape, any paper.
        drawing::paintWeekTablePages(workingTable(form), printer);
    });
}

void exportWeekTable(Form1 &form, WeekGridWindow &window)
{
    const QString path = form.services().fileDialogs.saveFileName(
        &window, QStringLiteral("Export Week Table"),
        QStringLiteral("PDF document (*.pdf);;PNG picture (*.png);;Web page (*.html);;CSV (*.csv)"),
        QStringLiteral("Week Table.pdf"));
    if (path.isEmpty())
        return;
    const QString target = drawing::tableFormatOf(path) ? path : path + QStringLiteral(".pdf");
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekGrid.exportWeekTable"));
    trap(100, [&] {
        drawing::saveWeekTable(workingTable(form), target);
        window.statusBar()->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(target)));
    });
}

} // namespace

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
                     [&form, &window] { exportWeekTable(form, window); });
    print->addAction(QStringLiteral("Grid..."), QKeySequence(QStringLiteral("Ctrl+P")), &window, &WeekGridWindow::print);
    print->addAction(QStringLiteral("Export Grid..."), QKeySequence(QStringLiteral("Ctrl+E")), &window, &WeekGridWindow::exportGrid);
    return bar;
}

} // namespace app
