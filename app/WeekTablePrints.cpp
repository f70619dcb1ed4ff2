#include "app/WeekTablePrints.h"

#include "app/Form1.h"
#include "app/WeekGridPainter.h"
#include "drawing/WeekTableFile.h"
#include "drawing/WeekTablePainter.h"
#include "planning/SavedWeeks.h"
#include "planning/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/SaveTarget.h"

#include <QDir>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>

namespace app {

namespace {

// The working week's table; its shortfalls on the main window's interval.
drawing::WeekTable workingTable(Form1 &form)
{
    const planning::Interval interval = form.option(5)->isChecked()   ? planning::Interval::QuarterHour
                                        : form.option(4)->isChecked() ? planning::Interval::HalfHour
                                                                      : planning::Interval::Hourly;
    return drawing::weekTable(planning::loadWeek(form.dbConnection()), interval,
                              WeekGridPainter::titleOf(form.weekText(), form.departmentText()),
                              planning::workingWeekDate(form.dbConnection()));
}

// The file the user names, ".pdf" added to a name without a known kind; empty when none.
QString chosenFile(Form1 &form, QWidget *parent, const QString &caption, const QString &filter, const QString &name)
{
    const QString path = form.services().fileDialogs.saveFileName(parent, caption, filter, name);
    return path.isEmpty() || drawing::tableFormatOf(path) ? path : path + QStringLiteral(".pdf");
}

} // namespace

void printWeekTable(Form1 &form, QWidget *parent)
{
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekTable.print"));
    trap(100, [&] {
        QPrinter printer;
        printer.setPageLayout(drawing::weekTablePageLayout());
        printer.setDocName(QStringLiteral("Week Table"));
        if (!form.services().printDialogs.choosePrinter(
                parent, printer, platform::suggestedFile(form.services(), QStringLiteral("Week Table"), QStringLiteral(".pdf"))))
            return;
        drawing::paintWeekTablePages(workingTable(form), printer);
    });
}

void exportWeekTable(Form1 &form, QWidget *parent, QStatusBar *status)
{
    const QString target = chosenFile(form, parent, QStringLiteral("Export Week Table"),
                                      QStringLiteral("PDF document (*.pdf);;PNG picture (*.png);;Web page (*.html);;CSV (*.csv)"),
                                      QStringLiteral("Week Table.pdf"));
    if (target.isEmpty())
        return;
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekTable.export"));
    trap(100, [&] {
        drawing::saveWeekTable(workingTable(form), target);
        if (status)
            status->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(target)));
    });
}

void exportPersonWeeks(Form1 &form, QWidget *parent)
{
    const QString target = chosenFile(form, parent, QStringLiteral("Each Person's Week"),
                                      QStringLiteral("PDF document, a page each (*.pdf);;PNG pictures, a file each (*.png);;"
                                                     "Web pages, a file each (*.html)"),
                                      QStringLiteral("Week.pdf"));
    if (target.isEmpty())
        return;
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekTable.exportPersonWeeks"));
    trap(100, [&] {
        const drawing::WeekTable table = workingTable(form);
        if (drawing::tableFormatOf(target) == drawing::TableFormat::Csv)
            throw platform::Error(QStringLiteral("Each person's week is written as PDF, PNG or HTML."));
        drawing::savePersonWeeks(table, target);
        form.services().messages.inform(QStringLiteral("Saved %1 file(s): %2")
                                            .arg(drawing::personFilePaths(table, target).size())
                                            .arg(QDir::toNativeSeparators(drawing::personFilePaths(table, target).join(QStringLiteral(", ")))));
    });
}

} // namespace app
