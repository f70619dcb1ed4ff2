/*
 * Builds the printable model of the week. weekTable cuts the week to the filter's position, counts
 * the shortfalls from its coverage unless one employee is asked for, then walks the position
 * groups: a heading row, then a row per shown employee holding each day's shift times in start
 * order, a time-off reason or "Off", and the week's hours. A group whose employees are all
 * filtered out loses its heading. clockTime and shiftTimesText format both the cells and the
 * shortfall lines; the day helpers give headings with or without a date.
 */
#include "drawing/WeekTable.h"

#include "drawing/PositionGroups.h"
#include "planning/Coverage.h"
#include "planning/PlanGrid.h"
#include "store/ShiftDatabase.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace drawing {

namespace {

// The week cut to one position (its employees, their shifts and its needs).
planning::Week ofPosition(planning::Week week, const QString &position)
{
    // An empty position keeps the whole week. Shifts and time off are not cut here; they drop out
    // later because rows are built only for the employees kept.
    if (position.isEmpty())
        return week;
    const QString key = planning::positionKey(position);
    std::erase_if(week.employees, [&](const planning::EmployeePlan &plan) { return planning::positionKey(plan.employee.position) != key; });
    std::erase_if(week.needs, [&](const planning::Need &need) { return planning::positionKey(need.position) != key; });
    return week;
}

// Consecutive slots of a day and position short by the same count.
QStringList shortfallsOf(const planning::Week &week, planning::Interval interval)
{
    const planning::Coverage coverage = planning::computeCoverage(week, interval);
    const int step = planning::stepMinutes(interval);
    QStringList lines;
    for (const planning::CoverageRow &row : coverage.rows) {
        const std::size_t slotCount = row.need.size();
        // slot jumps to next, the first slot whose count differs, so each run gives one line.
        // Example with a 30-minute step and counts 0, 1, 1, 0: the run at slots 1 and 2 gives
        // "12:30 AM to 1:30 AM, 1 short".
        for (std::size_t slot = 0; slot < slotCount;) {
            const int missing = row.shortAt(slot);
            std::size_t next = slot + 1;
            while (next < slotCount && row.shortAt(next) == missing)
                ++next;
            // Runs of zero or fewer missing write nothing but still advance slot.
            if (missing > 0)
                lines << QStringLiteral("%1, %2, %3 to %4, %5 short")
                             .arg(store::dayName(row.day), row.position, clockTime(int(slot) * step),
                                  clockTime(int(next) * step))
                             .arg(missing);
            slot = next;
        }
    }
    return lines;
}

} // namespace

QString clockTime(int minutes)
{
    // Folds a time past midnight onto the day's clock: 1500 becomes 60, "1:00 AM".
    minutes %= planning::kMinutesPerDay;
    // QTime's own format is the C locale's: "AM" and "PM" whatever the system's language.
    return QTime(minutes / 60, minutes % 60).toString(QStringLiteral("h:mm AP"));
}

QString shiftTimesText(int timeIn, int timeOut) { return clockTime(timeIn) + QStringLiteral(" - ") + clockTime(timeOut); }

QStringList WeekTable::dayHeading(int day) const
{
    QStringList lines{store::dayName(day)};
    // The C locale keeps the month names in English whatever the system's language, as clockTime
    // does for AM and PM.
    if (monday)
        lines << QLocale::c().toString(monday->addDays(day), QStringLiteral("d MMM"));
    return lines;
}

QString WeekTable::dayTitle(int day) const
{
    return monday ? QLocale::c().toString(monday->addDays(day), QStringLiteral("dddd, d MMMM yyyy")) : store::dayName(day);
}

std::vector<std::size_t> WeekTable::employeeRows() const
{
    std::vector<std::size_t> found;
    // Indices of the employee rows in table order; personFilePaths and savePersonWeeks pair their
    // files with this same order.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (!rows[index].heading)
            found.push_back(index);
    }
    return found;
}

WeekTable weekTable(const planning::Week &whole, planning::Interval interval, const QString &title,
                    std::optional<QDate> monday, const WeekTableFilter &filter)
{
    const planning::Week week = ofPosition(whole, filter.position);
    WeekTable table;
    table.title = title;
    table.monday = monday;
    // One employee's row says nothing of the shop's cover, so its table has no shortfalls.
    if (!filter.employeeId)
        table.shortfalls = shortfallsOf(week, interval);

    // Keyed by employee id and day; a second entry for the same pair replaces the first.
    QHash<std::pair<qint64, int>, QString> reasons;
    for (const planning::TimeOffDay &off : week.timeOff)
        reasons.insert({off.employeeId, off.day}, off.reason);
    // Pointers into week, which outlives the loop that reads them.
    QHash<qint64, std::vector<const planning::WeekShift *>> shiftsOf;
    for (const planning::WeekShift &shift : week.shifts)
        shiftsOf[shift.employeeId].push_back(&shift);

    for (const PositionGroup &group : positionGroups(week.employees)) {
        const std::size_t heading = table.rows.size();
        // A heading holds the position in both name and position; it is dropped again below if no
        // employee follows.
        table.rows.push_back({true, 0, group.position, group.position, {}, 0});
        for (std::size_t index : group.employees) {
            const store::Employee &employee = week.employees[index].employee;
            if (filter.employeeId && employee.id != *filter.employeeId)
                continue;
            WeekTableRow row{false, employee.id, employee.name, group.position, {}, 0};
            // value() returns a copy, so sorting it leaves the hash as it was.
            auto shifts = shiftsOf.value(employee.id);
            std::sort(shifts.begin(), shifts.end(), [](const planning::WeekShift *a, const planning::WeekShift *b) {
                return std::pair(a->day, a->timeIn) < std::pair(b->day, b->timeIn);
            });
            int minutes = 0;
            for (const planning::WeekShift *shift : shifts) {
                row.cells[std::size_t(shift->day)] << shiftTimesText(shift->timeIn, shift->timeOut);
                // Hours come from planning::storedLength, not from the times written in the cells.
                minutes += planning::storedLength(*shift);
            }
            // 450 minutes give 7.5 hours.
            row.hours = minutes / 60.0;
            for (int day = 0; day < store::kDays; ++day) {
                QStringList &cell = row.cells[std::size_t(day)];
                const auto reason = reasons.constFind({employee.id, day});
                // A reason is added after any shift times of that day; "Off" only fills a day with
                // neither.
                if (reason != reasons.constEnd())
                    cell << *reason;
                else if (cell.isEmpty())
                    cell << kOffText;
            }
            table.rows.push_back(std::move(row));
        }
        if (table.rows.size() == heading + 1)
            table.rows.pop_back(); // no employee of the group shown
    }
    return table;
}

} // namespace drawing
