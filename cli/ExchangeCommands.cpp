// "shiftsched export --csv DIR" and "shiftsched import --csv DIR": the roster and
// the week's shifts as employees.csv and shifts.csv, the needs, availability and
// rules as needs.csv, availability.csv and rules.csv.

#include "cli/Commands.h"

#include "planstore/PlanningCsv.h"
#include "platform/TerminalText.h"
#include "store/CsvExchange.h"
#include "store/WeekTools.h"

#include <QDir>

namespace app::cli {

namespace {

using platform::db::Connection;

const QString kCsvOption = QStringLiteral("csv");

// The folder of --csv, or the exit code once bad arguments are reported.
std::variant<QString, int> csvFolder(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument %1.").arg(platform::quotedField(arguments.positional().front())));
    const QString folder = arguments.value(kCsvOption);
    if (folder.isEmpty())
        return arguments.badArguments(QStringLiteral("--csv needs a folder."));
    return QDir(folder).absolutePath();
}

} // namespace

// shiftsched export --csv DIR
int exportCommand(const CommandArguments &arguments)
{
    const auto folder = csvFolder(arguments);
    if (const int *finished = std::get_if<int>(&folder))
        return *finished;
    const QDir dir(std::get<QString>(folder));
    return withDatabase(arguments.folder(), [&](Connection &db) {
        return refusedOnFileError([&] {
            const store::ExchangeCounts counts = store::exportCsv(db, dir.path(), planning::planningCsv());
            printLine(QStringLiteral("%1 written to %2, %3 to %4.")
                          .arg(store::counted(counts.employees, "employee"), dir.filePath(store::kEmployeesCsv),
                               store::counted(counts.shifts, "shift"), dir.filePath(store::kShiftsCsv)));
        });
    });
}

// shiftsched import --csv DIR
int importCommand(const CommandArguments &arguments)
{
    const auto folder = csvFolder(arguments);
    if (const int *finished = std::get_if<int>(&folder))
        return *finished;
    return withDatabase(arguments.folder(), [&](Connection &db) {
        return refusedOnFileError([&] {
            try {
                const store::ExchangeCounts counts = store::importCsv(db, std::get<QString>(folder), planning::planningCsv());
                printLine(QStringLiteral("%1 and %2 imported.")
                              .arg(store::counted(counts.employees, "employee"), store::counted(counts.shifts, "shift")));
            } catch (const store::CsvError &error) {
                throw platform::Error(error.description() + QStringLiteral("\nNothing was imported."));
            }
        });
    });
}

} // namespace app::cli
