#pragma once
// Turns new shifts on the grid into the proposal the manager reads: the shifts
// in clock times, the shortfall before and after, hours, cost, and for each
// stretch that stays short the reason.

#include "planning/PlanGrid.h"

namespace planning {

Proposal reportProposal(const Week &week, const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added,
                        bool optimal, std::optional<double> shortBound);

// The rules the stored shifts break already: hours, days, two shifts a day,
// rest and overlap (the week repeats), shift length and availability.
std::vector<RuleBreak> storedRuleBreaks(const Week &week);

} // namespace planning
