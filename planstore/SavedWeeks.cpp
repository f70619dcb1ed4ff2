#include "planstore/SavedWeeks.h"

#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "platform/xls/Biff.h"
#include "store/PlanningTables.h"
#include "store/WeekTools.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace planning {

using platform::db::Connection;
using platform::db::DatabaseError;
using platform::db::Recordset;

namespace {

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

bool savedWeeksExist(Connection &db) { return store::tableExists(db, kWeekTable); }

bool weekExists(Connection &db, QDate monday)
{
    if (!savedWeeksExist(db))
        return false;
    Recordset rs;
    rs.Open({QStringLiteral("select 1 from tblWeek where fldmonday=?"), {dateText(monday)}}, db);
    const bool found = !rs.EOF_();
    rs.Close();
    return found;
}

// A bad row of a saved week's table, written by another program.
[[noreturn]] void badRow(const QString &table, const platform::db::Value &row, const char *column, const QString &why)
{
    throw DatabaseError(QStringLiteral("%1, row %2, column %3: %4.").arg(table, row.toString(), QLatin1String(column), why));
}

// The digest of the working week's shifts (of the roster's employees) and needs,
// each in a fixed order: equal weeks have equal digests, whatever their row ids.
QString fingerprint(Connection &db)
{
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
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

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
    StoredState state{std::nullopt, emptyFingerprint()};
    if (!store::tableExists(db, kWeekStateTable))
        return state;
    Recordset rs;
    rs.Open({QStringLiteral("select fldmonday,fldfingerprint from tblWeekState where fldkey=1"), {}}, db);
    if (!rs.EOF_()) {
        state.monday = dateFromText(rs.Fields(0).toString());
        state.fingerprint = rs.Fields(1).toString();
    }
    rs.Close();
    return state;
}

void setState(Connection &db, std::optional<QDate> monday, const QString &digest)
{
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
    db.Execute({QStringLiteral("insert into tblWeekHours (fldmonday,fldempid,fldname,fldshifts,fldseconds) "
                               "select fldmonday,fldempid,max(fldname),count(*),sum(%1) from tblWeekShift "
                               "where fldmonday=? group by fldempid,case when fldempid is null then fldname end")
                    .arg(kSecondsSql),
                {monday}});
}

void removeSavedWeek(Connection &db, QDate monday)
{
    for (const QString &table : {kWeekShiftTable, kWeekNeedTable, QStringLiteral("tblWeekHours"), kWeekTable})
        db.Execute({QStringLiteral("delete from %1 where fldmonday=?").arg(table), {dateText(monday)}});
}

QTime savedTime(const Recordset &rs, int field, const char *column)
{
    const auto time = platform::parseTimeText(rs.Fields(field).toString());
    if (!time)
        badRow(kWeekShiftTable, rs.Fields(0), column,
               QStringLiteral("\"%1\" is no time of day").arg(rs.Fields(field).toString()));
    return *time;
}

int savedInteger(const Recordset &rs, int field, const QString &table, const char *column, int low, int high)
{
    const platform::db::Value value = rs.Fields(field);
    const qint64 *number = std::get_if<qint64>(&value.data());
    if (!number || *number < low || *number > high)
        badRow(table, rs.Fields(0), column, QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                                                .arg(value.toString())
                                                .arg(low)
                                                .arg(high));
    return int(*number);
}

std::vector<SavedShift> readSavedShifts(Connection &db, QDate monday)
{
    std::vector<SavedShift> shifts;
    Recordset rs;
    rs.Open({QStringLiteral("select fldid,fldday,fldempid,fldname,fldposition,fldtimein,fldtimeout from tblWeekShift "
                            "where fldmonday=? order by fldday,fldtimein,fldid"),
             {dateText(monday)}},
            db);
    for (; !rs.EOF_(); rs.MoveNext()) {
        SavedShift shift{savedInteger(rs, 1, kWeekShiftTable, "fldday", 0, store::kDays - 1), 0,
                         rs.Fields(3).toString(), rs.Fields(4).toString(), savedTime(rs, 5, "fldtimein"),
                         savedTime(rs, 6, "fldtimeout"), rs.Fields(0).toInt()};
        if (!rs.Fields(2).isNull())
            shift.employeeId = rs.Fields(2).toInt();
        if (shift.name.isEmpty())
            badRow(kWeekShiftTable, rs.Fields(0), "fldname", QStringLiteral("the name is empty"));
        shifts.push_back(std::move(shift));
    }
    rs.Close();
    return shifts;
}

std::vector<Need> readSavedNeeds(Connection &db, QDate monday)
{
    std::vector<Need> needs;
    Recordset rs;
    rs.Open({QStringLiteral("select fldid,fldday,fldposition,fldfrom,fldto,fldcount from tblWeekNeed "
                            "where fldmonday=? order by fldday,fldfrom,fldid"),
             {dateText(monday)}},
            db);
    for (; !rs.EOF_(); rs.MoveNext()) {
        Need need{0,
                  savedInteger(rs, 1, kWeekNeedTable, "fldday", 0, store::kDays - 1),
                  rs.Fields(2).toString(),
                  savedInteger(rs, 3, kWeekNeedTable, "fldfrom", 0, kMinutesPerDay - 1),
                  savedInteger(rs, 4, kWeekNeedTable, "fldto", 0, kMinutesPerDay - 1),
                  savedInteger(rs, 5, kWeekNeedTable, "fldcount", 1, 1 << 30)};
        if (const QString refused = needRefusal(need); !refused.isEmpty())
            badRow(kWeekNeedTable, rs.Fields(0), "fldposition", refused);
        needs.push_back(std::move(need));
    }
    rs.Close();
    return needs;
}

// Empties the working week: every day's shifts and every need.
void clearWorkingWeek(Connection &db)
{
    for (int day = 0; day < store::kDays; ++day)
        db.Execute(store::sql::clearDay(day));
    if (store::tableExists(db, store::kNeedTable))
        db.Execute({QStringLiteral("delete from tblNeed"), {}});
}

std::optional<SavedWeek> readSavedWeek(Connection &db, QDate monday)
{
    if (!savedWeeksExist(db))
        return std::nullopt;
    Recordset rs;
    rs.Open({QStringLiteral("select fldmonday,fldweek,flddepartment,fldinterval from tblWeek where fldmonday=?"),
             {dateText(monday)}},
            db);
    if (rs.EOF_())
        return std::nullopt;
    const auto interval = intervalFromWord(rs.Fields(3).toString());
    if (!interval)
        badRow(kWeekTable, rs.Fields(0), "fldinterval",
               QStringLiteral("\"%1\" is not hourly, half-hour or 15-minutes").arg(rs.Fields(3).toString()));
    SavedWeek week{monday, {rs.Fields(1).toString(), rs.Fields(2).toString(), *interval}, {}, {}};
    rs.Close();
    week.shifts = readSavedShifts(db, monday);
    week.needs = readSavedNeeds(db, monday);
    return week;
}

QSet<qint64> rosterIds(Connection &db)
{
    QSet<qint64> ids;
    for (const store::Employee &employee : store::loadRoster(db))
        ids.insert(employee.id);
    return ids;
}

} // namespace

