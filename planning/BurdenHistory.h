#pragma once
// The weekend and late shifts each employee worked in the saved weeks before
// the working week: the history the proposal's fairness counts.

#include "planning/Week.h"
#include "platform/db/Database.h"

namespace planning {

// Sets week.fairnessWeeks to weeks and counts the burdens of the last `weeks`
// saved weeks before the working week's date (the last saved ones when it has
// none). Outside a transaction: each saved week is read on its own. Shifts
// saved by name only count for nobody.
void readPastBurdens(platform::db::Connection &db, Week &week, int weeks);

} // namespace planning
