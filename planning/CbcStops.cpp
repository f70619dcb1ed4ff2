/*
 * Decides, for each solver event, whether the simplex solve or CBC's search ends at the deadline,
 * and otherwise reports solutions and progress.
 */
#include "planning/CbcStops.h"

#include <CbcModel.hpp>

namespace planning {

int LpStop::event(Event which)
{
    // Only an end of iteration past the deadline ends the solve; returning -1 lets it go on.
    if (which != endOfIteration || !m_watch.over(m_deadline))
        return -1;
    *m_stopped = true;
    return 0;
}

CbcEventHandler::CbcAction SearchStop::event(CbcEvent which)
{
    if (m_watch.over(m_deadline))
        return stop;
    if (m_found && (which == solution || which == heuristicSolution) && model_ && model_->getSolutionCount() > 0)
        m_found(model_->getObjValue());
    m_watch.report();
    return noAction;
}

} // namespace planning
