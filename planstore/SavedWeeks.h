#pragma once
// Saved weeks: copies of the working week (the seven day tables, the needs, the
// week text, department and interval) under the date of their Monday, and the
// working week's own date with whether it changed since it was saved or opened.
// The tables are made by the first save, in its transaction, never when a file
// is opened; saving, opening and deleting are one transaction each. A saved week
// keeps each employee's name and position as they were: it never changes when
// the roster does.
//
//   tblWeek       fldmonday (YYYY-MM-DD, key), fldweek, flddepartment, fldinterval
//   tblWeekShift  fldid, fldmonday, fldday 0-6, fldempid, fldname, fldposition,
//                 fldtimein, fldtimeout (HH:MM:SS)
//   tblWeekNeed   fldid, fldmonday, fldday, fldposition, fldfrom, fldto, fldcount
//   tblWeekState  one row: fldmonday (the working week's date) and fldfingerprint
//                 (a digest of its shifts and needs when it was saved or opened)

#include "planning/Week.h"
#include "platform/db/Database.h"
#include "store/Roster.h"

#include <QDate>

#include <optional>
#include <vector>

namespace planning {

inline const QString kWeekTable = QStringLiteral("tblWeek");
inline const QString kWeekShiftTable = QStringLiteral("tblWeekShift");
inline const QString kWeekNeedTable = QStringLiteral("tblWeekNeed");
inline const QString kWeekStateTable = QStringLiteral("tblWeekState");

// The name a saved shift keeps: the roster's, or for an employee whose name is
// empty "Employee 7" (or "(no name)" without an id), so that the week reads back.
QString savedName(const QString &name, qint64 employeeId);

// The Monday of the week the date lies in.
QDate mondayOf(QDate date);

// What heads a week's sheet.
struct WeekSettings {
    QString weekText;
    QString department;
    Interval interval = Interval::Hourly;
};

struct SavedShift {
    int day = 0;
    qint64 employeeId = 0; // 0: an employee a CSV file named by name only
    QString name;
    QString position;
    QTime timeIn;
    QTime timeOut;
    qint64 id = 0; // its row of tblWeekShift
};

struct SavedWeek {
    QDate monday;
    WeekSettings settings;
    std::vector<SavedShift> shifts; // by day, then time in
    std::vector<Need> needs;        // by day, then start; ids are 0
};

// One line of the list of saved weeks.
struct SavedWeekSummary {
    QDate monday;
    QString weekText;
    int shifts = 0;
    int seconds = 0;
    std::optional<double> cost; // when someone who worked has a wage
};

struct WorkingWeekState {
    std::optional<QDate> monday; // none until the week is saved or opened
    // The shifts or needs differ from those it was saved as or opened from; a
    // week without a date has changes when it holds any shift or need.
    bool changed = false;
};
WorkingWeekState workingWeekState(platform::db::Connection &db);
// The date alone, within the caller's transaction or read.
std::optional<QDate> workingWeekDate(platform::db::Connection &db);

// Saves the working week under the Monday of date. Refusal (planstore/WeekStore.h)
// when a week of that date is saved already and replace is false, or a text is
// longer than a cell. Returns the Monday.
QDate saveWeek(platform::db::Connection &db, QDate date, const WeekSettings &settings, bool replace);

// The working week as a whole, for the undo of an opening.
struct WorkingWeek {
    std::vector<store::ShiftRecord> shifts;
    std::vector<Need> needs;
    std::optional<QDate> monday;
    QString fingerprint;
    bool operator==(const WorkingWeek &) const = default;
};
WorkingWeek readWorkingWeek(platform::db::Connection &db);
// Within the caller's transaction: the working week becomes week (ids kept).
void writeWorkingWeek(platform::db::Connection &db, const WorkingWeek &week);

struct OpenedWeek {
    SavedWeek week;
    QDate as;                         // the working week's date now
    std::vector<SavedShift> leftOut;  // of employees deleted since
    WorkingWeek before, after;        // for the undo
};
// Replaces the working week's shifts and needs with those of the saved week of
// date's Monday, dated as's Monday when given ("open as next week"). Refusal
// when there is no such week, or the working week has changes and discard is
// false. A row of the saved week that is not what this program writes raises
// DatabaseError naming its table, row and column.
OpenedWeek openWeek(platform::db::Connection &db, QDate date, std::optional<QDate> as, bool discard);

// Stores week as saved, within the caller's transaction (the CSV import's);
// Refusal when a week of its Monday is saved already.
void insertSavedWeek(platform::db::Connection &db, const SavedWeek &week);

// Refusal when there is none.
void deleteWeek(platform::db::Connection &db, QDate date);

// A row of tblWeek as stored: its Monday, or another program's text or NULL
// (nullopt) that names no Monday; such a row can be shown and deleted.
struct StoredWeekKey {
    std::optional<QString> text;
};
// The saved week "week show" and "week delete" name: exactly the text a row of
// tblWeek holds ("NULL" for a row without one), else the week of the date's
// Monday; nullopt when there is none.
std::optional<StoredWeekKey> findSavedWeek(platform::db::Connection &db, const QString &typed);
std::optional<SavedWeek> loadSavedWeek(platform::db::Connection &db, const StoredWeekKey &key);
// The same within the caller's transaction.
std::optional<SavedWeek> readSavedWeek(platform::db::Connection &db, const StoredWeekKey &key);
void deleteWeek(platform::db::Connection &db, const StoredWeekKey &key);

// Every saved week, oldest first.
std::vector<SavedWeek> loadSavedWeeks(platform::db::Connection &db);
// By date, the newest last; costs with today's wages.
std::vector<SavedWeekSummary> listWeeks(platform::db::Connection &db);
// The saved week of date's Monday; nullopt when there is none.
std::optional<SavedWeek> loadSavedWeek(platform::db::Connection &db, QDate date);

// The hours of one employee in one saved week: what the history adds up.
struct SavedHours {
    QDate monday;
    qint64 employeeId = 0;
    QString name; // as in the roster, else as the week saved it
    int shifts = 0;
    int seconds = 0;
};
// The last count saved weeks (all with count 0), by week then employee.
std::vector<SavedHours> savedHours(platform::db::Connection &db, int count);
// The Mondays of the last count saved weeks, oldest first.
std::vector<QDate> lastSavedMondays(platform::db::Connection &db, int count);

} // namespace planning
