#pragma once
// The search that scales: from a week's new shifts, again and again free a
// piece of the week (a day or two for many people of a position, or the whole
// week for a few), keep the rest, and let CBC solve the piece to its best
// within a share of the time (planning/Stages.h); keep what makes the week
// better, level by level. Pieces are chosen where the week is short, and
// searched side by side, one per processor, on people no other search holds.

#include "planning/Levels.h"
#include "planning/SearchWatch.h"

namespace planning {

struct PieceSearchLimits {
    double deadline = 0;       // seconds on the watch
    double shortBound = 0;     // proven: once reached, pieces go after the later levels
    unsigned seed = 1;         // the same seed and time give the same pieces
    int stride = 1;            // shifts start and last whole multiples of this many slots
};

// `added` keeps every rule; so does what comes back, never worse on any level
// before a better one.
std::vector<std::vector<SlotShift>> searchPieces(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added,
                                                 const PieceSearchLimits &limits, SearchWatch &watch);

} // namespace planning
