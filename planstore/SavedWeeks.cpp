/*
 * Keeps saved weeks in their own tables and moves weeks between them and the working week, which
 * is the per-day shift tables plus tblNeed. saveWeek copies the working week under its Monday and
 * sums each employee's hours; openWeek clears the working week and fills it from a saved one. Both
 * record a Monday and a digest of the working week in the one row of tblWeekState.
 * workingWeekState compares that digest with a fresh one to tell whether the working week has
 * changed since. Rows are read through store::CheckedRow, and a bad saved row becomes a
 * store::BadRow that names the table and the "week delete" command that removes the week. Writes
 * run inside inTransaction, and several readers take a read transaction so they see one snapshot.
 */
#include "planstore/SavedWeeks.h"

#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "platform/TerminalText.h"
#include "store/CheckedRow.h"
#include "store/EmptyShift.h"
#include "store/OverlapRule.h"
#include "store/PlanningTables.h"
#include "store/WeekTools.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace planning {

using platform::db::Connection;
using platform::db::DatabaseError;
using platform::db::Recordset;

namespace {

// requireTables creates the whole schema together, and only when tblWeek is missing. Times are
// stored as HH:MM:SS text, and a need's fldfrom and fldto are minutes of the day (0 to 1439).
const QStringList kSchema{
    QStringLiteral("CREATE TABLE tblWeek (fldmonday TEXT PRIMARY KEY, fldweek TEXT NOT NULL, "
                   "flddepartment TEXT NOT NULL, fldinterval TEXT NOT NULL "
                   "CHECK (fldinterval IN ('hourly','half-hour','15-minutes')))"),
    QStringLiteral("CREATE TABLE tblWeekShift (fldid INTEGER PRIMARY KEY AUTOINCREMENT, fldmonday TEXT NOT NULL, "
                   "fldday INTEGER NOT NULL CHECK (fldday BETWEEN 0 AND 6), fldempid INTEGER, "
                   "fldname TEXT NOT NULL, fldposition TEXT NOT NULL, "
                   "fldtimein TEXT NOT NULL CHECK (fldtimein GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'), "
                   "fldtimeout TEXT NOT NULL CHECK (fldtimeout GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))"),
    QStringLiteral("CREATE INDEX idxWeekShiftMonday ON tblWeekShift (fldmonday, fldday)"),
    QStringLiteral("CREATE TABLE tblWeekNeed (fldid INTEGER PRIMARY KEY AUTOINCREMENT, fldmonday TEXT NOT NULL, "
                   "fldday INTEGER NOT NULL CHECK (fldday BETWEEN 0 AND 6), fldposition TEXT NOT NULL, "
                   "fldfrom INTEGER NOT NULL CHECK (fldfrom BETWEEN 0 AND 1439), "
                   "fldto INTEGER NOT NULL CHECK (fldto BETWEEN 0 AND 1439), "
                   "fldcount INTEGER NOT NULL CHECK (fldcount >= 1))"),
    QStringLiteral("CREATE INDEX idxWeekNeedMonday ON tblWeekNeed (fldmonday)"),
    // Each employee's shifts and seconds of the week, written with it: the list
    // and the history of ten years of weeks read these instead of every shift.
    QStringLiteral("CREATE TABLE tblWeekHours (fldmonday TEXT NOT NULL, fldempid INTEGER, fldname TEXT NOT NULL, "
                   "fldshifts INTEGER NOT NULL, fldseconds INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX idxWeekHoursMonday ON tblWeekHours (fldmonday, fldempid)"),
    QStringLiteral("CREATE TABLE tblWeekState (fldkey INTEGER PRIMARY KEY CHECK (fldkey = 1), fldmonday TEXT, "
                   "fldfingerprint TEXT)"),
};

// The seconds of a saved shift in SQL: a time out before the time in runs past midnight.
const QString kSecondsSql = QStringLiteral(
    "((cast(substr(fldtimeout,1,2) as integer)*3600+cast(substr(fldtimeout,4,2) as integer)*60"
    "+cast(substr(fldtimeout,7,2) as integer))-(cast(substr(fldtimein,1,2) as integer)*3600"
    "+cast(substr(fldtimein,4,2) as integer)*60+cast(substr(fldtimein,7,2) as integer))+86400)%86400");

const QString kWeekHoursTable = QStringLiteral("tblWeekHours");

// The presence of tblWeek stands for the presence of the whole schema of saved weeks.
bool savedWeeksExist(Connection &db) { return store::tableExists(db, kWeekTable); }

// Whether a row of tblWeek has that key (NULL for none).
bool weekExists(Connection &db, const std::optional<QString> &key)
{
    if (!savedWeeksExist(db))
        return false;
    Recordset rs;
    // "is ?" matches a NULL key as well, because "= NULL" is never true in SQL.
    rs.Open({QStringLiteral("select 1 from tblWeek where fldmonday is ?"), {key ? QVariant(*key) : QVariant()}}, db);
    const bool found = !rs.EOF_();
    rs.Close();
    return found;
}

bool weekExists(Connection &db, QDate monday) { return weekExists(db, std::optional<QString>(dateText(monday))); }

// Opens the rows of a saved week's table; a statement the table cannot answer
// (a column another program dropped) names the table.
void openRows(Recordset &rs, Connection &db, const QString &table, const platform::db::Statement &statement)
{
    // A BadRow is passed on unchanged; only other database errors are rewritten to name the table.
    try {
        rs.Open(statement, db);
    } catch (const store::BadRow &) {
        throw;
    } catch (const DatabaseError &error) {
        throw store::BadRow(QStringLiteral("%1 cannot be read: %2").arg(table, error.description()));
    }
}

// How a saved week's row finds its week: by its key (the Monday as stored), NULL too.
platform::db::Statement ofWeek(const QString &sql, const std::optional<QString> &key)
{
    // sql must hold one %1, which becomes the key's condition.
    return {sql.arg(QStringLiteral("fldmonday is ?")), {key ? QVariant(*key) : QVariant()}};
}

// The digest of the working week's shifts (of the roster's employees) and needs,
// each in a fixed order: equal weeks have equal digests, whatever their row ids.
QString fingerprint(Connection &db)
{
    // Shift row ids are not part of the digest. Sorting the lines makes it independent of row
    // order, so equal shifts and needs give equal digests. A shift's line looks like
    // "s0,7,090000,170000": day, employee, time in, time out.
    QStringList lines;
    for (int day = 0; day < store::kDays; ++day) {
        for (const store::DayShift &shift : store::dayShifts(db, day))
            lines << QStringLiteral("s%1,%2,%3,%4")
                         .arg(day)
                         .arg(shift.employeeId)
                         .arg(shift.timeIn.toString(QStringLiteral("HHmmss")), shift.timeOut.toString(QStringLiteral("HHmmss")));
    }
    for (const Need &need : loadNeeds(db))
        lines << QStringLiteral("n%1,%2,%3,%4,%5").arg(need.day).arg(need.from).arg(need.to).arg(need.count).arg(positionKey(need.position));
    // The sort happens before the join, so the digest never depends on the order the tables
    // return.
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// This equals fingerprint() of a working week with no shifts and no needs, since both hash an
// empty byte string. A database without tblWeekState therefore reads as unchanged while its
// working week is empty.
const QString &emptyFingerprint()
{
    static const QString empty = QString::fromLatin1(QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex());
    return empty;
}

struct StoredState {
    std::optional<QDate> monday;
    QString fingerprint;
};

StoredState storedState(Connection &db)
{
    // With no state table or no row, the state is no Monday and the empty week's digest.
    StoredState state{std::nullopt, emptyFingerprint()};
    if (!store::tableExists(db, kWeekStateTable))
        return state;
    Recordset rs;
    openRows(rs, db, kWeekStateTable, {QStringLiteral("select * from tblWeekState where fldkey=1"), {}});
    if (!rs.EOF_()) {
        const store::CheckedRow row(rs, kWeekStateTable, QStringLiteral("fldkey"));
        if (!row.isNull(QStringLiteral("fldmonday")))
            state.monday = row.date(QStringLiteral("fldmonday"));
        state.fingerprint = row.text(QStringLiteral("fldfingerprint"));
    }
    rs.Close();
    return state;
}

void setState(Connection &db, std::optional<QDate> monday, const QString &digest)
{
    // insert or replace on key 1 keeps exactly one state row, which the table's check on fldkey
    // also requires.
    db.Execute({QStringLiteral("insert or replace into tblWeekState (fldkey,fldmonday,fldfingerprint) values (1,?,?)"),
                {monday ? QVariant(dateText(*monday)) : QVariant(), digest}});
}

void requireTables(Connection &db)
{
    if (savedWeeksExist(db))
        return;
    for (const QString &statement : kSchema)
        db.Execute({statement, {}});
}

// The week's hours per employee from its shifts, once they are all written.
void sumSavedHours(Connection &db, const QString &monday)
{
    // Known employees are grouped by id whatever their saved name; shifts without an id (fldempid
    // NULL) are grouped by name as well, and max picks one name per group. Seconds come from
    // kSecondsSql: for 22:00:00 to 06:00:00 that is (21600 - 79200 + 86400) % 86400 = 28800.
    db.Execute({QStringLiteral("insert into tblWeekHours (fldmonday,fldempid,fldname,fldshifts,fldseconds) "
                               "select fldmonday,fldempid,max(fldname),count(*),sum(%1) from tblWeekShift "
                               "where fldmonday=? group by fldempid,case when fldempid is null then fldname end")
                    .arg(kSecondsSql),
                {monday}});
}

void removeSavedWeek(Connection &db, const std::optional<QString> &key)
{
    // Each table is emptied only if it exists, and the shift, need and hours rows are removed
    // before the week's own row.
    for (const QString &table : {kWeekShiftTable, kWeekNeedTable, kWeekHoursTable, kWeekTable}) {
        if (store::tableExists(db, table))
            db.Execute({QStringLiteral("delete from %1 where fldmonday is ?").arg(table),
                        {key ? QVariant(*key) : QVariant()}});
    }
}

void removeSavedWeek(Connection &db, QDate monday) { removeSavedWeek(db, std::optional<QString>(dateText(monday))); }

std::vector<SavedShift> readSavedShifts(Connection &db, const std::optional<QString> &key)
{
    std::vector<SavedShift> shifts;
    Recordset rs;
    openRows(rs, db, kWeekShiftTable,
             ofWeek(QStringLiteral("select * from tblWeekShift where %1 order by fldday,fldtimein,fldid"), key));
    for (; !rs.EOF_(); rs.MoveNext()) {
        const store::CheckedRow row(rs, kWeekShiftTable, QStringLiteral("fldid"));
        // A NULL employee id leaves 0. The name then passes through savedName, so a blank name
        // reads as "Employee N" or "(no name)".
        SavedShift shift{int(row.integer(QStringLiteral("fldday"), store::kDayRange)), 0,
                         row.text(QStringLiteral("fldname")), row.text(QStringLiteral("fldposition")),
                         row.time(QStringLiteral("fldtimein")), row.time(QStringLiteral("fldtimeout")), row.id()};
        if (!row.isNull(QStringLiteral("fldempid")))
            shift.employeeId = row.id(QStringLiteral("fldempid"));
        shift.name = savedName(shift.name, shift.employeeId);
        shifts.push_back(std::move(shift));
    }
    rs.Close();
    return shifts;
}

std::vector<Need> readSavedNeeds(Connection &db, const std::optional<QString> &key)
{
    std::vector<Need> needs;
    Recordset rs;
    openRows(rs, db, kWeekNeedTable,
             ofWeek(QStringLiteral("select * from tblWeekNeed where %1 order by fldday,fldfrom,fldid"), key));
    for (; !rs.EOF_(); rs.MoveNext()) {
        Need need = storedNeed(rs, kWeekNeedTable);
        // The saved row's id is not kept: the need carries 0.
        need.id = 0;
        needs.push_back(std::move(need));
    }
    rs.Close();
    return needs;
}

Interval intervalOf(const store::CheckedRow &row)
{
    // The accepted words are hourly, half-hour and 15-minutes, the same ones the table's check
    // allows.
    const auto interval = intervalFromWord(row.text(QStringLiteral("fldinterval")));
    if (!interval)
        row.refuse(QStringLiteral("fldinterval"),
                   QStringLiteral("%1 is no interval: hourly, half-hour or 15-minutes.")
                       .arg(row.shown(QStringLiteral("fldinterval"))));
    return *interval;
}

// The Monday a row of tblWeek is saved under; a row that names none is refused
// with the way to remove it.
QDate savedMonday(const store::CheckedRow &row)
{
    const QString column = QStringLiteral("fldmonday");
    const QString shown = row.shown(column);
    const auto monday = row.isNull(column) ? std::nullopt : dateFromText(row.text(column));
    // A key that is NULL, is no date, or falls on another weekday is refused, and the message
    // shows the key as "week delete" expects it typed.
    if (!monday || monday->dayOfWeek() != Qt::Monday)
        row.refuse(column, QStringLiteral("%1 is no Monday (YYYY-MM-DD); \"week delete %2\" removes the row.")
                               .arg(shown, row.isNull(column) ? QStringLiteral("NULL")
                                                                : platform::shownField(row.text(column))));
    return *monday;
}

// The rows of tblWeek, each checked, and no Monday twice.
std::vector<std::pair<QDate, QString>> readWeekRows(Connection &db) // the Monday and the week text
{
    std::vector<std::pair<QDate, QString>> weeks;
    if (!savedWeeksExist(db))
        return weeks;
    Recordset rs;
    openRows(rs, db, kWeekTable, {QStringLiteral("select * from tblWeek order by fldmonday"), {}});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const store::CheckedRow row(rs, kWeekTable, QStringLiteral("fldmonday"));
        const QDate monday = savedMonday(row);
        // Rows arrive ordered by their key, so a repeated Monday is checked against the previous
        // row only.
        if (!weeks.empty() && weeks.back().first == monday)
            row.refuse(QStringLiteral("fldmonday"), QStringLiteral("the week is saved twice."));
        // Both calls only check their columns; the values are discarded.
        intervalOf(row);
        row.text(QStringLiteral("flddepartment"));
        weeks.emplace_back(monday, row.text(QStringLiteral("fldweek")));
    }
    rs.Close();
    return weeks;
}

// The hours rows of the weeks given (by Monday), each checked; a row of a week
// that is not saved (left behind by another program) counts nowhere.
std::vector<SavedHours> readHoursRows(Connection &db, const QSet<QDate> &mondays, QDate since)
{
    std::vector<SavedHours> hours;
    if (!store::tableExists(db, kWeekHoursTable))
        return hours;
    // The roster's name overrides the saved one, so history shows today's names for employees
    // still on the roster.
    QHash<qint64, QString> names; // as the roster names them now
    for (const store::Employee &employee : store::loadRoster(db))
        names.insert(employee.id, employee.name);
    QSet<std::pair<std::pair<QDate, QString>, qint64>> seen; // each week's employees, by id or by name
    Recordset rs;
    openRows(rs, db, kWeekHoursTable,
             {QStringLiteral("select rowid,* from tblWeekHours where fldmonday>=? order by fldmonday,fldempid"),
              {dateText(since)}});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const store::CheckedRow row(rs, kWeekHoursTable, QStringLiteral("rowid"));
        const QDate monday = row.date(QStringLiteral("fldmonday"));
        if (!mondays.contains(monday))
            continue;
        SavedHours line{monday, row.isNull(QStringLiteral("fldempid")) ? 0 : row.id(QStringLiteral("fldempid")),
                        row.text(QStringLiteral("fldname")),
                        int(row.integer(QStringLiteral("fldshifts"), store::kWeekShiftCountRange)),
                        int(row.integer(QStringLiteral("fldseconds"), store::kWeekSecondsRange))};
        // An employee with an id is identified by week and id; one without is identified by week
        // and name. So Ann and Bob, both without an id, may share a week, but id 7 may not appear
        // twice in it.
        const std::pair<QDate, QString> key{monday, line.employeeId > 0 ? QString() : line.name};
        if (seen.contains(std::pair{key, line.employeeId}))
            row.refuse(QStringLiteral("fldempid"), QStringLiteral("the employee's hours of the week are there twice."));
        seen.insert(std::pair{key, line.employeeId});
        line.name = savedName(names.value(line.employeeId, line.name), line.employeeId);
        hours.push_back(std::move(line));
    }
    rs.Close();
    return hours;
}

