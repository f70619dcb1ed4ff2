#pragma once
// Time off: an employee away from one date to another (both included), with an
// optional reason ("Holiday", "Leave", "Sick"). The table is made by the first
// time off saved, never when a file is opened; a file without it has nobody off.
// A working week with a date (planstore/SavedWeeks.h) has the employee off on
// each day of it that a period covers.
//
//   tblTimeOff  fldid, fldempid, fldfrom, fldto (YYYY-MM-DD, from <= to), fldreason (null: none)
//
// An employee's periods outlive their deletion, as the saved weeks do, so that
// Delete Employee's undo finds them again; lists show the roster's only.

#include "planning/Week.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>

#include <optional>
#include <vector>

namespace planning {

inline const QString kTimeOffTable = QStringLiteral("tblTimeOff");
// What a day off without a reason is called on the sheet.
inline const QString kDefaultTimeOffReason = QStringLiteral("Leave");

struct TimeOff {
    qint64 id = 0;
    qint64 employeeId = 0;
    QDate from;
    QDate to;
    QString reason; // empty: none given
    bool operator==(const TimeOff &) const = default;
};

// A date as the commands take it, YYYY-MM-DD; nullopt when it is none.
std::optional<QDate> dateFromText(const QString &text);
QString dateText(QDate date);

// Why the period cannot be stored; empty when it can.
QString timeOffRefusal(const TimeOff &period);

// Every period, or the employee's, of employees on the roster, by employee and start.
std::vector<TimeOff> loadTimeOff(platform::db::Connection &db, std::optional<qint64> employeeId = std::nullopt);
std::optional<TimeOff> timeOffRecord(platform::db::Connection &db, qint64 id);

// One transaction each; Refusal (planstore/WeekStore.h) when a rule forbids it.
// stored and gone, when given, receive the period as stored (for the undo).
qint64 addTimeOff(platform::db::Connection &db, const TimeOff &period, TimeOff *stored = nullptr);
void deleteTimeOff(platform::db::Connection &db, qint64 id, TimeOff *gone = nullptr);

// The same within the caller's transaction; a period with an id is stored under it.
qint64 insertTimeOff(platform::db::Connection &db, const TimeOff &period);
void removeTimeOff(platform::db::Connection &db, qint64 id);

// The days of the week starting on monday that each employee is off, Monday first.
std::vector<TimeOffDay> timeOffDays(platform::db::Connection &db, QDate monday);
// The reasons of the working week's days off by employee id and day, when the
// week has a date; none otherwise. What its sheet writes instead of "Sick".
QHash<std::pair<qint64, int>, QString> workingWeekTimeOff(platform::db::Connection &db);

} // namespace planning
