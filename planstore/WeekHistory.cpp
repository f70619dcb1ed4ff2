/*
 * Builds the table of hours worked over the last saved weeks. weekHistory reads everything in one
 * read transaction. The saved Mondays give the columns, the roster gives the first rows in its own
 * order, and savedHours adds each employee's seconds to the column of that week, making rows,
 * sorted by name, for people no longer on the roster. Costs come from weekCost for each week,
 * using today's rules.
 */
#include "planstore/WeekHistory.h"

#include "planning/PayAndLimits.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"

#include <QHash>

#include <algorithm>

namespace planning {

int HistoryRow::total() const
{
    int sum = 0;
    for (const int week : seconds)
        sum += week;
    return sum;
}

// The average counts every column, including weeks with no hours. An empty history gives 0.
double HistoryRow::averageSeconds() const { return seconds.empty() ? 0 : double(total()) / double(seconds.size()); }

// week must be below seconds.size(). The seconds are compared with the employee's current limits
// in hours.
bool HistoryRow::outsideLimits(std::size_t week) const
{
    const double hours = seconds[week] / 3600.0;
    return hours > rules.maxHours || hours < rules.minHours;
}

History weekHistory(platform::db::Connection &db, int weeks)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    History history;
    history.mondays = lastSavedMondays(db, weeks);
    QHash<QDate, std::size_t> column;
    for (std::size_t index = 0; index < history.mondays.size(); ++index)
        column.insert(history.mondays[index], index);

    const QHash<qint64, Rules> rules = loadAllRules(db);
    QHash<QString, std::size_t> rowOf; // by id, or by name for those without one
    // Nameless-id rows get a "name:" prefix, so they can never collide with the numeric key of an
    // employee id.
    const auto key = [](qint64 id, const QString &name) {
        return id > 0 ? QString::number(id) : QStringLiteral("name:") + name;
    };
    const auto rowFor = [&](qint64 id, const QString &name, bool onRoster) -> HistoryRow & {
        const QString rowKey = key(id, name);
        auto found = rowOf.constFind(rowKey);
        if (found == rowOf.cend()) {
            found = rowOf.insert(rowKey, history.rows.size());
            // A new row starts with one zero per Monday. An employee with no rules row gets
            // default Rules.
            history.rows.push_back({id, name, onRoster, std::vector<int>(history.mondays.size()), rules.value(id), {}});
        }
        return history.rows[*found];
    };
    for (const store::Employee &employee : store::loadRoster(db))
        rowFor(employee.id, employee.name, true);
    // Only the rows after the roster's are sorted, so the roster keeps its order. onRoster is set
    // only when a row is made, so saved hours added to a roster employee keep it true.
    const std::size_t rosterRows = history.rows.size();
    for (const SavedHours &hours : savedHours(db, weeks))
        rowFor(hours.employeeId, hours.name, false).seconds[column.value(hours.monday)] += hours.seconds;
    std::sort(history.rows.begin() + std::ptrdiff_t(rosterRows), history.rows.end(),
              [](const HistoryRow &a, const HistoryRow &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (HistoryRow &row : history.rows) {
        for (const int seconds : row.seconds) {
            // Only weeks for which weekCost gives a value are added. A row where none does keeps
            // cost empty, and anyWage stays false unless some row has a cost.
            if (const auto cost = weekCost(seconds, row.rules))
                row.cost = row.cost.value_or(0) + *cost;
        }
        history.anyWage = history.anyWage || row.cost.has_value();
    }
    return history;
}

} // namespace planning
