/*
 * Prints and exports the working week as a table, and writes one file per person. Every entry
 * point rebuilds the table from the session's database through workingTable, so the output shows
 * what is stored at the moment of the call. Output files are named through chosenFile, and
 * printing and saving run inside an ErrorTrap. Export messages go to the status bar passed in, or
 * to an information box for the per-person files.
 */
#include "app/WeekTablePrints.h"

#include "session/WorkSession.h"
#include "drawing/WeekGridPainter.h"
#include "drawing/WeekTableFile.h"
#include "drawing/WeekTablePainter.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/SaveTarget.h"

#include <QDir>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>

namespace app {

namespace {

// The working week's table; its shortfalls on the main window's interval.
drawing::WeekTable workingTable(session::WorkSession &session)
{
    // The table is rebuilt on each call from the stored week, the session's interval, its title
    // and the working week's date, so nothing is cached between prints.
    return drawing::weekTable(planning::loadWeek(session.db()), session.interval(),
                              WeekGridPainter::titleOf(session.weekText(), session.department()),
                              planning::workingWeekDate(session.db()));
}

// The file the user names, ".pdf" added to a name without a known kind; empty when none.
QString chosenFile(session::WorkSession &session, QWidget *parent, const QString &caption, const QString &filter, const QString &name)
{
    const QString path = session.services().fileDialogs.saveFileName(parent, caption, filter, name);
    // An empty path (no choice made) stays empty; a path that tableFormatOf recognises is kept;
    // any other gets ".pdf" added.
    return path.isEmpty() || drawing::tableFormatOf(path) ? path : path + QStringLiteral(".pdf");
}

} // namespace

void printWeekTable(session::WorkSession &session, QWidget *parent)
{
    platform::ErrorTrap trap(session.services().messages, QStringLiteral("WeekTable.print"));
    trap(100, [&] {
        QPrinter printer;
        printer.setPageLayout(drawing::weekTablePageLayout());
        printer.setDocName(QStringLiteral("Week Table"));
        if (!session.services().printDialogs.choosePrinter(
                parent, printer, platform::suggestedFile(session.services(), QStringLiteral("Week Table"), QStringLiteral(".pdf"))))
            return;
        // The table is built only after a printer is chosen, so a cancelled dialog never reads the
        // database.
        drawing::paintWeekTablePages(workingTable(session), printer);
    });
}

void exportWeekTable(session::WorkSession &session, QWidget *parent, QStatusBar *status)
{
    const QString target = chosenFile(session, parent, QStringLiteral("Export Week Table"),
                                      QStringLiteral("PDF document (*.pdf);;PNG picture (*.png);;Web page (*.html);;CSV (*.csv)"),
                                      QStringLiteral("Week Table.pdf"));
    if (target.isEmpty())
        return;
    platform::ErrorTrap trap(session.services().messages, QStringLiteral("WeekTable.export"));
    trap(100, [&] {
        drawing::saveWeekTable(workingTable(session), target);
        // status may be null; the file is still saved, just with no message.
        if (status)
            status->showMessage(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(target)));
    });
}

void exportPersonWeeks(session::WorkSession &session, QWidget *parent)
{
    const QString target = chosenFile(session, parent, QStringLiteral("Each Person's Week"),
                                      QStringLiteral("PDF document, a page each (*.pdf);;PNG pictures, a file each (*.png);;"
                                                     "Web pages, a file each (*.html)"),
                                      QStringLiteral("Week.pdf"));
    if (target.isEmpty())
        return;
    platform::ErrorTrap trap(session.services().messages, QStringLiteral("WeekTable.exportPersonWeeks"));
    trap(100, [&] {
        const drawing::WeekTable table = workingTable(session);
        // The check comes after the table is built but before savePersonWeeks, so a CSV name
        // throws and no file is written.
        if (drawing::tableFormatOf(target) == drawing::TableFormat::Csv)
            throw platform::Error(QStringLiteral("Each person's week is written as PDF, PNG or HTML."));
        drawing::savePersonWeeks(table, target);
        // personFilePaths is called with the same table and target for both the count and the
        // list, so the two agree.
        session.services().messages.inform(QStringLiteral("Saved %1 file(s): %2")
                                            .arg(drawing::personFilePaths(table, target).size())
                                            .arg(QDir::toNativeSeparators(drawing::personFilePaths(table, target).join(QStringLiteral(", ")))));
    });
}

} // namespace app
