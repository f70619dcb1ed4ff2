#pragma once
// What a proposal optimises, in its order: each level counts only among the
// proposals equal on every level before it.
//   shortfall   person-minutes of need left unstaffed
//   deficit     minutes missing to employees' minimum hours
//   fair most   the largest excess of weekend or late shifts over a fair share
//               among the employees of each position, added over the positions
//               (those without needs count as one): a need binds one position,
//               so each position's part of the week is solved on its own
//   fair sum    the sum of all the excesses (planning/Fairness.h)
//   avoid       minutes worked inside wishes to avoid
//   prefer      minutes worked inside wishes to prefer, negated (more is better)
//   hours       minutes added
//   cost        of the added hours
// The model (MipModel.h) has one objective per level; the search solves them in
// turn. Fairness and wishes have no costs in a week without them, so such a
// week is solved exactly as with the other levels alone.

#include "planning/PlanGrid.h"

#include <array>

namespace planning {

enum Level : int { kShortfall, kDeficit, kFairMost, kFairSum, kAvoid, kPrefer, kHours, kCost };
inline constexpr int kLevels = 8;
using Levels = std::array<double, kLevels>;

// A proposal's levels, with the new shifts indexed like grid.people; the hours
// in minutes.
Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

// The steps a level's value moves in, as the model counts it (0: not known to
// move in steps): person-minutes of a slot for the shortfall, whole minutes
// and slots, whole burdens where every share is whole, a cent's share of a slot
// for the cost when every wage is in whole cents and none is scaled.
double levelStep(const PlanGrid &grid, int level);

// Whether a level's value is the least possible given a lower bound on it. A
// level whose values are multiples of `step` (0: not known to be) reaches its
// bound when no multiple lies between the two.
bool meetsBound(double value, double bound, double step);

// A lower bound on a level, as the model counts it, that needs no relaxation,
// given the shortfall (person-minutes) reached.
double quickBound(const PlanGrid &grid, int level, double shortfall);

// Whether a start is best on every level by quickBound alone: nothing short,
// nobody below their minimum hours, no burden or wish beyond what the week
// holds already, no slot worked beyond the need, and within each position one
// wage, so the cost follows from the hours.
bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start);

// Leaves out the new shifts that break a rule, in order; false when any had to go.
bool keepRules(const PlanGrid &grid, std::vector<std::vector<SlotShift>> &added);

// With fairness on, the sum and the per-position largest (added up) of the
// excesses the burdens counted already make, whatever is added.
std::pair<double, double> fairnessFloors(const PlanGrid &grid);

// What a level is called where a wish was broken for it: "the shortfall",
// "minimum hours", "fairness", "other wishes", "fewer hours", "the cost".
QString levelName(int level);

} // namespace planning
