/*
 * Reads and writes the working week's needs, availability and rules, plus, through store helpers,
 * the employees' preferences. requireTable makes each table on the first write that needs it,
 * while reading a missing table gives empty results. Each stored row is checked again on read with
 * the same refusal functions a write uses, and a bad row is reported at a column. The public
 * changes run in one transaction each and can return before and after copies for the undo. The
 * insert, update and write functions work inside the caller's transaction. readWeek lays the
 * working week's time off over the stored availability.
 */
#include "planstore/WeekStore.h"

#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "platform/db/Transaction.h"
#include "store/CheckedRow.h"
#include "store/PlanningTables.h"
#include "store/WeekTools.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace planning {

using platform::db::Connection;
using platform::db::Recordset;
using platform::db::Statement;
using platform::db::Transaction;
using store::kAvailabilityTable;
using store::kNeedTable;
using store::kRulesTable;

namespace {

// Any table other than tblNeed and tblAvailability gets the tblRules schema. requireTable is
// called with only these three here. Need times are minutes from 0 to 1439. An availability window
// may end at 1440, the end of the day. A row whose times are both NULL marks a day off.
QStringList schemaOf(const QString &table)
{
    if (table == kNeedTable)
        return {QStringLiteral("CREATE TABLE tblNeed (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "fldday INTEGER NOT NULL CHECK (fldday BETWEEN 0 AND 6), fldposition TEXT NOT NULL, "
                               "fldfrom INTEGER NOT NULL CHECK (fldfrom BETWEEN 0 AND 1439), "
                               "fldto INTEGER NOT NULL CHECK (fldto BETWEEN 0 AND 1439), "
                               "fldcount INTEGER NOT NULL CHECK (fldcount >= 1))"),
                QStringLiteral("CREATE INDEX idxNeedDay ON tblNeed (fldday, fldfrom)")};
    if (table == kAvailabilityTable)
        return {QStringLiteral("CREATE TABLE tblAvailability (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "fldempid INTEGER NOT NULL, fldday INTEGER NOT NULL CHECK (fldday BETWEEN 0 AND 6), "
                               "fldfrom INTEGER, fldto INTEGER, CHECK ((fldfrom IS NULL AND fldto IS NULL) OR "
                               "(fldfrom >= 0 AND fldto <= 1440 AND fldfrom < fldto)))"),
                QStringLiteral("CREATE INDEX idxAvailabilityEmployee ON tblAvailability (fldempid, fldday)")};
    return {QStringLiteral("CREATE TABLE tblRules (fldempid INTEGER PRIMARY KEY, fldmaxhours REAL NOT NULL, "
                           "fldminhours REAL NOT NULL, fldminshift REAL NOT NULL, fldmaxshift REAL NOT NULL, "
                           "fldminrest REAL NOT NULL, fldmaxdays INTEGER NOT NULL, fldwage REAL)")};
}

// Made by the first save that needs it, inside that save's transaction.
void requireTable(Connection &db, const QString &table)
{
    if (store::tableExists(db, table))
        return;
    // The statements run in order, so each index is made after its table.
    for (const QString &statement : schemaOf(table))
        db.Execute({statement, {}});
}

void requireEmployee(Connection &db, qint64 employeeId)
{
    Recordset rs;
    rs.Open(store::sql::employee(employeeId), db);
    const bool known = !rs.EOF_();
    rs.Close();
    if (!known)
        throw Refusal(QStringLiteral("No employee has the id %1.").arg(employeeId));
}

void refuseUnless(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw Refusal(refusal);
}

QString needTotalRefusal()
{
    // The number is grouped the same way whatever the system's locale is.
    return QStringLiteral("The needs add up to more than %1 people.")
        .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(store::kLargestNeedTotal));
}

} // namespace

