#pragma once
// What a proposal is judged by, level after level: the shortfall, the minutes
// missing to minimum hours, the hours added, the cost. The search compares two
// sets of new shifts by these, and knows from them when a level is proven.

#include "planning/PlanGrid.h"

#include <array>

namespace planning {

inline constexpr int kLevels = 4;
using Levels = std::array<double, kLevels>;

// A set of new shifts' levels in their order: person-minutes short, minutes
// missing to minimum hours, minutes added, cost.
Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

// The steps a level's value moves in: person-minutes of a slot for the
// shortfall, whole minutes and slots for the next two, a cent's share of a slot
// for the cost when every wage is in whole cents and none is scaled (0 when not).
double levelStep(const PlanGrid &grid, int level);

// Whether a level's value is the least possible given a lower bound on it. A
// level whose values are multiples of `step` (0: not known to be) reaches its
// bound when no multiple lies between the two.
bool meetsBound(double value, double bound, double step);

// A lower bound on a level that needs no relaxation: no level counts below 0,
// and each slot worked staffs at most one slot of need, so the slots added are
// at least the need that the shortfall (person-minutes) leaves staffed.
double quickBound(const PlanGrid &grid, int level, double shortfall);

// Whether the new shifts are best on every level by quickBound alone: nothing
// short, nobody below their minimum hours, no slot worked beyond the need, and
// within each position one wage, so the cost follows from the hours.
bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

// Leaves out the new shifts that break a rule, in order; false when any had to go.
bool keepRules(const PlanGrid &grid, std::vector<std::vector<SlotShift>> &added);

} // namespace planning
