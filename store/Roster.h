#pragma once
// The roster and shift rules that the main window and the command line share.
// Each function runs one statement of the catalogue, or one transaction of
// several, and lets a DatabaseError travel to the caller.

#include "store/ShiftDatabase.h"

#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace store {

struct Employee {
    qint64 id = 0;
    QString name;
    QString position;
};

struct ShiftRow {
    qint64 id = 0;
    QString employee;
    platform::db::Value timeIn;
    platform::db::Value timeOut;
};

// One stored shift: its day and id, whose it is and when.
struct ShiftRecord {
    int day = 0;
    qint64 id = 0;
    qint64 employeeId = 0;
    QTime timeIn;
    QTime timeOut;
    bool operator==(const ShiftRecord &) const = default;
};

// Empty when a name and a position fit in a sheet cell (32,767 characters),
// else the message that refuses them: a longer text would break every sheet run.
QString employeeTooLong(const QString &name, const QString &position);

// S1: the roster in the user's locale's name order, ignoring case.
std::vector<Employee> loadRoster(platform::db::Connection &db);
// S2
void addEmployee(platform::db::Connection &db, const QString &name, const QString &position);
// S3 and S4 for all seven days, and the employee's availability and rules, as
// one transaction, so no shift outlives its employee, whatever another writer
// adds meanwhile. False when there was no such employee.
bool deleteEmployee(platform::db::Connection &db, qint64 employeeId);
// The same inside the caller's transaction.
bool removeEmployee(platform::db::Connection &db, qint64 employeeId);
// The employee of that id as stored; nullopt when there is none.
std::optional<Employee> employeeRecord(platform::db::Connection &db, qint64 employeeId);
bool employeeExists(platform::db::Connection &db, qint64 employeeId);
// S5 and the overlap rule (store/OverlapRule.h): true when the employee already
// has a shift that the new one on that day touches. The shift exceptShiftId of
// that day is not counted (it is the one being edited).
bool scheduleExists(platform::db::Connection &db, int day, qint64 employeeId, const QString &timeIn,
                    const QString &timeOut, qint64 exceptShiftId = 0);
// The same test naming what it found: "Ana already works Monday 10:00 PM to
// 6:00 AM (into Tuesday)." in the locale's short time; empty when nothing clashes.
QString describeClash(platform::db::Connection &db, int day, qint64 employeeId, const QString &timeIn,
                      const QString &timeOut, qint64 exceptShiftId = 0);
// "Monday 10:00 PM to 6:00 AM (into Tuesday)": a shift as the messages name it.
QString shiftWords(int day, QTime timeIn, QTime timeOut);
enum class AddScheduleResult { Added, Overlaps, NoSuchEmployee };
// Add Schedule: the employee's existence, the overlap test (S5) and the insert
// (S6) as one transaction, so two writers adding the same shift store it once.
AddScheduleResult addScheduleIfFree(platform::db::Connection &db, int day, qint64 employeeId, const QString &timeIn,
                                    const QString &timeOut);
// S6 alone
void addSchedule(platform::db::Connection &db, int day, qint64 employeeId, const QString &timeIn,
                 const QString &timeOut);
// S7: the day's shifts in start-time order.
std::vector<ShiftRow> listDay(platform::db::Connection &db, int day);
enum class EditShiftResult { Saved, Overlaps, NoSuchEmployee, NoSuchShift };
// Edit Shift: gives the day's shift shiftId a new employee and times, through the
// overlap rule with the shift itself not counted, in one transaction. Without an
// employee the shift keeps its own. When saved, before holds the shift as it was.
EditShiftResult editShift(platform::db::Connection &db, int day, qint64 shiftId, std::optional<qint64> employeeId,
                          const QString &timeIn, const QString &timeOut, ShiftRecord *before = nullptr);
// The day's shift shiftId as stored; nullopt when there is none.
std::optional<ShiftRecord> shiftRecord(platform::db::Connection &db, int day, qint64 shiftId);
// S8
void deleteSchedule(platform::db::Connection &db, int day, qint64 shiftId);

// A row id as typed: decimal digits, nothing else; nullopt otherwise.
std::optional<qint64> parseId(const QString &text);

} // namespace store
