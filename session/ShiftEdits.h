#pragma once
// The one way shifts are written: every window, the week grid, the dialogs and
// the command line come here. Each operation checks the store's rules (a shift
// needs a length and may not touch another of its employee's), records one undo
// step when something changed, tells the session's views, and returns what it
// did with the employee rules it newly breaks (availability, rest, shift length,
// hours and days), as data. A warning never blocks; a refusal changes nothing.

#include "planstore/ApplyProposal.h"
#include "planning/RuleWarning.h"
#include "store/Roster.h"
#include "store/WeekTools.h"

#include <optional>
#include <vector>

namespace session {

class WorkSession;

struct EditOutcome {
    enum class Refusal {
        None,
        EmptyShift,     // its time in is its time out
        Overlaps,       // it touches another shift of the employee: clash names it
        NoSuchEmployee, // the employee is gone
        NoSuchShift,    // the shift is gone
        Changed,        // the shift is no longer as it was, or no longer fits (reason)
    };
    Refusal refusal = Refusal::None;
    QString reason; // the clash, or why a changed week refuses
    std::vector<store::ShiftRecord> stored;  // added or changed, as stored
    std::vector<store::ShiftRecord> removed; // deleted
    int skipped = 0;                         // copies left out as overlapping
    std::vector<int> skippedDays;            // their days, where a shift was copied to days
    std::vector<planning::RuleWarning> warnings;
    std::vector<planning::RefusedShift> refusedShifts; // a proposal's shifts that no longer fit

    bool done() const { return refusal == Refusal::None; }
    // The refusal in one sentence ("Schedule already exists."); empty when done.
    QString refusalText() const;
};

class ShiftEdits {
public:
    explicit ShiftEdits(WorkSession &session) : m_session(session) {}

    // "Add Schedule" (the main window, a drawn bar, a paste).
    EditOutcome add(const store::ShiftRecord &shift);
    // "Edit Shift": the shift keeps its day and id; employee none keeps its own.
    EditOutcome edit(int day, qint64 shiftId, std::optional<qint64> employeeId, QTime timeIn, QTime timeOut);
    // A shift given another day, employee or times ("Move Shift", "Change Shift").
    EditOutcome move(const QString &action, int day, qint64 shiftId, const store::ShiftRecord &to);
    // "Copy to Days": the shift on each of days, skipping those where it would overlap.
    EditOutcome copy(const store::ShiftRecord &shift, const std::vector<int> &days);
    // "Delete Schedule".
    EditOutcome remove(int day, qint64 shiftId);
    // "Copy Day To": every shift of fromDay on toDay, skipping overlapping ones.
    EditOutcome copyDay(int fromDay, int toDay, store::CopyResult *result = nullptr);
    // "Clear Day".
    EditOutcome clearDay(int day);
    // "Add Selected Shifts": all of the proposal's shifts or, when one no longer fits, none.
    EditOutcome applyProposal(const std::vector<planning::ProposedShift> &shifts);

private:
    // Runs change between two readings of the week: the rules newly broken by the
    // employees whose shifts it stored go into its outcome, and the views hear of it.
    EditOutcome checked(int day, const std::function<EditOutcome()> &change);

    WorkSession &m_session;
};

} // namespace session
