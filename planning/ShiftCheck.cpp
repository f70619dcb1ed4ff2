/*
 * Judges a drawn, moved or stretched shift: a zero length or a collision with another of the
 * employee's stored shifts refuses it, otherwise only the rule warnings the change adds are
 * returned.
 */
#include "planning/ShiftCheck.h"

#include "planning/Proposal.h"
#include "store/OverlapRule.h"

#include <algorithm>

namespace planning {

namespace {

// Clock-time form for store::shiftsCollide, so the refusal follows the store's own overlap rule.
store::WeekShift onCircle(const WeekShift &shift)
{
    return {shift.day, timeOfMinutes(shift.timeIn), timeOfMinutes(shift.timeOut)};
}

} // namespace

ShiftVerdict checkShift(const Week &week, const WeekShift &candidate, std::optional<std::pair<int, qint64>> replaced)
{
    ShiftVerdict verdict;
    if (candidate.timeIn == candidate.timeOut) {
        verdict.refusal = QStringLiteral("A shift needs a length: its time in and time out are the same.");
        return verdict;
    }
    // A stored shift is replaced only when both its day and its id match.
    const auto isReplaced = [&](const WeekShift &shift) {
        return replaced && shift.day == replaced->first && shift.id == replaced->second;
    };
    // before holds all the employee's stored shifts; after drops the replaced one and gains the
    // candidate, so moving a shift never collides with itself.
    std::vector<WeekShift> before, after;
    for (const WeekShift &shift : week.shifts) {
        if (shift.employeeId != candidate.employeeId)
            continue;
        before.push_back(shift);
        if (isReplaced(shift))
            continue;
        after.push_back(shift);
        if (verdict.refusal.isEmpty() && store::shiftsCollide(onCircle(shift), onCircle(candidate)))
            verdict.refusal = QStringLiteral("Schedule already exists: it touches %1's shift %2 to %3.")
                                  .arg(store::dayName(shift.day), clockText(shift.timeIn), clockText(shift.timeOut));
    }
    if (!verdict.refusal.isEmpty())
        return verdict;
    const auto plan = std::find_if(week.employees.begin(), week.employees.end(), [&](const EmployeePlan &employee) {
        return employee.employee.id == candidate.employeeId;
    });
    // An employee absent from week.employees gets no warnings.
    if (plan == week.employees.end())
        return verdict;
    after.push_back(candidate);
    verdict.warnings = newBreaks(ruleWarnings(*plan, before), ruleWarnings(*plan, after));
    return verdict;
}

} // namespace planning
