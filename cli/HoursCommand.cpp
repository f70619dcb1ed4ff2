// "shiftsched hours": each employee's hours per day and for the week, as the
// "Weekly Hours" window shows them, with the cost when wages are set; --csv for
// other programs.

#include "cli/Commands.h"

#include "planning/HoursWithRules.h"
#include "planning/PayAndLimits.h"
#include "planstore/WeekStore.h"
#include "store/WeekTools.h"

#include <algorithm>

namespace app::cli {

namespace {

using platform::db::Connection;

// The hours of a week with each employee's rules.
planning::HoursWithRules loadHours(Connection &db) { return {store::weeklyHours(db), planning::loadAllRules(db)}; }

int printCsv(Connection &db)
{
    writeCsvOutput(planning::hoursCsv(loadHours(db)));
    return Done;
}

// Columns padded to their widest entry, names first; a week above the employee's
// maximum or below their minimum is marked, and the total cost follows when
// wages are set.
int printTable(Connection &db)
{
    const planning::HoursWithRules week = loadHours(db);
    const std::vector<store::WeekHours> &rows = week.rows;
    std::vector<QStringList> lines{QStringList{QStringLiteral("Employee")} + planning::dayHeaders() + QStringList{QStringLiteral("Total")}};
    if (week.anyWage)
        lines.front() << QStringLiteral("Cost");
    for (const store::WeekHours &row : rows)
        lines.push_back(QStringList{tabField(row.name)} + planning::hourFields(row)
                        + (week.anyWage ? QStringList{week.cost(row)} : QStringList{}));
    std::vector<qsizetype> widths(std::size_t(lines.front().size()), 0);
    for (const QStringList &line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], line[column].size());
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        QString text = lines[index][0].leftJustified(widths[0]);
        for (qsizetype column = 1; column < lines[index].size(); ++column)
            text += QStringLiteral("  ") + lines[index][column].rightJustified(widths[std::size_t(column)]);
        if (const QString mark = index > 0 ? planning::hoursMark(rows[index - 1].total(), week.rulesOf(rows[index - 1]))
                                           : QString();
            !mark.isEmpty())
            text += QStringLiteral("  ") + mark;
        printLine(text.trimmed());
    }
    if (week.anyWage)
        printLine(QStringLiteral("Total cost: %1").arg(planning::moneyText(week.totalCost())));
    return Done;
}

} // namespace

// shiftsched hours [--csv] [--week-of YYYY-MM-DD]
int hoursCommand(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("hours takes no more arguments."));
    return withDatabase(arguments.folder(), [&](Connection &db) {
        return withWeekOf(arguments, db, arguments.isSet(QStringLiteral("csv")) ? printCsv : printTable);
    });
}

} // namespace app::cli
