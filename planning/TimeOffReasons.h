#pragma once
// Why a dated week stays short where time off keeps people away: the solver sees
// a day off like any other ("nobody of it is available then"); a stretch that an
// employee of the position would be available for, but for their time off that
// day, is short because they are "on leave".

#include "planning/Proposal.h"

namespace planning {

void explainTimeOff(Proposal &proposal, const Week &week);

} // namespace planning
