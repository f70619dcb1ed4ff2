// "shiftsched grid": the week grid as a PNG or a PDF to pin up or send to staff,
// drawn by the window's own painter; titled with the week text and department
// the window last kept, on the main window's interval.

#include "app/cli/Commands.h"

#include "app/Form1.h"
#include "app/WeekGridFile.h"
#include "app/WeekGridPainter.h"
#include "planning/SavedWeeks.h"
#include "planning/TimeOff.h"
#include "planning/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/TargetFile.h"

#include <QFileInfo>
#include <QLocale>

namespace app::cli {

// The interval the window kept: Option5 wins over Option4, and neither one gives hourly. A missing
// key reads as "0". A value that truthValue cannot convert counts as not selected, so a damaged
// setting never stops the command.
planning::Interval keptInterval(const platform::SettingsStore &settings)
{
    const auto selected = [&](const char *key) {
        try {
            return truthValue(settings.value(QLatin1String(key), QStringLiteral("0")));
        } catch (const platform::Error &) {
            return false;
        }
    };
    // Example: Option5 "1" gives QuarterHour even when Option4 is also true.
    return selected("Option5") ? planning::Interval::QuarterHour
           : selected("Option4") ? planning::Interval::HalfHour
                                 : planning::Interval::Hourly;
}

// The title comes from the saved week of --week-of when that date parses and a week is saved for
// it. Otherwise it comes from the window's settings: the kept week text, or today's date in the
// system's short format when none is kept, and the kept department or nothing.
QString printedWeekTitle(const CommandArguments &arguments, platform::db::Connection &connection)
{
    // A saved week is titled with its own week text and department.
    if (const auto date = planning::dateFromText(arguments.value(QStringLiteral("week-of")))) {
        if (const auto saved = planning::loadSavedWeek(connection, *date))
            return WeekGridPainter::titleOf(saved->settings.weekText, saved->settings.department);
    }
    platform::QtSettingsStore settings;
    const platform::SystemClock clock;
    return WeekGridPainter::titleOf(settings.value(kKeyWeek, QLocale::system().toString(clock.today(), QLocale::ShortFormat)),
                                    settings.value(kKeyDepartment, QString()));
}

// shiftsched grid --out FILE.png|FILE.pdf [--position NAME] [--interval STEP]
int gridCommand(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument: ") + arguments.positional().first());
    // Without --out the suffix is empty, so the command ends with BadArguments before any file or
    // database work.
    const QString out = arguments.value(QStringLiteral("out"));
    // The suffix is lowercased, so "Week.PNG" and "week.Pdf" are both accepted.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return arguments.badArguments(QStringLiteral("--out must name a .png or .pdf file."));
    const QString path = QFileInfo(out).absoluteFilePath();
    const QString position = arguments.value(QStringLiteral("position"));
    std::optional<planning::Interval> interval;
    // --interval is parsed only when it is given; otherwise the kept interval is read at drawing
    // time.
    if (arguments.isSet(QStringLiteral("interval"))) {
        interval = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
        if (!interval)
            return arguments.badArguments(QStringLiteral("--interval is hourly, half-hour or 15-minutes."));
    }
    try {
        // The target is checked before the database is opened, so a path that may not be replaced
        // ends with Refused and nothing is drawn.
        platform::checkReplaceable(path);
    } catch (const platform::TargetError &error) {
        printError(QStringLiteral("shiftsched: ") + error.description());
        return Refused;
    }
    return withDatabase(arguments.folder(), [&](platform::db::Connection &connection) {
        // The title is taken on the outer connection before withWeekOf runs the drawing job.
        const QString title = printedWeekTitle(arguments, connection);
        return withWeekOf(arguments, connection, [&](platform::db::Connection &db) {
            WeekGridPainter grid;
            grid.setWeek(planning::loadWeek(db), interval.value_or(keptInterval(platform::QtSettingsStore())), position);
            // A position filter that leaves no rows exits Refused and writes no file; the name is
            // escaped with tabField so the message stays on one line.
            if (!position.isEmpty() && grid.rows().empty()) {
                printError(QStringLiteral("shiftsched: no employee has the position %1.").arg(tabField(position)));
                return int(Refused);
            }
            grid.setTitle(title);
            // The path goes to stdout only when the save returns Done, so a script can read back
            // the written file's absolute path.
            const int result = refusedOnFileError([&] { saveGrid(grid, path); });
            if (result == Done)
                printLine(path);
            return result;
        });
    });
}

} // namespace app::cli