// Empties the working week: every day's shifts and every need.
void clearWorkingWeek(Connection &db)
{
    // Every day table is cleared, while tblNeed is cleared only where it exists.
    for (int day = 0; day < store::kDays; ++day)
        db.Execute(store::sql::clearDay(day));
    if (store::tableExists(db, store::kNeedTable))
        db.Execute({QStringLiteral("delete from tblNeed"), {}});
}

// The week saved under key (its Monday as stored, or NULL); its monday is the
// date the key names, invalid for a key that names none.
std::optional<SavedWeek> readSavedWeek(Connection &db, const std::optional<QString> &key)
{
    if (!savedWeeksExist(db))
        return std::nullopt;
    Recordset rs;
    openRows(rs, db, kWeekTable, ofWeek(QStringLiteral("select * from tblWeek where %1"), key));
    if (rs.EOF_())
        return std::nullopt;
    const store::CheckedRow row(rs, kWeekTable, QStringLiteral("fldmonday"));
    // The monday comes from the key itself; a NULL key, or one that is no date, leaves an invalid
    // QDate.
    SavedWeek week{key ? dateFromText(*key).value_or(QDate()) : QDate(),
                   {row.text(QStringLiteral("fldweek")), row.text(QStringLiteral("flddepartment")), intervalOf(row)},
                   {},
                   {}};
    // A second row under the same key is refused while the first row is still at hand.
    rs.MoveNext();
    if (!rs.EOF_())
        row.refuse(QStringLiteral("fldmonday"), QStringLiteral("the week is saved twice."));
    rs.Close();
    try {
        week.shifts = readSavedShifts(db, key);
        week.needs = readSavedNeeds(db, key);
    } catch (const store::BadRow &bad) {
        // A bad row of a saved week is mended by deleting the week it belongs to.
        throw store::BadRow(QStringLiteral("%1 \"week delete %2\" removes the week.")
                                .arg(bad.description(), key ? platform::shownField(*key) : QStringLiteral("NULL")));
    }
    return week;
}

