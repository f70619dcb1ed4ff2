/*
 * Every shift operation runs through checked: the methods that take times first refuse an empty
 * shift without touching the database, then each hands checked a lambda that does the store work
 * and returns an EditOutcome. checked reads the week, runs the lambda, and only when something was
 * stored or removed tells the session's views and adds the newly broken rules of the employees
 * whose shifts were stored. Each lambda pushes at most one undo step, and only when it stored or
 * removed something. A refusal leaves stored and removed empty, so checked passes it on untouched
 * and announces nothing.
 */
#include "session/ShiftEdits.h"

#include "planstore/WeekStore.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "session/WorkSession.h"
#include "store/EmptyShift.h"
#include "store/ShiftSteps.h"

#include <set>

namespace session {

namespace {

using Refusal = EditOutcome::Refusal;

// Only refusal and reason are set, so stored and removed stay empty and checked returns the
// outcome without announcing or checking rules.
EditOutcome refused(Refusal why, const QString &reason = QString())
{
    EditOutcome outcome;
    outcome.refusal = why;
    outcome.reason = reason;
    return outcome;
}

// The store functions take times as storage text, so every QTime passes through this before it
// reaches them.
QString storage(QTime time) { return platform::storageTimeText(time); }

} // namespace

QString EditOutcome::refusalText() const
{
    // For Changed the sentence is whatever reason the caller gave; the return after the switch
    // covers a value outside the enum.
    switch (refusal) {
    case Refusal::None: return QString();
    case Refusal::EmptyShift: return store::kEmptyShiftRefusal;
    case Refusal::Overlaps: return QStringLiteral("Schedule already exists.");
    case Refusal::NoSuchEmployee: return QStringLiteral("The employee was deleted meanwhile.");
    case Refusal::NoSuchShift: return QStringLiteral("The shift was deleted meanwhile.");
    case Refusal::Changed: return reason;
    }
    return QString();
}

EditOutcome ShiftEdits::checked(int day, const std::function<EditOutcome()> &change)
{
    platform::db::Connection &db = m_session.db();
    // The week must be read before change runs: the rule warnings of this reading and of the one
    // after it are given to newBreaks, so a rule an employee already broke is not reported again.
    const planning::Week before = planning::loadWeek(db);
    EditOutcome outcome = change();
    // Reached on a refusal and on a change that did nothing, such as a copy whose every day was
    // skipped or a clear of an empty day; the views are not told.
    if (outcome.stored.empty() && outcome.removed.empty())
        return outcome;
    // move, copy and applyProposal pass -1 because their shifts may land on several days.
    m_session.announce(Change::Shifts, day);
    std::set<qint64> employees;
    for (const store::ShiftRecord &shift : outcome.stored)
        employees.insert(shift.employeeId);
    // Only removals, as from remove or clearDay, skip the second week reading.
    if (employees.empty())
        return outcome; // taking shifts away breaks no rule anew
    const planning::Week after = planning::loadWeek(db);
    // Each plan is taken from the week after the change, and its warnings are computed against
    // both the old and the new shifts.
    for (const planning::EmployeePlan &plan : after.employees) {
        if (!employees.count(plan.employee.id))
            continue;
        for (planning::RuleWarning &warning :
             planning::newBreaks(planning::ruleWarnings(plan, before.shifts), planning::ruleWarnings(plan, after.shifts)))
            outcome.warnings.push_back(std::move(warning));
    }
    return outcome;
}

EditOutcome ShiftEdits::add(const store::ShiftRecord &shift)
{
    if (store::isEmptyShift(shift.timeIn, shift.timeOut))
        return refused(Refusal::EmptyShift);
    // The lambda captures by reference; checked calls it before returning, so shift is still
    // alive.
    return checked(shift.day, [&] {
        platform::db::Connection &db = m_session.db();
        // The overlap test and the insert are one transaction: a second writer
        // cannot slip the same shift in between.
        switch (store::addScheduleIfFree(db, shift.day, shift.employeeId, storage(shift.timeIn), storage(shift.timeOut))) {
        case store::AddScheduleResult::NoSuchEmployee:
            return refused(Refusal::NoSuchEmployee);
        case store::AddScheduleResult::Overlaps:
            // describeClash reads the database again to name the shift that is in the way; its
            // text becomes the outcome's reason.
            return refused(Refusal::Overlaps, store::describeClash(db, shift.day, shift.employeeId, storage(shift.timeIn),
                                                                   storage(shift.timeOut)));
        case store::AddScheduleResult::Added:
            break;
        }
        EditOutcome outcome;
        store::ShiftRecord stored = shift;
        // lastInsertId is read straight after the insert, before anything else writes on this
        // connection; the id goes into the undo step so undo can find the row.
        stored.id = db.lastInsertId();
        outcome.stored.push_back(stored);
        m_session.undoHistory().push(store::shiftsAdded(QStringLiteral("Add Schedule"), outcome.stored));
        return outcome;
    });
}

EditOutcome ShiftEdits::edit(int day, qint64 shiftId, std::optional<qint64> employeeId, QTime timeIn, QTime timeOut)
{
    if (store::isEmptyShift(timeIn, timeOut))
        return refused(Refusal::EmptyShift);
    return checked(day, [&] {
        platform::db::Connection &db = m_session.db();
        store::ShiftRecord before;
        // editShift fills before with the shift as it was; it supplies the undo step and the
        // employee when none is given.
        switch (store::editShift(db, day, shiftId, employeeId, storage(timeIn), storage(timeOut), &before)) {
        case store::EditShiftResult::NoSuchShift:
            return refused(Refusal::NoSuchShift);
        case store::EditShiftResult::NoSuchEmployee:
            return refused(Refusal::NoSuchEmployee);
        case store::EditShiftResult::Overlaps: {
            // With no employee given, the clash is described for the shift's current employee, or
            // for id 0 when the shift has vanished meanwhile.
            const auto shift = store::shiftRecord(db, day, shiftId);
            return refused(Refusal::Overlaps, store::describeClash(db, day, employeeId.value_or(shift ? shift->employeeId : 0),
                                                                   storage(timeIn), storage(timeOut), shiftId));
        }
        case store::EditShiftResult::Saved:
            break;
        }
        EditOutcome outcome;
        // The stored record is built from the arguments, not read back; an absent employeeId keeps
        // before's employee.
        const store::ShiftRecord after{day, shiftId, employeeId.value_or(before.employeeId), timeIn, timeOut};
        outcome.stored.push_back(after);
        m_session.undoHistory().push(store::shiftEdited(before, after));
        return outcome;
    });
}

EditOutcome ShiftEdits::move(const QString &action, int day, qint64 shiftId, const store::ShiftRecord &to)
{
    if (store::isEmptyShift(to.timeIn, to.timeOut))
        return refused(Refusal::EmptyShift);
    return checked(-1, [&] {
        platform::db::Connection &db = m_session.db();
        // The current record is read first: moveShift needs it as the starting point and the undo
        // step needs it to move the shift back.
        const auto before = store::shiftRecord(db, day, shiftId);
        if (!before)
            return refused(Refusal::NoSuchShift);
        EditOutcome outcome;
        try {
            // A StepRefused from moveShift becomes a Changed refusal with its description as
            // reason, and no undo step is pushed.
            outcome.stored.push_back(store::moveShift(db, *before, to));
        } catch (const store::StepRefused &refusal) {
            return refused(Refusal::Changed, refusal.description());
        }
        m_session.undoHistory().push(store::shiftMoved(action, *before, outcome.stored.front()));
        return outcome;
    });
}

EditOutcome ShiftEdits::copy(const store::ShiftRecord &shift, const std::vector<int> &days)
{
    if (store::isEmptyShift(shift.timeIn, shift.timeOut))
        return refused(Refusal::EmptyShift);
    return checked(-1, [&] {
        platform::db::Connection &db = m_session.db();
        EditOutcome outcome;
        // All copies share one transaction. Days {1, 2, 3} with an overlap on day 2 give two
        // stored shifts, skipped 1 and skippedDays {2}.
        platform::db::inTransaction(db, [&] {
            for (int day : days) {
                store::ShiftRecord copy = shift;
                copy.day = day;
                if (!store::addScheduleUnlessOverlapping(db, day, copy.employeeId, copy.timeIn, copy.timeOut)) {
                    ++outcome.skipped;
                    outcome.skippedDays.push_back(day);
                    continue;
                }
                copy.id = db.lastInsertId();
                outcome.stored.push_back(copy);
            }
        });
        // When every day was skipped there is no undo step, and checked then announces nothing
        // either.
        if (!outcome.stored.empty())
            m_session.undoHistory().push(store::shiftsAdded(QStringLiteral("Copy to Days"), outcome.stored));
        return outcome;
    });
}

EditOutcome ShiftEdits::remove(int day, qint64 shiftId)
{
    return checked(day, [&] {
        // takeSchedule returns the removed record, or nothing when the shift is already gone.
        const auto taken = store::takeSchedule(m_session.db(), day, shiftId);
        if (!taken)
            return refused(Refusal::NoSuchShift);
        EditOutcome outcome;
        outcome.removed.push_back(*taken);
        m_session.undoHistory().push(store::shiftsRemoved(QStringLiteral("Delete Schedule"), outcome.removed));
        return outcome;
    });
}

EditOutcome ShiftEdits::copyDay(int fromDay, int toDay, store::CopyResult *result)
{
    return checked(toDay, [&] {
        const store::CopyResult copied = store::copyDay(m_session.db(), fromDay, toDay);
        if (result)
            *result = copied;
        EditOutcome outcome;
        // Only the count of skipped copies is passed on; skippedDays stays empty here, and the
        // full CopyResult reaches the caller through result.
        outcome.stored = copied.added;
        outcome.skipped = copied.skipped;
        if (!outcome.stored.empty())
            m_session.undoHistory().push(store::shiftsAdded(QStringLiteral("Copy Day To"), outcome.stored));
        return outcome;
    });
}

EditOutcome ShiftEdits::clearDay(int day)
{
    return checked(day, [&] {
        EditOutcome outcome;
        // takeDay returns the removed shifts; an empty day gives no undo step and, in checked, no
        // announcement.
        outcome.removed = store::takeDay(m_session.db(), day);
        if (!outcome.removed.empty())
            m_session.undoHistory().push(store::shiftsRemoved(QStringLiteral("Clear Day"), outcome.removed));
        return outcome;
    });
}

EditOutcome ShiftEdits::applyProposal(const std::vector<planning::ProposedShift> &shifts)
{
    return checked(-1, [&] {
        planning::ApplyResult result = planning::applyProposal(m_session.db(), shifts);
        // None of the proposal is stored when it is refused; refusedShifts tells the caller which
        // shifts no longer fit.
        if (!result.applied()) {
            EditOutcome outcome = refused(Refusal::Changed, QStringLiteral("The week has changed and these shifts no longer fit."));
            outcome.refusedShifts = std::move(result.refused);
            return outcome;
        }
        EditOutcome outcome;
        outcome.stored = std::move(result.added);
        if (!outcome.stored.empty())
            m_session.undoHistory().push(store::shiftsAdded(QStringLiteral("Add Selected Shifts"), outcome.stored));
        return outcome;
    });
}

} // namespace session
