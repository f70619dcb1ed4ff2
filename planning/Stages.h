#pragma once
// The exact search of one piece of a week: its model's levels solved by CBC
// in turn, each later stage keeping the levels before it at the value they
// reached by a row, so no later level can trade any of an earlier one. Weights
// in one objective would need factors beyond 1e9 between the levels, far past
// the solver's tolerances, so stages are what makes the order exact.

#include "planning/PlanGrid.h"
#include "planning/SearchWatch.h"

#include <functional>

namespace planning {

struct StagedResult {
    std::vector<std::vector<SlotShift>> added; // indexed like the grid's people
    bool optimal = false;  // every level proven
    double shortfall = 0;  // person-minutes
    double shortBound = 0; // proven lower bound on the shortfall
};

struct StageLimits {
    int stride = 1;               // shifts on a coarser grid of starts and lengths (makeMipModel)
    int together = 1;             // models searched at the same time, which share the memory
    double deadline = 0;          // seconds on the watch
    // Cut generators at every node: they close the gaps of small weeks' later
    // levels (the minutes missing to minimum hours) many times faster, and
    // cost more than they prove on the pieces of a large week.
    bool cuts = false;
};

// Searches the grid's week from `start` (shifts that keep every rule), level
// by level. `found` hears of each better shortfall CBC finds on the way.
// Without a model that fits, the start stands, unproven.
StagedResult solveLevels(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start, const StageLimits &limits,
                         SearchWatch &watch, const std::function<void(double)> &found = {});

} // namespace planning
