// "shiftsched table": the week table to pin up or send to staff, and with
// --per-employee each person's week, as the window prints and exports them.

#include "cli/Commands.h"

#include "drawing/WeekTableFile.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "session/WorkSession.h"

#include <QFileInfo>

namespace app::cli {

// shiftsched table --out FILE [--week-of DATE] [--position NAME] [--employee ID] [--per-employee]
int tableCommand(const CommandArguments &arguments)
{
    // table takes only options. Any positional word is refused, and the first one is named in the
    // message.
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument: ") + arguments.positional().first());
    const QString out = arguments.value(QStringLiteral("out"));
    // The format comes from the --out name. An empty optional means the name is not one of the
    // four supported kinds, which covers a missing --out.
    const auto format = drawing::tableFormatOf(out);
    if (!format)
        return arguments.badArguments(QStringLiteral("--out must name a .pdf, .png, .html or .csv file."));
    const bool perEmployee = arguments.isSet(QStringLiteral("per-employee"));
    // The per-employee split has no CSV form, so that combination is refused before any work.
    if (perEmployee && format == drawing::TableFormat::Csv)
        return arguments.badArguments(QStringLiteral("--per-employee writes a .pdf, .png or .html file."));
    // The position filter is taken as given, and an empty position filters nothing. The employee
    // filter is set only when --employee parses as an id.
    drawing::WeekTableFilter filter{arguments.value(QStringLiteral("position")), std::nullopt};
    if (arguments.isSet(QStringLiteral("employee"))) {
        filter.employeeId = parseId(arguments.value(QStringLiteral("employee")));
        if (!filter.employeeId)
            return arguments.badArguments(QStringLiteral("--employee takes an employee's id."));
    }
    const QString path = QFileInfo(out).absoluteFilePath();
    // The target is checked before the session opens. A filled optional is the exit code to return
    // at once.
    if (const std::optional<int> refused = refusedTarget(path))
        return *refused;
    return withSession(arguments.folder(), [&](session::WorkSession &session) {
        // The title is worked out from the session before --week-of swaps in a saved week.
        const QString title = printedWeekTitle(arguments, session);
        return withWeekOf(arguments, session.db(), [&](platform::db::Connection &db) {
            const drawing::WeekTable table = drawing::weekTable(planning::loadWeek(db), session.interval(),
                                                                title, planning::workingWeekDate(db), filter);
            // The message for an empty table names the narrowest cause. An employee filter comes
            // first, then the roster being empty when no position was given, then the position.
            if (table.employeeRows().empty()) {
                printError(filter.employeeId ? QStringLiteral("shiftsched: no employee has the id %1.").arg(*filter.employeeId)
                           : filter.position.isEmpty() ? QStringLiteral("shiftsched: the roster is empty.")
                                                       : QStringLiteral("shiftsched: no employee has the position %1.")
                                                             .arg(tabField(filter.position)));
                return int(Refused);
            }
            // The output paths are worked out before saving, and they are printed only when the
            // save returns Done.
            const QStringList written = perEmployee ? drawing::personFilePaths(table, path) : QStringList{path};
            const int result = refusedOnFileError([&] {
                if (perEmployee)
                    drawing::savePersonWeeks(table, path);
                else
                    drawing::saveWeekTable(table, path);
            });
            if (result == Done) {
                for (const QString &file : written)
                    printLine(file);
            }
            return result;
        });
    });
}

} // namespace app::cli
