#pragma once
// The undo steps of the roster and the shifts, and the recorded forms of the
// deleting actions that those steps need (what was there, read in the same
// transaction that deletes it). Every step puts rows back under their own ids,
// so later steps that name them still find them.

#include "store/Roster.h"
#include "store/UndoHistory.h"

#include <functional>
#include <optional>
#include <vector>

namespace store {

// What another layer keeps of an employee (availability, rules): given the
// employee about to be deleted, it reads their rows and returns how to put them
// back; the restorer runs inside the undo's transaction after the employee and
// their shifts are back. The caller of takeEmployee names the parts it keeps.
using EmployeePart = std::function<std::function<void(platform::db::Connection &)>(platform::db::Connection &, qint64)>;

struct EmployeeRecord {
    Employee employee;
    std::vector<ShiftRecord> shifts;
    std::vector<std::function<void(platform::db::Connection &)>> parts;
};

// Delete Schedule, Delete Employee and Clear Day, each one transaction that
// returns what it deleted (nullopt: there was no such row).
std::optional<ShiftRecord> takeSchedule(platform::db::Connection &db, int day, qint64 shiftId);
std::optional<EmployeeRecord> takeEmployee(platform::db::Connection &db, qint64 employeeId,
                                           const std::vector<EmployeePart> &parts = {});
std::vector<ShiftRecord> takeDay(platform::db::Connection &db, int day);

// Steps of actions done. Undo of added shifts takes them out, redo puts them
// back through the overlap rule; removed shifts the other way round.
UndoStep shiftsAdded(const QString &action, std::vector<ShiftRecord> shifts);
UndoStep shiftsRemoved(const QString &action, std::vector<ShiftRecord> shifts);
UndoStep shiftEdited(ShiftRecord before, ShiftRecord after);

// A shift given another day, employee or times in one transaction, through the
// overlap rule with the shift itself not counted: on its own day it keeps its id
// (Edit Shift's change), to another day it is taken out and stored there under a
// new id. Returns the shift as stored; StepRefused (nothing changed) when it no
// longer is as before, its employee is gone or it would overlap.
ShiftRecord moveShift(platform::db::Connection &db, const ShiftRecord &before, ShiftRecord after);
// The step of moveShift, named as the window names the action ("Move Shift").
UndoStep shiftMoved(const QString &action, ShiftRecord before, ShiftRecord after);
// Undoing Add Employee is refused once the employee has shifts.
UndoStep employeeAdded(Employee employee);
UndoStep employeeDeleted(EmployeeRecord record);

} // namespace store
