#pragma once
// Gives the shifts of a plan made without names (planning/BoundModel.h) to
// people: in the order of the week, each to whoever of its position may work
// it and has the most hours left. A shift nobody may work stays unstaffed;
// the search that follows mends what it can.

#include "planning/GreedyFill.h"

namespace planning {

// Each person's new shifts, indexed like grid.people; `planned` per position.
std::vector<std::vector<SlotShift>> assignShifts(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &planned,
                                                 const StopCheck &stop);

} // namespace planning
