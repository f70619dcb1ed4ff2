#pragma once
// What the manager reads of fairness and wishes in a proposal: each employee's
// weekend and late shifts against their fair share, and each wish the week
// breaks with the level that needed it broken (planning/Levels.h).

#include "planning/PlanGrid.h"

namespace planning {

// Fills the proposal's fairness lines (when fairness is on) and its broken
// wishes, for the new shifts `added` (indexed like grid.people).
void reportWishesAndFairness(Proposal &proposal, const Week &week, const PlanGrid &grid,
                             const std::vector<std::vector<SlotShift>> &added);

} // namespace planning
