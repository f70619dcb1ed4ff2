/*
 * Counts the burdens of shifts and shares them out among the employees of each position. burdensOf
 * decides this for one shift, storedBurdens sums it over the week's stored shifts, and fairShares
 * adds the past weeks' counts and splits each position's total by workable hours. excess measures
 * a count against that share, while wishMinutes and minutesInside measure how much of a shift
 * falls inside an employee's wishes.
 */
#include "planning/Fairness.h"

#include "planning/PlanGrid.h"

#include <algorithm>

namespace planning {

// Days 5 and 6 of a week counted from Monday are the weekend; the modulo folds a later day index,
// so day 12 counts as 5.
bool isWeekendShift(int day) { return day % store::kDays >= 5; }

// A shift starting at 20:00 (1200) and lasting 150 minutes ends at 1350, at or past kLateEnd
// (1320); any shift running past midnight passes it as well.
bool isLateShift(int timeIn, int minutes) { return minutes > 0 && timeIn + minutes >= kLateEnd; }

int &countOf(Burdens &burdens, Burden kind) { return kind == Burden::Weekend ? burdens.weekend : burdens.late; }
int countOf(const Burdens &burdens, Burden kind) { return kind == Burden::Weekend ? burdens.weekend : burdens.late; }

Burdens burdensOf(int day, int timeIn, int minutes)
{
    if (minutes <= 0)
        return {};
    return {isWeekendShift(day) ? 1 : 0, isLateShift(timeIn, minutes) ? 1 : 0};
}

QHash<qint64, Burdens> storedBurdens(const Week &week)
{
    QHash<qint64, Burdens> byEmployee;
    for (const WeekShift &shift : week.shifts) {
        const Burdens added = burdensOf(shift.day, shift.timeIn, storedLength(shift));
        Burdens &counted = byEmployee[shift.employeeId];
        counted.weekend += added.weekend;
        counted.late += added.late;
    }
    return byEmployee;
}

double workableHours(const EmployeePlan &plan)
{
    int available = 0;
    for (const DayAvailability &day : plan.availability) {
        for (const Window &window : windowsOf(day))
            available += window.to - window.from;
    }
    return std::min(plan.rules.maxHours, available / 60.0);
}

std::vector<FairShare> fairShares(const Week &week)
{
    std::vector<FairShare> shares(week.employees.size());
    // With fairness off, every share and every count stays zero.
    if (week.fairnessWeeks <= 0)
        return shares;
    std::vector<double> hours(week.employees.size());
    const QHash<qint64, Burdens> stored = storedBurdens(week);
    for (std::size_t index = 0; index < week.employees.size(); ++index) {
        const EmployeePlan &plan = week.employees[index];
        // An employee missing from either hash counts zero burdens there.
        const Burdens past = week.pastBurdens.value(plan.employee.id), now = stored.value(plan.employee.id);
        shares[index].counted = {past.weekend + now.weekend, past.late + now.late};
        hours[index] = workableHours(plan);
    }
    // Shared among those of one position, by the hours each can work.
    for (std::size_t index = 0; index < week.employees.size(); ++index) {
        const QString position = positionKey(week.employees[index].employee.position);
        double allHours = 0;
        std::array<double, 2> total{};
        for (std::size_t other = 0; other < week.employees.size(); ++other) {
            if (positionKey(week.employees[other].employee.position) != position)
                continue;
            allHours += hours[other];
            for (const Burden kind : kBurdenKinds)
                total[std::size_t(kind)] += countOf(shares[other].counted, kind);
        }
        for (const Burden kind : kBurdenKinds)
            shares[index].share[std::size_t(kind)] = allHours > 0 ? total[std::size_t(kind)] * hours[index] / allHours : 0;
    }
    return shares;
}

// A count of 3 against a share of 2.5 with 1 added gives 1.5; a count of 1 gives max(0, -0.5) = 0.
double excess(const FairShare &fair, Burden kind, int added) { return std::max(0.0, fair.over(kind) + added); }

std::vector<char> wishMinutes(const std::vector<store::Preference> &wishes, qint64 employeeId,
                              store::Preference::Kind kind)
{
    std::vector<char> wished;
    for (const store::Preference &wish : wishes) {
        if (wish.employeeId != employeeId || wish.kind != kind)
            continue;
        wished.resize(std::size_t(kMinutesPerWeek), 0);
        const auto begin = wished.begin() + wish.day * kMinutesPerDay;
        std::fill(begin + wish.from, begin + wish.to, 1);
    }
    return wished;
}

int minutesInside(const std::vector<char> &wished, int day, int timeIn, int minutes)
{
    if (wished.empty())
        return 0;
    int count = 0;
    const int begin = day * kMinutesPerDay + timeIn;
    for (int minute = begin; minute < begin + minutes; ++minute)
        count += wished[std::size_t(minute % kMinutesPerWeek)];
    return count;
}

} // namespace planning