QDate mondayOf(QDate date) { return date.addDays(1 - date.dayOfWeek()); }

WorkingWeekState workingWeekState(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    const StoredState state = storedState(db);
    return {state.monday, fingerprint(db) != state.fingerprint};
}

std::optional<QDate> workingWeekDate(Connection &db) { return storedState(db).monday; }

QDate saveWeek(Connection &db, QDate date, const WeekSettings &settings, bool replace)
{
    for (const QString *text : {&settings.weekText, &settings.department}) {
        if (text->size() > xls::biff::kMaxCellTextLength)
            throw Refusal(QStringLiteral("The week text and the department hold at most %1 characters, as a cell does.")
                              .arg(xls::biff::kMaxCellTextLength));
    }
    const QDate monday = mondayOf(date);
    platform::db::KeptStatements kept(db);
    platform::db::inTransaction(db, [&] {
        requireTables(db);
        if (weekExists(db, monday)) {
            if (!replace)
                throw Refusal(QStringLiteral("A week of %1 is saved already; replace it to save this one there.")
                                  .arg(dateText(monday)));
            removeSavedWeek(db, monday);
        }
        const QString key = dateText(monday);
        db.Execute({QStringLiteral("insert into tblWeek (fldmonday,fldweek,flddepartment,fldinterval) values (?,?,?,?)"),
                    {key, settings.weekText, settings.department, intervalWord(settings.interval)}});
        for (int day = 0; day < store::kDays; ++day) {
            for (const store::DayShift &shift : store::dayShifts(db, day)) {
                if (!shift.timeIn.isValid() || !shift.timeOut.isValid())
                    continue; // a shift without its times has nothing to keep
                db.Execute({QStringLiteral("insert into tblWeekShift (fldmonday,fldday,fldempid,fldname,fldposition,"
                                           "fldtimein,fldtimeout) values (?,?,?,?,?,?,?)"),
                            {key, day, shift.employeeId, shift.name, shift.position,
                             platform::storageTimeText(shift.timeIn), platform::storageTimeText(shift.timeOut)}});
            }
        }
        if (store::tableExists(db, store::kNeedTable))
            db.Execute({QStringLiteral("insert into tblWeekNeed (fldmonday,fldday,fldposition,fldfrom,fldto,fldcount) "
                                       "select ?,fldday,fldposition,fldfrom,fldto,fldcount from tblNeed"),
                        {key}});
        sumSavedHours(db, key);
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
    clearWorkingWeek(db);
    for (const store::ShiftRecord &shift : week.shifts)
        db.Execute(store::sql::restoreShift(shift.day, shift.id, shift.employeeId,
                                            platform::storageTimeText(shift.timeIn),
                                            platform::storageTimeText(shift.timeOut)));
    for (const Need &need : week.needs)
        insertNeed(db, need);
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
        OpenedWeek opened{std::move(*saved), mondayOf(as.value_or(monday)), {}, readWorkingWeek(db), {}};
        if (!discard && fingerprint(db) != opened.before.fingerprint)
            throw Refusal(QStringLiteral("The working week has changes that are in no saved week: save it first, "
                                         "or discard them."));
        clearWorkingWeek(db);
        const QSet<qint64> roster = rosterIds(db);
        for (const SavedShift &shift : opened.week.shifts) {
            if (!roster.contains(shift.employeeId)) {
                opened.leftOut.push_back(shift);
                continue;
            }
            db.Execute(store::sql::S6(shift.day, shift.employeeId, platform::storageTimeText(shift.timeIn),
                                      platform::storageTimeText(shift.timeOut)));
        }
        for (const Need &need : opened.week.needs)
            insertNeed(db, need);
        setState(db, opened.as, fingerprint(db));
        opened.after = readWorkingWeek(db);
        return opened;
    });
}