Need storedNeed(const Recordset &rs, const QString &table)
{
    const store::CheckedRow row(rs, table, QStringLiteral("fldid"));
    // Each column is checked against its range, and the whole need is then checked with
    // needRefusal. A fault is reported at fldto when the need starts and ends at the same minute,
    // and otherwise at fldposition.
    Need need{row.id(),
              int(row.integer(QStringLiteral("fldday"), store::kDayRange)),
              row.text(QStringLiteral("fldposition")),
              int(row.integer(QStringLiteral("fldfrom"), store::kMinuteRange)),
              int(row.integer(QStringLiteral("fldto"), store::kMinuteRange)),
              int(row.integer(QStringLiteral("fldcount"), store::kNeedCountRange))};
    if (const QString refusal = needRefusal(need); !refusal.isEmpty())
        row.refuse(need.from == need.to ? QStringLiteral("fldto") : QStringLiteral("fldposition"), refusal);
    return need;
}

namespace {

// Every need, or the one of that id.
std::vector<Need> readNeeds(Connection &db, std::optional<qint64> needId = std::nullopt)
{
    std::vector<Need> needs;
    if (!store::tableExists(db, kNeedTable))
        return needs;
    const QString select = QStringLiteral("select * from tblNeed ");
    Recordset rs;
    if (needId)
        rs.Open({select + QStringLiteral("where fldid=?"), {*needId}}, db);
    else
        rs.Open({select + QStringLiteral("order by fldday,fldfrom,fldid"), {}}, db);
    // One id gives at most one row, unordered. All rows are sorted by day, start and id.
    needs.reserve(std::size_t(rs.RecordCount()));
    // The counts are added in reading order, and the first row that pushes the sum above
    // kLargestNeedTotal is reported at its fldcount. For example, with a limit of 100, counts of
    // 60 and then 50 fault the second row.
    qint64 total = 0; // what any slot's head count can reach
    for (; !rs.EOF_(); rs.MoveNext()) {
        needs.push_back(storedNeed(rs, kNeedTable));
        if ((total += needs.back().count) > store::kLargestNeedTotal)
            store::CheckedRow(rs, kNeedTable, QStringLiteral("fldid"))
                .refuse(QStringLiteral("fldcount"), needTotalRefusal());
    }
    rs.Close();
    return needs;
}

// Opens the rows of a planning table, "%1" in sql standing for the condition on
// one employee's rows or for none; false when the table is not there.
bool openOfEmployee(Recordset &rs, Connection &db, const QString &table, const QString &sql,
                    std::optional<qint64> employeeId)
{
    if (!store::tableExists(db, table))
        return false;
    // The condition replaces %1, so sql must put %1 before any order by clause.
    if (employeeId)
        rs.Open({sql.arg(QStringLiteral(" where fldempid=?")), {*employeeId}}, db);
    else
        rs.Open({sql.arg(QString()), {}}, db);
    return true;
}

// The stored availability of one employee or of all, by employee id.
QHash<qint64, WeekAvailability> readAvailability(Connection &db, std::optional<qint64> employeeId)
{
    // A day with no rows keeps the value that operator[] default-constructs. SQLite sorts NULL
    // before numbers, so a day-off row comes first within its day. Any window rows after it are
    // then skipped, which keeps the day off.
    QHash<qint64, WeekAvailability> byEmployee;
    Recordset rs;
    if (!openOfEmployee(rs, db, kAvailabilityTable,
                        QStringLiteral("select * from tblAvailability%1 order by fldempid,fldday,fldfrom"), employeeId))
        return byEmployee;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const store::CheckedRow row(rs, kAvailabilityTable, QStringLiteral("fldid"));
        const qint64 employee = row.id(QStringLiteral("fldempid"));
        DayAvailability &day =
            byEmployee[employee][std::size_t(row.integer(QStringLiteral("fldday"), store::kDayRange))];
        const bool off = row.isNull(QStringLiteral("fldfrom")) && row.isNull(QStringLiteral("fldto"));
        if (off) {
            day = {DayAvailability::Kind::Off, {}};
            continue;
        }
        // The start may be at most the day's last minute, while the end may reach the end of the
        // day.
        const Window window{int(row.integer(QStringLiteral("fldfrom"), store::kMinuteRange)),
                            int(row.integer(QStringLiteral("fldto"), store::kWindowEndRange))};
        if (const QString refusal = windowRefusal(window); !refusal.isEmpty())
            row.refuse(QStringLiteral("fldto"), refusal);
        if (day.kind != DayAvailability::Kind::Off) {
            day.kind = DayAvailability::Kind::Windows;
            day.windows.push_back(window);
        }
    }
    rs.Close();
    return byEmployee;
}

