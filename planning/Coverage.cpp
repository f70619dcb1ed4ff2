/*
 * Builds a week's coverage table on the chosen grid. For each position it keeps need and staffed
 * counts for the whole week, first from the roster and the needs. Each stored shift is then added
 * to its employee's position, and shifts of employees not on the roster are left out. The counts
 * are cut into one row per day and position, sorted by name, while the short and over person-hours
 * are summed.
 */
#include "planning/Coverage.h"

#include <QHash>
#include <QSet>

namespace planning {

namespace {

// One position's counts over the slots of the whole week, Monday's first.
struct WeekCounts {
    QString position;
    std::vector<int> need;
    std::vector<int> staffed;
};

// Adds count to the week's slots first to last (inclusive), wrapping from Sunday
// into Monday.
void addToSlots(std::vector<int> &counts, int first, int last, int count)
{
    const int size = int(counts.size());
    // The double modulo maps any slot past Sunday's end, or before Monday's start, into the week:
    // with 168 hourly slots, slot 170 lands on 2, which is Monday 02:00.
    for (int slot = first; slot <= last; ++slot)
        counts[std::size_t(((slot % size) + size) % size)] += count;
}

} // namespace

Coverage computeCoverage(const Week &week, Interval interval)
{
    const int step = stepMinutes(interval);
    Coverage coverage;
    coverage.interval = interval;
    coverage.slotsPerDay = kMinutesPerDay / step;
    const std::size_t weekSlots = std::size_t(coverage.slotsPerDay) * store::kDays;

    std::vector<WeekCounts> positions;
    QHash<QString, std::size_t> indexOf;
    // Finds or adds a position's counts by positionKey; the first spelling seen, trimmed, names
    // the row.
    const auto countsOf = [&](const QString &position) -> WeekCounts & {
        const QString key = positionKey(position);
        auto found = indexOf.constFind(key);
        if (found == indexOf.cend()) {
            found = indexOf.insert(key, positions.size());
            positions.push_back({position.trimmed(), std::vector<int>(weekSlots), std::vector<int>(weekSlots)});
        }
        return positions[*found];
    };

    // Rows are named as the roster writes a position, else as its first need does.
    QHash<qint64, std::size_t> positionOfEmployee;
    // The roster is read before the needs so that its spelling names the row.
    for (const EmployeePlan &plan : week.employees) {
        countsOf(plan.employee.position);
        positionOfEmployee.insert(plan.employee.id, indexOf.value(positionKey(plan.employee.position)));
    }
    for (const Need &need : week.needs) {
        // Rounding outward: on the hourly grid, a need from 11:15 to 12:00 on Monday spans minutes
        // 675 to 720, so its first slot is 675/60 = 11 and its last is (720+59)/60-1 = 11.
        const int start = need.day * kMinutesPerDay + need.from;
        const int end = need.day * kMinutesPerDay + spanEnd(need.from, need.to);
        // Every slot the need touches.
        addToSlots(countsOf(need.position).need, start / step, (end + step - 1) / step - 1, need.count);
    }
    QSet<std::pair<qint64, int>> away;
    for (const TimeOffDay &day : week.timeOff)
        away.insert({day.employeeId, day.day});
    for (const WeekShift &shift : week.shifts) {
        const auto position = positionOfEmployee.constFind(shift.employeeId);
        if (shift.timeIn == shift.timeOut || position == positionOfEmployee.cend()
            || away.contains({shift.employeeId, shift.day}))
            continue;
        // Rounding inward: the same 11:15 to 12:00 span as a shift gives first slot (675+59)/60 =
        // 12 and last slot 720/60-1 = 11, so the loop adds nothing.
        const int start = shift.day * kMinutesPerDay + shift.timeIn;
        const int end = shift.day * kMinutesPerDay + spanEnd(shift.timeIn, shift.timeOut);
        // Only the slots the shift covers whole.
        addToSlots(positions[*position].staffed, (start + step - 1) / step, end / step - 1, 1);
    }

    std::vector<std::size_t> order(positions.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    // Orders rows by name, ignoring case; among equal names the stable sort keeps the order in
    // which positions were first seen.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return positions[a].position.compare(positions[b].position, Qt::CaseInsensitive) < 0;
    });
    const double slotHours = step / 60.0;
    const std::size_t perDay = std::size_t(coverage.slotsPerDay);
    for (int day = 0; day < store::kDays; ++day) {
        for (const std::size_t index : order) {
            const WeekCounts &counts = positions[index];
            const auto first = std::ptrdiff_t(std::size_t(day) * perDay), last = first + std::ptrdiff_t(perDay);
            CoverageRow row{day, counts.position, {counts.need.begin() + first, counts.need.begin() + last},
                            {counts.staffed.begin() + first, counts.staffed.begin() + last}};
            bool used = false;
            const bool needed = row.needed();
            for (std::size_t slot = 0; slot < perDay; ++slot) {
                used = used || row.need[slot] > 0 || row.staffed[slot] > 0;
                coverage.shortHours += row.shortAt(slot) * slotHours;
                if (needed)
                    coverage.overHours += row.overAt(slot) * slotHours;
            }
            // A position with no need and no staff on a given day gets no row for that day.
            if (used)
                coverage.rows.push_back(std::move(row));
        }
    }
    return coverage;
}

QString slotText(int slot, Interval interval)
{
    const int minutes = slot * stepMinutes(interval);
    // On the hourly grid, slot 13 gives 780 minutes, shown as "13:00".
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace planning
