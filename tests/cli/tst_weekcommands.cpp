// The week commands as the built program runs them: save, replace, open as next
// week, an open refused while the working week has unsaved changes, a week
// whose employee was deleted since, and what another program may do to the
// saved weeks' tables.
#include "platform/db/Database.h"
#include "store/ShiftDatabase.h"
#include "tests/support/ProgramRun.h"

#include <QFileInfo>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Every test function gets a folder of its own from init(). It runs the program named by
// SHIFTSCHED_EXE as a separate process against that folder's "data" database and judges each run
// only by exit code and printed text. weekCommands plays one data row's steps in order, so each
// step sees what the steps before it left in the database and in the settings.
class TestWeekCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Copied from the system environment in init() and handed to every process run, so the
    // settings one step writes are the settings the next step reads.
    QProcessEnvironment m_environment;

    // "sql:STATEMENT" runs it on the database as another program would; "tty:" and
    // "limit:" run a command on a terminal and within little memory;
    // "mode:PATH" gives the permissions of a file under the test's folder, in octal.
    testsupport::ProgramRun run(const QString &command)
    {
        // An sql: step opens a connection that ends with this step, so the next command meets the
        // change as if another program had made it. It returns exit code 0 with empty output,
        // which weekCommands takes as done.
        if (command.startsWith(QLatin1String("sql:"))) {
            platform::db::Connection db;
            // Open, not Create: the database must already be there, made by the init command that
            // init() runs.
            db.Open(store::connectionString(m_dir->filePath(QStringLiteral("data"))));
            db.Execute({command.mid(4), {}});
            return {0, {}, {}};
        }
        // Only the file's permissions are reported, as the three-digit octal mode that ls or chmod
        // show, so the test can compare them as text.
        if (command.startsWith(QLatin1String("mode:"))) {
            const QFileInfo file(m_dir->filePath(command.mid(5)));
            const int flags = int(file.permissions()); // owner, user, group, other: four bits each
            // The user bits (bits 8 to 10) are skipped. For example, read and write for the owner
            // only gives flags 0x6000; (0x6000 >> 12) & 7 = 6, 6 * 64 = 384, and 384 in base 8 is
            // "600".
            return {0, QString::number(((flags >> 12) & 7) * 64 + ((flags >> 4) & 7) * 8 + (flags & 7), 8), {}};
        }
        // The two prefixes exclude each other; the prefix, 4 or 6 characters long, is cut off
        // before the command is split.
        const bool tty = command.startsWith(QLatin1String("tty:")), limited = command.startsWith(QLatin1String("limit:"));
        // Split on blanks with empty pieces dropped, so several blanks in a row count as one.
        QStringList args = command.mid(tty ? 4 : limited ? 6 : 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Every underscore becomes a blank after the split, so "Week_50" arrives as the one
        // argument "Week 50"; no argument can carry a real underscore.
        args.replaceInStrings(QStringLiteral("_"), QStringLiteral(" "));
        // Appended last to every command, after its own options, so all steps of a test share the
        // one database made in init().
        args << QStringLiteral("--folder") << m_dir->filePath(QStringLiteral("data"));
        // Run through sh so that ulimit narrows only this shell and the program it becomes. "$0"
        // is the program's path and "$@" its arguments, and exec lets the program's own exit code
        // come back.
        if (limited) // "limit:COMMAND": within 250 MB of address space
            return testsupport::runProgram(QStringLiteral("sh"),
                                           QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -v 250000; exec \"$0\" \"$@\""),
                                                       qEnvironmentVariable("SHIFTSCHED_EXE")}
                                               + args,
                                           m_dir->path(), m_environment);
        // The temporary folder is the working directory, so a relative --out such as saved.png is
        // written where gridDrawsTheSavedWeek reads it.
        if (!tty)
            return testsupport::runProgram(qEnvironmentVariable("SHIFTSCHED_EXE"), args, m_dir->path(), m_environment);
        // "tty:COMMAND": its output goes to a terminal (script's pseudo-terminal).
        QStringList quoted{qEnvironmentVariable("SHIFTSCHED_EXE")};
        quoted << args;
        // Each word is put in single quotes for the shell that script starts. A quote inside a
        // word is written as '\'' (end quote, escaped quote, new quote), so it's becomes
        // 'it'\''s'.
        for (QString &arg : quoted)
            arg = QLatin1Char('\'') + arg.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
        // For script, -q prints no start and end lines, -e returns the command's own exit code, -c
        // gives the command, and /dev/null as the typescript keeps no record of the session.
        return testsupport::runProgram(QStringLiteral("script"),
                                       {QStringLiteral("-qec"), quoted.join(QLatin1Char(' ')), QStringLiteral("/dev/null")},
                                       m_dir->path(), m_environment);
    }