void insertSavedWeek(Connection &db, const SavedWeek &week)
{
    requireTables(db);
    const QString key = dateText(week.monday);
    if (weekExists(db, week.monday))
        throw Refusal(QStringLiteral("A week of %1 is saved already.").arg(key));
    db.Execute({QStringLiteral("insert into tblWeek (fldmonday,fldweek,flddepartment,fldinterval) values (?,?,?,?)"),
                {key, week.settings.weekText, week.settings.department, intervalWord(week.settings.interval)}});
    for (const SavedShift &shift : week.shifts)
        db.Execute({QStringLiteral("insert into tblWeekShift (fldmonday,fldday,fldempid,fldname,fldposition,"
                                   "fldtimein,fldtimeout) values (?,?,?,?,?,?,?)"),
                    {key, shift.day, shift.employeeId > 0 ? QVariant(shift.employeeId) : QVariant(), shift.name,
                     shift.position, platform::storageTimeText(shift.timeIn), platform::storageTimeText(shift.timeOut)}});
    for (const Need &need : week.needs) {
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

std::vector<QDate> lastSavedMondays(Connection &db, int count)
{
    std::vector<QDate> mondays;
    if (!savedWeeksExist(db))
        return mondays;
    Recordset rs;
    rs.Open({QStringLiteral("select fldmonday from tblWeek order by fldmonday desc limit ?"), {count > 0 ? count : -1}},
            db);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const auto monday = dateFromText(rs.Fields(0).toString());
        if (!monday)
            badRow(kWeekTable, rs.Fields(0), "fldmonday", QStringLiteral("it is no date (YYYY-MM-DD)"));
        mondays.push_back(*monday);
    }
    rs.Close();
    std::reverse(mondays.begin(), mondays.end());
    return mondays;
}

std::vector<SavedHours> savedHours(Connection &db, int count)
{
    std::vector<SavedHours> hours;
    if (!savedWeeksExist(db))
        return hours;
    Recordset rs;
    rs.Open({QStringLiteral("select h.fldmonday,h.fldempid,coalesce(e.fldname,h.fldname),h.fldshifts,h.fldseconds "
                            "from tblWeekHours h left join tblEmployee e on e.fldid=h.fldempid "
                            "where h.fldmonday>=coalesce((select fldmonday from tblWeek order by fldmonday desc "
                            "limit 1 offset ?),'') order by h.fldmonday,h.fldempid"),
             {count > 0 ? count - 1 : std::numeric_limits<int>::max()}},
            db);
    for (; !rs.EOF_(); rs.MoveNext())
        hours.push_back({dateFromText(rs.Fields(0).toString()).value_or(QDate()),
                         rs.Fields(1).isNull() ? 0 : rs.Fields(1).toInt(), rs.Fields(2).toString(),
                         int(rs.Fields(3).toInt()), int(rs.Fields(4).toInt())});
    rs.Close();
    return hours;
}

std::vector<SavedWeekSummary> listWeeks(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    std::vector<SavedWeekSummary> weeks;
    if (!savedWeeksExist(db))
        return weeks;
    // Summed in the database: ten years of weeks come back as one row each.
    const QString wages = store::tableExists(db, store::kRulesTable)
                              ? QStringLiteral("tblRules")
                              : QStringLiteral("(select null as fldempid,null as fldwage)");
    Recordset rs;
    rs.Open({QStringLiteral("select w.fldmonday,w.fldweek,coalesce(sum(h.fldshifts),0),coalesce(sum(h.fldseconds),0),"
                            "sum(h.fldseconds*r.fldwage)/3600.0,count(r.fldwage) from tblWeek w "
                            "left join tblWeekHours h on h.fldmonday=w.fldmonday "
                            "left join %1 r on r.fldempid=h.fldempid group by w.fldmonday order by w.fldmonday")
                 .arg(wages),
             {}},
            db);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const auto monday = dateFromText(rs.Fields(0).toString());
        if (!monday)
            badRow(kWeekTable, rs.Fields(0), "fldmonday", QStringLiteral("it is no date (YYYY-MM-DD)"));
        SavedWeekSummary week{*monday, rs.Fields(1).toString(), int(rs.Fields(2).toInt()), int(rs.Fields(3).toInt()),
                              std::nullopt};
        if (rs.Fields(5).toInt() > 0) {
            const platform::db::Value cost = rs.Fields(4);
            const double *real = std::get_if<double>(&cost.data());
            week.cost = real ? *real : double(cost.toInt());
        }
        weeks.push_back(std::move(week));
    }
    rs.Close();
    return weeks;
}

} // namespace planning
