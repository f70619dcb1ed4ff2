// The shift database: its file, schema and demo data, the statement catalogue
// and the roster and shift rules built on it.
#include "platform/TargetFile.h"
#include "platform/TimeText.h"
#include "store/DaySet.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/FailureOf.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::db;

namespace {

// Day indices run from Monday 0 to Sunday 6, the same numbering that dayTableName and the
// daysFromText rows use.
constexpr int Monday = 0, Tuesday = 1, Wednesday = 2, Sunday = 6;

// Returns the text of a DatabaseError thrown by the callable. The tests treat non-empty text as
// proof that the call raised.
constexpr auto failureOf = testsupport::failureOf<DatabaseError>;

QStringList columnNames(Connection &db, const QString &table)
{
    QStringList names;
    Recordset rs;
    rs.Open({QStringLiteral("select name from pragma_table_info(?)"), {table}}, db);
    for (; !rs.EOF_(); rs.MoveNext())
        names << rs.Fields(0).toString().toLower();
    return names;
}

// Keeps the order in which loadRoster returns the employees.
QStringList rosterNames(Connection &db)
{
    QStringList names;
    for (const store::Employee &employee : store::loadRoster(db))
        names << employee.name;
    return names;
}

} // namespace

// init gives each slot a new folder and database holding only Ann and Bob, and cleanup closes the
// connection. Replacing m_folder then removes the previous temporary directory.
class TestShiftDatabase : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    Connection m_db;
    // Ids are taken from lastInsertId, so no test assumes fixed numbers.
    qint64 m_ann = 0, m_bob = 0;

    // Reads lastInsertId right after the insert, on the same connection, so the id returned is the
    // new employee's.
    qint64 addEmployee(const QString &name, const QString &position = QStringLiteral("Cook"))
    {
        store::addEmployee(m_db, name, position);
        return m_db.lastInsertId();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        // With false the tables start empty, unlike the demo database built with true. That is why
        // the roster holds only the two names added next.
        store::createDatabase(store::databasePath(m_folder->path()), false);
        m_db.Open(store::connectionString(m_folder->path()));
        m_ann = addEmployee(QStringLiteral("Ann"));
        m_bob = addEmployee(QStringLiteral("Bob"));
    }

    void cleanup() { m_db.Close(); }

    void locationAndNames()
    {
        const QString folder = QStringLiteral("/opt/shift sched");
        QCOMPARE(store::databasePath(folder), QStringLiteral("/opt/shift sched/dbShiftSchedule.mdb"));
        QCOMPARE(store::connectionString(folder),
                 QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/shift sched/dbShiftSchedule.mdb;"
                                "JET OLEDB:Database Password="));
        // dataSource reads back from the connection string exactly the path that databasePath
        // builds.
        QCOMPARE(Connection::dataSource(store::connectionString(folder)), store::databasePath(folder));
        QCOMPARE(store::notFoundMessage(folder), QStringLiteral("/opt/shift sched/dbShiftSchedule.mdb not found"));
        // Index 2 maps to Wednesday.
        QCOMPARE(store::dayTableName(2), QStringLiteral("tblShiftWednesday"));
        QCOMPARE(store::dayQueryName(Sunday), QStringLiteral("qrySunday"));
        // dayFromName ignores case but takes only full names: "mon" gives -1 here, although
        // daysFromText accepts short names.
        QCOMPARE(store::dayFromName(QStringLiteral("SUNday")), Sunday);
        QCOMPARE(store::dayFromName(QStringLiteral("mon")), -1);
        // Index 7 lies outside 0–6 and raises a DatabaseError.
        QVERIFY(!failureOf([] { store::dayTableName(7); }).isEmpty());
    }

    void schema()
    {
        QCOMPARE(columnNames(m_db, QStringLiteral("tblEmployee")),
                 QStringList({"fldid", "fldname", "fldposition"}));
        for (int day = 0; day < store::kDays; ++day) {
            QCOMPARE(columnNames(m_db, store::dayTableName(day)),
                     QStringList({"fldid", "fldempid", "fldtimein", "fldtimeout"}));
            // A day view may have further columns, but it must include these four.
            const QStringList view = columnNames(m_db, store::dayQueryName(day));
            for (const char *column : {"fldempid", "fldtimein", "fldtimeout", "fldposition"})
                QVERIFY2(view.contains(QLatin1String(column)), column);
        }
        // Only times of day in the stored form get into the time columns.
        QVERIFY(!failureOf([&] {
                     // Time text such as '7 AM' is not in the stored form, so the insert raises.
                     m_db.Execute({QStringLiteral("insert into tblShiftMonday (fldempid,fldtimein) values (1,'7 AM')"),
                                   {}});
                 }).isEmpty());
    }

    void createRefusesToOverwrite()
    {
        const QString path = store::databasePath(m_folder->path());
        constexpr auto targetFailureOf = testsupport::failureOf<platform::TargetError>;
        // The existing database must come through untouched: its roster still has Ann and Bob.
        QVERIFY(targetFailureOf([&] { store::createDatabase(path, true); }).contains(QStringLiteral("already exists")));
        QCOMPARE(store::loadRoster(m_db).size(), std::size_t(2));
        // Nothing is left beside it: the new database is built under a name of its own.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{store::kDatabaseFileName});

        // A path whose parent folders are missing raises, and no file is created there.
        const QString nowhere = m_folder->filePath(QStringLiteral("no/such/folder/db.mdb"));
        QVERIFY(!targetFailureOf([&] { store::createDatabase(nowhere, false); }).isEmpty());
        QVERIFY(!QFile::exists(nowhere));
    }

    void demoHasARosterAndAWeek()
    {
        QTemporaryDir folder;
        store::createDatabase(store::databasePath(folder.path()), true);
        Connection db;
        db.Open(store::connectionString(folder.path()));
        const QStringList names = rosterNames(db);
        // The demo roster has 8 to 12 names, at least one with an apostrophe. Every day then has
        // at least three shifts whose both ends read as times.
        QVERIFY(names.size() >= 8 && names.size() <= 12);
        QVERIFY(names.filter(QStringLiteral("'")).size() >= 1);
        for (int day = 0; day < store::kDays; ++day) {
            const auto shifts = store::listDay(db, day);
            QVERIFY(shifts.size() >= 3);
            for (const store::ShiftRow &shift : shifts)
                QVERIFY(shift.timeIn.isTime() && shift.timeOut.isTime());
        }
    }

    // Several days in one word: names, short names, ranges (over Sunday too), lists and groups.
    void daysFromText_data()
    {
        QTest::addColumn<QString>("text");
        // -1 stands in the expected list when daysFromText returns nothing.
        QTest::addColumn<QList<int>>("days"); // {-1}: no days
        QTest::newRow("a name") << "Tuesday" << QList<int>{1};
        QTest::newRow("a short name, any case") << "SUN" << QList<int>{6};
        QTest::newRow("a range") << "mon-fri" << QList<int>{0, 1, 2, 3, 4};
        // A range that passes Sunday wraps round the week: fri, sat, sun, mon. The result still
        // comes out in week order, 0 4 5 6.
        QTest::newRow("a range over Sunday") << "fri-mon" << QList<int>{0, 4, 5, 6};
        QTest::newRow("a one-day range") << "wed-wed" << QList<int>{2};
        // Repeated days collapse and the result is sorted: "fri, mon,mon-tue" yields 0 1 4.
        QTest::newRow("a list, in week order, each once") << "fri, mon,mon-tue" << QList<int>{0, 1, 4};
        QTest::newRow("weekdays") << " Weekdays " << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("weekend") << "weekend" << QList<int>{5, 6};
        QTest::newRow("all") << "ALL" << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("no day") << "funday" << QList<int>{-1};
        // Rows from "two letters" to "nothing" are rejected as a whole. Even the valid parts of
        // "mon,,tue" give no days.
        QTest::newRow("two letters") << "mo" << QList<int>{-1};
        QTest::newRow("a range of three") << "mon-wed-fri" << QList<int>{-1};
        QTest::newRow("an empty part") << "mon,,tue" << QList<int>{-1};
        QTest::newRow("a group in a list") << "mon,weekend" << QList<int>{-1};
        QTest::newRow("nothing") << "" << QList<int>{-1};
    }

    void daysFromText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, days);
        const auto found = store::daysFromText(text);
        // found may be empty, so it is turned into a QList or into {-1} before the comparison.
        QCOMPARE(found ? QList<int>(found->begin(), found->end()) : QList<int>{-1}, days);
    }

    void rosterIsInTheLocalesNameOrderIgnoringCase_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("order");
        // The C locale names no language and sorts as English does.
        const QStringList english{"aaron", "Ann", "Bea", "Bob", "carl", "Émile", "Östen", "Tom", "Zoë"};
        QTest::newRow("C") << "C" << english;
        QTest::newRow("en_US") << "en_US" << english;
        QTest::newRow("sv_SE: Ö after Z") << "sv_SE"
                                          << QStringList{"aaron", "Ann", "Bea", "Bob", "carl", "Émile", "Tom",
                                                         "Zoë", "Östen"};
    }

    void rosterIsInTheLocalesNameOrderIgnoringCase()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, order);
        // Added in scrambled order, so the result must come from sorting, not from insertion
        // order.
        for (const char *name : {"Tom", "carl", "Östen", "aaron", "Zoë", "Émile", "Bea"})
            addEmployee(QString::fromUtf8(name));
        // The user's locale is taken when the connection opens.
        const QLocale user;
        // The default locale is put back before the query. The order still follows the locale that
        // was set, so the connection kept the one it saw on opening.
        QLocale::setDefault(QLocale(locale));
        m_db.Close();
        m_db.Open(store::connectionString(m_folder->path()));
        QLocale::setDefault(user);
        QCOMPARE(rosterNames(m_db), order);

        QStringList viaS11;
        Recordset rs;
        // S11 read through a client-side cursor must give the same order as loadRoster.
        rs.setCursorLocation(adUseClient);
        rs.Open(store::sql::S11(), m_db);
        for (; !rs.EOF_(); rs.MoveNext())
            viaS11 << rs.Fields(QStringLiteral("fldName")).toString();
        QCOMPARE(viaS11, order);
    }

    // A file made by hand or by another tool may keep its times as the lists
    // show them; they still compare as times of day.
    void timesStoredAsListTextCompareAsTimes()
    {
        QTemporaryDir folder;
        QFile file(store::databasePath(folder.path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Connection db;
        // Built without createDatabase. Monday's time columns hold 12-hour text, while Sunday and
        // Tuesday declare no column types.
        db.Create(store::databasePath(folder.path()));
        for (const char *statement :
             {"create table tblEmployee (fldid integer primary key, fldname text, fldposition text)",
              "create table tblShiftMonday (fldid integer primary key, fldempid integer, fldtimein time, "
              "fldtimeout time)",
              "create table tblShiftSunday (fldid integer primary key, fldempid integer, fldtimein, fldtimeout)",
              "create table tblShiftTuesday (fldid integer primary key, fldempid integer, fldtimein, fldtimeout)",
              "create view qryMonday as select a.fldid, fldempid, fldtimein, fldtimeout, fldposition "
              "from tblShiftMonday a inner join tblEmployee b on a.fldempid = b.fldid",
              "insert into tblEmployee values (1, 'Ann', 'Cook')",
              "insert into tblShiftMonday values (1, 1, '07:00:00 PM', '09:00:00 PM')",
              "insert into tblShiftMonday values (2, 1, '09:00:00 AM', '05:00:00 PM')"})
            db.Execute({QString::fromLatin1(statement), {}});

        // 4 PM to 6 PM touches 9 AM to 5 PM, 8 PM overnight starts inside 7 PM to 9 PM;
        // 5:30 PM to 6:30 PM touches nothing.
        QVERIFY(store::scheduleExists(db, Monday, 1, QStringLiteral("04:00:00 PM"), QStringLiteral("06:00:00 PM")));
        // 20:00–07:00 runs past midnight, and its start lies inside Ann's 19:00–21:00 shift.
        QVERIFY(store::scheduleExists(db, Monday, 1, QStringLiteral("08:00:00 PM"), QStringLiteral("07:00:00 AM")));
        QVERIFY(!store::scheduleExists(db, Monday, 1, QStringLiteral("05:30:00 PM"), QStringLiteral("06:30:00 PM")));

        QStringList starts;
        for (const store::ShiftRow &row : store::listDay(db, Monday))
            starts << row.timeIn.toTime().toString(QStringLiteral("HH:mm"));
        // Sorting by the stored text would put '07:00:00 PM' first. Comparing as times puts 09:00
        // ahead of 19:00.
        QCOMPARE(starts, QStringList({"09:00", "19:00"}));

        Recordset rs;
        // S9 gives the day's earliest start and S10 its latest end, followed by a flag for shifts
        // that run past midnight.
        rs.Open(store::sql::S9(Monday), db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(9, 0));
        rs.Close();
        rs.Open(store::sql::S10(Monday), db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(21, 0));
        QCOMPARE(rs.Fields(1).toInt(), 0); // no shift runs past midnight
    }

    void quotesRoundTrip()
    {
        const qint64 id = addEmployee(QStringLiteral("James O'Brien"), QStringLiteral("Cook's \"mate\""));
        // A name that reads like a statement is stored as plain text.
        addEmployee(QStringLiteral("x'); delete from tblEmployee; --"));
        const auto roster = store::loadRoster(m_db);
        // Four rows means the second name removed nothing from the table.
        QCOMPARE(roster.size(), std::size_t(4));
        const auto james = std::find_if(roster.begin(), roster.end(), [&](const auto &e) { return e.id == id; });
        QVERIFY(james != roster.end());
        QCOMPARE(james->name, QStringLiteral("James O'Brien"));
        QCOMPARE(james->position, QStringLiteral("Cook's \"mate\""));
    }

    void overlapRule_data()
    {
        QTest::addColumn<QString>("timeIn");
        QTest::addColumn<QString>("timeOut");
        QTest::addColumn<bool>("blocked");
        // Ann already works 09:00 to 17:00 on Monday.
        QTest::newRow("starts as it ends") << "17:00" << "20:00" << true;
        // 24-hour and 12-hour forms are both accepted and compare alike.
        QTest::newRow("ends as it starts") << "06:00:00 AM" << "09:00:00 AM" << true;
        QTest::newRow("inside") << "10:00" << "11:00" << true;
        QTest::newRow("around") << "08:00" << "18:00" << true;
        QTest::newRow("before") << "06:00" << "08:59:59" << false;
        QTest::newRow("after") << "05:01:00 PM" << "08:00:00 PM" << false;
        // 18:00–08:00 runs overnight and starts after Ann's shift ends, so nothing on Monday is
        // touched.
        QTest::newRow("out before in, clear") << "18:00" << "08:00" << false;
        // Runs overnight but starts at noon, inside 09:00–17:00.
        QTest::newRow("out before in, in inside") << "12:00" << "08:00" << true;
    }

    void overlapRule()
    {
        QFETCH(QString, timeIn);
        QFETCH(QString, timeOut);
        QFETCH(bool, blocked);
        store::addSchedule(m_db, Monday, m_ann, QStringLiteral("09:00:00 AM"), QStringLiteral("05:00:00 PM"));
        using store::AddScheduleResult;
        QCOMPARE(store::scheduleExists(m_db, Monday, m_ann, timeIn, timeOut), blocked);
        QCOMPARE(store::addScheduleIfFree(m_db, Monday, m_ann, timeIn, timeOut),
                 blocked ? AddScheduleResult::Overlaps : AddScheduleResult::Added);
        // A blocked shift adds no row.
        QCOMPARE(store::listDay(m_db, Monday).size(), std::size_t(blocked ? 1 : 2));
        // Only this employee's shifts on this day count, and only an employee of the roster gets one.
        QCOMPARE(store::addScheduleIfFree(m_db, Monday, m_bob, timeIn, timeOut), AddScheduleResult::Added);
        QCOMPARE(store::addScheduleIfFree(m_db, Tuesday, m_ann, timeIn, timeOut), AddScheduleResult::Added);
        // Id m_bob + 100 is on no roster, so nothing is added and Tuesday keeps its single row.
        QCOMPARE(store::addScheduleIfFree(m_db, Tuesday, m_bob + 100, timeIn, timeOut),
                 AddScheduleResult::NoSuchEmployee);
        QCOMPARE(store::listDay(m_db, Tuesday).size(), std::size_t(1));
    }

    // Pairs of shifts of one employee across days: the second is refused when it
    // touches the first on the week's circle, whichever of the two is added first.
    void overlapAcrossMidnight_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("secondDay");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("blocked");
        // The night shift covers Monday 22:00 to Tuesday 06:00, and 23:00–02:00 lies inside it.
        QTest::newRow("second shift in the same night") << Monday << "22:00-06:00" << Monday << "23:00-02:00" << true;
        QTest::newRow("two nights on one day") << Monday << "22:00-06:00" << Monday << "23:30-01:00" << true;
        // The night shift starts at 22:00 and takes Tuesday's early hours, so Monday's own
        // 05:00–07:00 is free.
        QTest::newRow("same day's morning is free") << Monday << "22:00-06:00" << Monday << "05:00-07:00" << false;
        QTest::newRow("next morning before the end") << Monday << "22:00-06:00" << Tuesday << "05:00-13:00" << true;
        // Tuesday's 06:00 start equals the night shift's end, and touching counts.
        QTest::newRow("next morning at the end") << Monday << "22:00-06:00" << Tuesday << "06:00-14:00" << true;
        QTest::newRow("next morning after the end") << Monday << "22:00-06:00" << Tuesday << "06:15-14:00" << false;
        // A shift ending at 00:00 ends at midnight, so Tuesday from 01:00 is free.
        QTest::newRow("until midnight, next day at 1") << Monday << "16:00-00:00" << Tuesday << "01:00-09:00" << false;
        // Sunday's night runs into Monday until 07:00, so the week is treated as a circle.
        QTest::newRow("Sunday night into Monday") << Sunday << "21:00-07:00" << Monday << "06:00-10:00" << true;
        QTest::newRow("Sunday night, Monday later") << Sunday << "21:00-07:00" << Monday << "07:01-10:00" << false;
        // Sunday 23:00–01:00 runs into Monday 00:00–01:00, which overlaps Monday's 00:00–03:00.
        QTest::newRow("Monday morning before Sunday") << Monday << "00:00-03:00" << Sunday << "23:00-01:00" << true;
        QTest::newRow("day shifts, two days") << Monday << "09:00-17:00" << Tuesday << "08:00-18:00" << false;
        QTest::newRow("day shifts touching") << Tuesday << "09:00-17:00" << Tuesday << "17:00-18:00" << true;
    }

    void overlapAcrossMidnight()
    {
        QFETCH(int, firstDay);
        QFETCH(QString, first);
        QFETCH(int, secondDay);
        QFETCH(QString, second);
        QFETCH(bool, blocked);
        using store::AddScheduleResult;
        const auto add = [&](int day, const QString &times, qint64 who) {
            // "22:00-06:00" splits at '-' into the start "22:00" and the end "06:00".
            return store::addScheduleIfFree(m_db, day, who, times.section('-', 0, 0), times.section('-', 1, 1));
        };
        const auto expected = blocked ? AddScheduleResult::Overlaps : AddScheduleResult::Added;
        QCOMPARE(add(firstDay, first, m_ann), AddScheduleResult::Added);
        QCOMPARE(add(secondDay, second, m_ann), expected);
        QCOMPARE(add(secondDay, second, m_bob), AddScheduleResult::Added); // another employee is free
        // Adding the pair in the opposite order, for Bob, must give the same verdict.
        QCOMPARE(add(firstDay, first, m_bob), expected); // the other order judges alike
    }

    // Ann works Monday 09:00-17:00 (the shift edited) and 20:00-22:00, Bob 09:00-17:00.
    void editShift_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("monday");
        using R = store::EditShiftResult;
        // Row of the edited shift when the edit is refused.
        const QString untouched = "09:00 Ann";
        // The shift's own old times do not block its new ones: 08:00–17:30 covers 09:00–17:00 and
        // is still saved.
        QTest::newRow("own times widened") << "Ann" << "08:00-17:30" << int(R::Saved)
                                           << QStringList{"08:00 Ann", "09:00 Bob", "20:00 Ann"};
        QTest::newRow("onto her other shift") << "Ann" << "19:00-21:00" << int(R::Overlaps)
                                              << QStringList{untouched, "09:00 Bob", "20:00 Ann"};
        // The new times are checked against Bob's shifts, and 17:00 touches his end.
        QTest::newRow("to Bob, touching his") << "Bob" << "17:00-18:00" << int(R::Overlaps)
                                              << QStringList{untouched, "09:00 Bob", "20:00 Ann"};
        QTest::newRow("to Bob, free") << "Bob" << "18:00-19:00" << int(R::Saved)
                                      << QStringList{"09:00 Bob", "18:00 Bob", "20:00 Ann"};
        // 23:00 comes after her 22:00 end, so the overnight shift is saved.
        QTest::newRow("into the night after hers") << "Ann" << "23:00-07:00" << int(R::Saved)
                                                   << QStringList{"09:00 Bob", "20:00 Ann", "23:00 Ann"};
        QTest::newRow("no such employee") << "nobody" << "10:00-11:00" << int(R::NoSuchEmployee)
                                          << QStringList{untouched, "09:00 Bob", "20:00 Ann"};
        // The edited shift is deleted first, so the edit reports NoSuchShift and the other rows
        // stay.
        QTest::newRow("shift gone") << "gone" << "10:00-11:00" << int(R::NoSuchShift)
                                    << QStringList{"09:00 Bob", "20:00 Ann"};
    }

    void editShift()
    {
        QFETCH(QString, who);
        QFETCH(QString, times);
        QFETCH(int, result);
        QFETCH(QStringList, monday);
        store::addSchedule(m_db, Monday, m_ann, "09:00", "17:00");
        const qint64 edited = m_db.lastInsertId();
        store::addSchedule(m_db, Monday, m_ann, "20:00", "22:00");
        store::addSchedule(m_db, Monday, m_bob, "09:00", "17:00");
        if (who == "gone")
            store::deleteSchedule(m_db, Monday, edited);
        // "nobody" maps to an id that is not on the roster.
        const qint64 employee = who == "Bob" ? m_bob : who == "nobody" ? m_bob + 100 : m_ann;
        QCOMPARE(int(store::editShift(m_db, Monday, edited, employee, times.section('-', 0, 0),
                                      times.section('-', 1, 1))),
                 result);
        QStringList rows;
        for (const store::ShiftRow &row : store::listDay(m_db, Monday))
            rows << row.timeIn.toTime().toString("HH:mm") + ' ' + row.employee;
        // Sorted, so the comparison does not depend on the order listDay returns.
        rows.sort();
        QCOMPARE(rows, monday);
    }

    void timesAreStoredExactly()
    {
        // Text produced by timeListText is accepted back as input.
        store::addSchedule(m_db, Monday, m_ann, platform::timeListText(QTime(9, 15)),
                           platform::timeListText(QTime(22, 45)));
        store::addSchedule(m_db, Monday, m_bob, QStringLiteral("0:30"), QStringLiteral("12:00:00 PM"));
        Recordset rs;
        // Appending '' makes the stored value read back as text. That shows the 24-hour HH:mm:ss
        // form: "0:30" becomes 00:30:00 and "12:00:00 PM" becomes 12:00:00.
        rs.Open({QStringLiteral("select fldtimein || '', fldtimeout || '' from tblShiftMonday order by fldid"), {}},
                m_db);
        QCOMPARE(rs.Fields(0).toString() + ' ' + rs.Fields(1).toString(), QStringLiteral("09:15:00 22:45:00"));
        rs.MoveNext();
        QCOMPARE(rs.Fields(0).toString() + ' ' + rs.Fields(1).toString(), QStringLiteral("00:30:00 12:00:00"));
        rs.Close();

        // 25:00 is rejected, and the two earlier rows remain the only ones.
        const QString failure = failureOf([&] { store::addSchedule(m_db, Monday, m_ann, "25:00", "26:00"); });
        QVERIFY(failure.contains(QStringLiteral("\"25:00\" is not a time of day")));
        QVERIFY(store::listDay(m_db, Monday).size() == 2);
    }

    void dayListIsInStartTimeOrder()
    {
        store::addSchedule(m_db, Tuesday, m_ann, "13:00", "18:00");
        store::addSchedule(m_db, Tuesday, m_bob, "07:00", "12:00");
        store::addSchedule(m_db, Tuesday, m_ann, "06:00", "07:00");
        // Inserted directly, with no end time.
        m_db.Execute({QStringLiteral("insert into tblShiftTuesday (fldempid,fldtimein) values (?,'10:00:00')"),
                      {m_bob}});
        QStringList lines;
        for (const store::ShiftRow &row : store::listDay(m_db, Tuesday))
            lines << row.employee + ' ' + row.timeIn.toTime().toString("HH:mm") + '-' + row.timeOut.toString();
        // The end times are rendered through longTimeText, so the expected lines use the same
        // function. The row without an end shows nothing after '-'.
        const QString fiveInEvening = platform::longTimeText(QTime(18, 0));
        QCOMPARE(lines, QStringList({"Ann 06:00-" + platform::longTimeText(QTime(7, 0)),
                                     "Bob 07:00-" + platform::longTimeText(QTime(12, 0)), "Bob 10:00-",
                                     "Ann 13:00-" + fiveInEvening}));
        // Shifts added on Tuesday leave Monday empty.
        QVERIFY(store::listDay(m_db, Monday).empty());
    }

    void deletingEmployeeAndShifts()
    {
        for (int day = 0; day < store::kDays; ++day) {
            store::addSchedule(m_db, day, m_ann, "09:00", "17:00");
            store::addSchedule(m_db, day, m_bob, "09:00", "17:00");
        }
        const qint64 mondayAnn = store::listDay(m_db, Monday).front().id;
        // Only Monday loses a row, and Tuesday keeps both.
        store::deleteSchedule(m_db, Monday, mondayAnn);
        QCOMPARE(store::listDay(m_db, Monday).size(), std::size_t(1));
        QCOMPARE(store::listDay(m_db, Tuesday).size(), std::size_t(2));

        // Returns true when a row is removed, and false the second time, when there is none.
        QVERIFY(store::deleteEmployee(m_db, m_ann));
        QVERIFY(!store::deleteEmployee(m_db, m_ann));
        QCOMPARE(rosterNames(m_db), QStringList({"Bob"}));
        // Deleting the employee also removes Ann's shifts from every day table, leaving Bob's one
        // row in each.
        for (int day = 0; day < store::kDays; ++day) {
            Recordset rs;
            rs.Open({QStringLiteral("select fldempid from %1").arg(store::dayTableName(day)), {}}, m_db);
            QCOMPARE(rs.RecordCount(), qint64(1));
            QCOMPARE(rs.Fields(0).toInt(), m_bob);
        }
    }

    void reportStatements()
    {
        Recordset rs;
        rs.Open(store::sql::S9(Monday), m_db);
        // On a day with no shifts, S9 still returns a row, with a null field.
        QVERIFY(rs.Fields(0).isNull());
        rs.Close();

        // The position and the id are bound as parameters.
        m_db.Execute({QStringLiteral("update tblEmployee set fldposition=? where fldid=?"), {"Cashier", m_bob}});
        store::addSchedule(m_db, Monday, m_bob, "07:30", "11:00");
        store::addSchedule(m_db, Monday, m_ann, "10:00", "16:00");
        store::addSchedule(m_db, Monday, m_bob, "12:00", "15:00");
        // An employee left out of the roster no longer shapes the day.
        store::addSchedule(m_db, Monday, 999, "05:00", "23:00");
        rs.Open(store::sql::S9(Monday), m_db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(7, 30));
        rs.Close();
        rs.Open(store::sql::S10(Monday), m_db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(16, 0));
        // No Monday shift crosses midnight, so the flag stays 0.
        QCOMPARE(rs.Fields(1).toInt(), 0);
        rs.Close();
        // A shift past midnight (12:00 AM included) makes the day run to its end.
        store::addSchedule(m_db, Tuesday, m_ann, "16:00", "12:00:00 AM");
        rs.Open(store::sql::S10(Tuesday), m_db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(0, 0));
        QCOMPARE(rs.Fields(1).toInt(), 1);
        rs.Close();

        // S12 selects this employee's shifts on the day. Bob has two, and the first record read is
        // the earlier one, 07:30–11:00.
        rs.Open(store::sql::S12(Monday, m_bob), m_db);
        QCOMPARE(rs.RecordCount(), qint64(2));
        QCOMPARE(rs.Fields(QStringLiteral("fldPosition")).toString(), QStringLiteral("Cashier"));
        QCOMPARE(rs.Fields(QStringLiteral("fldtimein")).toTime(), QTime(7, 30));
        QCOMPARE(rs.Fields(QStringLiteral("fldtimeout")).toTime(), QTime(11, 0));
    }
};

QTEST_GUILESS_MAIN(TestShiftDatabase)
#include "tst_shiftdatabase.moc"
