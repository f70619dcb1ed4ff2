#pragma once
// What a proposal is judged by, level after level; each level counts only
// among the proposals equal on every level before it:
//   shortfall  person-minutes of need left unstaffed
//   deficit    minutes missing to employees' minimum hours
//   fair most  of each position (those without one count as one), the largest
//              excess of weekend shifts over a fair share and the largest of
//              late shifts, added up (planning/Fairness.h)
//   fair sum   every employee's excesses of both kinds, added up
//   avoid      minutes of new shifts inside wishes to avoid
//   prefer     person-minutes of open need inside wishes to prefer that those
//              who prefer them could work and do not: the wish decides who
//              staffs a need, never that more is staffed than needed
//   hours      minutes added
//   cost       of the added hours
// The search compares two sets of new shifts by these, and knows from them
// when a level is proven. A week without wishes, and with fairness off, has
// nothing on the new levels, so it is searched as it would be without them.

#include "planning/PlanGrid.h"

#include <array>

namespace planning {

enum Level : int { kShortfall, kDeficit, kFairMost, kFairSum, kAvoid, kPrefer, kHours, kCost };
inline constexpr int kLevels = 8;
using Levels = std::array<double, kLevels>;

// A set of new shifts' levels, indexed like grid.people.
Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

// The steps a level's value moves in, as the model counts it (0: not known to
// move in steps): person-minutes of a slot for the shortfall; whole minutes
// for minimum hours and wishes, slots for the hours; whole burdens where every
// excess is whole; a cent's share of a slot for the cost when every wage is in
// whole cents and none is scaled.
double levelStep(const PlanGrid &grid, int level);

// Whether a level's value is the least possible given a lower bound on it. A
// level whose values are multiples of `step` (0: not known to be) reaches its
// bound when no multiple lies between the two.
bool meetsBound(double value, double bound, double step);

// A lower bound on a level, as the model counts it, that needs no relaxation,
// given the shortfall (person-minutes, as the model counts it) reached: no
// level counts below 0 or below what the week holds already, and each slot
// worked staffs at most one slot of need, so the slots added are at least the
// need that the shortfall leaves staffed.
double quickBound(const PlanGrid &grid, int level, double shortfall);

// Whether the new shifts are best on every level by quickBound alone: nothing
// short, nobody below their minimum hours, no burden or wish beyond what the
// week holds already, no slot worked beyond the need, and within each position
// one wage, so the cost follows from the hours.
bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

// Leaves out the new shifts that break a rule, in order; false when any had to go.
bool keepRules(const PlanGrid &grid, std::vector<std::vector<SlotShift>> &added);

// What a level is called where a wish was broken for it: "the shortfall",
// "minimum hours", "fairness", "other wishes", "fewer hours", "the cost".
QString levelName(int level);

} // namespace planning
