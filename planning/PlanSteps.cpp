/*
 * Builds the undo steps for needs and for an employee's availability and rules, each a label with
 * two actions over a connection: the first reverses the edit, the second repeats it. Every action
 * first checks that the stored rows are still as the step left them and throws StepRefused
 * otherwise, so a later edit is not overwritten. Adding and deleting a need are mirror pairs of
 * takeOutNeed and putBackNeed; a change runs replaceNeed with before and after swapped.
 * keepPlanInEmployeeUndo registers, once per process, a part that snapshots a deleted employee's
 * plan and writes it back.
 */
#include "planning/PlanSteps.h"

#include "planning/Proposal.h"
#include "store/ShiftSteps.h"

#include <mutex>

namespace planning {

using platform::db::Connection;
using store::StepRefused;

namespace {

// "Monday, Cook, 11:00 AM to 2:00 PM, 2"
QString describe(const Need &need)
{
    return QStringLiteral("%1, %2, %3 to %4, %5")
        .arg(store::dayName(need.day), need.position, clockText(need.from), clockText(need.to))
        .arg(need.count);
}

// The need must still be as recorded: a changed or deleted one is not touched.
void requireNeed(Connection &db, const Need &need)
{
    // The whole stored record is compared, so a need edited in any field, or gone with no record,
    // is refused before it is removed or overwritten.
    if (needRecord(db, need.id) != need)
        throw StepRefused(QStringLiteral("The need %1 was changed or deleted meanwhile.").arg(describe(need)));
}

void takeOutNeed(Connection &db, const Need &need)
{
    requireNeed(db, need);
    removeNeed(db, need.id);
}

void putBackNeed(Connection &db, const Need &need)
{
    // Re-inserting under the need's own id needs that id free; any row found there, whatever it
    // holds, refuses the step.
    if (needRecord(db, need.id))
        throw StepRefused(QStringLiteral("Another need has taken the place of %1.").arg(describe(need)));
    insertNeed(db, need);
}

void replaceNeed(Connection &db, const Need &from, const Need &to)
{
    requireNeed(db, from);
    // Only `from` is checked; `to` is written as given.
    updateNeed(db, to);
}

void replacePlan(Connection &db, qint64 employeeId, const QString &name, const StoredPlan &from, const StoredPlan &to)
{
    // The employee must still exist, or the plan would be written for a row that is gone.
    if (!store::employeeExists(db, employeeId))
        throw StepRefused(QStringLiteral("%1 was deleted meanwhile.").arg(name));
    // The whole stored plan must equal the one this step left, so availability or rules saved
    // later are not lost.
    if (loadStoredPlan(db, employeeId) != from)
        throw StepRefused(QStringLiteral("The availability and rules of %1 were changed meanwhile.").arg(name));
    writePlan(db, employeeId, to);
}

} // namespace

store::UndoStep needAdded(Need need)
{
    return {QStringLiteral("Add Need"), [need](Connection &db) { takeOutNeed(db, need); },
            [need](Connection &db) { putBackNeed(db, need); }};
}

store::UndoStep needChanged(Need before, Need after)
{
    // Undo requires the row to equal `after` and writes `before`; redo requires `before` and
    // writes `after`.
    return {QStringLiteral("Change Need"), [=](Connection &db) { replaceNeed(db, after, before); },
            [=](Connection &db) { replaceNeed(db, before, after); }};
}

store::UndoStep needDeleted(Need need)
{
    return {QStringLiteral("Delete Need"), [need](Connection &db) { putBackNeed(db, need); },
            [need](Connection &db) { takeOutNeed(db, need); }};
}

store::UndoStep planSaved(qint64 employeeId, const QString &name, StoredPlan before, StoredPlan after)
{
    return {QStringLiteral("Availability and Rules"),
            [=](Connection &db) { replacePlan(db, employeeId, name, after, before); },
            [=](Connection &db) { replacePlan(db, employeeId, name, before, after); }};
}

void keepPlanInEmployeeUndo()
{
    static std::once_flag registered;
    // call_once keeps repeated calls, from any thread, from registering the part twice.
    std::call_once(registered, [] {
        store::addEmployeePart([](Connection &db, qint64 employeeId) {
            // Read in Delete Employee's transaction, written back in its undo's.
            return [employeeId, plan = loadStoredPlan(db, employeeId)](Connection &restored) {
                writePlan(restored, employeeId, plan);
            };
        });
    });
}

} // namespace planning