// Rows are keyed by fldempid. A NULL fldwage leaves the wage empty. A fault is reported at
// fldminshift when the shift bounds are reversed, and otherwise at fldminhours.
QHash<qint64, Rules> readRules(Connection &db, std::optional<qint64> employeeId)
{
    QHash<qint64, Rules> byEmployee;
    Recordset rs;
    if (!openOfEmployee(rs, db, kRulesTable, QStringLiteral("select * from tblRules%1"), employeeId))
        return byEmployee;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const store::CheckedRow row(rs, kRulesTable, QStringLiteral("fldempid"));
        Rules rules{row.number(QStringLiteral("fldmaxhours"), store::kWeekHoursRange),
                    row.number(QStringLiteral("fldminhours"), store::kWeekHoursRange),
                    row.number(QStringLiteral("fldminshift"), store::kShiftHoursRange),
                    row.number(QStringLiteral("fldmaxshift"), store::kShiftHoursRange),
                    row.number(QStringLiteral("fldminrest"), store::kRestHoursRange),
                    int(row.integer(QStringLiteral("fldmaxdays"), store::kWorkingDaysRange)),
                    std::nullopt};
        if (!row.isNull(QStringLiteral("fldwage")))
            rules.wage = row.number(QStringLiteral("fldwage"), store::kWageRange);
        if (const QString refusal = rulesRefusal(rules); !refusal.isEmpty())
            row.refuse(rules.minShiftHours > rules.maxShiftHours ? QStringLiteral("fldminshift")
                                                                 : QStringLiteral("fldminhours"),
                       refusal);
        byEmployee.insert(row.id(), rules);
    }
    rs.Close();
    return byEmployee;
}

void checkDay(int day, const DayAvailability &availability)
{
    store::dayName(day); // an unknown day is refused as the store refuses it
    // Windows with an empty list is refused rather than stored as nothing, since no rows at all
    // would read back as the default day.
    if (availability.kind == DayAvailability::Kind::Windows && availability.windows.empty())
        throw Refusal(QStringLiteral("%1 has no window to work in: set it off instead.").arg(store::dayName(day)));
    for (const Window &window : availability.windows)
        refuseUnless(windowRefusal(window));
}

// Runs a statement that changes the need with that id; Refusal when there is none.
void changeExistingNeed(Connection &db, qint64 needId, const Statement &statement)
{
    // A missing table and an id that matches no row both end in the same refusal.
    bool found = store::tableExists(db, kNeedTable);
    if (found) {
        db.Execute(statement);
        found = db.rowsAffected() > 0;
    }
    if (!found)
        throw Refusal(QStringLiteral("No need has the id %1.").arg(needId));
}

void deleteRules(Connection &db, qint64 employeeId)
{
    // Deleting rules that do not exist is not an error.
    if (store::tableExists(db, kRulesTable))
        db.Execute({QStringLiteral("delete from tblRules where fldempid=?"), {employeeId}});
}

QString hoursText(double hours) { return store::rangeNumber(hours) + QStringLiteral(" h"); }

void savePlanOf(Connection &db, qint64 employeeId, const WeekAvailability &availability, const Rules &rules,
                const std::optional<std::vector<store::Preference>> &wishes, StoredPlan *before, StoredPlan *after)
{
    // Everything is checked before the transaction opens, so a refused plan does no work. before
    // is read after the employee check, and after is read back at the end of the same transaction.
    // With wishes empty, the stored preferences are left as they are.
    for (int day = 0; day < store::kDays; ++day)
        checkDay(day, availability[std::size_t(day)]);
    refuseUnless(rulesRefusal(rules));
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        if (before)
            *before = loadStoredPlan(db, employeeId);
        for (int day = 0; day < store::kDays; ++day)
            writeDayAvailability(db, employeeId, day, availability[std::size_t(day)]);
        writeRules(db, employeeId, rules);
        if (wishes)
            writePreferences(db, employeeId, *wishes);
        if (after)
            *after = loadStoredPlan(db, employeeId);
    });
}

} // namespace

