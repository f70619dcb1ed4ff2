#pragma once
// Adding a proposal's shifts to the database: one call, one transaction, each
// shift checked against every rule of the week as it is inside that transaction
// (availability, shift length, one a day, overlap and rest, maximum hours and
// days). When one no longer fits (the week changed since the proposal was made,
// or its employee left the roster), nothing is added. The transaction is a
// writer's from its start, so two applies at once see each other's shifts.

#include "planning/Proposal.h"

#include "platform/db/Database.h"

namespace planning {

struct RefusedShift {
    ProposedShift shift;
    QString rule; // the rule it breaks, as a sentence
};

struct ApplyResult {
    std::vector<RefusedShift> refused; // the shifts that no longer fit; none when all were added
    std::vector<store::ShiftRecord> added; // as stored, for the undo; none when nothing was added
    bool applied() const { return refused.empty(); }
};

ApplyResult applyProposal(platform::db::Connection &db, const std::vector<ProposedShift> &shifts);

// "Monday, Ana, 09:00 to 17:00"
QString shiftText(const ProposedShift &shift);
// "Monday, Ana, 09:00 to 17:00: Works 44 h, above the maximum of 40 h."
QString refusalText(const RefusedShift &refused);

} // namespace planning
