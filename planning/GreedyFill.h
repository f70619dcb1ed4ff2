#pragma once
// A plain greedy fill: day by day, each employee of a needed position in roster
// order takes the allowed shift that covers the most slots still short (the
// shortest, then the earliest, of equals). Fast and within every rule, never
// better than the solver: it is the solver's starting point and the benchmarks'
// yardstick.

#include "planning/PlanGrid.h"

namespace planning {

// Each person's new shifts, indexed like grid.people.
std::vector<std::vector<SlotShift>> greedyFill(const PlanGrid &grid);

} // namespace planning