Week loadWeek(Connection &db)
{
    // The read transaction gives one consistent snapshot of all the tables readWeek touches.
    Transaction snapshot(db, Transaction::Kind::Read);
    return readWeek(db);
}

Week readWeek(Connection &db)
{
    Week week = readStoredWeek(db);
    // Without a working week date, no time off applies. For each day off, the employee's
    // availability that day becomes Off, and the stored value is kept in away.stored so it is not
    // lost.
    if (const auto monday = workingWeekDate(db)) {
        week.timeOff = timeOffDays(db, *monday);
        for (TimeOffDay &away : week.timeOff) {
            for (EmployeePlan &plan : week.employees) {
                if (plan.employee.id == away.employeeId)
                    away.stored = std::exchange(plan.availability[std::size_t(away.day)],
                                                {DayAvailability::Kind::Off, {}});
            }
        }
    }
    return week;
}

Week readStoredWeek(Connection &db)
{
    Week week;
    // An employee without availability or rules rows gets the default-constructed value from
    // QHash::value.
    const QHash<qint64, WeekAvailability> availability = readAvailability(db, std::nullopt);
    const QHash<qint64, Rules> rules = readRules(db, std::nullopt);
    QSet<qint64> roster;
    for (store::Employee &employee : store::loadRoster(db)) {
        const qint64 id = employee.id;
        roster.insert(id);
        week.employees.push_back({std::move(employee), availability.value(id), rules.value(id)});
    }
    week.needs = readNeeds(db);
    week.preferences = store::readPreferences(db);
    // Preferences of employees no longer on the roster are dropped.
    std::erase_if(week.preferences, [&](const store::Preference &wish) { return !roster.contains(wish.employeeId); });
    for (int day = 0; day < store::kDays; ++day) {
        for (const store::DayShift &shift : store::dayShifts(db, day)) {
            // A shift missing either time is left out. The times become minutes since midnight,
            // dropping seconds, so 09:30 gives 570.
            if (shift.timeIn.isValid() && shift.timeOut.isValid())
                week.shifts.push_back(
                    {shift.id, shift.employeeId, day, shift.timeIn.hour() * 60 + shift.timeIn.minute(),
                     shift.timeOut.hour() * 60 + shift.timeOut.minute()});
        }
    }
    return week;
}

std::vector<Need> loadNeeds(Connection &db) { return readNeeds(db); }

std::optional<Need> needRecord(Connection &db, qint64 needId)
{
    const std::vector<Need> needs = readNeeds(db, needId);
    // A missing table or an unknown id gives nullopt.
    return needs.empty() ? std::nullopt : std::optional<Need>(needs.front());
}

WeekAvailability loadAvailability(Connection &db, qint64 employeeId)
{
    return readAvailability(db, employeeId).value(employeeId);
}

Rules loadRules(Connection &db, qint64 employeeId) { return readRules(db, employeeId).value(employeeId); }

StoredPlan loadStoredPlan(Connection &db, qint64 employeeId)
{
    // Rules stay empty when no row exists, unlike loadRules, which returns defaults. This lets
    // writePlan delete the rules when it restores the plan.
    StoredPlan plan{loadAvailability(db, employeeId), std::nullopt, store::readPreferences(db, employeeId)};
    if (const QHash<qint64, Rules> rules = readRules(db, employeeId); rules.contains(employeeId))
        plan.rules = rules.value(employeeId);
    return plan;
}

QHash<qint64, Rules> loadAllRules(Connection &db) { return readRules(db, std::nullopt); }

