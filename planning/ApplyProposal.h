#pragma once
// Adding a proposal's shifts to the database: one call, one transaction, each
// shift through Add Schedule's overlap rule. When one no longer fits (the week
// changed since the proposal was made, or its employee left the roster),
// nothing is added.

#include "planning/Proposal.h"

#include "platform/db/Database.h"

namespace planning {

struct ApplyResult {
    std::vector<ProposedShift> refused; // the shifts that no longer fit; none when all were added
    std::vector<store::ShiftRecord> added; // as stored, for the undo; none when nothing was added
    bool applied() const { return refused.empty(); }
};

ApplyResult applyProposal(platform::db::Connection &db, const std::vector<ProposedShift> &shifts);

// "Monday, Ana, 09:00 to 17:00"
QString shiftText(const ProposedShift &shift);

} // namespace planning
