#pragma once
// Turns new shifts on the grid into the proposal the manager reads: the shifts
// in clock times, the shortfall before and after, hours, cost, and for each
// stretch that stays short the reason.

#include "planning/PlanGrid.h"

namespace planning {

Proposal reportProposal(const Week &week, const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added,
                        bool optimal, std::optional<double> shortBound);

// The rules an employee's shifts (those of `shifts` that are theirs) break:
// hours, days, two shifts a day, rest and overlap (the week repeats; touching
// shifts overlap), shift length and availability (windows joined as windowsOf
// joins them). One sentence each.
QStringList ruleBreaks(const EmployeePlan &plan, const std::vector<WeekShift> &shifts);
// The rules the stored shifts break already, employee by employee.
std::vector<RuleBreak> storedRuleBreaks(const Week &week);

} // namespace planning
