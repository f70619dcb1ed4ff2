// Planning data from any source: rows another program wrote, values at every
// entry against one set of ranges, echoes and listings on a terminal, file sets
// replaced whole, files and folders kept private. The built program runs each
// case; "W/" stands for the test's folder, the database is W/data with Ann (id 1).
#include "platform/db/Database.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using testsupport::ProgramRun;
using Commands = QList<QStringList>;

class TestPlanningData : public QObject {
    Q_OBJECT

    QString m_exe;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;

    QString expand(QString text) const { return text.replace(QStringLiteral("W/"), m_dir->path() + '/'); }

    QStringList arguments(QStringList args) const
    {
        for (QString &arg : args)
            arg = expand(arg);
        if (args.first() != QLatin1String("init") && !args.contains(QStringLiteral("--folder")))
            args << QStringLiteral("--folder") << m_data;
        return args;
    }

    // Each command in turn; the last one's run. On a terminal through script(1).
    ProgramRun run(const Commands &commands, bool onTerminal = false)
    {
        ProgramRun last;
        for (const QStringList &command : commands) {
            QString line = m_exe;
            for (const QString &arg : arguments(command))
                line += QStringLiteral(" '") + QString(arg).replace('\'', "'\\''") + '\'';
            last = onTerminal ? testsupport::runProgram(QStringLiteral("script"), {"-qec", line, "/dev/null"})
                              : testsupport::runProgram(m_exe, arguments(command), m_dir->path());
        }
        return last;
    }

    void sql(const QString &statements) const
    {
        platform::db::Connection db;
        db.Open(store::connectionString(m_data));
        for (const QString &statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.Execute({statement, {}});
    }

    // Name and contents of every file in a folder.
    QStringList files(const QString &folder) const
    {
        QStringList list;
        for (const QFileInfo &file : QDir(expand(folder)).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile read(file.filePath());
            list << file.fileName() + ' ' + (read.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(read.readAll(), QCryptographicHash::Md5).toHex() : "?");
        }
        return list;
    }

    void write(const QString &path, const QByteArray &bytes) const
    {
        QVERIFY(QDir().mkpath(QFileInfo(expand(path)).path()));
        QFile file(expand(path));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

private slots:
    void initTestCase()
    {
        m_exe = qEnvironmentVariable("SHIFTSCHED_EXE");
        QVERIFY2(QFile::exists(m_exe), "SHIFTSCHED_EXE names no program");
        ::umask(022); // a common umask: what the program makes private is its own doing
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = m_dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_data));
        store::createDatabase(store::databasePath(m_data), false);
        sql(QStringLiteral("insert into tblEmployee (fldname, fldposition) values ('Ann', 'Cook')"));
    }

    // A row another program wrote is read by its columns' names and checked as input is: a bad one is refused
    // with one line naming table, row, column and value, exit 3, the database unchanged.
    void foreignRowsAreChecked_data()
    {
        QTest::addColumn<QString>("statements");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString needs = "create table tblNeed(fldid integer primary key, fldday, fldposition, fldfrom, fldto, fldcount);";
        const QString rules = "create table tblRules(fldempid integer primary key, fldmaxhours, fldminhours, fldminshift, fldmaxshift, fldminrest, fldmaxdays, fldwage);";
        const QString employees = "pragma legacy_alter_table=1; create table t(%1); insert into t select %2 from tblEmployee; drop table tblEmployee; alter table t rename to tblEmployee";
        QTest::newRow("day 7") << "create table tblAvailability(fldid integer primary key, fldempid, fldday, fldfrom, fldto); insert into tblAvailability values(1,1,7,540,600)"
                               << QStringList{"coverage"} << 3 << "tblAvailability, row fldid 1, column fldday: 7 is no day: a whole number from 0 to 6.";
        QTest::newRow("text") << needs + "insert into tblNeed values(4,0,'Cook',540,600,'two')" << QStringList{"propose", "--apply"} << 3 << "tblNeed, row fldid 4, column fldcount: \"two\" is no head count";
        QTest::newRow("null") << rules + "insert into tblRules values(1,null,0,4,8,11,6,null)" << QStringList{"rules", "list"} << 3 << "column fldmaxhours: NULL is no number of hours a week";
        QTest::newRow("negative wage") << rules + "insert into tblRules values(1,40,0,4,8,11,6,-5)" << QStringList{"hours"} << 3 << "column fldwage: -5 is no hourly wage";
        QTest::newRow("overflowing count") << needs + "insert into tblNeed values(1,0,'Cook',540,600,2147483647); insert into tblNeed values(2,0,'Cook',540,600,1)"
                                           << QStringList{"export", "--csv", "W/out"} << 3 << "column fldcount: 2147483647 is no head count: a whole number from 1 to 9,999.";
        QTest::newRow("extra column") << employees.arg("fldid integer primary key, extra, fldname, fldposition", "fldid, 'X', fldname, fldposition")
                                      << QStringList{"employee", "list"} << 0 << "1\tAnn\tCook";
        QTest::newRow("no position") << employees.arg("fldid integer primary key, fldname", "fldid, fldname") << QStringList{"coverage"} << 3 << "lacks the column fldposition of tblEmployee.";
        QTest::newRow("no roster") << "drop table tblEmployee" << QStringList{"hours"} << 3 << "lacks the table tblEmployee.";
    }