private slots:
    // Runs before each test function and each data row, so every row starts from the same
    // database. Ann (id 1) works Monday 09:00 to 17:00, 8 hours; Bo (id 2) works Tuesday 10:00 to
    // 14:00, 4 hours. That makes 2 shifts and 12.00 hours in all, as week list shows.
    void init()
    {
        // Assigning a new folder destroys the previous one, which removes the last row's database
        // and settings.
        m_dir = std::make_unique<QTemporaryDir>();
        // The window's settings, which week save and week open read and write, stay in the test's folder.
        m_environment = QProcessEnvironment::systemEnvironment();
        // Settings are looked up under XDG_CONFIG_HOME on Linux, so they land in config/ inside
        // the folder, where the mode: steps look for them.
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        QCOMPARE(run(QStringLiteral("init")).code, 0);
        // employee add prints the new employee's id; the shift commands below use ids 1 and 2.
        QCOMPARE(run(QStringLiteral("employee add Ann Cook")).out.trimmed(), QStringLiteral("1"));
        QCOMPARE(run(QStringLiteral("employee add Bo Waiter")).out.trimmed(), QStringLiteral("2"));
        QCOMPARE(run(QStringLiteral("shift add monday 1 09:00 17:00")).code, 0);
        QCOMPARE(run(QStringLiteral("shift add tuesday 2 10:00 14:00")).code, 0);
    }

    // Each step: a command (an underscore stands for a blank inside a word), its
    // exit code, and a text its output must hold ("!text": must not hold).
    void weekCommands_data()
    {
        // Each element is "command|exit code|text"; neither part may hold a '|' of its own, since
        // weekCommands splits on it.
        QTest::addColumn<QStringList>("steps");
        // 2026-12-09 is a Wednesday, and the week is saved under its Monday, 2026-12-07. A date
        // that does not exist exits 2, and saving the same week again exits 1 until --replace is
        // given; the renamed week keeps its two shifts.
        QTest::newRow("save under the Monday, list, show") << QStringList{
            "week save 2026-12-09 --week Week_50 --department Kitchen --interval half-hour|0|2026-12-07",
            "week list|0|2026-12-07\tWeek 50\t2\t12.00",
            "week list --csv|0|date,week,shifts,hours,cost",
            "grid --out saved.png --week-of 2026-12-09|0|saved.png", "grid --out bad.png --week-of 2026-13-01|2|no date",
            "week show 2026-12-07|0|Tuesday\n2\t10:00:00", // times as the locale writes them
            "week save 2026-12-07|1|saved already",
            "week save 2026-12-07 --replace --week Other|0|2026-12-07",
            "week list|0|2026-12-07\tOther\t2",
            "week hours --last 1 --csv|0|1,Ann,8.00,8.00,8.00,0,40"};
        // The week saved first holds both shifts; the one saved after clearing Monday holds only
        // Bo's. Opening the first with --as 2026-12-16, a Wednesday, puts its 2 shifts into the
        // week of 2026-12-14, and deleting a week that is already gone exits 1.
        QTest::newRow("open as next week copies the week forward") << QStringList{
            "week save 2026-12-07|0|", "shift clear monday|0|", "week save 2026-12-14|0|",
            "week open 2026-12-07 --as 2026-12-16|0|opened as the week of 2026-12-14: 2 shifts",
            "shift list monday|0|Ann", "week open 2026-12-14|0|as the week of 2026-12-14: 1 shift",
            "shift list monday|0|!Ann", "week delete 2026-12-14|0|", "week list|0|!2026-12-14",
            "week delete 2026-12-14|1|No week of 2026-12-14"};
        // Opening a week that was never saved exits 1. After the Friday shift is added, a plain
        // open is refused and the shift stays. With --discard the saved week opens and the Friday
        // shift is dropped, after which a plain open is no longer refused.
        QTest::newRow("open refused with unsaved changes") << QStringList{
            "week open 2026-12-07|1|No week of 2026-12-07", "week save 2026-12-07|0|",
            "shift add friday 1 08:00 12:00|0|", "week open 2026-12-07|1|changes that are in no saved week",
            "shift list friday|0|Ann", "week open 2026-12-07 --discard|0|2 shifts", "shift list friday|0|!Ann",
            "week open 2026-12-07|0|2 shifts"};
        // After Bo (id 2) is deleted, opening leaves out his Tuesday shift and names it. The saved
        // week still shows him, counts him in its hours, and still lists 2 shifts and 12.00 hours.
        QTest::newRow("a deleted employee is left out and kept") << QStringList{
            "week save 2026-12-07|0|", "employee delete 2|0|", "week open 2026-12-07 --discard|0|Left out, deleted since: Bo (Waiter), Tuesday",
            "shift list tuesday|0|!Bo", "week show 2026-12-07|0|Bo", "week hours|0|Bo", "week list|0|\t2\t12.00"};
        // Emptying tblWeek leaves week hours with no week, yet --last 1 still finds Ann, and
        // saving the same Monday again succeeds.
        QTest::newRow("tblWeek emptied by another program") << QStringList{
            "week save 2026-12-07|0|", "sql:delete from tblWeek", "week hours|0|No week is saved yet.",
            "week hours --last 1|0|Ann", "week list|0|!2026", "week save 2026-12-07|0|", "week hours|0|2026-12-07"};
        // Bo's name set to NULL is shown as "Employee 2" and does not stop opening, export, the
        // sheet or hours.
        QTest::newRow("a roster name empty or NULL") << QStringList{
            "sql:update tblEmployee set fldname=NULL where fldid=2", "week save 2026-12-07|0|",
            "week show 2026-12-07|0|Employee 2", "week open 2026-12-07|0|2 shifts", "export --csv out|0|",
            "sheet --out week.xls --week-of 2026-12-07|0|week.xls", "hours --week-of 2026-12-07|0|Employee 2"};
        // The inserted Monday row for Ann, 10:00 to 12:00, overlaps her 09:00 to 17:00 shift, so
        // opening exits 1 and the working week gets no 10:00. After the week is deleted, importing
        // the exported CSV is refused with the same message. A Tuesday shift that ends when it
        // starts is refused too.
        QTest::newRow("saved shifts keep the shift rules") << QStringList{
            "week save 2026-12-07|0|",
            "sql:insert into tblWeekShift (fldmonday,fldday,fldempid,fldname,fldposition,fldtimein,fldtimeout) "
            "values ('2026-12-07',0,1,'Ann','Cook','10:00:00','12:00:00')",
            "week open 2026-12-07 --discard|1|Schedule already exists: Ann works Monday",
            "shift list monday|0|!10:00", "export --csv out|0|", "week delete 2026-12-07|0|",
            "import --csv out|1|Schedule already exists", "week list|0|!2026-12-07", "week save 2026-12-07|0|",
            "sql:update tblWeekShift set fldtimeout=fldtimein where fldday=1",
            "week open 2026-12-07 --discard|1|cannot end at the time it starts"};
        // 2026-12-08 is a Tuesday. week list exits 3 and names the table, row and column, while
        // show and delete still reach that row; once it is deleted, the list works again.
        QTest::newRow("a row that names no Monday") << QStringList{
            "week save 2026-12-07|0|", "sql:insert into tblWeek values ('2026-12-08','Odd','','hourly')",
            "week list|3|tblWeek, row fldmonday \"2026-12-08\", column fldmonday", "week show 2026-12-08|0|Monday",
            "week delete 2026-12-08|0|", "week list|0|2026-12-07", "week delete 2026-12-07|0|",
            "week delete 2026-12-07|1|No week of 2026-12-07"};
        QTest::newRow("escapes shown escaped on a terminal") << QStringList{
            "sql:update tblEmployee set fldname=char(65,110,110,27,91,50,74,1564,65279,8288) where fldid=1", // Ann ESC[2J ...
            "week save 2026-12-07 --week W\x1b]0;pwned\x07|0|",
            "tty:week list --csv|0|W\\x1b]0;pwned\\x07", "tty:week list --csv|0|!\x1b",
            "tty:week hours --csv|0|Ann\\x1b[2J\\u{061c}\\u{feff}\\u{2060}", "tty:week hours --csv|0|!\x1b",
            "week hours --csv|0|Ann\x1b[2J"}; // into a file or a pipe, as it is
        // The first insert pairs the 2 employees with 5 numbers, adding 10 for 12 in all. Each of
        // the six inserts after it doubles the table, 12 × 64 = 768 employees, and each employee
        // gets a Monday shift. Under the memory limit the grid must then fail with exit 1 and its
        // own message rather than a QPainter one.
        QTest::newRow("a grid picture larger than the memory") << QStringList{
            "sql:insert into tblEmployee (fldname,fldposition) select printf('E%d-%d',a.fldid,b.fldid),'Cook' from tblEmployee a, "
            "(select 1 as fldid union select 2 union select 3 union select 4 union select 5) b",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%sx',fldname),fldposition from tblEmployee",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%sy',fldname),fldposition from tblEmployee",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%sz',fldname),fldposition from tblEmployee",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%sw',fldname),fldposition from tblEmployee",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%sv',fldname),fldposition from tblEmployee",
            "sql:insert into tblEmployee (fldname,fldposition) select printf('%su',fldname),fldposition from tblEmployee",
            "sql:insert into tblShiftMonday (fldempid,fldtimein,fldtimeout) select fldid,'09:00:00','17:00:00' from tblEmployee",
            "limit:grid --out big.png|1|Out of memory: the grid's picture", "limit:grid --out big.png|1|!QPainter"};
        // After a save and an open have written the settings, their folder must be 700 and the
        // file 600.
        QTest::newRow("settings as private as the data") << QStringList{
            "week save 2026-12-07|0|", "week open 2026-12-07|0|", "mode:config/Quillfen|0|700",
            "mode:config/Quillfen/Quillfen.conf|0|600"};
        // Exit code 2 marks input the program rejects before doing anything; 1 marks a request it
        // could not carry out, such as employee 9, who does not exist. The last step shows that
        // none of these saved a week.
        QTest::newRow("bad input") << QStringList{
            "week save 2026-02-30|2|no date", "week open 2026-12-07 --as tomorrow|2|no date", "week list extra|2|",
            "week hours --last 0|2|1 or more", "week save 2026-12-07 --interval weekly|2|hourly, half-hour",
            "timeoff add 1 2026-12-09 2026-12-08|2|before", "timeoff add 9 2026-12-08 2026-12-09|1|No employee",
            "week list|0|!2026"};
    }

    // A failed QVERIFY2 returns at once, so a failing step reports its command and full output,
    // and the rest of the row does not run.
    void weekCommands()
    {
        QFETCH(QStringList, steps);
        for (const QString &step : steps) {
            QStringList parts = step.split(QLatin1Char('|'));
            if (parts.size() == 1) // an sql: step: done, whatever it prints
                parts << QStringLiteral("0") << QString();
            const testsupport::ProgramRun result = run(parts[0]);
            // Standard output and error are searched as one, so an expected message may come from
            // either.
            const QString output = result.out + result.err;
            QVERIFY2(result.code == parts[1].toInt(), qPrintable(parts[0] + QStringLiteral(": ") + output));
            // A leading '!' turns the check round: the rest of the text must not appear anywhere
            // in the output.
            const bool absent = parts[2].startsWith(QLatin1Char('!'));
            const QString text = absent ? parts[2].mid(1) : parts[2];
            QVERIFY2(output.contains(text) != absent, qPrintable(parts[0] + QStringLiteral(" gave: ") + output));
        }
    }

    // A saved week's grid is the week as it was saved, whatever the working week
    // became since; the working week's grid shows the change.
    void gridDrawsTheSavedWeek()
    {
        // before.png is the working week as saved. After Monday is cleared, saved.png draws the
        // saved week by naming one of its days, a Wednesday, and now.png draws the working week as
        // it now is.
        for (const char *step : {"week save 2026-12-07 --week Week_50 --interval half-hour", "grid --out before.png",
                                 "shift clear monday", "grid --out saved.png --week-of 2026-12-09", "grid --out now.png"})
            QVERIFY2(run(QString::fromLatin1(step)).code == 0, step);
        const QImage before(m_dir->filePath(QStringLiteral("before.png")));
        const QImage saved(m_dir->filePath(QStringLiteral("saved.png")));
        const QImage now(m_dir->filePath(QStringLiteral("now.png")));
        // The size check keeps two empty or unreadable images from passing the comparison below as
        // equal.
        QVERIFY(!before.isNull() && before.width() > 200);
        // Pixel for pixel, the saved week's picture ignores the Monday clear.
        QCOMPARE(saved, before);
        // Ann's Monday shift is gone from the working week, so its picture must differ.
        QVERIFY(now != saved);
    }
};

// A QCoreApplication is enough: the program runs as its own process, and this test only loads its
// PNG files.
QTEST_GUILESS_MAIN(TestWeekCommands)
#include "tst_weekcommands.moc"