// Only a need that starts and ends at the same minute is refused for its times. A start later than
// the end is not refused here. A position that positionKey reduces to nothing counts as missing.
QString needRefusal(const Need &need)
{
    if (!store::inRange(store::kNeedCountRange, need.count))
        return store::rangeRefusal(store::kNeedCountRange, QString::number(need.count));
    if (positionKey(need.position).isEmpty())
        return QStringLiteral("A need names a position.");
    if (const QString refusal = store::textTooLong(QStringLiteral("position"), need.position); !refusal.isEmpty())
        return refusal;
    if (need.from == need.to)
        return QStringLiteral("A need ends after it starts: its time to must differ from its time from.");
    return {};
}

QString windowRefusal(const Window &window)
{
    // The end may be 1440, the end of the day. For example, 1320 to 1440 passes, while 1320 to 0
    // is refused.
    if (window.from < 0 || window.to > kMinutesPerDay || window.to <= window.from)
        return QStringLiteral("A window of availability ends after it starts on the same day (12:00 AM as its end "
                              "means the end of the day).");
    return {};
}

QString rulesRefusal(const Rules &rules)
{
    // The values are checked in this order, and the first one out of range is reported. A missing
    // wage is checked as 0.
    const std::pair<const store::Range *, double> values[] = {
        {&store::kWeekHoursRange, rules.maxHours},       {&store::kWeekHoursRange, rules.minHours},
        {&store::kShiftHoursRange, rules.minShiftHours}, {&store::kShiftHoursRange, rules.maxShiftHours},
        {&store::kRestHoursRange, rules.minRestHours},   {&store::kWorkingDaysRange, double(rules.maxDays)},
        {&store::kWageRange, rules.wage.value_or(0)}};
    for (const auto &[range, value] : values) {
        if (!store::inRange(*range, value))
            return store::rangeRefusal(*range, QString::number(value, 'g', QLocale::FloatingPointShortest));
    }
    if (rules.minShiftHours > rules.maxShiftHours)
        return QStringLiteral("The shortest shift (%1) is longer than the longest (%2).")
            .arg(hoursText(rules.minShiftHours), hoursText(rules.maxShiftHours));
    if (rules.minHours > rules.maxHours)
        return QStringLiteral("The minimum hours (%1) are above the maximum (%2).")
            .arg(hoursText(rules.minHours), hoursText(rules.maxHours));
    return {};
}

qint64 insertNeed(Connection &db, const Need &need)
{
    // The checks come before requireTable, so a refused need never creates tblNeed. dayName
    // refuses an unknown day.
    refuseUnless(needRefusal(need));
    store::dayName(need.day);
    requireTable(db, kNeedTable);
    db.Execute({QStringLiteral("insert into tblNeed (fldid,fldday,fldposition,fldfrom,fldto,fldcount) "
                               "values (?,?,?,?,?,?)"),
                {need.id > 0 ? QVariant(need.id) : QVariant(), need.day, need.position.trimmed(), need.from, need.to,
                 need.count}});
    return db.lastInsertId();
}

void requireNeedTotal(Connection &db)
{
    Recordset rs;
    // SQLite's total() always returns a real, 0.0 over no rows, which is why the field is read as
    // a double. Callers run this after inserting or updating in the same transaction, so going
    // over the limit throws and rolls the change back.
    rs.Open({QStringLiteral("select total(fldcount) from tblNeed"), {}}, db);
    const double total = std::get<double>(rs.Fields(0).data());
    rs.Close();
    if (total > double(store::kLargestNeedTotal))
        throw Refusal(needTotalRefusal());
}

void updateNeed(Connection &db, const Need &need)
{
    refuseUnless(needRefusal(need));
    store::dayName(need.day);
    changeExistingNeed(db, need.id,
                       {QStringLiteral("update tblNeed set fldday=?,fldposition=?,fldfrom=?,fldto=?,fldcount=? "
                                       "where fldid=?"),
                        {need.day, need.position.trimmed(), need.from, need.to, need.count, need.id}});
}

void removeNeed(Connection &db, qint64 needId)
{
    changeExistingNeed(db, needId, {QStringLiteral("delete from tblNeed where fldid=?"), {needId}});
}