    void foreignRowsAreChecked()
    {
        QFETCH(QString, statements);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        sql(statements);
        const QStringList before = files(m_data);
        const ProgramRun result = run({args});
        QCOMPARE(result.code, code);
        QVERIFY2((result.out + result.err).contains(message), qPrintable(result.err));
        QCOMPARE(result.err.trimmed().count('\n'), 0);
        QCOMPARE(files(m_data), before);
    }

    // The same ranges and words on the command line and in the CSV files; what is entered comes back exactly.
    void rangesAreTheSameEverywhere_data()
    {
        QTest::addColumn<QString>("file"); // written into W/in beside an employees.csv with Ann, id 1
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Commands>("commands");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QByteArray rules = "employee id,max hours,min hours,min shift,max shift,min rest,max days,wage\r\n1,";
        const QByteArray needs = "day,position,from,to,count\r\nMonday,Cook,09:00,10:00,";
        const Commands import{{"import", "--csv", "W/in"}};
        QTest::newRow("count") << "" << QByteArray() << Commands{{"need", "add", "monday", "Cook", "9:00", "10:00", "10000"}} << 2 << "\"10000\" is no head count: a whole number from 1 to 9,999.";
        QTest::newRow("shift") << "" << QByteArray() << Commands{{"rules", "set", "1", "--min-shift", "0.1"}} << 2 << "--min-shift \"0.1\" is no length of a shift in hours: a number from 0.25 to 24 with at most 2 decimals.";
        QTest::newRow("rest") << "" << QByteArray() << Commands{{"rules", "set", "1", "--min-rest", "49"}} << 2 << "is no rest between shifts in hours";
        QTest::newRow("nan") << "" << QByteArray() << Commands{{"rules", "set", "1", "--wage", "nan"}} << 2 << "--wage \"nan\" is no hourly wage";
        QTest::newRow("wage exactly") << "" << QByteArray() << Commands{{"rules", "set", "1", "--wage", "12345.67"}, {"rules", "list"}} << 0 << "wage 12345.67";
        QTest::newRow("position") << "" << QByteArray() << Commands{{"need", "add", "monday", QString(40000, 'p'), "9:00", "10:00", "1"}} << 2 << "it has 40,000 characters";
        QTest::newRow("round trip") << "" << QByteArray()
                                    << Commands{{"need", "add", "monday", '=' + QString(32766, 'p'), "9:00", "10:00", "1"}, {"export", "--csv", "W/in"}, {"init", "W/copy"}, {"import", "--csv", "W/in", "--folder", "W/copy"}}
                                    << 0 << "1 employee and 0 shifts imported.";
        QTest::newRow("inf") << "rules.csv" << rules + "inf,0,4,8,11,6,\r\n" << import << 1 << "rules.csv, line 2: \"inf\" is no number of hours a week";
        QTest::newRow("1e308") << "rules.csv" << rules + "40,0,4,8,11,6,1e308\r\n" << import << 1 << "rules.csv, line 2: \"1e308\" is no hourly wage";
        QTest::newRow("empty") << "needs.csv" << needs + "\r\n" << import << 1 << "needs.csv, line 2: \"\" is no head count";
        QTest::newRow("long") << "needs.csv" << needs + QByteArray(30000, 'c') + "\r\n" << import << 1 << "line 2: \"" + QString(80, 'c') + "...\" is no head count";
    }

