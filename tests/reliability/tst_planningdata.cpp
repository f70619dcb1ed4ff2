// Planning data from any source: rows another program wrote, values at every entry against one set of
// ranges, echoes and listings on a terminal, file sets replaced whole, files and folders kept private. The
// built program runs each case; "W/" stands for the test's folder, the database is W/data with Ann (id 1).
#include "store/ShiftDatabase.h"
#include "tests/support/ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using Commands = QList<QStringList>;

// Runs the built program, whose path comes from SHIFTSCHED_EXE, as a separate process for each
// command, against a fresh folder for each test. m_dir is the "W/" of the data rows and m_data is
// its data folder.
class TestPlanningData : public QObject {
    Q_OBJECT

    QString m_exe;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;

    // Only a "W/" that starts the text or a word: the temporary folder's random name may hold "W/" itself.
    QString expand(QString text) const { return text.replace(QRegularExpression("(^|\\s)W/"), "\\1" + m_dir->path() + '/'); }

    // Each command on the test's database unless it names a folder, one after "terminal" through script(1).
    testsupport::ProgramRun run(const Commands &commands)
    {
        // Keeps only the last command's result; the earlier commands are setup whose outcome is
        // not checked here.
        testsupport::ProgramRun last;
        for (QStringList args : commands) {
            // "terminal" is a marker, not a word for the program: it is dropped, and the command
            // runs under script.
            const bool terminal = args.first() == QLatin1String("terminal");
            QStringList words = args.mid(terminal ? 1 : 0);
            // Commands that already name a folder get no --folder, and neither does init, which
            // takes its folder as a word. All other commands act on W/data.
            if (!args.contains("--folder") && !args.contains("init"))
                words << "--folder" << m_data;
            QString line = m_exe;
            // Each word is expanded for "W/" and put in single quotes, with any quote inside
            // written as '\'' so the shell passes it unchanged. For example, it's becomes
            // 'it'\''s'.
            for (const QString &word : words)
                line += " '" + expand(word).replace('\'', "'\\''") + '\'';
            // script -qec runs the line under a pseudo-terminal, quietly, returns the command's
            // exit code and writes its typescript to /dev/null. For sh -c, /dev/null only fills
            // $0.
            last = testsupport::runProgram(terminal ? QStringLiteral("script") : QStringLiteral("sh"), {terminal ? "-qec" : "-c", line, "/dev/null"});
        }
        return last;
    }

