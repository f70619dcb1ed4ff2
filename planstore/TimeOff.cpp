/*
 * Stores periods of time off in tblTimeOff and reads them back, with the table made by the first
 * insert. Every read goes through readTimeOff, which joins tblEmployee so that only periods of
 * employees on the roster come back, except timeOffRecord, which also finds a period of an
 * employee deleted since. periodOf checks each stored row with timeOffRefusal, the same rule an
 * insert obeys. addTimeOff and deleteTimeOff wrap insertTimeOff and removeTimeOff in one
 * transaction each and fill the undo copies. timeOffDays spreads the periods that overlap a week
 * into one entry per day covered, and workingWeekTimeOff does this for the working week's date.
 */
#include "planstore/TimeOff.h"

#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"
#include "store/CheckedRow.h"
#include "store/PlanningTables.h"
#include "store/Roster.h"

namespace planning {

using platform::db::Connection;
using platform::db::Recordset;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The period the recordset stands on, each value checked.
TimeOff periodOf(const Recordset &rs)
{
    // Faults found in this row are reported against tblTimeOff and the row's fldid.
    const store::CheckedRow row(rs, kTimeOffTable, QStringLiteral("fldid"));
    TimeOff period{row.id(), row.id(QStringLiteral("fldempid")), row.date(QStringLiteral("fldfrom")),
                   row.date(QStringLiteral("fldto")), row.text(QStringLiteral("fldreason"))};
    // A stored period that breaks the rule is reported at fldto when it ends before it starts, and
    // otherwise at fldreason.
    if (const QString refused = timeOffRefusal(period); !refused.isEmpty())
        row.refuse(period.to < period.from ? QStringLiteral("fldto") : QStringLiteral("fldreason"), refused);
    return period;
}

// condition is pasted into the SQL text, so it must be fixed text with '?' placeholders whose
// values travel in parameters. A file without the table has nobody off and gets an empty list.
std::vector<TimeOff> readTimeOff(Connection &db, const QString &condition, const QVariantList &parameters)
{
    std::vector<TimeOff> periods;
    if (!store::tableExists(db, kTimeOffTable))
        return periods;
    Recordset rs;
    rs.Open({QStringLiteral("select t.* from tblTimeOff t inner join tblEmployee e on e.fldid=t.fldempid %1 "
                            "order by t.fldempid,t.fldfrom,t.fldid")
                 .arg(condition),
             parameters},
            db);
    for (; !rs.EOF_(); rs.MoveNext())
        periods.push_back(periodOf(rs));
    rs.Close();
    return periods;
}

} // namespace