std::optional<SavedWeek> readSavedWeek(Connection &db, QDate monday)
{
    return readSavedWeek(db, std::optional<QString>(dateText(monday)));
}

void refuseUnless(const QString &refusal)
{
    // An empty text means no refusal.
    if (!refusal.isEmpty())
        throw Refusal(refusal);
}

void refuseLongSettings(const WeekSettings &settings)
{
    refuseUnless(store::textTooLong(QStringLiteral("week text"), settings.weekText));
    refuseUnless(store::textTooLong(QStringLiteral("department"), settings.department));
}

QString shiftWords(const SavedShift &shift) { return store::shiftWords(shift.day, shift.timeIn, shift.timeOut); }

// Add Schedule's rules over a saved week's shifts: none ends as it starts, and no
// two of one employee (by id, else by name) touch; empty when they hold.
QString savedShiftsRefusal(const std::vector<SavedShift> &shifts)
{
    QHash<QString, std::vector<const SavedShift *>> byEmployee;
    for (const SavedShift &shift : shifts) {
        if (store::isEmptyShift(shift.timeIn, shift.timeOut))
            return QStringLiteral("%1, %2: %3").arg(shift.name, shiftWords(shift), store::kEmptyShiftRefusal);
        // Keys by id are plain numbers and keys by name start with "/", so a name such as "12"
        // never merges with employee 12.
        byEmployee[shift.employeeId > 0 ? QString::number(shift.employeeId) : QStringLiteral("/") + shift.name]
            .push_back(&shift);
    }
    for (const std::vector<const SavedShift *> &own : std::as_const(byEmployee)) {
        // Each employee's shifts are compared pair by pair, so a week of n shifts for one employee
        // makes n(n-1)/2 checks.
        for (std::size_t a = 0; a < own.size(); ++a) {
            for (std::size_t b = a + 1; b < own.size(); ++b) {
                if (store::shiftsCollide({own[a]->day, own[a]->timeIn, own[a]->timeOut},
                                         {own[b]->day, own[b]->timeIn, own[b]->timeOut}))
                    return QStringLiteral("Schedule already exists: %1 works %2 and %3.")
                        .arg(own[a]->name, shiftWords(*own[a]), shiftWords(*own[b]));
            }
        }
    }
    return {};
}

