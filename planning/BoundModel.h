#pragma once
// A proven lower bound on a week's shortfall from an anonymous model: per
// position, how many shifts of each kind (start slot and length) the week
// gets, whoever works them. A kind is in it when someone of the position could
// work it alone; capacity rows take the staff's rules together: per slot no
// more shifts than people free then, per day no more than people who may start
// one, in all no more shifts than days left nor slots than hours left, and no
// two shifts of one person within the least rest of the position (so per slot,
// the shifts whose span and rest cover it are at most the position's people).
// Every week's proposal maps to a solution of it, so its relaxation's optimum
// cannot lie above the best shortfall. It is small (no person in it) and tight
// on demand curves, where the people of a position are much alike.

#include "planning/PlanGrid.h"
#include "planning/SearchWatch.h"

#include <optional>

namespace planning {

// The least shortfall in person-minutes any proposal for the grid can reach
// (nullopt when the relaxation was not solved by `deadline` seconds on the
// watch), and whole shifts per position near the relaxation's (CBC's best
// by planDeadline, the relaxation's rounded down after it; neither after
// `deadline`): a week without waste on paper, to be given to people.
struct AnonymousWeek {
    std::optional<double> shortBound;
    std::vector<std::vector<SlotShift>> planned; // per position
};
AnonymousWeek anonymousWeek(const PlanGrid &grid, SearchWatch &watch, double deadline, double planDeadline);

} // namespace planning