// The day's rows are replaced as a whole. A whole day is stored as no rows, a day off as one row
// with NULL times, and windows as one row each.
void writeDayAvailability(Connection &db, qint64 employeeId, int day, const DayAvailability &availability)
{
    checkDay(day, availability);
    requireTable(db, kAvailabilityTable);
    db.Execute({QStringLiteral("delete from tblAvailability where fldempid=? and fldday=?"), {employeeId, day}});
    switch (availability.kind) {
    case DayAvailability::Kind::WholeDay:
        break;
    case DayAvailability::Kind::Off:
        db.Execute({QStringLiteral("insert into tblAvailability (fldempid,fldday) values (?,?)"), {employeeId, day}});
        break;
    case DayAvailability::Kind::Windows:
        for (const Window &window : availability.windows)
            db.Execute({QStringLiteral("insert into tblAvailability (fldempid,fldday,fldfrom,fldto) values (?,?,?,?)"),
                        {employeeId, day, window.from, window.to}});
        break;
    }
}

void writeRules(Connection &db, qint64 employeeId, const Rules &rules)
{
    refuseUnless(rulesRefusal(rules));
    requireTable(db, kRulesTable);
    // fldempid is the primary key, so insert or replace overwrites the employee's one row. An
    // empty wage is stored as NULL.
    db.Execute({QStringLiteral("insert or replace into tblRules (fldempid,fldmaxhours,fldminhours,fldminshift,"
                               "fldmaxshift,fldminrest,fldmaxdays,fldwage) values (?,?,?,?,?,?,?,?)"),
                {employeeId, rules.maxHours, rules.minHours, rules.minShiftHours, rules.maxShiftHours,
                 rules.minRestHours, rules.maxDays, rules.wage ? QVariant(*rules.wage) : QVariant()}});
}

qint64 addNeed(Connection &db, const Need &need, Need *stored)
{
    std::vector<Need> added;
    // A single need goes through addNeeds, so it obeys the same total check.
    const qint64 id = addNeeds(db, {need}, stored ? &added : nullptr).front();
    if (stored)
        *stored = added.front();
    return id;
}

std::vector<qint64> addNeeds(Connection &db, const std::vector<Need> &needs, std::vector<Need> *stored)
{
    return platform::db::inTransaction(db, [&] {
        std::vector<qint64> ids;
        // All needs are inserted before the total is checked once, so one refusal rolls back the
        // whole batch. stored receives the needs as read back, in insertion order.
        for (const Need &need : needs)
            ids.push_back(insertNeed(db, need));
        requireNeedTotal(db);
        for (qint64 id : ids) {
            if (stored)
                stored->push_back(*needRecord(db, id));
        }
        return ids;
    });
}

void changeNeed(Connection &db, const Need &need, Need *before, Need *after)
{
    platform::db::inTransaction(db, [&] {
        if (before)
            *before = needRecord(db, need.id).value_or(need); // none: updateNeed refuses
        updateNeed(db, need);
        // The total is checked after the update, because raising a count can push it past the
        // limit.
        requireNeedTotal(db);
        if (after)
            *after = *needRecord(db, need.id);
    });
}

void deleteNeed(Connection &db, qint64 needId, Need *gone)
{
    platform::db::inTransaction(db, [&] {
        if (gone)
            *gone = needRecord(db, needId).value_or(Need{}); // none: removeNeed refuses
        removeNeed(db, needId);
    });
}

void addWindow(Connection &db, qint64 employeeId, int day, const Window &window)
{
    // The window is checked before the transaction opens. Inside it, a day that was whole or off
    // is replaced by this window alone, and windows that are already there keep the new one sorted
    // by start.
    checkDay(day, {DayAvailability::Kind::Windows, {window}});
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        DayAvailability availability = readAvailability(db, employeeId).value(employeeId)[std::size_t(day)];
        if (availability.kind != DayAvailability::Kind::Windows)
            availability = {DayAvailability::Kind::Windows, {}};
        availability.windows.push_back(window);
        std::sort(availability.windows.begin(), availability.windows.end(),
                  [](const Window &a, const Window &b) { return a.from < b.from; });
        writeDayAvailability(db, employeeId, day, availability);
    });
}

