#pragma once
// The weekend and late shifts each employee worked in the saved weeks before
// the working week: the history a proposal shares those burdens fairly over
// (planning/Fairness.h).

#include "planning/Week.h"
#include "platform/db/Database.h"

namespace planning {

// Sets week.fairnessWeeks to weeks and counts, per employee id, the weekend and
// late shifts of the last `weeks` saved weeks before the working week's date
// (the last saved ones when it has none) into week.pastBurdens, with how many
// weeks there were in week.savedWeeksCounted. The working week counts as it
// stands (its own shifts), never as it was saved; weeks saved under a later
// date count neither. Shifts saved under a name alone count for nobody. Within
// the caller's transaction or read; 0 weeks counts nothing.
void readPastBurdens(platform::db::Connection &db, Week &week, int weeks);

// The week a proposal is made from: the working week (planstore/WeekStore.h's
// loadWeek) with the burdens of fairnessWeeks saved weeks, in one read.
Week loadProposalWeek(platform::db::Connection &db, int fairnessWeeks);

} // namespace planning
