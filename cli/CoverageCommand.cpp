// "shiftsched coverage": how the stored shifts meet the staffing needs, one line
// per day, position and slot where the need or the staffed count is above 0,
// then the person-hours short and over.

#include "cli/Commands.h"

#include "planning/Coverage.h"
#include "planstore/WeekStore.h"
#include "store/Csv.h"
#include "store/ShiftDatabase.h"

namespace app::cli {

// shiftsched coverage [--interval hourly|half-hour|15-minutes] [--csv]
int coverageCommand(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("coverage takes no more arguments."));
    // The interval word is checked before the database opens; an unknown word gives BadArguments.
    const auto interval = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
    if (!interval)
        return arguments.badArguments(QStringLiteral("--interval is hourly, half-hour or 15-minutes."));
    const bool csv = arguments.isSet(QStringLiteral("csv"));
    return withDatabase(arguments.folder(), [&](platform::db::Connection &db) {
        // Coverage is computed from the stored week at the chosen slot length, so the slots per
        // row depend on the interval.
        const planning::Coverage coverage = planning::computeCoverage(planning::loadWeek(db), *interval);
        // Person-hours get two decimals, e.g. 3.5 becomes "3.50".
        const auto hours = [](double value) { return QString::number(value, 'f', 2); };
        QByteArray text;
        // Every row goes through this helper, so CSV and tab output list the same rows; the tab
        // form ends each row with a line feed.
        const auto line = [&](const QStringList &fields) {
            text += csv ? store::csvRecord(fields) : fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        };
        // Only CSV gets a header row; the tab listing starts straight with data.
        if (csv)
            line({QStringLiteral("day"), QStringLiteral("position"), QStringLiteral("slot"), QStringLiteral("need"),
                  QStringLiteral("staffed"), QStringLiteral("short"), QStringLiteral("over")});
        for (const planning::CoverageRow &row : coverage.rows) {
            for (std::size_t slot = 0; slot < row.need.size(); ++slot) {
                // A slot is skipped only when both counts are 0, so need 0 with staffed 1 still
                // shows as over.
                if (row.need[slot] == 0 && row.staffed[slot] == 0)
                    continue;
                // The position is escaped for the format in use: spreadsheetText for CSV, tabField
                // for the tab listing.
                line({store::dayName(row.day), csv ? store::spreadsheetText(row.position) : tabField(row.position),
                      planning::slotText(int(slot), *interval), QString::number(row.need[slot]),
                      QString::number(row.staffed[slot]), QString::number(row.shortAt(slot)),
                      QString::number(row.overAt(slot))});
            }
        }
        // CSV ends with a "total" row whose middle fields are empty; the tab listing ends with a
        // sentence instead.
        if (csv)
            line({QStringLiteral("total"), {}, {}, {}, {}, hours(coverage.shortHours), hours(coverage.overHours)});
        else
            text += QStringLiteral("Short %1 person-hours, over %2 person-hours.\n")
                        .arg(hours(coverage.shortHours), hours(coverage.overHours))
                        .toUtf8();
        // Both forms go through writeCsvOutput, so a terminal gets the text escaped while a pipe
        // gets it unchanged.
        writeCsvOutput(text);
        return int(Done);
    });
}

} // namespace app::cli