QSet<qint64> rosterIds(Connection &db)
{
    QSet<qint64> ids;
    for (const store::Employee &employee : store::loadRoster(db))
        ids.insert(employee.id);
    return ids;
}

} // namespace

// dayOfWeek runs from 1 (Monday) to 7 (Sunday): a Wednesday (3) moves back 2 days and a Sunday (7)
// moves back 6.
QDate mondayOf(QDate date) { return date.addDays(1 - date.dayOfWeek()); }

QString savedName(const QString &name, qint64 employeeId)
{
    if (!name.trimmed().isEmpty())
        return name;
    // Only a name that is blank after trimming is replaced: with id 12 it becomes "Employee 12",
    // and without an id it becomes "(no name)".
    return employeeId > 0 ? QStringLiteral("Employee %1").arg(employeeId) : QStringLiteral("(no name)");
}

WorkingWeekState workingWeekState(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    const StoredState state = storedState(db);
    // The snapshot makes the stored digest and the fresh one come from the same state of the
    // database.
    return {state.monday, fingerprint(db) != state.fingerprint};
}

std::optional<QDate> workingWeekDate(Connection &db) { return storedState(db).monday; }

QDate saveWeek(Connection &db, QDate date, const WeekSettings &settings, bool replace)
{
    refuseLongSettings(settings);
    const QDate monday = mondayOf(date);
    platform::db::KeptStatements kept(db);
    platform::db::inTransaction(db, [&] {
        requireTables(db);
        // replace lets a new save overwrite an existing week; without it, an existing Monday is
        // refused before anything is written.
        if (weekExists(db, monday) && !replace)
            throw Refusal(QStringLiteral("A week of %1 is saved already; replace it to save this one there.")
                              .arg(dateText(monday)));
        // Also the rows another program left behind when it removed the week's row.
        removeSavedWeek(db, monday);
        const QString key = dateText(monday);
        db.Execute({QStringLiteral("insert into tblWeek (fldmonday,fldweek,flddepartment,fldinterval) values (?,?,?,?)"),
                    {key, settings.weekText, settings.department, intervalWord(settings.interval)}});
        for (int day = 0; day < store::kDays; ++day) {
            for (const store::DayShift &shift : store::dayShifts(db, day)) {
                // A shift with a missing time is left out of the saved week, and also out of the
                // hours summed below.
                if (!shift.timeIn.isValid() || !shift.timeOut.isValid())
                    continue; // a shift without its times has nothing to keep
                db.Execute({QStringLiteral("insert into tblWeekShift (fldmonday,fldday,fldempid,fldname,fldposition,"
                                           "fldtimein,fldtimeout) values (?,?,?,?,?,?,?)"),
                            {key, day, shift.employeeId, savedName(shift.name, shift.employeeId), shift.position,
                             platform::storageTimeText(shift.timeIn), platform::storageTimeText(shift.timeOut)}});
            }
        }
        // Needs are copied by SQL straight from tblNeed, and only when that table exists.
        if (store::tableExists(db, store::kNeedTable))
            db.Execute({QStringLiteral("insert into tblWeekNeed (fldmonday,fldday,fldposition,fldfrom,fldto,fldcount) "
                                       "select ?,fldday,fldposition,fldfrom,fldto,fldcount from tblNeed"),
                        {key}});
        // Hours are summed after every shift of the week is written, so the totals cover all of
        // them.
        sumSavedHours(db, key);
        // Now the working week matches this save, so workingWeekState reports it as unchanged and
        // dated with this Monday.
        setState(db, monday, fingerprint(db));
    });
    return monday;
}

