#include "store/ShiftDatabase.h"

#include "platform/TargetFile.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

#include <array>
#include <cerrno>

namespace store {

using platform::db::Connection;
using platform::db::DatabaseError;

namespace {

const std::array<QString, kDays> kDayNames = {
    QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
    QStringLiteral("Friday"),   QStringLiteral("Saturday"), QStringLiteral("Sunday"),
};

const QString &checkedDayName(int day)
{
    if (day < 0 || day >= kDays)
        throw DatabaseError(QStringLiteral("There is no weekday number %1.").arg(day));
    return kDayNames[std::size_t(day)];
}

// The stored form of a time given as the lists show it or as 24-hour text.
QString storedTime(const QString &text) { return platform::storageTimeText(shiftTime(text)); }

// Times are "HH:MM:SS" text, so text order is time order and min/max are the
// earliest and latest times; the check keeps any other form out of the tables.
QString timeColumn(const char *name)
{
    return QStringLiteral("%1 TIME CHECK (%1 IS NULL OR %1 GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
        .arg(QLatin1String(name));
}

QStringList schema()
{
    QStringList statements;
    // Column order matters: the roster is read by position.
    statements << QStringLiteral("CREATE TABLE tblEmployee (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "fldname TEXT, fldposition TEXT)");
    // The roster is read in case-insensitive name order.
    statements << QStringLiteral("CREATE INDEX idxEmployeeName ON tblEmployee (fldname COLLATE NOCASE)");
    for (int day = 0; day < kDays; ++day) {
        const QString table = dayTableName(day);
        statements << QStringLiteral("CREATE TABLE %1 (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "fldempid INTEGER, %2, %3)")
                          .arg(table, timeColumn("fldtimein"), timeColumn("fldtimeout"));
        // The overlap test and the report look up one employee's shifts; the day
        // list reads the whole day in start-time order.
        statements << QStringLiteral("CREATE INDEX idx%1Employee ON %1 (fldempid, fldtimein)").arg(table);
        statements << QStringLiteral("CREATE INDEX idx%1TimeIn ON %1 (fldtimein)").arg(table);
        statements << QStringLiteral("CREATE VIEW %1 AS SELECT a.fldid, a.fldempid, a.fldtimein, a.fldtimeout, "
                                     "b.fldname, b.fldposition FROM %2 a INNER JOIN tblEmployee b "
                                     "ON a.fldempid = b.fldid ORDER BY a.fldtimein, a.fldid")
                          .arg(dayQueryName(day), table);
    }
    return statements;
}

struct DemoEmployee {
    const char *name;
    const char *position;
    const char *week; // one letter per day, Monday first: a shift kind, or '-' for a day off
};

struct ShiftKind {
    char letter;
    const char *timeIn;
    const char *timeOut;
};

constexpr ShiftKind kDemoShifts[] = {
    {'O', "06:00", "14:00"}, // opening
    {'D', "09:00", "17:00"}, // day
    {'M', "10:00", "15:00"}, // lunch cover
    {'L', "11:00", "19:00"}, // late day
    {'C', "15:00", "23:00"}, // closing
    {'E', "17:00", "22:00"}, // evening
};

constexpr DemoEmployee kDemoRoster[] = {
    {"Maria Santos", "Manager", "DDDDD--"},
    {"James O'Brien", "Cook", "OOO-OO-"},
    {"Aisha Rahman", "Cashier", "DD-DDL-"},
    {"Tom Becker", "Cook", "--CCCCC"},
    {"Lena Novak", "Server", "MMM--LL"},
    {"Daniel Kim", "Server", "C-C-CEE"},
    {"Sofia Rossi", "Host", "-EE-EEC"},
    {"Peter van Dijk", "Dishwasher", "EE-EE-E"},
    {"Grace Okafor", "Shift Lead", "LL-LLO-"},
    {"Noah Fischer", "Cashier", "-DD-DDO"},
};

void fillDemo(Connection &db)
{
    for (const DemoEmployee &employee : kDemoRoster) {
        db.Execute(sql::S2(QString::fromUtf8(employee.name), QString::fromUtf8(employee.position)));
        const qint64 id = db.lastInsertId();
        for (int day = 0; day < kDays; ++day) {
            for (const ShiftKind &kind : kDemoShifts) {
                if (kind.letter == employee.week[day])
                    db.Execute(sql::S6(day, id, QLatin1String(kind.timeIn), QLatin1String(kind.timeOut)));
            }
        }
    }
}

} // namespace

QString databaseFolder(const platform::Environment &environment)
{
    const QString program = environment.programFolder();
    if (QFileInfo::exists(databasePath(program))
        || (platform::writableFolder(program) && !platform::installedProgramFolder(program)))
        return program;
    return environment.userDataFolder();
}

QTime shiftTime(const QString &text)
{
    const auto time = platform::parseTimeText(text);
    if (!time)
        throw DatabaseError(QStringLiteral("%1 is not a time of day (expected e.g. %2 or 07:00).")
                                .arg(platform::quotedField(text), platform::timeListText(QTime(7, 0))));
    return *time;
}

QString databasePath(const QString &programFolder) { return programFolder + QLatin1Char('/') + kDatabaseFileName; }

QString connectionString(const QString &programFolder)
{
    return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath(programFolder)
           + QStringLiteral(";JET OLEDB:Database Password=");
}

QString notFoundMessage(const QString &programFolder) { return databasePath(programFolder) + QStringLiteral(" not found"); }

QString dayName(int day) { return checkedDayName(day); }
QString dayTableName(int day) { return QStringLiteral("tblShift") + checkedDayName(day); }
QString dayQueryName(int day) { return QStringLiteral("qry") + checkedDayName(day); }

int dayFromName(const QString &name)
{
    for (int day = 0; day < kDays; ++day) {
        if (kDayNames[std::size_t(day)].compare(name, Qt::CaseInsensitive) == 0)
            return day;
    }
    return -1;
}

QString missingParts(Connection &db, const QString &path)
{
    const QStringList shiftColumns{QStringLiteral("fldid"), QStringLiteral("fldempid"), QStringLiteral("fldtimein"),
                                   QStringLiteral("fldtimeout")};
    std::vector<std::pair<QString, QStringList>> needed{
        {QStringLiteral("tblEmployee"), {QStringLiteral("fldid"), QStringLiteral("fldname"), QStringLiteral("fldposition")}}};
    for (int day = 0; day < kDays; ++day) {
        needed.emplace_back(dayTableName(day), shiftColumns);
        needed.emplace_back(dayQueryName(day),
                            shiftColumns + QStringList{QStringLiteral("fldname"), QStringLiteral("fldposition")});
    }
    QStringList missing;
    for (const auto &[table, columns] : needed) {
        QStringList present;
        try {
            platform::db::Recordset info;
            info.Open({QStringLiteral("select name from pragma_table_info(?)"), {table}}, db);
            for (; !info.EOF_(); info.MoveNext())
                present << info.Fields(0).toString().toLower();
        } catch (const DatabaseError &error) {
            // A view over a table that lacks a part cannot even be described:
            // said once, when that part is not named already.
            if (missing.isEmpty())
                missing << QStringLiteral("a readable view %1 (%2)").arg(table, error.description());
            continue;
        }
        if (present.isEmpty()) {
            missing << QStringLiteral("the table %1").arg(table);
            continue;
        }
        for (const QString &column : columns) {
            if (!present.contains(column))
                missing << QStringLiteral("the column %1 of %2").arg(column, table);
        }
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("%1 is not a shift database of this program: it lacks %2.").arg(path, missing.join(QStringLiteral("; ")));
}

void createDatabase(const QString &path, bool demo)
{
    // Built under a name of its own beside the target and put in place only when
    // complete: a run cut short leaves no half-made database at path, and an
    // existing file there, even one that appears meanwhile, is never touched.
    platform::TargetFile target(path, platform::TargetFile::NewOnly, platform::TargetFile::ByName,
                               platform::TargetFile::OwnerOnly);
    try {
        Connection db;
        db.Create(target.writingPath());
        // A file that is thrown away when the build fails needs no journal on disk:
        // a killed init leaves no journal beside it.
        db.Execute({QStringLiteral("pragma journal_mode=memory"), {}});
        platform::db::inTransaction(db, [&] {
            for (const QString &statement : schema())
                db.Execute({statement, {}});
            if (demo)
                fillDemo(db);
        });
        db.Close();
    } catch (const DatabaseError &error) {
        // A full disk shows here, in SQLite's words, as the new file's failure.
        throw platform::TargetError(QStringLiteral("\"%1\" cannot be made: %2; nothing was left there.")
                                        .arg(path, error.description()),
                                    EIO);
    }
    target.commit();
}

namespace sql {

// Names in the user's locale's order, ignoring case; times compared as times
// of day, also where a hand-made file holds them as "07:00:00 PM".
Statement S1() { return {QStringLiteral("select * from tblemployee order by fldname collate locale"), {}}; }

Statement S2(const QString &name, const QString &position)
{
    return {QStringLiteral("insert into tblemployee (fldname,fldposition) values (?,?)"), {name, position}};
}

Statement S3(qint64 employeeId)
{
    return {QStringLiteral("delete from tblemployee where fldid=?"), {employeeId}};
}

Statement S4(int day, qint64 employeeId)
{
    return {QStringLiteral("delete from %1 where fldEmpID=?").arg(dayTableName(day)), {employeeId}};
}

// The employee's shifts of the day before, the day itself and the day after
// (the week repeats), each with its day: what the overlap rule weighs.
Statement S5(int day, qint64 employeeId)
{
    dayName(day); // an unknown day is refused, not wrapped
    QStringList parts;
    QVariantList parameters;
    for (const int offset : {-1, 0, 1}) {
        const int near = (day + offset + kDays) % kDays;
        parts << QStringLiteral("select %1,fldid,fldtimein,fldtimeout from %2 where fldempid=?")
                     .arg(near)
                     .arg(dayTableName(near));
        parameters << employeeId;
    }
    return {parts.join(QStringLiteral(" union all ")), parameters};
}

Statement S6(int day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    return {QStringLiteral("insert into %1 (fldempid,fldtimein,fldtimeout) values (?,?,?)").arg(dayTableName(day)),
            {employeeId, storedTime(timeIn), storedTime(timeOut)}};
}

Statement S7(int day)
{
    return {QStringLiteral("select a.fldid,fldname,fldtimein,fldtimeout from %1 a inner join tblEmployee b "
                           "on a.fldempid=b.fldid order by fldtimein collate timeofday")
                .arg(dayTableName(day)),
            {}};
}

Statement S8(int day, qint64 shiftId)
{
    return {QStringLiteral("delete from %1 where fldid=?").arg(dayTableName(day)), {shiftId}};
}

Statement S9(int day)
{
    return {QStringLiteral("select min(fldTimeIn collate timeofday) from %1").arg(dayQueryName(day)), {}};
}

// Also whether a shift of the day runs past midnight (its time out earlier than its time in).
Statement S10(int day)
{
    return {QStringLiteral("select max(fldTimeOut collate timeofday), max(fldTimeOut<fldTimeIn collate timeofday) "
                           "from %1")
                .arg(dayQueryName(day)),
            {}};
}

Statement S11()
{
    return {QStringLiteral("select fldid,fldName from tblEmployee order by fldName collate locale"), {}};
}

Statement employee(qint64 employeeId)
{
    return {QStringLiteral("select fldid,fldname,fldposition from tblemployee where fldid=?"), {employeeId}};
}

Statement shift(int day, qint64 shiftId)
{
    return {QStringLiteral("select fldid,fldempid,fldtimein,fldtimeout from %1 where fldid=?").arg(dayTableName(day)),
            {shiftId}};
}

Statement restoreEmployee(qint64 employeeId, const QString &name, const QString &position)
{
    return {QStringLiteral("insert into tblemployee (fldid,fldname,fldposition) values (?,?,?)"),
            {employeeId, name, position}};
}

Statement restoreShift(int day, qint64 shiftId, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    return {QStringLiteral("insert into %1 (fldid,fldempid,fldtimein,fldtimeout) values (?,?,?,?)")
                .arg(dayTableName(day)),
            {shiftId, employeeId, storedTime(timeIn), storedTime(timeOut)}};
}

Statement editShift(int day, qint64 shiftId, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    return {QStringLiteral("update %1 set fldempid=?,fldtimein=?,fldtimeout=? where fldid=?").arg(dayTableName(day)),
            {employeeId, storedTime(timeIn), storedTime(timeOut), shiftId}};
}

Statement S12(int day, qint64 employeeId)
{
    return {QStringLiteral("select * from %1 where fldempid=?").arg(dayQueryName(day)), {employeeId}};
}

} // namespace sql

} // namespace store
