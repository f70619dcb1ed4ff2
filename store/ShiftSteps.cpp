/*
 * Turns the deleting actions into transactions that read what they remove before removing it, and
 * builds the undo steps that replay these records against the database later. Each step captures
 * its records by value. Its lambdas re-check the database before writing: `requireUnchanged`
 * compares the stored row with the record before a shift is deleted or edited. `putBack`
 * re-inserts a shift under its old id only when its employee exists, the id is free and the
 * overlap rule allows it. `shiftsRemoved` and `employeeDeleted` are built from `shiftsAdded` and
 * `employeeAdded`, with the undo and redo actions swapped or replaced.
 */
#include "store/ShiftSteps.h"

#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/WeekTools.h"

namespace store {

using platform::db::Connection;
using platform::db::Recordset;

namespace {

QString describe(const ShiftRecord &shift)
{
    return QStringLiteral("%1 %2 to %3")
        .arg(dayName(shift.day), platform::timeListText(shift.timeIn), platform::timeListText(shift.timeOut));
}

// Puts a shift back under its id, through the overlap rule.
void putBack(Connection &db, const ShiftRecord &shift)
{
    const QString in = platform::storageTimeText(shift.timeIn), out = platform::storageTimeText(shift.timeOut);
    // The three refusals come before the insert, so a refused shift is not written. The employee
    // check comes first because a shift without its employee cannot be stored meaningfully.
    if (!employeeExists(db, shift.employeeId))
        throw StepRefused(QStringLiteral("The employee of the shift on %1 is gone.").arg(describe(shift)));
    if (shiftRecord(db, shift.day, shift.id))
        throw StepRefused(QStringLiteral("Another shift has taken the place of the one on %1.").arg(describe(shift)));
    if (scheduleExists(db, shift.day, shift.employeeId, in, out))
        throw StepRefused(QStringLiteral("Schedule already exists."));
    db.Execute(sql::restoreShift(shift.day, shift.id, shift.employeeId, in, out));
}

// The shift must still be as recorded: a changed or deleted one is not touched.
void requireUnchanged(Connection &db, const ShiftRecord &shift)
{
    // A deleted shift gives nullopt, which never equals a record, so deletion and any changed
    // field both refuse.
    if (shiftRecord(db, shift.day, shift.id) != shift)
        throw StepRefused(QStringLiteral("The shift on %1 was changed or deleted meanwhile.").arg(describe(shift)));
}

void takeOut(Connection &db, const ShiftRecord &shift)
{
    requireUnchanged(db, shift);
    db.Execute(sql::S8(shift.day, shift.id));
}

void change(Connection &db, const ShiftRecord &from, const ShiftRecord &to)
{
    requireUnchanged(db, from);
    if (!employeeExists(db, to.employeeId))
        throw StepRefused(QStringLiteral("The employee of the shift on %1 is gone.").arg(describe(to)));
    const QString in = platform::storageTimeText(to.timeIn), out = platform::storageTimeText(to.timeOut);
    // Passing `to.id` leaves the edited shift itself out of the overlap test, so shortening a
    // shift by an hour does not collide with its own old times.
    if (scheduleExists(db, to.day, to.employeeId, in, out, to.id))
        throw StepRefused(QStringLiteral("Schedule already exists."));
    db.Execute(sql::editShift(to.day, to.id, to.employeeId, in, out));
}

std::vector<ShiftRecord> shiftsOf(Connection &db, qint64 employeeId)
{
    std::vector<ShiftRecord> shifts;
    for (int day = 0; day < kDays; ++day) {
        Recordset rs;
        rs.Open(sql::S12(day, employeeId), db);
        for (; !rs.EOF_(); rs.MoveNext()) {
            // The row is re-read by its id so that every recorded shift has the same form that
            // `requireUnchanged` later compares against.
            if (auto shift = shiftRecord(db, day, rs.Fields(0).toInt()))
                shifts.push_back(*shift);
        }
        rs.Close();
    }
    return shifts;
}

} // namespace

std::optional<ShiftRecord> takeSchedule(Connection &db, int day, qint64 shiftId)
{
    return platform::db::inTransaction(db, [&] {
        const std::optional<ShiftRecord> shift = shiftRecord(db, day, shiftId);
        if (shift)
            db.Execute(sql::S8(day, shiftId));
        return shift;
    });
}

std::optional<EmployeeRecord> takeEmployee(Connection &db, qint64 employeeId, const std::vector<EmployeePart> &parts)
{
    return platform::db::inTransaction(db, [&]() -> std::optional<EmployeeRecord> {
        const std::optional<Employee> employee = employeeRecord(db, employeeId);
        if (!employee)
            return std::nullopt;
        // Shifts and parts are read before `removeEmployee` and in the same transaction, so the
        // record holds exactly what was there just before the deletion. Parts keep the order the
        // caller gave.
        EmployeeRecord record{*employee, shiftsOf(db, employeeId), {}};
        for (const EmployeePart &part : parts)
            record.parts.push_back(part(db, employeeId));
        removeEmployee(db, employeeId);
        return record;
    });
}

std::vector<ShiftRecord> takeDay(Connection &db, int day)
{
    return platform::db::inTransaction(db, [&] {
        std::vector<ShiftRecord> shifts;
        for (const DayShift &shift : dayShifts(db, day))
            shifts.push_back({day, shift.id, shift.employeeId, shift.timeIn, shift.timeOut});
        // The day is cleared only after all of its shifts are collected; if the clear fails, the
        // transaction discards both.
        db.Execute(sql::clearDay(day));
        return shifts;
    });
}

UndoStep shiftsAdded(const QString &action, std::vector<ShiftRecord> shifts)
{
    return {action,
            [shifts](Connection &db) {
                for (const ShiftRecord &shift : shifts)
                    takeOut(db, shift);
            },
            [shifts](Connection &db) {
                for (const ShiftRecord &shift : shifts)
                    putBack(db, shift);
            }};
}

UndoStep shiftsRemoved(const QString &action, std::vector<ShiftRecord> shifts)
{
    UndoStep added = shiftsAdded(action, std::move(shifts));
    // Swapping the two actions makes undo put the shifts back and redo take them out again, with
    // the same checks as in `shiftsAdded`.
    std::swap(added.undo, added.redo);
    return added;
}

UndoStep shiftEdited(ShiftRecord before, ShiftRecord after)
{
    // Undo requires the stored row to still equal `after` before writing `before`; redo requires
    // the reverse.
    return {QStringLiteral("Edit Shift"), [=](Connection &db) { change(db, after, before); },
            [=](Connection &db) { change(db, before, after); }};
}

ShiftRecord moveShift(Connection &db, const ShiftRecord &before, ShiftRecord after)
{
    return platform::db::inTransaction(db, [&] {
        if (after.day == before.day) {
            // On the same day the row keeps its id, so the returned record and the undo step name
            // the row that is actually stored.
            after.id = before.id;
            change(db, before, after);
            return after;
        }
        // The old shift is taken out before the overlap test, because the test also looks at
        // neighbouring days. For example, Monday 22:00–06:00 moved to Tuesday 23:00–07:00 would
        // otherwise collide with its own Monday copy.
        takeOut(db, before);
        const QString in = platform::storageTimeText(after.timeIn), out = platform::storageTimeText(after.timeOut);
        if (!employeeExists(db, after.employeeId))
            throw StepRefused(QStringLiteral("The employee of the shift on %1 is gone.").arg(describe(after)));
        if (scheduleExists(db, after.day, after.employeeId, in, out))
            throw StepRefused(QStringLiteral("Schedule already exists."));
        addSchedule(db, after.day, after.employeeId, in, out);
        // The shift gets a fresh id on its new day; the undo step uses this id to find and remove
        // it.
        after.id = db.lastInsertId();
        return after;
    });
}

UndoStep shiftMoved(const QString &action, ShiftRecord before, ShiftRecord after)
{
    if (before.day == after.day) {
        UndoStep step = shiftEdited(before, after);
        step.action = action;
        return step;
    }
    // Back: the moved shift out, the old one in under its id; again the other way.
    const auto relocate = [](const ShiftRecord &from, const ShiftRecord &to) {
        // Takes out the shift found under `from`'s id and day, then restores `to` under its own
        // id. The take-out comes first so that `to` does not overlap the shift it replaces.
        return [=](Connection &db) {
            takeOut(db, from);
            putBack(db, to);
        };
    };
    return {action, relocate(after, before), relocate(before, after)};
}

UndoStep employeeAdded(Employee employee)
{
    const auto remove = [employee](Connection &db) {
        const std::optional<Employee> stored = employeeRecord(db, employee.id);
        // Name and position must also match, so undo does not delete a different employee who now
        // holds the same id.
        if (!stored || stored->name != employee.name || stored->position != employee.position)
            throw StepRefused(QStringLiteral("%1 was changed or deleted meanwhile.").arg(employee.name));
        if (!shiftsOf(db, employee.id).empty())
            throw StepRefused(QStringLiteral("%1 has shifts now.").arg(employee.name));
        removeEmployee(db, employee.id);
    };
    const auto restore = [employee](Connection &db) {
        if (employeeExists(db, employee.id))
            throw StepRefused(QStringLiteral("Another employee has the id %1.").arg(employee.id));
        db.Execute(sql::restoreEmployee(employee.id, employee.name, employee.position));
    };
    return {QStringLiteral("Add Employee"), remove, restore};
}

UndoStep employeeDeleted(EmployeeRecord record)
{
    const UndoStep added = employeeAdded(record.employee);
    const auto restore = [record, add = added.redo](Connection &db) {
        // The employee must be back first because `putBack` refuses shifts whose employee is gone.
        // Parts run last, after the employee and their shifts exist.
        add(db);
        for (const ShiftRecord &shift : record.shifts)
            putBack(db, shift);
        for (const auto &part : record.parts)
            part(db);
    };
    // Done again as Delete Employee does it, with whatever shifts they have then.
    const auto remove = [employee = record.employee](Connection &db) {
        // Redo deletes whatever shifts the employee has at that time, not only the recorded ones.
        if (!removeEmployee(db, employee.id))
            throw StepRefused(QStringLiteral("%1 was deleted meanwhile.").arg(employee.name));
    };
    return {QStringLiteral("Delete Employee"), restore, remove};
}

} // namespace store
