#pragma once
// The shift database: where the file lies, its connection string, its schema and
// the catalogue of every statement the program runs against it.

#include "platform/Services.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTime>

namespace store {

using platform::db::Statement;

inline const QString kDatabaseFileName = QStringLiteral("dbShiftSchedule.mdb");

// The folder of the database when none is named: the program folder while it
// holds the database, or the user may write it and it is no installation's bin
// folder (a build or an unpacked folder); else the user's data folder (the
// program is installed). The window, init and every command without --folder
// use this one rule.
QString databaseFolder(const platform::Environment &environment);
// program folder + "/dbShiftSchedule.mdb"
QString databasePath(const QString &programFolder);
// "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";JET OLEDB:Database Password="
QString connectionString(const QString &programFolder);
// program folder + "/dbShiftSchedule.mdb not found"
QString notFoundMessage(const QString &programFolder);

// Weekday index 0 (Monday) to 6 (Sunday).
constexpr int kDays = 7;
QString dayName(int day);        // "Monday"
QString dayTableName(int day);   // "tblShiftMonday"
QString dayQueryName(int day);   // "qryMonday"
// "monday".."sunday" in any case; -1 when it is no day name.
int dayFromName(const QString &name);

// Creates an empty database with the schema (tables, views, indexes) at path;
// refuses (platform::TargetError) when the file exists. The file appears whole
// or not at all. With demo set, adds a sample
// roster of about ten employees and a week of shifts.
void createDatabase(const QString &path, bool demo);

// A time as the lists show it or as 24-hour text; DatabaseError when it is no time of day.
QTime shiftTime(const QString &text);

// What the program needs of the open database at path and it lacks, as one
// message ("PATH is not a shift database of this program: it lacks the table
// tblShiftMonday; the column fldposition of tblEmployee."); empty when nothing is
// missing.
QString missingParts(platform::db::Connection &db, const QString &path);

// The statement catalogue. Times are taken as the time lists show them
// ("07:00:00 AM") or as 24-hour text, and stored as "HH:MM:SS"; a text that is
// no time of day raises DatabaseError.
namespace sql {
Statement S1();                                     // roster: fldid, fldname, fldposition by name
Statement S2(const QString &name, const QString &position);
Statement S3(qint64 employeeId);
Statement S4(int day, qint64 employeeId);
Statement S5(int day, qint64 employeeId);           // day, fldid, fldtimein, fldtimeout of days around

Statement S6(int day, qint64 employeeId, const QString &timeIn, const QString &timeOut);
Statement S7(int day);                              // a.fldid, fldname, fldtimein, fldtimeout
Statement S8(int day, qint64 shiftId);
Statement S9(int day);                              // min(fldTimeIn)
Statement S10(int day);                             // max(fldTimeOut), 1 when a shift runs past midnight
Statement S11();                                    // fldid, fldName by name
Statement S12(int day, qint64 employeeId);
Statement employee(qint64 employeeId);              // fldid, fldname, fldposition of that employee, if any
Statement shift(int day, qint64 shiftId);           // fldid, fldempid, fldtimein, fldtimeout of that shift
// S2 and S6 under a given id: an undone deletion comes back as it was.
Statement restoreEmployee(qint64 employeeId, const QString &name, const QString &position);
Statement restoreShift(int day, qint64 shiftId, qint64 employeeId, const QString &timeIn, const QString &timeOut);
Statement editShift(int day, qint64 shiftId, qint64 employeeId, const QString &timeIn, const QString &timeOut);
} // namespace sql

} // namespace store