    void sql(const QString &statements) const
    {
        platform::db::Connection db;
        db.Open(store::connectionString(m_data));
        // Statements are split at every semicolon and run one by one without parameters, so a
        // setup statement cannot hold a semicolon inside a quoted value. An empty setup runs
        // nothing.
        for (const QString &statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.Execute({statement, {}});
    }

    QStringList files(const QString &folder) const // name and contents of each
    {
        QStringList list;
        // Includes hidden files, so a temporary file the program left behind would change the
        // list.
        for (const QFileInfo &info : QDir(expand(folder)).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(info.filePath());
            // Each entry is the name plus the MD5 of the contents; "?" marks an unreadable file
            // and still differs from any hash.
            list << info.fileName() + ' ' + (file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex() : "?");
        }
        return list;
    }

    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile file(expand(path));
        // Creates the parent folders and requires every byte to be written.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    // Statements on the database or "FILE.csv:contents" for W/in (beside Ann's employees.csv); the last command's answer.
    static void commandColumns()
    {
        // setup is either SQL or a CSV file, the commands run in order, and code and message
        // belong to the last command.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Commands>("commands");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
    }

    void verifyCommands()
    {
        QFETCH(QString, setup);
        QFETCH(Commands, commands);
        QFETCH(int, code);
        QFETCH(QString, message);
        // A fresh input folder for each row: Ann as employee 1 and a shifts file with only its
        // header. A CSV setup adds or replaces one file there.
        write(QStringLiteral("W/in/employees.csv"), "id,name,position\r\n1,Ann,Cook\r\n");
        write(QStringLiteral("W/in/shifts.csv"), "day,employee id,name,time in,time out\r\n");
        // For "rules.csv:…", indexOf gives 5, so left(9) is "rules.csv" and mid(10) is the
        // contents.
        if (const qsizetype csv = setup.indexOf(".csv:"); csv > 0)
            write("W/in/" + setup.left(csv + 4), setup.mid(csv + 5).toUtf8());
        else
            sql(setup);
        // A snapshot of the data folder, compared again after a refused command.
        const QStringList before = files(m_data);
        const testsupport::ProgramRun result = run(commands);
        const QString text = result.out + result.err;
        QCOMPARE(result.code, code);
        QVERIFY2(text.contains(message), qPrintable(text.left(300)));
        // No echo of 81 z's means every echoed value is cut at 80 characters. A terminal listing
        // must also hold no raw escape character.
        QVERIFY(!text.contains(QString(81, 'z')) && !(commands.last().first() == "terminal" && text.contains(QChar(0x1b))));
        if (code == 3) // one line, nothing written
            QVERIFY(result.err.trimmed().count('\n') == 0 && files(m_data) == before);
        if (commands.size() == 4) // the copy holds what was entered
            QCOMPARE(run({{"need", "list", "--folder", "W/copy"}}).out, run({{"need", "list"}}).out);
    }

private slots:
    void init()
    {
        m_exe = qEnvironmentVariable("SHIFTSCHED_EXE");
        ::umask(022); // a common umask: what the program makes private is its own doing
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = m_dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_data));
        // The new database holds the program's own tables; the insert gives Ann the id 1 that the
        // rows rely on.
        store::createDatabase(store::databasePath(m_data), false);
        sql(QStringLiteral("insert into tblEmployee (fldname, fldposition) values ('Ann', 'Cook')"));
    }

    // A row another program wrote is read by its columns' names and checked as input is: a bad one is refused
    // with one line naming table, row, column and value, exit 3, the database unchanged.
    void foreignRowsAreChecked_data()
    {
        commandColumns();
        // Columns without declared types accept any value, text and NULL included, so the program
        // itself must check what it reads.
        const QString needs = "create table tblNeed(fldid integer primary key, fldday, fldposition, fldfrom, fldto, fldcount);";
        const QString rules = "create table tblRules(fldempid integer primary key, fldmaxhours, fldminhours, fldminshift, fldmaxshift, fldminrest, fldmaxdays, fldwage);";
        // Rebuilds tblEmployee through a copy, a drop and a rename: %1 is the new column list and
        // %2 the values copied into it.
        const QString employees = "pragma legacy_alter_table=1; create table t(%1); insert into t select %2 from tblEmployee; drop table tblEmployee; alter table t rename to tblEmployee";
        // Days run from 0 to 6, so 7 is refused with the table, the row's id, the column and the
        // value.
        QTest::newRow("day 7") << "create table tblAvailability(fldid integer primary key, fldempid, fldday, fldfrom, fldto); insert into tblAvailability values(1,1,7,540,600)" << Commands{{"coverage"}} << 3 << "tblAvailability, row fldid 1, column fldday: 7 is no day: a whole number from 0 to 6.";
        QTest::newRow("text") << needs + "insert into tblNeed values(4,0,'Cook',540,600,'two')" << Commands{{"propose", "--apply"}} << 3 << "tblNeed, row fldid 4, column fldcount: \"two\" is no head count";
        QTest::newRow("null") << rules + "insert into tblRules values(1,null,0,4,8,11,6,null)" << Commands{{"rules", "list"}} << 3 << "column fldmaxhours: NULL is no number of hours a week";
        QTest::newRow("negative wage") << rules + "insert into tblRules values(1,40,0,4,8,11,6,-5)" << Commands{{"hours"}} << 3 << "column fldwage: -5 is no hourly wage";
        // 2147483647 is the largest 32-bit int, far above the 9,999 a head count may reach.
        QTest::newRow("overflowing count") << needs + "insert into tblNeed values(1,0,'Cook',540,600,2147483647); insert into tblNeed values(2,0,'Cook',540,600,1)" << Commands{{"export", "--csv", "W/out"}} << 3 << "column fldcount: 2147483647 is no head count: a whole number from 1 to 9,999.";
        // The extra column is ignored because rows are read by column name, so the listing still
        // works.
        QTest::newRow("extra column") << employees.arg("fldid integer primary key, extra, fldname, fldposition", "fldid, 'X', fldname, fldposition") << Commands{{"employee", "list"}} << 0 << "1\tAnn\tCook";
        QTest::newRow("no position") << employees.arg("fldid integer primary key, fldname", "fldid, fldname") << Commands{{"coverage"}} << 3 << "lacks the column fldposition of tblEmployee.";
        QTest::newRow("no roster") << "drop table tblEmployee" << Commands{{"hours"}} << 3 << "lacks the table tblEmployee.";
        // A minimum rest of 60 is out of range (49 is already refused below), yet "rules clear"
        // removes the row, and the listing then shows min-rest 11.
        QTest::newRow("mended") << rules + "insert into tblRules values(1,40,0,4,8,60,6,null)" << Commands{{"rules", "clear", "1"}, {"rules", "list"}} << 0 << "min-rest 11\t";
    }

    void foreignRowsAreChecked() { verifyCommands(); }

    // The same ranges and words on the command line and in the CSV files; what is entered comes back exactly.
    void rangesAreTheSameEverywhere_data()
    {
        commandColumns();
        // Each CSV prefix stops where the row's remaining values go: after the employee id in
        // rules.csv, and before the count in needs.csv.
        const QString rules = "rules.csv:employee id,max hours,min hours,min shift,max shift,min rest,max days,wage\r\n1,", needs = "needs.csv:day,position,from,to,count\r\nMonday,Cook,09:00,10:00,";
        const Commands import{{"import", "--csv", "W/in"}};
        // 10000 is one over the 9,999 limit.
        QTest::newRow("count") << "" << Commands{{"need", "add", "monday", "Cook", "9:00", "10:00", "10000"}} << 2 << "\"10000\" is no head count: a whole number from 1 to 9,999.";
        QTest::newRow("shift") << "" << Commands{{"rules", "set", "1", "--min-shift", "0.1"}} << 2 << "--min-shift \"0.1\" is no length of a shift in hours: a number from 0.25 to 24 with at most 2 decimals.";
        QTest::newRow("rest") << "" << Commands{{"rules", "set", "1", "--min-rest", "49"}} << 2 << "is no rest between shifts in hours";
        QTest::newRow("nan") << "" << Commands{{"rules", "set", "1", "--wage", "nan"}} << 2 << "--wage \"nan\" is no hourly wage";
        QTest::newRow("wage exactly") << "" << Commands{{"rules", "set", "1", "--wage", "12345.67"}, {"rules", "list"}} << 0 << "wage 12345.67";
        QTest::newRow("position") << "" << Commands{{"need", "add", "monday", QString(40000, 'p'), "9:00", "10:00", "1"}} << 1 << "it has 40,000 characters";
        // A position of 32,767 characters starting with '=' is exported, then imported into a new
        // database in W/copy. Because the row has four commands, verifyCommands compares both need
        // listings.
        QTest::newRow("round trip") << "" << Commands{{"need", "add", "monday", '=' + QString(32766, 'p'), "9:00", "10:00", "1"}, {"export", "--csv", "W/in"}, {"init", "W/copy"}, {"import", "--csv", "W/in", "--folder", "W/copy"}} << 0 << "1 employee and 0 shifts imported.";
        // "inf" and 1e308 parse as doubles but are out of range; the message names the file and
        // the line.
        QTest::newRow("inf") << rules + "inf,0,4,8,11,6,\r\n" << import << 1 << "rules.csv, line 2: \"inf\" is no number of hours a week";
        QTest::newRow("1e308") << rules + "40,0,4,8,11,6,1e308\r\n" << import << 1 << "rules.csv, line 2: \"1e308\" is no hourly wage";
        QTest::newRow("empty") << needs + "\r\n" << import << 1 << "needs.csv, line 2: \"\" is no head count";
        // The header "day,position,from,to,count\r\n" is 28 bytes, so 4,194,305 − 28 filler bytes
        // make a file of 4,194,305 bytes, one over 4 MiB.
        QTest::newRow("one byte over 4 MiB") << "needs.csv:day,position,from,to,count\r\n" + QString(4194305 - 28, 'x')
                                             << import << 1 << "it has 4,194,305 bytes, and at most 4,194,304 bytes (4 MiB) are read.";
    }

    void rangesAreTheSameEverywhere() { verifyCommands(); }

    // A bad value is echoed at most 80 characters long; a CSV listing on a terminal is escaped, in a pipe not.
    void echoesAndTerminals_data()
    {
        commandColumns();
        // The bad value is a 40,000-character string; the echo shows its first 80 characters in
        // quotes, followed by "...".
        const QString z(40000, 'z'), cut = '"' + QString(80, 'z') + "...\"";
        // Sets an employee name holding ESC [2J and a right-to-left override (U+202E), a position
        // ending in BEL, and one need for that position.
        const QString odd = "update tblEmployee set fldname='Bo'||char(27)||'[2J'||char(8238), fldposition='Cook'||char(7);"
                            "create table tblNeed(fldid integer primary key, fldday, fldposition, fldfrom, fldto, fldcount); insert into tblNeed values(1,0,'Cook'||char(7),540,780,1)";
        QTest::newRow("need day") << "" << Commands{{"need", "add", z, "Cook", "9:00", "10:00", "1"}} << 2 << cut;
        QTest::newRow("availability day") << "" << Commands{{"availability", "set", "1", z, "9:00", "10:00"}} << 2 << cut;
        QTest::newRow("rules hours") << "" << Commands{{"rules", "set", "1", "--max-hours", z}} << 2 << cut;
        QTest::newRow("propose interval") << "" << Commands{{"propose", "--interval", z}} << 2 << cut;
        QTest::newRow("shift employee") << "" << Commands{{"shift", "edit", "monday", "1", "9:00", "10:00", "--employee", z}} << 2 << cut;
        QTest::newRow("sheet interval") << "" << Commands{{"sheet", "--out", "W/x.xls", "--interval", z}} << 2 << cut;
        // A 30,000-character day in the file is cut the same way as on the command line.
        QTest::newRow("needs.csv") << "needs.csv:day,position,from,to,count\r\n" + z.left(30000) + ",Cook,09:00,10:00,1\r\n" << Commands{{"import", "--csv", "W/in"}} << 1 << "line 2: unknown day " + cut;
        QTest::newRow("hours on a terminal") << odd << Commands{{"terminal", "hours", "--csv"}} << 0 << "Bo\\x1b[2J\\u{202e}";
        QTest::newRow("coverage on a terminal") << odd << Commands{{"terminal", "coverage", "--csv"}} << 0 << "Cook\\x07";
        QTest::newRow("propose on a terminal") << odd << Commands{{"terminal", "propose", "--csv"}} << 0 << "Bo\\x1b[2J\\u{202e}";
        // In a pipe, the same characters pass through as they are.
        QTest::newRow("hours in a pipe") << odd << Commands{{"hours", "--csv"}} << 0 << "Bo\x1b[2J\u202e";
    }

    void echoesAndTerminals() { verifyCommands(); }

    // An export killed at any moment leaves the whole old set or the whole new one, a file of the user's beside it kept.
    void killedExportsLeaveAWholeSet_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("alone") << "";
        QTest::newRow("beside a file of the user's") << "notes.txt";
    }

    void killedExportsLeaveAWholeSet()
    {
        QFETCH(QString, other);
        // W/old holds an export with a Monday shift. The second command adds Bo, and W/new holds
        // the export made after that, which is what any later export writes.
        QCOMPARE(run({{"shift", "add", "monday", "1", "9:00", "17:00"}, {"export", "--csv", "W/old"}}).code, 0);
        QCOMPARE(run({{"employee", "add", "Bo", "Chef"}, {"export", "--csv", "W/new"}}).code, 0);
        // In the second row, a file of the user's sits in both sets, so the old and new listings
        // both include it.
        for (const char *folder : {"W/old/", "W/new/"})
            if (!other.isEmpty())
                write(folder + other, "mine");
        const QStringList old = files("W/old"), fresh = files("W/new");
        for (int attempt = 0; attempt < 30; ++attempt) {
            // Each attempt starts W/set as a copy of the old set.
            QDir(expand("W/set")).removeRecursively();
            for (const QFileInfo &file : QDir(expand("W/old")).entryInfoList(QDir::Files))
                QVERIFY(QDir().mkpath(expand("W/set")) && QFile::copy(file.filePath(), expand("W/set/") + file.fileName()));
            QProcess process;
            process.start(m_exe, {"export", "--csv", expand("W/set"), "--folder", m_data});
            // The kill lands anywhere from 0 to just under 60 ms after the start.
            QThread::usleep(QRandomGenerator::global()->bounded(60000));
            process.kill();
            process.waitForFinished();
            // Whatever the moment of the kill, the set's listing of names and hashes must equal
            // the old set's or the new set's exactly.
            QVERIFY2(files("W/set") == old || files("W/set") == fresh, qPrintable(files("W/set").join(", ")));
        }
    }

    // Folders the program makes are the user's alone, new databases and exports too; init into a folder that
    // others can list says so.
    void privateByDefault_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("notice");
        // Each row checks the permission bits of one path the program made: 0700 for folders and
        // 0600 for files.
        QTest::newRow("data folder") << QStringList{"init", "W/new/deep"} << "W/new" << 0700 << "";
        QTest::newRow("database") << QStringList{"init", "W/new/deep"} << "W/new/deep/dbShiftSchedule.mdb" << 0600 << "";
        QTest::newRow("export folder") << QStringList{"export", "--csv", "W/out/csv"} << "W/out/csv" << 0700 << "";
        QTest::newRow("export") << QStringList{"export", "--csv", "W/out/csv"} << "W/out/csv/rules.csv" << 0600 << "";
        // Under umask 022, W/open is made with mode 0755, so others can list it, and init there
        // adds the notice.
        QTest::newRow("readable folder") << QStringList{"init", "W/open"} << "W/open/dbShiftSchedule.mdb" << 0600 << "Other users of this machine can list the folder W/open;";
    }

    void privateByDefault()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, notice);
        // W/open is made beforehand in every row; only the last row runs init into it.
        QVERIFY(QDir().mkpath(expand("W/open")));
        const testsupport::ProgramRun result = run({args});
        struct stat info {};
        // The sum is 0 when the program exited with 0 and stat found the path.
        QCOMPARE(result.code + ::stat(QFile::encodeName(expand(path)).constData(), &info), 0);
        // Masking with 0777 keeps only the permission bits and drops the file type bits.
        QCOMPARE(int(info.st_mode & 0777), mode);
        // The notice must appear, and stderr must be empty exactly when no notice is expected.
        QVERIFY(result.err.contains(expand(notice)) && result.err.isEmpty() == notice.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlanningData)
#include "tst_planningdata.moc"