void setDayAvailability(Connection &db, qint64 employeeId, int day, const DayAvailability &availability)
{
    checkDay(day, availability);
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        writeDayAvailability(db, employeeId, day, availability);
    });
}

void changeRules(Connection &db, qint64 employeeId, const std::function<void(Rules &)> &change)
{
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        // An employee without rules starts from the default Rules. The changed rules are checked
        // before they are written.
        Rules rules = loadRules(db, employeeId);
        change(rules);
        refuseUnless(rulesRefusal(rules));
        writeRules(db, employeeId, rules);
    });
}

void saveRules(Connection &db, qint64 employeeId, const Rules &rules)
{
    changeRules(db, employeeId, [&](Rules &stored) { stored = rules; });
}

void clearRules(Connection &db, qint64 employeeId)
{
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        deleteRules(db, employeeId);
    });
}

void savePlan(Connection &db, qint64 employeeId, const WeekAvailability &availability, const Rules &rules,
              StoredPlan *before, StoredPlan *after)
{
    savePlanOf(db, employeeId, availability, rules, std::nullopt, before, after);
}

void savePlan(Connection &db, qint64 employeeId, const WeekAvailability &availability, const Rules &rules,
              const std::vector<store::Preference> &wishes, StoredPlan *before, StoredPlan *after)
{
    savePlanOf(db, employeeId, availability, rules, wishes, before, after);
}

void writePreferences(Connection &db, qint64 employeeId, const std::vector<store::Preference> &wishes)
{
    // Wishes are grouped by day with withWish. Each of the seven days is then written, including
    // days with no wish.
    std::array<std::vector<store::Preference>, store::kDays> days;
    for (const store::Preference &wish : wishes) {
        refuseUnless(store::preferenceRefusal(wish));
        auto &day = days[std::size_t(wish.day)];
        day = store::withWish(day, wish);
    }
    for (int day = 0; day < store::kDays; ++day)
        store::writeDayPreferences(db, employeeId, day, days[std::size_t(day)]);
}

void setPreference(Connection &db, const store::Preference &wish)
{
    refuseUnless(store::preferenceRefusal(wish));
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, wish.employeeId);
        // Only the wishes of the same day are kept, and the new wish is merged into them before
        // that day is rewritten.
        std::vector<store::Preference> day = store::readPreferences(db, wish.employeeId);
        std::erase_if(day, [&](const store::Preference &stored) { return stored.day != wish.day; });
        store::writeDayPreferences(db, wish.employeeId, wish.day, store::withWish(day, wish));
    });
}

void clearPreferences(Connection &db, qint64 employeeId, int day)
{
    store::dayName(day); // an unknown day is refused as the store refuses it
    platform::db::inTransaction(db, [&] {
        requireEmployee(db, employeeId);
        // A file without the preference table has nothing to clear.
        if (store::tableExists(db, store::kPreferenceTable))
            db.Execute({QStringLiteral("delete from tblPreference where fldempid=? and fldday=?"), {employeeId, day}});
    });
}

void writePlan(Connection &db, qint64 employeeId, const StoredPlan &plan)
{
    // When tblAvailability does not exist, whole days are skipped. Restoring a plan made only of
    // whole days therefore does not create the table.
    const bool availabilityTable = store::tableExists(db, kAvailabilityTable);
    for (int day = 0; day < store::kDays; ++day) {
        const DayAvailability &availability = plan.availability[std::size_t(day)];
        if (availabilityTable || availability.kind != DayAvailability::Kind::WholeDay)
            writeDayAvailability(db, employeeId, day, availability);
    }
    // Empty rules delete the employee's row, bringing back the state that loadStoredPlan read as
    // having no rules.
    if (plan.rules)
        writeRules(db, employeeId, *plan.rules);
    else
        deleteRules(db, employeeId);
    writePreferences(db, employeeId, plan.preferences);
}

} // namespace planning
