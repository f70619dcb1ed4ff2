#pragma once
// Proposes a week: the shifts to add so that the needs are met as well as the
// availability and the rules allow (see Proposal.h for what "best" means).

#include "planning/Proposal.h"

#include <memory>

namespace planning {

class Solver {
public:
    virtual ~Solver() = default;
    // progress is called from the solving thread; setting cancel ends the
    // search with the best proposal found so far.
    virtual Proposal solve(const Week &week, const ProposalRequest &request, const ProgressCallback &progress,
                           const std::atomic<bool> &cancel) = 0;
};

// The exact solver: a mixed-integer model solved by CBC.
std::unique_ptr<Solver> makeCbcSolver();

} // namespace planning
