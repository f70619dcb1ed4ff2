/*
 * Builds the undo steps of planning edits: each step is a label plus two closures, the first
 * reversing the edit and the second repeating it. Before writing, every closure checks that the
 * rows are still as the step left them and throws StepRefused otherwise, so an undo never
 * overwrites a later change. Needs and time off are put back under their own ids and refused when
 * that id is taken. employeePlanPart snapshots an employee's plan when the employee is deleted, to
 * write it back when the deletion is undone.
 */
#include "planstore/PlanSteps.h"

#include "planning/Proposal.h"
#include "store/ShiftSteps.h"


namespace planning {

using platform::db::Connection;
using store::StepRefused;

namespace {

// "Monday, Cook, 11:00 AM to 2:00 PM, 2"
QString describe(const Need &need)
{
    // The count is added by a second arg call because it is an int, not text.
    return QStringLiteral("%1, %2, %3 to %4, %5")
        .arg(store::dayName(need.day), need.position, clockText(need.from), clockText(need.to))
        .arg(need.count);
}

// The need must still be as recorded: a changed or deleted one is not touched.
void requireNeed(Connection &db, const Need &need)
{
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
    // Any record under the id refuses the put-back, so a put-back never overwrites a row.
    if (needRecord(db, need.id))
        throw StepRefused(QStringLiteral("Another need has taken the place of %1.").arg(describe(need)));
    insertNeed(db, need);
}

// The check is on `from` and the write is `to`; undo passes (after, before) and redo passes
// (before, after).
void replaceNeed(Connection &db, const Need &from, const Need &to)
{
    requireNeed(db, from);
    updateNeed(db, to);
}

void replacePlan(Connection &db, qint64 employeeId, const QString &name, const StoredPlan &from, const StoredPlan &to)
{
    if (!store::employeeExists(db, employeeId))
        throw StepRefused(QStringLiteral("%1 was deleted meanwhile.").arg(name));
    // The whole stored plan must match, so a change to any one day or rule refuses the step.
    if (loadStoredPlan(db, employeeId) != from)
        throw StepRefused(QStringLiteral("The availability and rules of %1 were changed meanwhile.").arg(name));
    writePlan(db, employeeId, to);
}

void replaceWorkingWeek(Connection &db, const WorkingWeek &from, const WorkingWeek &to)
{
    if (readWorkingWeek(db) != from)
        throw StepRefused(QStringLiteral("The working week was changed meanwhile."));
    // Every employee of the week about to be written must still exist; otherwise the step is
    // refused before anything is written.
    for (const store::ShiftRecord &shift : to.shifts) {
        if (!store::employeeExists(db, shift.employeeId))
            throw StepRefused(QStringLiteral("An employee of that week was deleted meanwhile."));
    }
    writeWorkingWeek(db, to);
}

QString describe(const TimeOff &period)
{
    return QStringLiteral("%1 to %2").arg(dateText(period.from), dateText(period.to));
}

void takeOutTimeOff(Connection &db, const TimeOff &period)
{
    if (timeOffRecord(db, period.id) != period)
        throw StepRefused(QStringLiteral("The time off %1 was changed or deleted meanwhile.").arg(describe(period)));
    removeTimeOff(db, period.id);
}

void putBackTimeOff(Connection &db, const TimeOff &period)
{
    if (timeOffRecord(db, period.id))
        throw StepRefused(QStringLiteral("Other time off has taken the place of %1.").arg(describe(period)));
    // A Refusal from insertTimeOff becomes StepRefused, so it is reported as a refused step.
    try {
        insertTimeOff(db, period);
    } catch (const Refusal &refusal) {
        throw StepRefused(refusal.description());
    }
}

} // namespace

store::UndoStep weekOpened(WorkingWeek before, WorkingWeek after)
{
    // Both weeks are captured by value, so the step keeps its own copies for as long as it lives.
    return {QStringLiteral("Open Week"), [=](Connection &db) { replaceWorkingWeek(db, after, before); },
            [=](Connection &db) { replaceWorkingWeek(db, before, after); }};
}

store::UndoStep timeOffAdded(TimeOff period)
{
    return {QStringLiteral("Add Time Off"), [period](Connection &db) { takeOutTimeOff(db, period); },
            [period](Connection &db) { putBackTimeOff(db, period); }};
}

store::UndoStep timeOffDeleted(TimeOff period)
{
    return {QStringLiteral("Delete Time Off"), [period](Connection &db) { putBackTimeOff(db, period); },
            [period](Connection &db) { takeOutTimeOff(db, period); }};
}

store::UndoStep needAdded(Need need)
{
    return {QStringLiteral("Add Need"), [need](Connection &db) { takeOutNeed(db, need); },
            [need](Connection &db) { putBackNeed(db, need); }};
}

// One step for all the needs; they are handled in order, and the first refusal throws out of the
// loop.
store::UndoStep needsAdded(const QString &action, std::vector<Need> needs)
{
    return {action,
            [needs](Connection &db) {
                for (const Need &need : needs)
                    takeOutNeed(db, need);
            },
            [needs](Connection &db) {
                for (const Need &need : needs)
                    putBackNeed(db, need);
            }};
}

store::UndoStep needChanged(Need before, Need after)
{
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

// The outer closure runs in Delete Employee's transaction and reads the plan; the plan is captured
// by value in the returned closure, which writes it back when the deletion is undone.
store::EmployeePart employeePlanPart()
{
    return [](Connection &db, qint64 employeeId) -> std::function<void(Connection &)> {
        // Read in Delete Employee's transaction, written back in its undo's.
        return [employeeId, plan = loadStoredPlan(db, employeeId)](Connection &restored) {
            writePlan(restored, employeeId, plan);
        };
    };
}

} // namespace planning