// Surrounding spaces are dropped, but the rest must match yyyy-MM-dd exactly; anything else is
// nullopt.
std::optional<QDate> dateFromText(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString dateText(QDate date) { return date.toString(kDateFormat); }

// The checks run in this order and the first failure is returned. A period whose first and last
// day are the same date passes, as a single day off.
QString timeOffRefusal(const TimeOff &period)
{
    if (!period.from.isValid() || !period.to.isValid())
        return QStringLiteral("Time off runs from one date to another (YYYY-MM-DD).");
    if (period.to < period.from)
        return QStringLiteral("Time off ends on or after its first day: %1 is before %2.")
            .arg(dateText(period.to), dateText(period.from));
    // A reason is written where the sheet writes a position, so it fits where a position fits.
    return store::textTooLong(QStringLiteral("reason"), period.reason);
}

std::vector<TimeOff> loadTimeOff(Connection &db, std::optional<qint64> employeeId)
{
    if (employeeId)
        return readTimeOff(db, QStringLiteral("where t.fldempid=?"), {*employeeId});
    return readTimeOff(db, {}, {});
}

// Unlike readTimeOff, this query has no join with tblEmployee.
std::optional<TimeOff> timeOffRecord(Connection &db, qint64 id)
{
    // Also of an employee deleted since: the undo of an addition takes it back.
    if (!store::tableExists(db, kTimeOffTable))
        return std::nullopt;
    Recordset rs;
    rs.Open({QStringLiteral("select * from tblTimeOff where fldid=?"), {id}}, db);
    std::optional<TimeOff> found;
    if (!rs.EOF_())
        found = periodOf(rs);
    rs.Close();
    return found;
}

// Every check runs before the table is made, so a refused period never creates tblTimeOff.
qint64 insertTimeOff(Connection &db, const TimeOff &period)
{
    if (const QString refused = timeOffRefusal(period); !refused.isEmpty())
        throw Refusal(refused);
    if (!store::employeeExists(db, period.employeeId))
        throw Refusal(QStringLiteral("No employee has the id %1.").arg(period.employeeId));
    if (!store::tableExists(db, kTimeOffTable)) {
        // The CHECK compares the dates as text, which works because yyyy-MM-dd text sorts in date
        // order.
        db.Execute({QStringLiteral("CREATE TABLE tblTimeOff (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "fldempid INTEGER NOT NULL, fldfrom TEXT NOT NULL, fldto TEXT NOT NULL, "
                                   "fldreason TEXT, CHECK (fldfrom <= fldto))"),
                    {}});
        // This index serves the overlap query in timeOffDays, which filters on fldto and then
        // fldfrom.
        db.Execute({QStringLiteral("CREATE INDEX idxTimeOffDates ON tblTimeOff (fldto, fldfrom)"), {}});
    }
    // An id above 0 is written as given, so an undo can restore a period under its old id. An id
    // of 0 is sent as NULL, and AUTOINCREMENT picks a new one. A blank reason is stored as NULL.
    db.Execute({QStringLiteral("insert into tblTimeOff (fldid,fldempid,fldfrom,fldto,fldreason) values (?,?,?,?,?)"),
                {period.id > 0 ? QVariant(period.id) : QVariant(), period.employeeId, dateText(period.from),
                 dateText(period.to), period.reason.trimmed().isEmpty() ? QVariant() : QVariant(period.reason.trimmed())}});
    return db.lastInsertId();
}

void removeTimeOff(Connection &db, qint64 id)
{
    // A missing table and an unknown id both end in the same refusal.
    if (store::tableExists(db, kTimeOffTable)) {
        db.Execute({QStringLiteral("delete from tblTimeOff where fldid=?"), {id}});
        if (db.rowsAffected() > 0)
            return;
    }
    throw Refusal(QStringLiteral("No time off has the id %1.").arg(id));
}

qint64 addTimeOff(Connection &db, const TimeOff &period, TimeOff *stored)
{
    return platform::db::inTransaction(db, [&] {
        const qint64 id = insertTimeOff(db, period);
        // The period is read back in the same transaction, so stored holds the new id and the
        // reason as it was stored, trimmed or empty.
        if (stored)
            *stored = *timeOffRecord(db, id);
        return id;
    });
}

void deleteTimeOff(Connection &db, qint64 id, TimeOff *gone)
{
    platform::db::inTransaction(db, [&] {
        if (gone)
            *gone = timeOffRecord(db, id).value_or(TimeOff{}); // none: removeTimeOff refuses
        removeTimeOff(db, id);
    });
}

// The query keeps periods that overlap the week, and the inner loop then picks the days each one
// covers. For example, a period from this week's Wednesday to the next Tuesday gives days 2
// through 6. An employee with two overlapping periods gets an entry for each.
std::vector<TimeOffDay> timeOffDays(Connection &db, QDate monday)
{
    std::vector<TimeOffDay> days;
    // The last week of 9999 ends in a year that the dates' text does not hold.
    const QDate sunday = std::min(monday.addDays(store::kDays - 1), QDate(9999, 12, 31));
    for (const TimeOff &period : readTimeOff(db, QStringLiteral("where t.fldto>=? and t.fldfrom<=?"),
                                             {dateText(monday), dateText(sunday)})) {
        for (int day = 0; day < store::kDays; ++day) {
            const QDate date = monday.addDays(day);
            if (date >= period.from && date <= period.to)
                days.push_back({period.employeeId, day,
                                period.reason.trimmed().isEmpty() ? kDefaultTimeOffReason : period.reason.trimmed()});
        }
    }
    return days;
}

} // namespace planning

namespace planning {

// The read transaction makes the date and the periods come from one snapshot. QHash::insert
// replaces an existing key. Because readTimeOff orders by employee and start, the period that
// starts last wins on a day that two periods cover.
QHash<std::pair<qint64, int>, QString> workingWeekTimeOff(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    QHash<std::pair<qint64, int>, QString> texts;
    if (const auto monday = workingWeekDate(db)) {
        for (const TimeOffDay &day : timeOffDays(db, *monday))
            texts.insert({day.employeeId, day.day}, day.reason);
    }
    return texts;
}

} // namespace planning
