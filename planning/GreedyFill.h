#pragma once
// A plain greedy fill, position by position: the days where the open need is
// largest for the people who could staff it come first, and on each day the
// allowed shift that covers the most slots still short is taken, again and
// again (of equals: the person with the most hours left, then the shortest and
// earliest shift). Then whoever is still short of their minimum hours gets
// further shifts. Fast and within every rule, never better than the solver:
// it is the solver's starting point and the benchmarks' yardstick.

#include "planning/PlanGrid.h"

#include <functional>

namespace planning {

// True once the fill must end: what it has chosen by then keeps every rule.
using StopCheck = std::function<bool()>;

// Each person's new shifts, indexed like grid.people.
std::vector<std::vector<SlotShift>> greedyFill(const PlanGrid &grid, const StopCheck &stop = [] { return false; });

} // namespace planning
