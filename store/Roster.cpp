#include "store/Roster.h"

#include "platform/db/Transaction.h"
#include "platform/xls/Biff.h"

#include <QLocale>
#include <QRegularExpression>

namespace store {

using platform::db::Connection;
using platform::db::Recordset;

QString employeeTooLong(const QString &name, const QString &position)
{
    const qsizetype limit = xls::biff::kMaxCellTextLength;
    const auto refusal = [&](const QString &what, qsizetype length) {
        const QLocale c(QLocale::English, QLocale::UnitedStates); // "32,767", as people write it
        return QStringLiteral("The %1 is too long: it has %2 characters, and a cell of the schedule holds at most %3.")
            .arg(what, c.toString(length), c.toString(limit));
    };
    if (name.size() > limit)
        return refusal(QStringLiteral("name"), name.size());
    if (position.size() > limit)
        return refusal(QStringLiteral("position"), position.size());
    return {};
}

std::vector<Employee> loadRoster(Connection &db)
{
    std::vector<Employee> roster;
    Recordset rs;
    rs.Open(sql::S1(), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
    roster.reserve(std::size_t(rs.RecordCount()));
    while (!rs.EOF_()) {
        roster.push_back({rs.Fields(0).toInt(), rs.Fields(1).toString(), rs.Fields(2).toString()});
        rs.MoveNext();
    }
    rs.Close();
    return roster;
}

void addEmployee(Connection &db, const QString &name, const QString &position)
{
    db.Execute(sql::S2(name, position));
}

bool deleteEmployee(Connection &db, qint64 employeeId)
{
    return platform::db::inTransaction(db, [&] {
        db.Execute(sql::S3(employeeId));
        const bool found = db.rowsAffected() > 0;
        for (int day = 0; day < kDays; ++day)
            db.Execute(sql::S4(day, employeeId));
        return found;
    });
}

bool scheduleExists(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    Recordset rs;
    rs.Open(sql::S5(day, timeIn, timeOut, employeeId), db, platform::db::adOpenStatic,
            platform::db::adLockReadOnly);
    const bool found = !rs.EOF_();
    rs.Close();
    return found;
}

AddScheduleResult addScheduleIfFree(Connection &db, int day, qint64 employeeId, const QString &timeIn,
                                    const QString &timeOut)
{
    return platform::db::inTransaction(db, [&] {
        Recordset rs;
        rs.Open(sql::employee(employeeId), db, platform::db::adOpenStatic, platform::db::adLockReadOnly);
        const bool known = !rs.EOF_();
        rs.Close();
        if (!known)
            return AddScheduleResult::NoSuchEmployee;
        if (scheduleExists(db, day, employeeId, timeIn, timeOut))
            return AddScheduleResult::Overlaps;
        addSchedule(db, day, employeeId, timeIn, timeOut);
        return AddScheduleResult::Added;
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
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

} // namespace store
