#pragma once
// A piece of the week searched again while the rest stays as it is: some
// people of one position, on some days. Their new shifts on those days are
// freed; every other new shift is kept, counted as staffing and, for the
// piece's own people, as if stored (its days, hours and rest bind them). The
// piece's levels then differ from the week's by what is kept alone (the
// largest excess over a fair share of the position's people outside the piece
// is where the piece's own largest starts), so a piece searched to a better
// value makes the week better by as much.

#include "planning/PlanGrid.h"

#include <array>

namespace planning {

struct Neighbourhood {
    int position = 0;
    std::vector<std::size_t> people;      // indices into the week grid's people, all of `position`
    std::array<bool, store::kDays> days{}; // the days whose new shifts are freed
};

// The piece as a week of its own: its people, its position's needs, the kept
// shifts as stored; a freed shift starts on a freed day.
PlanGrid pieceGrid(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added, const Neighbourhood &piece);

// The piece's people's freed shifts, indexed like the piece's people.
std::vector<std::vector<SlotShift>> freedShifts(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added,
                                                const Neighbourhood &piece);

// The week's new shifts with the piece's freed ones replaced by `found`.
std::vector<std::vector<SlotShift>> withPiece(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added,
                                              const Neighbourhood &piece, const std::vector<std::vector<SlotShift>> &found);

} // namespace planning
