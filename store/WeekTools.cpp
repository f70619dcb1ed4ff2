/*
 * Reads one day's shifts joined to their employees, then builds the day and week tools on that
 * read: copying a day onto another, clearing a day and summing hours. copyDay feeds each shift of
 * the source day through addScheduleUnlessOverlapping inside one write transaction, and
 * copySummary turns its CopyResult into the sentence shown to the user. weeklyHours opens a read
 * transaction, so the roster and all seven day reads see the same data, and adds shiftSeconds of
 * each shift into that employee's row. The sql statements name the day's table through
 * dayTableName.
 */
#include "store/WeekTools.h"

#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/Roster.h"

#include <QHash>

namespace store {

using platform::db::Connection;
using platform::db::Recordset;
using platform::db::Value;

namespace {

// A null field becomes an invalid QTime, which shiftSeconds then counts as zero seconds.
QTime timeOrNull(const Value &value) { return value.isNull() ? QTime() : value.toTime(); }

} // namespace

// The inner join leaves out any shift whose employee row is gone. Ordering by start time and then
// by id keeps shifts with equal starts in the order they were stored.
std::vector<DayShift> dayShifts(Connection &db, int day)
{
    std::vector<DayShift> shifts;
    Recordset rs;
    rs.Open(sql::dayShifts(day), db);
    shifts.reserve(std::size_t(rs.RecordCount()));
    for (; !rs.EOF_(); rs.MoveNext())
        shifts.push_back({rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toString(), rs.Fields(3).toString(),
                          timeOrNull(rs.Fields(4)), timeOrNull(rs.Fields(5))});
    rs.Close();
    return shifts;
}

// Both times are turned into storage text once, so the overlap check and the insert use the same
// text. copyDay calls this inside its own transaction, so the check and the insert it allows
// happen together.
bool addScheduleUnlessOverlapping(Connection &db, int day, qint64 employeeId, QTime timeIn, QTime timeOut)
{
    const QString in = platform::storageTimeText(timeIn), out = platform::storageTimeText(timeOut);
    if (scheduleExists(db, day, employeeId, in, out))
        return false;
    addSchedule(db, day, employeeId, in, out);
    return true;
}

CopyResult copyDay(Connection &db, int fromDay, int toDay)
{
    if (fromDay == toDay)
        throw platform::Error(QStringLiteral("%1 cannot be copied onto itself.").arg(dayName(fromDay)));
    dayName(toDay); // an unknown day is refused before anything is read
    CopyResult result;
    platform::db::Transaction transaction(db);
    // The source day is read in full before any insert. Each shift is checked against the target
    // day as it stands, copies already made included, so two overlapping source shifts of one
    // employee give one copy and one skip.
    for (const DayShift &shift : dayShifts(db, fromDay)) {
        if (addScheduleUnlessOverlapping(db, toDay, shift.employeeId, shift.timeIn, shift.timeOut)) {
            ++result.copied;
            // lastInsertId is read straight after the insert, so it is the id of this copy, which
            // undo later needs.
            result.added.push_back({toDay, db.lastInsertId(), shift.employeeId, shift.timeIn, shift.timeOut});
        } else {
            ++result.skipped;
            result.skippedShifts.push_back(shift);
        }
    }
    // commit is reached only when every shift was handled; a throw from any insert or check skips
    // it.
    transaction.commit();
    return result;
}

QString counted(int count, const char *noun)
{
    // Only exactly 1 takes the singular, so 0 gives "0 shifts".
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun), count == 1 ? QString() : QStringLiteral("s"));
}

QString copySummary(const CopyResult &result, int fromDay, int toDay)
{
    // The first arg call fills %1 to %3 with the three strings, and the second fills %4 with the
    // bare skipped count.
    QString summary = QStringLiteral("%1 copied from %2 to %3, %4 skipped as overlapping.")
                          .arg(counted(result.copied, "shift"), dayName(fromDay), dayName(toDay))
                          .arg(result.skipped);
    QStringList skipped;
    for (const DayShift &shift : result.skippedShifts)
        skipped << QStringLiteral("%1 %2 to %3")
                       .arg(shift.name, platform::timeListText(shift.timeIn), platform::timeListText(shift.timeOut));
    if (!skipped.isEmpty())
        summary += QStringLiteral(" Skipped: %1.").arg(skipped.join(QStringLiteral("; ")));
    return summary;
}

int clearDay(Connection &db, int day)
{
    // There is no transaction here; rowsAffected is read right after the delete, so it counts that
    // delete's rows.
    db.Execute(sql::clearDay(day));
    return int(db.rowsAffected());
}

int shiftSeconds(QTime timeIn, QTime timeOut)
{
    if (!timeIn.isValid() || !timeOut.isValid())
        return 0;
    const int seconds = timeIn.secsTo(timeOut);
    // Example: 22:00 to 06:00 gives secsTo -57600, plus 86400 is 28800, which is 8 hours. Equal
    // times give 0 and are not shifted.
    return seconds < 0 ? seconds + 24 * 3600 : seconds;
}

// Example: 27000 seconds is 7.5 hours, shown as "7.50".
QString hoursText(int seconds) { return QString::number(seconds / 3600.0, 'f', 2); }

int WeekHours::total() const
{
    int sum = 0;
    for (const int day : seconds)
        sum += day;
    return sum;
}

std::vector<WeekHours> weeklyHours(Connection &db)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    std::vector<WeekHours> rows;
    // Maps an employee id to its row index, so each shift finds its row without a search.
    QHash<qint64, std::size_t> rowOf;
    for (const Employee &employee : loadRoster(db)) {
        rowOf.insert(employee.id, rows.size());
        rows.push_back({employee.id, employee.name, {}});
    }
    for (int day = 0; day < kDays; ++day) {
        for (const DayShift &shift : dayShifts(db, day)) {
            const auto row = rowOf.constFind(shift.employeeId);
            // Shifts of employees missing from loadRoster are dropped, so they count in no row.
            if (row != rowOf.cend())
                rows[*row].seconds[std::size_t(day)] += shiftSeconds(shift.timeIn, shift.timeOut);
        }
    }
    return rows;
}

namespace sql {

Statement dayShifts(int day)
{
    return {QStringLiteral("select a.fldid,a.fldempid,b.fldname,b.fldposition,a.fldtimein,a.fldtimeout from %1 a "
                           "inner join tblEmployee b on a.fldempid=b.fldid order by a.fldtimein,a.fldid")
                .arg(dayTableName(day)),
            {}};
}

Statement clearDay(int day) { return {QStringLiteral("delete from %1").arg(dayTableName(day)), {}}; }

} // namespace sql

} // namespace store