WorkingWeek readWorkingWeek(Connection &db)
{
    WorkingWeek week;
    for (int day = 0; day < store::kDays; ++day) {
        for (const store::DayShift &shift : store::dayShifts(db, day))
            week.shifts.push_back({day, shift.id, shift.employeeId, shift.timeIn, shift.timeOut});
    }
    week.needs = loadNeeds(db);
    const StoredState state = storedState(db);
    week.monday = state.monday;
    week.fingerprint = state.fingerprint;
    return week;
}

void writeWorkingWeek(Connection &db, const WorkingWeek &week)
{
    // Everything is cleared first, so the result holds only week's rows and not a merge with the
    // old ones.
    clearWorkingWeek(db);
    for (const store::ShiftRecord &shift : week.shifts)
        db.Execute(store::sql::restoreShift(shift.day, shift.id, shift.employeeId,
                                            platform::storageTimeText(shift.timeIn),
                                            platform::storageTimeText(shift.timeOut)));
    for (const Need &need : week.needs)
        insertNeed(db, need);
    // The state is written only into an existing table; this function never creates it.
    if (store::tableExists(db, kWeekStateTable))
        setState(db, week.monday, week.fingerprint);
}

OpenedWeek openWeek(Connection &db, QDate date, std::optional<QDate> as, bool discard)
{
    const QDate monday = mondayOf(date);
    platform::db::KeptStatements kept(db);
    return platform::db::inTransaction(db, [&] {
        std::optional<SavedWeek> saved = readSavedWeek(db, monday);
        if (!saved)
            throw Refusal(QStringLiteral("No week of %1 is saved.").arg(dateText(monday)));
        // as defaults to the saved Monday; before holds the working week as it was, read before
        // anything changes.
        OpenedWeek opened{std::move(*saved), mondayOf(as.value_or(monday)), {}, readWorkingWeek(db), {}};
        refuseUnless(savedShiftsRefusal(opened.week.shifts));
        // The check uses the digest stored for the working week, so changes since the last save or
        // open block the open unless discard is set.
        if (!discard && fingerprint(db) != opened.before.fingerprint)
            throw Refusal(QStringLiteral("The working week has changes that are in no saved week: save it first, "
                                         "or discard them."));
        clearWorkingWeek(db);
        const QSet<qint64> roster = rosterIds(db);
        for (const SavedShift &shift : opened.week.shifts) {
            // Shifts of employees missing from today's roster, including those saved with no id,
            // are not written. They are returned in leftOut instead.
            if (!roster.contains(shift.employeeId)) {
                opened.leftOut.push_back(shift);
                continue;
            }
            db.Execute(store::sql::S6(shift.day, shift.employeeId, platform::storageTimeText(shift.timeIn),
                                      platform::storageTimeText(shift.timeOut)));
        }
        for (const Need &need : opened.week.needs)
            insertNeed(db, need);
        // The new digest covers only the shifts actually written, so the week reads as unchanged
        // right after the open.
        setState(db, opened.as, fingerprint(db));
        opened.after = readWorkingWeek(db);
        return opened;
    });
}

