#pragma once
// Reading a week's planning data from the shift database and saving its needs,
// availability and rules. The tables (store/PlanningTables.h) are made by the
// first save, in the save's own transaction; the tables of the roster and the
// shifts are never altered. Each save is one call and one transaction: it is
// stored whole, or refused (Refusal, nothing stored), or fails (DatabaseError,
// nothing stored; a read-only file refuses every save this way).
//
// Storage: times are whole minutes from the start of the day.
//   tblNeed         fldid, fldday 0-6, fldposition, fldfrom, fldto (0-1439), fldcount 1-9999
// Every value read is checked against the range its input takes (store/Ranges.h):
// a row that breaks one is refused (store::BadRow, naming table, row, column and
// value) and the read stores nothing; columns are read by name.
//   tblAvailability fldid, fldempid, fldday 0-6, fldfrom, fldto (0-1440, from < to);
//                   a day without rows is the whole day, one row without times is off
//   tblRules        fldempid (key), fldmaxhours, fldminhours, fldminshift, fldmaxshift,
//                   fldminrest (hours), fldmaxdays, fldwage (null: none)

#include "planning/Week.h"
#include "platform/ErrorTrap.h"
#include "store/Preferences.h"

#include <QHash>

#include <functional>

namespace planning {

// A save that a rule of the data forbids; the text names what is wrong.
class Refusal : public platform::Error {
public:
    using platform::Error::Error;
};

// The roster (store::loadRoster order) with each employee's availability,
// rules and wishes, every need, and every stored shift of employees on the
// roster; one consistent read. When the working week has a date, each day of it
// that an employee has time off (planstore/TimeOff.h) is off in their
// availability and listed in timeOff. The week a proposal is made from, with
// the saved weeks' burdens, is planstore/BurdenHistory.h's loadProposalWeek.
Week loadWeek(platform::db::Connection &db);

// The same within a transaction the caller holds.
Week readWeek(platform::db::Connection &db);
// The same as stored, without the time off, within the caller's transaction.
Week readStoredWeek(platform::db::Connection &db);

// The need the recordset stands on in table (tblNeed, or a saved week's tblWeekNeed),
// each value checked as its input is (store::BadRow).
Need storedNeed(const platform::db::Recordset &rs, const QString &table);

// By day, then start time, then id.
std::vector<Need> loadNeeds(platform::db::Connection &db);
WeekAvailability loadAvailability(platform::db::Connection &db, qint64 employeeId);
Rules loadRules(platform::db::Connection &db, qint64 employeeId);
// The stored rules by employee id; everyone else has the defaults.
QHash<qint64, Rules> loadAllRules(platform::db::Connection &db);

// Why a need, a window or a set of rules cannot be stored; empty when it can.
QString needRefusal(const Need &need);
QString windowRefusal(const Window &window);
QString rulesRefusal(const Rules &rules);

// The need of that id as stored; nullopt when there is none.
std::optional<Need> needRecord(platform::db::Connection &db, qint64 needId);
// Returns the new need's id; stored, when given, receives the need as stored
// (what its undo takes back).
qint64 addNeed(platform::db::Connection &db, const Need &need, Need *stored = nullptr);
// Several needs (one need over several days) in one transaction: all or none.
// Returns their ids in order; stored, when given, receives them as stored.
std::vector<qint64> addNeeds(platform::db::Connection &db, const std::vector<Need> &needs,
                             std::vector<Need> *stored = nullptr);
// The need with need.id; Refusal when there is none. before and after, when
// given, receive the need as stored before and after the change.
void changeNeed(platform::db::Connection &db, const Need &need, Need *before = nullptr, Need *after = nullptr);
// gone, when given, receives the need as it was.
void deleteNeed(platform::db::Connection &db, qint64 needId, Need *gone = nullptr);

// Adds a window to the employee's day (a whole or off day becomes that window).
void addWindow(platform::db::Connection &db, qint64 employeeId, int day, const Window &window);
void setDayAvailability(platform::db::Connection &db, qint64 employeeId, int day, const DayAvailability &availability);
void saveRules(platform::db::Connection &db, qint64 employeeId, const Rules &rules);
// Takes the employee's stored rules away, without reading them: the defaults hold
// again (also the way out of a stored row that is refused).
void clearRules(platform::db::Connection &db, qint64 employeeId);
// Reads the employee's rules (defaults included), lets change alter them and saves
// them, all in one transaction, so another writer's change in between is not lost.
void changeRules(platform::db::Connection &db, qint64 employeeId, const std::function<void(Rules &)> &change);
// An employee's availability and rules as stored; no rules: the defaults, without a row.
// And their wishes (store/Preferences.h), which undo and Delete Employee's undo
// bring back with them.
struct StoredPlan {
    WeekAvailability availability{};
    std::optional<Rules> rules;
    std::vector<store::Preference> preferences; // by day, then start
    bool operator==(const StoredPlan &) const = default;
};
StoredPlan loadStoredPlan(platform::db::Connection &db, qint64 employeeId);

// The availability and rules dialog's save: the whole week and the rules at once,
// the wishes kept as they are. before and after, when given, receive what was
// stored before and after.
void savePlan(platform::db::Connection &db, qint64 employeeId, const WeekAvailability &availability,
              const Rules &rules, StoredPlan *before = nullptr, StoredPlan *after = nullptr);
// The same with the week's wishes replaced by wishes.
void savePlan(platform::db::Connection &db, qint64 employeeId, const WeekAvailability &availability,
              const Rules &rules, const std::vector<store::Preference> &wishes, StoredPlan *before,
              StoredPlan *after);

// Lays a wish over the employee's day (store::withWish); Refusal when it is no
// wish or the employee is unknown.
void setPreference(platform::db::Connection &db, const store::Preference &wish);
// Takes the employee's wishes of the day away, without reading them (also the
// way out of a stored row that is refused); Refusal for an unknown employee.
void clearPreferences(platform::db::Connection &db, qint64 employeeId, int day);

// The same rows written within a transaction the caller holds (the CSV import's,
// the undo's); Refusal when a rule of the data forbids them. The employee is not
// looked up. A need with an id is stored under that id.
qint64 insertNeed(platform::db::Connection &db, const Need &need);
// The need with need.id rewritten or removed; Refusal when there is none.
void updateNeed(platform::db::Connection &db, const Need &need);
// Refusal when the stored needs add up past what a slot's head count holds.
void requireNeedTotal(platform::db::Connection &db);
void removeNeed(platform::db::Connection &db, qint64 needId);
void writeDayAvailability(platform::db::Connection &db, qint64 employeeId, int day,
                          const DayAvailability &availability);
void writeRules(platform::db::Connection &db, qint64 employeeId, const Rules &rules);
// The employee's wishes of the week replaced by wishes, each day's laid in
// their order (store::withWish).
void writePreferences(platform::db::Connection &db, qint64 employeeId,
                      const std::vector<store::Preference> &wishes);
// Replaces the employee's availability, rules and wishes with plan; a table that
// is not there is made only when plan puts something in it.
void writePlan(platform::db::Connection &db, qint64 employeeId, const StoredPlan &plan);

} // namespace planning