    void rangesAreTheSameEverywhere()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(Commands, commands);
        QFETCH(int, code);
        QFETCH(QString, message);
        write(QStringLiteral("W/in/employees.csv"), "id,name,position\r\n1,Ann,Cook\r\n");
        write(QStringLiteral("W/in/shifts.csv"), "day,employee id,name,time in,time out\r\n");
        if (!file.isEmpty())
            write("W/in/" + file, contents);
        const ProgramRun result = run(commands);
        QCOMPARE(result.code, code);
        QVERIFY2((result.out + result.err).contains(message), qPrintable(result.err.left(300)));
        if (commands.size() == 4) // the copy holds what was entered
            QCOMPARE(run({{"need", "list", "--folder", "W/copy"}}).out, run({{"need", "list"}}).out);
    }

    // A bad value is echoed at most 80 characters long; a CSV listing on a terminal is escaped, in a pipe not.
    void echoesAndTerminals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("onTerminal");
        QTest::addColumn<QString>("wanted");
        const QString z(40000, 'z'), cut = '"' + QString(80, 'z') + "...\"";
        QTest::newRow("need day") << QStringList{"need", "add", z, "Cook", "9:00", "10:00", "1"} << false << cut;
        QTest::newRow("availability day") << QStringList{"availability", "set", "1", z, "9:00", "10:00"} << false << cut;
        QTest::newRow("rules hours") << QStringList{"rules", "set", "1", "--max-hours", z} << false << cut;
        QTest::newRow("propose interval") << QStringList{"propose", "--interval", z} << false << cut;
        QTest::newRow("shift employee") << QStringList{"shift", "edit", "monday", "1", "9:00", "10:00", "--employee", z} << false << cut;
        QTest::newRow("sheet interval") << QStringList{"sheet", "--out", "W/x.xls", "--interval", z} << false << cut;
        QTest::newRow("hours on a terminal") << QStringList{"hours", "--csv"} << true << "Bo\\x1b[2J\\u{202e}";
        QTest::newRow("coverage on a terminal") << QStringList{"coverage", "--csv"} << true << "Cook\\x07";
        QTest::newRow("propose on a terminal") << QStringList{"propose", "--csv"} << true << "Bo\\x1b[2J\\u{202e}";
        QTest::newRow("hours in a pipe") << QStringList{"hours", "--csv"} << false << "Bo\x1b[2J\u202e";
    }

    void echoesAndTerminals()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, onTerminal);
        QFETCH(QString, wanted);
        sql(QStringLiteral("update tblEmployee set fldname='Bo'||char(27)||'[2J'||char(8238), fldposition='Cook'||char(7)"));
        QCOMPARE(run({{"need", "add", "monday", "Cook\x07", "9:00", "13:00", "1"}}).code, 0);
        const ProgramRun result = run({args}, onTerminal);
        const QString text = result.out + result.err;
        QVERIFY2(text.contains(wanted), qPrintable(text.left(300)));
        QVERIFY(!text.contains(QString(81, 'z')));
        QCOMPARE(text.contains(QChar(0x1b)), !onTerminal && !wanted.startsWith('"'));
    }

    // A set of files killed half way is the whole old set or the whole new one.
    void killedExportsLeaveAWholeSet_data()
    {
        QTest::addColumn<QString>("other"); // a file of the user's beside the set, kept as it is
        QTest::newRow("alone") << "";
        QTest::newRow("beside a file of the user's") << "notes.txt";
    }

    void killedExportsLeaveAWholeSet()
    {
        QFETCH(QString, other);
        const auto into = [&](const QString &folder) { return QStringList{"export", "--csv", folder}; };
        sql(QStringLiteral("insert into tblShiftMonday (fldempid, fldtimein, fldtimeout) values (1, '09:00:00', '17:00:00')"));
        QCOMPARE(run({into("W/old")}).code, 0);
        sql(QStringLiteral("update tblShiftMonday set fldtimeout='18:00:00'; update tblEmployee set fldposition='Chef'"));
        QCOMPARE(run({into("W/new")}).code, 0);
        for (const char *folder : {"W/old/", "W/new/"})
            if (!other.isEmpty())
                write(folder + other, "the user's own");
        const QStringList old = files("W/old"), fresh = files("W/new");
        QVERIFY(old != fresh);
        for (int attempt = 0; attempt < 30; ++attempt) {
            QDir(expand("W/set")).removeRecursively();
            QVERIFY(QDir().mkpath(expand("W/set")));
            for (const QFileInfo &file : QDir(expand("W/old")).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(file.filePath(), expand("W/set/") + file.fileName()));
            QProcess process;
            process.start(m_exe, arguments(into("W/set")));
            QVERIFY(process.waitForStarted());
            QThread::usleep(QRandomGenerator::global()->bounded(60000));
            process.kill();
            process.waitForFinished();
            const QStringList now = files("W/set");
            QVERIFY2(now == old || now == fresh, qPrintable(now.join(", ")));
        }
    }

    // Folders the program makes are the user's alone, new databases and exports too; a file it replaces keeps
    // its mode; init into a folder others can list says so.
    void privateByDefault_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("notice");
        QTest::newRow("data folder") << QStringList{"init", "W/new/deep"} << "W/new" << 0700 << "";
        QTest::newRow("database") << QStringList{"init", "W/new/deep"} << "W/new/deep/dbShiftSchedule.mdb" << 0600 << "";
        QTest::newRow("export folder") << QStringList{"export", "--csv", "W/out/csv"} << "W/out/csv" << 0700 << "";
        QTest::newRow("export") << QStringList{"export", "--csv", "W/out/csv"} << "W/out/csv/rules.csv" << 0600 << "";
        QTest::newRow("replaced") << QStringList{"export", "--csv", "W/open"} << "W/open/employees.csv" << 0644 << "";
        QTest::newRow("readable folder") << QStringList{"init", "W/open"} << "W/open/dbShiftSchedule.mdb" << 0600
                                         << "Other users of this machine can list the folder W/open;";
    }

    void privateByDefault()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, notice);
        write(QStringLiteral("W/open/employees.csv"), "id,name,position\r\n");
        QVERIFY(QFile::setPermissions(expand("W/open/employees.csv"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        const ProgramRun result = run({args});
        QCOMPARE(result.code, 0);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(expand(path)).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), mode);
        QCOMPARE(result.err.contains(expand(notice)) && result.err.isEmpty() == notice.isEmpty(), true);
    }
};

QTEST_GUILESS_MAIN(TestPlanningData)
#include "tst_planningdata.moc"