void insertSavedWeek(Connection &db, const SavedWeek &week)
{
    requireTables(db);
    const QString key = dateText(week.monday);
    // Unlike saveWeek, this function never replaces an existing week.
    if (weekExists(db, week.monday))
        throw Refusal(QStringLiteral("A week of %1 is saved already.").arg(key));
    refuseLongSettings(week.settings);
    for (const SavedShift &shift : week.shifts) {
        // Every shift's name and position are checked for length before the first row is written.
        for (const auto &[what, text] : {std::pair{"name", &shift.name}, std::pair{"position", &shift.position}})
            refuseUnless(store::textTooLong(QLatin1String(what), *text));
    }
    refuseUnless(savedShiftsRefusal(week.shifts));
    removeSavedWeek(db, week.monday); // rows left behind without their week
    db.Execute({QStringLiteral("insert into tblWeek (fldmonday,fldweek,flddepartment,fldinterval) values (?,?,?,?)"),
                {key, week.settings.weekText, week.settings.department, intervalWord(week.settings.interval)}});
    for (const SavedShift &shift : week.shifts)
        db.Execute({QStringLiteral("insert into tblWeekShift (fldmonday,fldday,fldempid,fldname,fldposition,"
                                   "fldtimein,fldtimeout) values (?,?,?,?,?,?,?)"),
                    {key, shift.day, shift.employeeId > 0 ? QVariant(shift.employeeId) : QVariant(),
                     savedName(shift.name, shift.employeeId),
                     shift.position, platform::storageTimeText(shift.timeIn), platform::storageTimeText(shift.timeOut)}});
    for (const Need &need : week.needs) {
        // Each need is checked just before its insert, and its position is stored trimmed.
        if (const QString refused = needRefusal(need); !refused.isEmpty())
            throw Refusal(refused);
        db.Execute({QStringLiteral("insert into tblWeekNeed (fldmonday,fldday,fldposition,fldfrom,fldto,fldcount) "
                                   "values (?,?,?,?,?,?)"),
                    {key, need.day, need.position.trimmed(), need.from, need.to, need.count}});
    }
    sumSavedHours(db, key);
}

