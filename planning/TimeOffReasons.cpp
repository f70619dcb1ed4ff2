/*
 * Relabels a proposal's short stretches marked NoOneAvailable as OnLeave when an employee of the
 * stretch's position has time off that day and their availability without it would reach some
 * minute of the stretch. The employee is found by id on the roster, and positions are compared
 * through positionKey.
 */
#include "planning/TimeOffReasons.h"

#include <algorithm>

namespace planning {

namespace {

// Whether the availability covers some minute of [from, to) of its day.
bool availableDuring(const DayAvailability &day, int from, int to)
{
    switch (day.kind) {
    case DayAvailability::Kind::WholeDay:
        return true;
    case DayAvailability::Kind::Off:
        return false;
    case DayAvailability::Kind::Windows:
        break;
    }
    // The overlap is half-open: a window of 540 to 660 against a stretch from 660 to 720 touches
    // no shared minute and gives false.
    return std::any_of(day.windows.begin(), day.windows.end(),
                       [&](const Window &window) { return window.from < to && from < window.to; });
}

} // namespace

void explainTimeOff(Proposal &proposal, const Week &week)
{
    for (ShortStretch &stretch : proposal.reasons) {
        if (stretch.reason != ShortReason::NoOneAvailable)
            continue;
        for (const TimeOffDay &away : week.timeOff) {
            const auto plan = std::find_if(week.employees.begin(), week.employees.end(),
                                           [&](const EmployeePlan &e) { return e.employee.id == away.employeeId; });
            if (away.day == stretch.day && plan != week.employees.end()
                && positionKey(plan->employee.position) == positionKey(stretch.position)
                && availableDuring(away.stored, stretch.from, stretch.to)) {
                stretch.reason = ShortReason::OnLeave;
                // One matching employee settles the stretch, so the remaining time-off days are
                // not checked.
                break;
            }
        }
    }
}

} // namespace planning
