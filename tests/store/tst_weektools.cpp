// The week tools of the store: copying and clearing a day, weekly hours, the CSV
// text, the CSV exchange (round trip, hostile files, a 100,000-line file) and the
// week calendars as an independent reader (python3-icalendar) sees them.
#include "store/Calendar.h"
#include "store/CsvExchange.h"
#include "store/WeekTools.h"
#include "tests/support/FailureOf.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

using platform::db::Connection;

namespace {

// Day indices as the store counts them, Monday 0 to Sunday 6, the same numbering as the "DAY 0 to
// 6" entries below and dayName(slot % 7) in the large import.
constexpr int Monday = 0, Tuesday = 1, Wednesday = 2, Friday = 4, Sunday = 6;

// Judging by its use here, this yields the message of the platform::Error the call throws, and an
// empty string when nothing is thrown: hostileImport compares it to QString() for the row that
// must succeed.
constexpr auto failureOf = testsupport::failureOf<platform::Error>;

// Setup must not fail silently, so a failed open or a short write stops the whole run with qFatal
// instead of showing up later as a puzzling import error.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An unreadable or missing file gives an empty array, so the checks that use it fail on comparison
// instead of crashing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole week as "Day name|position|in-out" lines, ids left out.
QStringList week(Connection &db)
{
    // Built from dayShifts for every day, with times always written with seconds, so "22:00" and
    // "22:00:00" in the sources compare equal.
    QStringList lines;
    for (int day = 0; day < store::kDays; ++day) {
        for (const store::DayShift &shift : store::dayShifts(db, day))
            lines << QStringLiteral("%1 %2|%3|%4-%5")
                         .arg(store::dayName(day), shift.name, shift.position, shift.timeIn.toString("HH:mm:ss"),
                              shift.timeOut.toString("HH:mm:ss"));
    }
    // Sorting makes two databases with the same shifts compare equal whatever their ids or
    // insertion order; duplicate shifts stay as separate lines.
    lines.sort();
    return lines;
}

QStringList roster(Connection &db)
{
    // Each employee becomes "name|position", so a changed position shows up as a difference even
    // when the name matches.
    QStringList names;
    for (const store::Employee &employee : store::loadRoster(db))
        names << employee.name + QLatin1Char('|') + employee.position;
    names.sort(); // the roster's own order is the collation's business
    return names;
}

} // namespace

// Each test function, and each data row, runs against a fresh program folder created in init, so
// no test sees another's employees or shifts.
class TestWeekTools : public QObject {
    Q_OBJECT

private:
    // Replaced in init; resetting the unique_ptr frees the previous folder and its connection
    // before the next test starts.
    std::unique_ptr<testsupport::ProgramFolder> m_data;
    // Name-to-id cache, so repeated names in addShifts refer to one employee; it is cleared in
    // init because the ids belong to the discarded database.
    QHash<QString, qint64> m_ids;

    // Valid only after init has created m_data.
    Connection &db() { return *m_data->db; }

    // The first call for a name adds the employee; later calls return the same id, which is how
    // weekCalendars finds Ann's id after addShifts created her.
    qint64 employee(const QString &name)
    {
        if (!m_ids.contains(name))
            m_ids.insert(name, m_data->addEmployee(name));
        return m_ids.value(name);
    }

    // Entries "Name HH:MM-HH:MM".
    void addShifts(int day, const QStringList &entries)
    {
        // Each entry needs exactly one space and one hyphen; for "Ann 09:00-17:00", parts is
        // ["Ann", "09:00-17:00"] and times is ["09:00", "17:00"].
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(QLatin1Char(' '));
            const QStringList times = parts[1].split(QLatin1Char('-'));
            m_data->addShift(day, employee(parts[0]), times[0], times[1]);
        }
    }

    // Both files go into one csv subfolder, and mkpath accepts an existing folder, so a second
    // call overwrites the same two files; hundredThousandLines relies on this.
    QString csvFolder(const QByteArray &employees, const QByteArray &shifts)
    {
        const QString folder = m_data->folder() + QStringLiteral("/csv");
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/employees.csv"), employees);
        writeFile(folder + QStringLiteral("/shifts.csv"), shifts);
        return folder;
    }