std::vector<SavedWeek> loadSavedWeeks(Connection &db)
{
    std::vector<SavedWeek> weeks;
    // A count of 0 lists every saved Monday, and each one is read in full.
    for (const QDate monday : lastSavedMondays(db, 0))
        weeks.push_back(*readSavedWeek(db, monday));
    return weeks;
}

void deleteWeek(Connection &db, QDate date)
{
    const QDate monday = mondayOf(date);
    platform::db::inTransaction(db, [&] {
        if (!weekExists(db, monday))
            throw Refusal(QStringLiteral("No week of %1 is saved.").arg(dateText(monday)));
        removeSavedWeek(db, monday);
    });
}

std::optional<SavedWeek> loadSavedWeek(Connection &db, QDate date)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    return readSavedWeek(db, mondayOf(date));
}

std::optional<StoredWeekKey> findSavedWeek(Connection &db, const QString &typed)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    // The typed text is first tried as a stored key exactly as written; the NULL key is tried only
    // when the text is "NULL".
    for (const std::optional<QString> &key : {std::optional<QString>(typed), std::optional<QString>()}) {
        if ((key || typed == QLatin1String("NULL")) && weekExists(db, key))
            return StoredWeekKey{key};
    }
    // Failing both, a date on any weekday finds the week saved under its Monday.
    if (const auto date = dateFromText(typed); date && weekExists(db, mondayOf(*date)))
        return StoredWeekKey{dateText(mondayOf(*date))};
    return std::nullopt;
}

