/*
 * Reads and changes the employee roster and each day's shifts through the statement catalogue, and
 * applies the overlap rule before a shift is added or edited. clashingShift is the one overlap
 * search: scheduleExists and describeClash both use it. addScheduleIfFree and editShift run the
 * check and the write inside a single inTransaction, so nothing can land between them.
 * removeEmployee is the transaction-free core that deleteEmployee wraps.
 */
#include "store/Roster.h"

#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/OverlapRule.h"
#include "store/CheckedRow.h"
#include "store/PlanningTables.h"

#include <QRegularExpression>

namespace store {

using platform::db::Connection;
using platform::db::Recordset;

namespace {

// S1 takes every column: a table rebuilt by another program with more of them,
// in another order, is read by the columns' names, each value checked.
Employee employeeOf(const Recordset &rs)
{
    const CheckedRow row(rs, QStringLiteral("tblEmployee"), QStringLiteral("fldid"));
    return {row.id(), row.text(QStringLiteral("fldname")), row.text(QStringLiteral("fldposition"))};
}

} // namespace

// The name is checked first, so only its refusal is shown when both are too long.
QString employeeTooLong(const QString &name, const QString &position)
{
    if (const QString refusal = textTooLong(QStringLiteral("name"), name); !refusal.isEmpty())
        return refusal;
    return textTooLong(QStringLiteral("position"), position);
}

std::vector<Employee> loadRoster(Connection &db)
{
    std::vector<Employee> roster;
    Recordset rs;
    rs.Open(sql::S1(), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    // A static cursor knows its row count up front, so the vector is sized once.
    roster.reserve(std::size_t(rs.RecordCount()));
    for (; !rs.EOF_(); rs.MoveNext())
        roster.push_back(employeeOf(rs));
    rs.Close();
    return roster;
}

void addEmployee(Connection &db, const QString &name, const QString &position)
{
    db.Execute(sql::S2(name, position));
}

bool removeEmployee(Connection &db, qint64 employeeId)
{
    db.Execute(sql::S3(employeeId));
    // Read right after S3: the statements that follow would replace the affected-row count.
    const bool found = db.rowsAffected() > 0;
    // S4 runs for each day 0 to kDays - 1, whether or not the employee had a shift there.
    for (int day = 0; day < kDays; ++day)
        db.Execute(sql::S4(day, employeeId));
    deleteEmployeePlanning(db, employeeId);
    // The result reflects only the employee row; shifts and planning rows are cleared either way.
    return found;
}

bool deleteEmployee(Connection &db, qint64 employeeId)
{
    return platform::db::inTransaction(db, [&] { return removeEmployee(db, employeeId); });
}

std::optional<Employee> employeeRecord(Connection &db, qint64 employeeId)
{
    Recordset rs;
    rs.Open(sql::employee(employeeId), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    std::optional<Employee> found;
    if (!rs.EOF_())
        found = employeeOf(rs);
    rs.Close();
    return found;
}

bool employeeExists(Connection &db, qint64 employeeId) { return employeeRecord(db, employeeId).has_value(); }

namespace {

// The employee's first shift (with its day) that the new one would touch.
std::optional<WeekShift> clashingShift(Connection &db, int day, qint64 employeeId, const QString &timeIn,
                                       const QString &timeOut, qint64 exceptShiftId)
{
    const WeekShift wanted{day, shiftTime(timeIn), shiftTime(timeOut)};
    Recordset rs;
    rs.Open(sql::S5(day, employeeId), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    std::optional<WeekShift> found;
    // !found in the condition stops the scan at the first clash, which is the one reported.
    for (; !found && !rs.EOF_(); rs.MoveNext()) {
        // Field 0 is the stored shift's own day, which may differ from day; ids are per day, so
        // only the same day and the same id mark the shift being edited.
        const int near = int(rs.Fields(0).toInt());
        if (near == day && rs.Fields(1).toInt() == exceptShiftId)
            continue;
        const platform::db::Value in = rs.Fields(2), out = rs.Fields(3);
        // A shift without both times (a hand-made row) blocks nothing.
        if (in.isNull() || out.isNull())
            continue;
        if (const WeekShift stored{near, in.toTime(), out.toTime()}; shiftsCollide(wanted, stored))
            found = stored;
    }
    rs.Close();
    return found;
}

} // namespace

bool scheduleExists(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut,
                    qint64 exceptShiftId)
{
    return clashingShift(db, day, employeeId, timeIn, timeOut, exceptShiftId).has_value();
}

QString describeClash(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut,
                      qint64 exceptShiftId)
{
    const std::optional<WeekShift> clash = clashingShift(db, day, employeeId, timeIn, timeOut, exceptShiftId);
    const std::optional<Employee> employee = employeeRecord(db, employeeId);
    // Empty both when nothing clashes and when the employee is gone.
    if (!clash || !employee)
        return {};
    return QStringLiteral("%1 already works %2.").arg(employee->name, shiftWords(clash->day, clash->timeIn, clash->timeOut));
}

QString shiftWords(int day, QTime timeIn, QTime timeOut)
{
    QString words = QStringLiteral("%1 %2 to %3")
                        .arg(dayName(day), platform::shortTimeText(timeIn), platform::shortTimeText(timeOut));
    // An earlier end means the shift runs past midnight: Sunday 22:00 to 06:00 names day (6 + 1) %
    // 7, Monday.
    if (timeOut < timeIn)
        words += QStringLiteral(" (into %1)").arg(dayName((day + 1) % kDays));
    return words;
}

AddScheduleResult addScheduleIfFree(Connection &db, int day, qint64 employeeId, const QString &timeIn,
                                    const QString &timeOut)
{
    // Check and insert share one transaction; a refused add returns before any write.
    return platform::db::inTransaction(db, [&] {
        if (!employeeExists(db, employeeId))
            return AddScheduleResult::NoSuchEmployee;
        if (scheduleExists(db, day, employeeId, timeIn, timeOut))
            return AddScheduleResult::Overlaps;
        addSchedule(db, day, employeeId, timeIn, timeOut);
        return AddScheduleResult::Added;
    });
}

std::optional<ShiftRecord> shiftRecord(Connection &db, int day, qint64 shiftId)
{
    Recordset rs;
    rs.Open(sql::shift(day, shiftId), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    std::optional<ShiftRecord> found;
    if (!rs.EOF_()) {
        // A NULL time becomes an invalid QTime rather than a conversion of NULL.
        const auto time = [&](int field) { return rs.Fields(field).isNull() ? QTime() : rs.Fields(field).toTime(); };
        found = ShiftRecord{day, shiftId, rs.Fields(1).toInt(), time(2), time(3)};
    }
    rs.Close();
    return found;
}

EditShiftResult editShift(Connection &db, int day, qint64 shiftId, std::optional<qint64> employeeId,
                          const QString &timeIn, const QString &timeOut, ShiftRecord *before)
{
    return platform::db::inTransaction(db, [&] {
        const std::optional<ShiftRecord> current = shiftRecord(db, day, shiftId);
        if (!current)
            return EditShiftResult::NoSuchShift;
        const qint64 employee = employeeId.value_or(current->employeeId);
        if (!employeeExists(db, employee))
            return EditShiftResult::NoSuchEmployee;
        // shiftId is passed as the exception so the shift does not clash with its own old times.
        if (scheduleExists(db, day, employee, timeIn, timeOut, shiftId))
            return EditShiftResult::Overlaps;
        db.Execute(sql::editShift(day, shiftId, employee, timeIn, timeOut));
        // before is written only after the update, so the caller gets it only on Saved.
        if (before)
            *before = *current;
        return EditShiftResult::Saved;
    });
}

void addSchedule(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    db.Execute(sql::S6(day, employeeId, timeIn, timeOut));
}

std::vector<ShiftRow> listDay(Connection &db, int day)
{
    std::vector<ShiftRow> rows;
    Recordset rs;
    rs.Open(sql::S7(day), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    rows.reserve(std::size_t(rs.RecordCount()));
    while (!rs.EOF_()) {
        // The times stay as database values, so a NULL time reaches the caller as it is.
        rows.push_back({rs.Fields(0).toInt(), rs.Fields(1).toString(), rs.Fields(2), rs.Fields(3)});
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

void deleteSchedule(Connection &db, int day, qint64 shiftId) { db.Execute(sql::S8(day, shiftId)); }

std::optional<qint64> parseId(const QString &text)
{
    // Anchored at the very end: "$" would also take a trailing line feed.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    // At most 18 digits always fit a qint64 (its maximum has 19), so toLongLong cannot overflow;
    // leading zeros pass ("007" is 7), while signs, spaces and the empty text are refused.
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

} // namespace store