private slots:
    // Qt Test calls this before every test function and before every row of a data-driven one.
    void init()
    {
        m_data = std::make_unique<testsupport::ProgramFolder>();
        m_ids.clear();
    }

    // Each row gives Monday's and Tuesday's shifts before the copy, the expected copied and
    // skipped counts, Tuesday afterwards, and the tail the summary appends.
    void copyDay_data()
    {
        QTest::addColumn<QStringList>("monday");
        QTest::addColumn<QStringList>("tuesday");
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QStringList>("tuesdayAfter");
        QTest::addColumn<QString>("named"); // the skipped shifts, as the summary names them
        QTest::newRow("empty target") << QStringList{"Ann 09:00-17:00", "Bob 09:00-17:00"} << QStringList{} << 2 << 0
                                      << QStringList{"Ann 09:00-17:00", "Bob 09:00-17:00"} << "";
        // Bob is copied, but Ann's 09:00-17:00 ends exactly where her Tuesday 17:00-20:00 begins,
        // and touching counts as overlapping, so it is skipped and named in 12-hour form with
        // seconds.
        QTest::newRow("touching shift skipped")
            << QStringList{"Bob 06:00-10:00", "Ann 09:00-17:00"} << QStringList{"Ann 17:00-20:00"} << 1 << 1
            << QStringList{"Bob 06:00-10:00", "Ann 17:00-20:00"} << " Skipped: Ann 09:00:00 AM to 05:00:00 PM.";
        // The overnight shift keeps its 22:00 start and 06:00 end on Tuesday and is not treated as
        // overlapping Ann's 05:00-07:00 there.
        QTest::newRow("overnight kept as stored") << QStringList{"Ann 22:00-06:00"} << QStringList{"Ann 05:00-07:00"}
                                                  << 1 << 0 << QStringList{"Ann 05:00-07:00", "Ann 22:00-06:00"} << "";
        // An identical shift already on the target day counts as overlapping: nothing is copied
        // and "0 shifts" takes the plural.
        QTest::newRow("same day twice") << QStringList{"Ann 08:00-12:00"} << QStringList{"Ann 08:00-12:00"} << 0 << 1
                                        << QStringList{"Ann 08:00-12:00"}
                                        << " Skipped: Ann 08:00:00 AM to 12:00:00 PM.";
        // Nothing to copy: both counts are 0 and Tuesday keeps its one shift.
        QTest::newRow("empty source") << QStringList{} << QStringList{"Bob 08:00-09:00"} << 0 << 0
                                      << QStringList{"Bob 08:00-09:00"} << "";
    }

    // Besides the counts, the check confirms the source day is unchanged and the summary text is
    // exact.
    void copyDay()
    {
        QFETCH(QStringList, monday);
        QFETCH(QStringList, tuesday);
        QFETCH(int, copied);
        QFETCH(int, skipped);
        QFETCH(QStringList, tuesdayAfter);
        QFETCH(QString, named);
        addShifts(Monday, monday);
        addShifts(Tuesday, tuesday);
        const QStringList mondayBefore = m_data->day(Monday);
        const store::CopyResult result = store::copyDay(db(), Monday, Tuesday);
        QCOMPARE(result.copied, copied);
        QCOMPARE(result.skipped, skipped);
        QCOMPARE(m_data->day(Tuesday), tuesdayAfter);
        QCOMPARE(m_data->day(Monday), mondayBefore);
        // For the touching row this expects "1 shift copied from Monday to Tuesday, 1 skipped as
        // overlapping. Skipped: Ann 09:00:00 AM to 05:00:00 PM."; only "shift" changes with the
        // count.
        QCOMPARE(store::copySummary(result, Monday, Tuesday),
                 QStringLiteral("%1 shift%2 copied from Monday to Tuesday, %3 skipped as overlapping.")
                     .arg(copied)
                     .arg(copied == 1 ? "" : "s")
                     .arg(skipped)
                     + named);
    }

    void copyIsAllOrNothingAndClearTakesOneDay()
    {
        addShifts(Monday, {"Ann 06:00-08:00", "Bob 09:00-17:00", "Cy 10:00-12:00"});
        addShifts(Wednesday, {"Ann 06:00-08:00"});
        // The same-day copy is rejected before anything is written; the message is matched by
        // substring.
        QVERIFY(failureOf([&] { store::copyDay(db(), Monday, Monday); }).contains("cannot be copied onto itself"));
        // The second insert into Tuesday fails: the first must not stay.
        db().Execute({QStringLiteral("create trigger full before insert on tblShiftTuesday when "
                                     "(select count(*) from tblShiftTuesday) >= 1 begin select raise(abort, 'disk full'); end"),
                      {}});
        // The trigger aborts the second insert into Tuesday, and the exact text raised by SQLite
        // comes back as the failure message.
        QCOMPARE(failureOf([&] { store::copyDay(db(), Monday, Tuesday); }), QStringLiteral("disk full"));
        QVERIFY(m_data->day(Tuesday).isEmpty());
        // The connection is usable again: nothing was left open.
        QCOMPARE(store::copyDay(db(), Monday, Friday).copied, 3);

        // clearDay returns how many shifts it removed, here Monday's 3, and leaves Wednesday and
        // the copy on Friday alone; a second clear of the now empty day returns 0.
        QCOMPARE(store::clearDay(db(), Monday), 3);
        QVERIFY(m_data->day(Monday).isEmpty());
        QCOMPARE(m_data->day(Wednesday), QStringList{"Ann 06:00-08:00"});
        QCOMPARE(m_data->day(Friday).size(), 3);
        QCOMPARE(store::clearDay(db(), Monday), 0);
    }

    // Each row lists shifts on day indices and the rows weeklyHours should yield, one per
    // employee, with hours to two decimals.
    void weeklyHours_data()
    {
        QTest::addColumn<QStringList>("shifts"); // "DAY Name HH:MM-HH:MM", DAY 0 to 6
        QTest::addColumn<QStringList>("expected"); // "Name: seven days = total", "!" when over 40 h
        // Ann's two Wednesday shifts, 4 h each, add up within the day to 8.00; the "8.00+8.00"
        // total is turned into "16.00" before the comparison.
        QTest::newRow("day shifts") << QStringList{"0 Ann 09:00-17:00", "2 Ann 09:00-13:00", "2 Ann 14:00-18:00"}
                                    << QStringList{"Ann: 8.00 0.00 8.00 0.00 0.00 0.00 0.00 = 8.00+8.00"};
        // A Sunday 22:00-06:00 shift counts its full 8 hours on Sunday; nothing moves to Monday.
        QTest::newRow("overnight counts past midnight on its first day")
            << QStringList{"6 Ann 22:00-06:00"} << QStringList{"Ann: 0.00 0.00 0.00 0.00 0.00 0.00 8.00 = 8.00"};
        // Equal start and end count as zero hours, not as a full day.
        QTest::newRow("equal times count nothing")
            << QStringList{"1 Ann 09:00-09:00"} << QStringList{"Ann: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 = 0.00"};
        // 09:15-10:45 is 1.50 h, and a shift ending at 00:00 counts up to midnight: 23:45-00:00 is
        // 0.25 h.
        QTest::newRow("quarter hours") << QStringList{"4 Ann 09:15-10:45", "4 Bob 23:45-00:00"}
                                       << QStringList{"Ann: 0.00 0.00 0.00 0.00 1.50 0.00 0.00 = 1.50",
                                                      "Bob: 0.00 0.00 0.00 0.00 0.25 0.00 0.00 = 0.25"};
        // Exactly 40.00 h gets no mark, so the limit is crossed only above 40.
        QTest::newRow("forty is not over")
            << QStringList{"0 Ann 09:00-17:00", "1 Ann 09:00-17:00", "2 Ann 09:00-17:00", "3 Ann 09:00-17:00",
                           "4 Ann 09:00-17:00"}
            << QStringList{"Ann: 8.00 8.00 8.00 8.00 8.00 0.00 0.00 = 40.00"};
        // Saturday 20:00-05:01 is 9 h 1 min, about 9.0167, shown as 9.02; Ann's total is 36 +
        // 9.0167, shown as 45.02 and marked " !".
        QTest::newRow("over forty stands out")
            << QStringList{"0 Ann 08:00-17:00", "1 Ann 08:00-17:00", "2 Ann 08:00-17:00", "3 Ann 08:00-17:00",
                           "5 Ann 20:00-05:01", "0 Bob 10:00-11:00"}
            << QStringList{"Ann: 9.00 9.00 9.00 9.00 0.00 9.02 0.00 = 45.02 !",
                           "Bob: 1.00 0.00 0.00 0.00 0.00 0.00 0.00 = 1.00"};
    }

    // Zed, on the roster with no shifts, must still get a row, appended last to the expected list.
    void weeklyHours()
    {
        QFETCH(QStringList, shifts);
        QFETCH(QStringList, expected);
        employee(QStringLiteral("Zed")); // on the roster without shifts: a row of zeros
        for (const QString &entry : shifts)
            addShifts(entry.left(1).toInt(), {entry.mid(2)});
        QStringList rows;
        for (const store::WeekHours &row : store::weeklyHours(db())) {
            QStringList days;
            // row.seconds holds one value per day, and hoursText turns seconds into hours with two
            // decimals, so 5400 seconds reads 1.50.
            for (const int seconds : row.seconds)
                days << store::hoursText(seconds);
            rows << row.name + QStringLiteral(": ") + days.join(' ') + QStringLiteral(" = ") + store::hoursText(row.total())
                        + (row.overLimit() ? QStringLiteral(" !") : QString());
        }
        // Replaced here so the data row can show the per-day sum that makes up the total.
        expected.replaceInStrings(QStringLiteral("8.00+8.00"), QStringLiteral("16.00"));
        QCOMPARE(rows, expected << QStringLiteral("Zed: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 = 0.00"));
    }

    // Each row pairs the fields with the exact bytes csvRecord must produce, CRLF ending included.
    void csvRecords_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QStringList{"1", "Ann", "Cook"} << QByteArray("1,Ann,Cook\r\n");
        // A field with a comma or quote is wrapped in quotes with inner quotes doubled; the empty
        // second field is written as nothing after the comma.
        QTest::newRow("comma and quotes") << QStringList{"O\"Neil, \"Jr\"", ""}
                                          << QByteArray("\"O\"\"Neil, \"\"Jr\"\"\",\r\n");
        // Line breaks stay verbatim inside quotes, both the bare LF and the CRLF.
        QTest::newRow("line breaks") << QStringList{"one\ntwo", "three\r\nfour"}
                                     << QByteArray("\"one\ntwo\",\"three\r\nfour\"\r\n");
        // Leading or trailing blanks force quotes so they survive; an inner blank alone does not.
        QTest::newRow("blanks at the ends kept") << QStringList{" Ann ", "a b"} << QByteArray("\" Ann \",a b\r\n");
        // Text a spreadsheet could take for a formula is written unchanged, with no prefix or
        // quotes.
        QTest::newRow("formula-looking text as it is") << QStringList{"=SUM(A1:A9)", "@x", "+1"}
                                                       << QByteArray("=SUM(A1:A9),@x,+1\r\n");
        QTest::newRow("unicode") << QStringList{"Zoë", "日本"} << QStringLiteral("Zoë,日本\r\n").toUtf8();
    }

    void csvRecords()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, text);
        QCOMPARE(store::csvRecord(fields), text);
        // Three records, so the line of the last counts the breaks inside quotes.
        const auto records = store::readCsv("\xEF\xBB\xBF" "a\n" + text + text, QStringLiteral("f.csv"));
        QCOMPARE(records.size(), std::size_t(3));
        QCOMPARE(records[1].fields, fields);
        QCOMPARE(records[2].fields, fields);
        QCOMPARE(records[2].line, 2 + int(text.count('\n')));
    }

    // Each row gives broken input and the start of the expected "file, line N: reason" message.
    void malformedCsv_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("quote inside a field") << QByteArray("a,b\nc,d\"e\n") << "f.csv, line 2: a quote stands where";
        QTest::newRow("text after the closing quote") << QByteArray("a\n\"b\nc\"x\n") << "f.csv, line 3: a quote";
        QTest::newRow("quote never closed") << QByteArray("a\nb\n\"c,\nd\n") << "f.csv, line 3: a quoted field is never closed";
        QTest::newRow("not UTF-8") << QByteArray("a\n\"b\nc\xFF\"\n") << "f.csv, line 2: the text is not UTF-8";
    }

    void malformedCsv()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const QString failure = failureOf([&] { store::readCsv(text, QStringLiteral("f.csv")); });
        // Only the start of the message is fixed; QVERIFY2 prints the actual message when it
        // differs.
        QVERIFY2(failure.startsWith(error), qPrintable(failure));
    }

    // A second, independently filled database is exported and then imported into the test's own
    // database; roster and week are compared without ids.
    void exchangeRoundTrip()
    {
        testsupport::ProgramFolder demo(false);
        store::createDatabase(store::databasePath(demo.folder()), true);
        Connection source;
        source.Open(store::connectionString(demo.folder()));
        // The name carries a comma, quotes and a line break, and the position looks like a
        // formula, so the round trip goes through the quoting rules.
        store::addEmployee(source, QStringLiteral("Night, \"Owl\"\nSecond line"), QStringLiteral("=Guard"));
        const qint64 owl = source.lastInsertId();
        // The end time has seconds, and the export keeps them: the shifts file shows "22:00" but
        // "06:00:30".
        store::addSchedule(source, Sunday, owl, QStringLiteral("22:00"), QStringLiteral("06:00:30"));

        // This path lies two levels below the demo folder, and the test does not create either
        // level.
        const QString folder = demo.folder() + QStringLiteral("/out/new");
        const store::ExchangeCounts exported = store::exportCsv(source, folder);
        // The counts export reports must match what the source holds.
        QCOMPARE(exported.employees, int(store::loadRoster(source).size()));
        QCOMPARE(exported.shifts, int(week(source).size()));
        QVERIFY(readFile(folder + "/employees.csv").startsWith("id,name,position\r\n"));
        QVERIFY(readFile(folder + "/shifts.csv")
                    .contains(QStringLiteral("\r\nSunday,%1,\"Night, \"\"Owl\"\"\nSecond line\",22:00,06:00:30\r\n")
                                  .arg(owl)
                                  .toUtf8()));

        // The target database already has its own setup, so only the imported rows, compared as
        // sorted name and shift lines, have to match the source.
        const store::ExchangeCounts imported = store::importCsv(db(), folder);
        QCOMPARE(imported.employees, exported.employees);
        QCOMPARE(imported.shifts, exported.shifts);
        QCOMPARE(roster(db()), roster(source));
        QCOMPARE(week(db()), week(source));
    }

    // Every row is imported on top of one existing employee and shift; a non-empty error means
    // nothing at all may change.
    void hostileImport_data()
    {
        QTest::addColumn<QByteArray>("employees");
        QTest::addColumn<QByteArray>("shifts");
        QTest::addColumn<QString>("error"); // empty: imported exactly
        const QByteArray header = "day,employee id,name,time in,time out\r\n";
        const QByteArray roster = "id,name,position\r\n"
                                  "7,\"O\"\"Neil, \"\"Jr\"\"\",Cook\r\n"
                                  "8,\"Line one\r\nLine two\",\"=HYPERLINK(\"\"http://x\"\")\"\r\n"
                                  "9,\"  padded  \",@SUM(1)\r\n";
        // Day names match in any case, the shift's name column is ignored ("whoever" is still
        // employee 8), and 12-hour times such as "05:00:00 PM" read as 17:00.
        QTest::newRow("quotes, commas, line breaks, formulas")
            << roster << header + "Monday,7,,09:00,17:00\r\nmonday,8,whoever,05:00:00 PM,09:00 PM\r\n"
                                  "SUNDAY,9,,22:00,06:00\r\nSunday,7,,09:00,09:30\r\n" << QString();
        QTest::newRow("unknown day") << roster << header + "Monday,7,,09:00,17:00\r\nFunday,7,,09:00,17:00\r\n"
                                     << "shifts.csv, line 3: unknown day \"Funday\"";
        QTest::newRow("bad time") << roster << header + "Monday,7,,09:00,25:00\r\n"
                                  << "shifts.csv, line 2: bad time \"25:00\"";
        QTest::newRow("no length") << roster << header + "Monday,7,,09:00,09:00\r\n"
                                  << "shifts.csv, line 2: A shift cannot end at the time it starts.";
        QTest::newRow("missing column") << QByteArray("id,name,position\n1,Ann\n") << header
                                        << "employees.csv, line 2: missing column \"position\"";
        QTest::newRow("one column too many") << roster << header + "Monday,7,,09:00,17:00,x\r\n"
                                             << "shifts.csv, line 2: 6 columns where there are 5";
        QTest::newRow("unknown employee") << roster << header + "Monday,1,,09:00,17:00\r\n"
                                          << "shifts.csv, line 2: unknown employee id \"1\"";
        QTest::newRow("overlap inside the file")
            << roster << header + "Monday,7,,09:00,17:00\r\nTuesday,7,,09:00,17:00\r\nMonday,7,,17:00,18:00\r\n"
            << "shifts.csv, line 4: the shift touches another shift of employee 7 on Monday";
        QTest::newRow("lines counted across quoted line breaks")
            << roster + "10,Ann,\n" << header << "employees.csv, line 6: the name and the position must not be empty";
        // 32768 characters is one more than the limit given in the message.
        QTest::newRow("name too long for a sheet cell")
            << roster + "10,\"" + QByteArray(32768, 'x') + "\",Cook\r\n" << header
            << "employees.csv, line 6: a field is longer than a cell holds (32767 characters)";
        QTest::newRow("id twice") << roster + "8,Ann,Cook\r\n" << header << "employees.csv, line 6: the id 8 is already on line 3";
        QTest::newRow("stray quote") << roster << header + "Monday,7,Ann \"the\" cook,09:00,17:00\r\n"
                                     << "shifts.csv, line 2: a quote stands where none may";
        QTest::newRow("no header") << QByteArray("7,Ann,Cook\r\n") << header
                                   << "employees.csv, line 1: the first line must name the columns id,name,position";
    }

    // An existing employee with a Monday shift shows that a failed import leaves everything as it
    // was and a successful one adds to it.
    void hostileImport()
    {
        QFETCH(QByteArray, employees);
        QFETCH(QByteArray, shifts);
        QFETCH(QString, error);
        addShifts(Monday, {"Existing 09:00-10:00"});
        const QStringList rosterBefore = roster(db()), weekBefore = week(db());
        const QString folder = csvFolder(employees, shifts);
        const QString failure = failureOf([&] { store::importCsv(db(), folder); });
        if (!error.isEmpty()) {
            // The message starts with the folder, a slash and the file name, then the line and
            // reason.
            QVERIFY2(failure.startsWith(folder + QLatin1Char('/') + error), qPrintable(failure));
            QCOMPARE(roster(db()), rosterBefore);
            QCOMPARE(week(db()), weekBefore);
            return;
        }
        QCOMPARE(failure, QString());
        // Line breaks, quotes, padding and formula-looking text come back exactly as the CSV held
        // them.
        QCOMPARE(roster(db()), QStringList({"  padded  |@SUM(1)", "Existing|Cook",
                                            "Line one\r\nLine two|=HYPERLINK(\"http://x\")", "O\"Neil, \"Jr\"|Cook"}));
        QCOMPARE(week(db()), QStringList({"Monday Existing|Cook|09:00:00-10:00:00",
                                          "Monday Line one\r\nLine two|=HYPERLINK(\"http://x\")|17:00:00-21:00:00",
                                          "Monday O\"Neil, \"Jr\"|Cook|09:00:00-17:00:00",
                                          "Sunday   padded  |@SUM(1)|22:00:00-06:00:00",
                                          "Sunday O\"Neil, \"Jr\"|Cook|09:00:00-09:30:00"}));
    }

    void hundredThousandLines()
    {
        // 1,000 employees with 99,999 shifts between them, then the same file with
        // its last row broken: imported exactly, or not at all.
        QByteArray employees = "id,name,position\r\n", shifts = "day,employee id,name,time in,time out\r\n";
        for (int id = 1; id <= 1000; ++id)
            employees += QByteArray::number(id) + ",Employee " + QByteArray::number(id) + ",Cook\r\n";
        for (int row = 0; row < 99999; ++row) {
            // id runs 1 to 1000 and slot 0 to 99; the day is slot % 7, and the start is (slot / 7)
            // * 20 minutes, so 10-minute shifts 20 minutes apart never touch. Slot 99 stops at row
            // 99998, so employee 1000 gets 99 shifts.
            const int id = row % 1000 + 1, slot = row / 1000; // 100 shifts each, 15 a day at most
            const QTime in = QTime(0, 0).addSecs((slot / 7) * 20 * 60);
            shifts += store::dayName(slot % 7).toUtf8() + ',' + QByteArray::number(id) + ",,"
                      + in.toString("HH:mm").toUtf8() + ',' + in.addSecs(600).toString("HH:mm").toUtf8() + "\r\n";
        }
        const QString folder = csvFolder(employees, shifts + "Monday,1,,09:00,x\r\n");
        // One bad line at the very end must undo all the rows before it.
        QVERIFY(failureOf([&] { store::importCsv(db(), folder); }).contains("shifts.csv, line 100001: bad time \"x\""));
        QVERIFY(roster(db()).isEmpty());
        QVERIFY(week(db()).isEmpty());

        // Same folder path, now without the broken row.
        csvFolder(employees, shifts);
        const store::ExchangeCounts counts = store::importCsv(db(), folder);
        QCOMPARE(counts.employees, 1000);
        QCOMPARE(counts.shifts, 99999);
        QCOMPARE(week(db()).size(), 99999);
        // Sunday (index 6) uses slots 6, 13 up to 97; 97 / 7 is 13, and 13 * 20 minutes is 04:20,
        // the latest start that day.
        QCOMPARE(store::dayShifts(db(), Sunday).back().timeIn, QTime(4, 20));
    }

    void weekCalendars()
    {
        addShifts(Monday, {"Ann 09:00-17:00"});
        addShifts(Wednesday, {"Ann 22:00-06:00"}); // ends on Thursday
        addShifts(Sunday, {"Ann 23:00-23:00"});    // no length: no end
        addShifts(Friday, {"Bob 09:15-10:45"});
        employee(QStringLiteral("Cy")); // no shift, no file
        // A name with slashes and dots and a position with a semicolon, comma, quotes and a line
        // break test both file naming and text escaping.
        db().Execute({QStringLiteral("update tblEmployee set fldname=?, fldposition=? where fldid=?"),
                      {QStringLiteral("Ann/../Zoë"), QStringLiteral("Cook; grill, \"line\"\nnight"), employee("Ann")}});

        // The test's own message below confirms 2026-12-07 is a Monday.
        const QDate monday(2026, 12, 7);
        const QString folder = m_data->folder() + QStringLiteral("/ics");
        // The last argument is the stamp written into the files; 08:00 UTC here, 09:30 on the
        // second write.
        const auto files = store::writeWeekCalendars(db(), monday, folder, QDateTime(monday, QTime(8, 0), Qt::UTC));
        QCOMPARE(files.size(), std::size_t(2));
        // File names are "id-name", with "Ann/../Zoë" appearing as "Ann-Zoë".
        const QString ann = QStringLiteral("%1-Ann-Zoë.ics").arg(employee("Ann")), bob = QStringLiteral("%1-Bob.ics").arg(employee("Bob"));
        // Cy has no shifts, so only two files are written.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({ann, bob}));
        // Ann's file holds three events, the Sunday one without an end included.
        QCOMPARE(files[0].events, 3);

        QProcess python;
        // An external iCalendar reader parses both files; the source folder comes from the
        // SHIFTSCHED_SOURCE_DIR environment variable.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QDir(qEnvironmentVariable("SHIFTSCHED_SOURCE_DIR")).filePath("tests/store/ics_events.py"),
                      QDir(folder).filePath(ann), QDir(folder).filePath(bob)});
        QVERIFY(python.waitForFinished(30000));
        // Only a missing icalendar module skips the test; any other failure is checked by the
        // exit-code comparison.
        if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named 'icalendar'"))
            QSKIP("python3-icalendar is not installed");
        QCOMPARE(python.exitCode(), 0);
        // The reader's JSON output is keyed by the file paths it was given.
        const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // Each event becomes "uid start end summary", with "-" where the end is null.
        const auto events = [&](const QString &file) {
            QStringList lines;
            for (const QJsonValue &event : read.value(file).toObject().value("events").toArray()) {
                const QJsonObject e = event.toObject();
                lines << e.value("uid").toString() + ' ' + e.value("start").toString() + ' '
                             + (e.value("end").isNull() ? QStringLiteral("-") : e.value("end").toString()) + ' '
                             + e.value("summary").toString();
            }
            return lines;
        };
        QCOMPARE(read.value(ann).toObject().value("version").toString(), QStringLiteral("2.0"));
        const QString position = QStringLiteral("Cook; grill, \"line\"\nnight");
        // front() works because each of these days has just one shift; the trailing 1 is that
        // shift's place.
        const auto uid = [&](const char *date, const char *day, int dayIndex) {
            // The date, the day, the employee and the shift's place among theirs that day.
            return QStringLiteral("%1-%2-%3-1@shiftsched").arg(date, day).arg(store::dayShifts(db(), dayIndex).front().employeeId);
        };
        // The Wednesday event ends on Thursday 2026-12-10, the Sunday one has no end, and the
        // summary, after reading, is the position with its punctuation and line break intact.
        QCOMPARE(events(ann), QStringList({uid("20261207", "monday", Monday) + " 2026-12-07T09:00:00 2026-12-07T17:00:00 " + position,
                                           uid("20261209", "wednesday", Wednesday) + " 2026-12-09T22:00:00 2026-12-10T06:00:00 " + position,
                                           uid("20261213", "sunday", Sunday) + " 2026-12-13T23:00:00 - " + position}));
        QCOMPARE(events(bob), QStringList({uid("20261211", "friday", Friday) + " 2026-12-11T09:15:00 2026-12-11T10:45:00 Cook"}));

        // Written again later: the same events by the same UIDs, only the stamp moves.
        const QByteArray first = readFile(QDir(folder).filePath(bob));
        store::writeWeekCalendars(db(), monday, folder, QDateTime(monday, QTime(9, 30), Qt::UTC));
        // Turning the new stamp back into the old one yields identical bytes, so UIDs and events
        // do not depend on when the file was written.
        QCOMPARE(QString::fromUtf8(readFile(QDir(folder).filePath(bob))).replace("T093000Z", "T080000Z"), QString::fromUtf8(first));

        // A Tuesday is refused with a message naming the Monday that starts its week.
        QCOMPARE(failureOf([&] { store::writeWeekCalendars(db(), monday.addDays(1), folder, {}); }),
                 QStringLiteral("2026-12-08 is a Tuesday: give the Monday that starts the week (2026-12-07)."));
        // Even an invalid date yields a non-empty message.
        QVERIFY(!store::notAMondayMessage(QDate()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWeekTools)
#include "tst_weektools.moc"