std::optional<SavedWeek> loadSavedWeek(Connection &db, const StoredWeekKey &key)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    return readSavedWeek(db, key);
}

std::optional<SavedWeek> readSavedWeek(Connection &db, const StoredWeekKey &key) { return readSavedWeek(db, key.text); }

void deleteWeek(Connection &db, const StoredWeekKey &key)
{
    platform::db::inTransaction(db, [&] { removeSavedWeek(db, key.text); });
}

std::vector<QDate> lastSavedMondays(Connection &db, int count)
{
    std::vector<QDate> mondays;
    for (const auto &[monday, weekText] : readWeekRows(db))
        mondays.push_back(monday);
    // Mondays come in ascending order, so dropping from the front keeps the latest: 5 saved weeks
    // with count 3 keep the last 3. A count of 0 or less keeps all.
    if (count > 0 && mondays.size() > std::size_t(count))
        mondays.erase(mondays.begin(), mondays.end() - count);
    return mondays;
}

std::vector<SavedHours> savedHours(Connection &db, int count)
{
    const std::vector<QDate> mondays = lastSavedMondays(db, count);
    if (mondays.empty())
        return {};
    // The earliest kept Monday bounds the scan of hours rows.
    return readHoursRows(db, QSet<QDate>(mondays.begin(), mondays.end()), mondays.front());
}

std::vector<SavedWeekSummary> listWeeks(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    std::vector<SavedWeekSummary> weeks;
    QHash<QDate, std::size_t> rowOf;
    for (const auto &[monday, weekText] : readWeekRows(db)) {
        // rowOf maps each Monday to its summary, so every hours row adds to its own week.
        rowOf.insert(monday, weeks.size());
        weeks.push_back({monday, weekText, 0, 0, std::nullopt});
    }
    if (weeks.empty())
        return weeks;
    const QHash<qint64, Rules> rules = loadAllRules(db);
    for (const SavedHours &hours : readHoursRows(db, QSet<QDate>(rowOf.keyBegin(), rowOf.keyEnd()), weeks.front().monday)) {
        SavedWeekSummary &week = weeks[rowOf.value(hours.monday)];
        week.shifts += hours.shifts;
        week.seconds += hours.seconds;
        // Cost counts only employees with an id and a wage rule: 28800 seconds at a wage of 15
        // adds 120. A week where no one has a wage keeps no cost at all.
        if (const auto wage = rules.value(hours.employeeId).wage; wage && hours.employeeId > 0)
            week.cost = week.cost.value_or(0) + hours.seconds * *wage / 3600.0;
    }
    return weeks;
}

} // namespace planning
