// Nothing lost, nothing overwritten: concurrent writers, writers killed half
// way, databases the program may only read or cannot read, and save targets that
// must not be replaced or that run out of room. Several processes are needed:
// writers are this program started again with "writer", the commands are the
// built shiftsched.
#include "platform/db/Database.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::db::Connection;
using platform::db::Recordset;

namespace {

constexpr int Monday = 0;
constexpr int kSlots = 200;      // a day's slots
constexpr int kWeek = kSlots * 7; // adds of a writer that runs while the test acts

// Slot n of a day: three minutes every seven, so no two slots touch.
QString slotTime(int slot, int minutes = 0)
{
    return QTime(0, 0).addSecs((slot * 7 + minutes) * 60).toString(QStringLiteral("HH:mm"));
}

// "writer FOLDER EMPLOYEE COUNT": Add Schedule for the first COUNT slots of the
// week, Monday first, one line per answer once it is committed: "added SLOT ID",
// "overlaps SLOT" or "nobody SLOT".
int runWriter(const QString &folder, qint64 employee, int count)
{
    Connection db;
    db.Open(store::connectionString(folder));
    for (int slot = 0; slot < count; ++slot) {
        QByteArray line;
        const int day = slot / kSlots % store::kDays, time = slot % kSlots;
        switch (store::addScheduleIfFree(db, day, employee, slotTime(time), slotTime(time, 3))) {
        case store::AddScheduleResult::Added:
            line = "added " + QByteArray::number(slot) + ' ' + QByteArray::number(db.lastInsertId());
            break;
        case store::AddScheduleResult::Overlaps:
            line = "overlaps " + QByteArray::number(slot);
            break;
        case store::AddScheduleResult::NoSuchEmployee:
            line = "nobody " + QByteArray::number(slot);
            break;
        }
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
        // A pause as short as a script's between two commands: a writer that
        // never lets go would keep every other one waiting (SQLite's lock is not fair).
        QThread::usleep(2000);
    }
    return 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

QByteArray fileHash(const QString &path)
{
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

using Run = testsupport::ProgramRun;

bool isRoot() { return ::geteuid() == 0; }

} // namespace

class TestReliability : public QObject {
    Q_OBJECT

private:
    QString m_exe;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;

    Run shiftsched(const QStringList &args) { return testsupport::runProgram(m_exe, args); }

    // "W/" stands for the test's folder, "T/" for the targets' folder in it.
    QString expand(QString text) const
    {
        // Only a "T/" or "W/" that starts the text or a quoted path: a temporary
        // folder's random name may hold "T/" itself.
        static const QRegularExpression targets(QStringLiteral("(^|\")T/")), work(QStringLiteral("(^|\")W/"));
        return text.replace(targets, QStringLiteral("\\1W/targets/")).replace(work, "\\1" + m_dir->path() + '/');
    }

    // The built program in the test's folder, on the test's database unless it names a folder.
    Run command(QStringList args, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        for (QString &arg : args)
            arg = expand(arg);
        if (args.first() != QLatin1String("init") && !args.contains(QStringLiteral("--folder")))
            args << QStringLiteral("--folder") << m_data;
        return testsupport::runProgram(m_exe, args, m_dir->path(), environment);
    }

    std::unique_ptr<QProcess> startWriter(qint64 employee, int count = kSlots)
    {
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("writer"), m_data, QString::number(employee), QString::number(count)});
        return process;
    }

    static QStringList finish(QProcess &process)
    {
        if (!process.waitForFinished(60000))
            process.kill();
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<Connection> open() const
    {
        auto db = std::make_unique<Connection>();
        db->Open(store::connectionString(m_data));
        return db;
    }

    static qint64 count(Connection &db, const QString &sql, const QVariantList &params = {})
    {
        Recordset rs;
        rs.Open({sql, params}, db);
        return rs.Fields(0).toInt();
    }

    qint64 addEmployee(const QString &name)
    {
        auto db = open();
        store::addEmployee(*db, name, QStringLiteral("Cook"));
        return db->lastInsertId();
    }

private slots:
    void initTestCase()
    {
        m_exe = qEnvironmentVariable("SHIFTSCHED_EXE");
        QVERIFY2(QFile::exists(m_exe), "SHIFTSCHED_EXE names no program");
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = m_dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(m_data));
        store::createDatabase(store::databasePath(m_data), false);
    }

    void cleanup()
    {
        QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_dir.reset();
    }

    // Two processes add the same 200 shifts at the same time: each slot is
    // stored once, and each process is told the truth about its own adds.
    void twoWritersStoreEachShiftOnce()
    {
        const qint64 ann = addEmployee(QStringLiteral("Ann"));
        auto first = startWriter(ann), second = startWriter(ann);
        const QStringList answers = finish(*first) + finish(*second);
        QCOMPARE(first->exitCode() + second->exitCode(), 0);
        QCOMPARE(answers.size(), 2 * kSlots);
        auto db = open();
        const QString table = store::dayTableName(Monday);
        QCOMPARE(count(*db, QStringLiteral("select count(*) from %1").arg(table)), qint64(kSlots));
        QCOMPARE(count(*db, QStringLiteral("select count(distinct fldtimein) from %1").arg(table)), qint64(kSlots));
        QCOMPARE(answers.filter(QRegularExpression(QStringLiteral("^added "))).size(), kSlots);
        qInfo("two writers: %d adds tried, %d rows stored for %d slots", int(answers.size()),
              int(count(*db, QStringLiteral("select count(*) from %1").arg(table))), kSlots);
    }

    // An employee deleted while another process adds shifts for them: no shift
    // outlives the employee, and the adds after the deletion are refused.
    void deletionAndAddsNeverLeaveAnOrphan()
    {
        const qint64 bob = addEmployee(QStringLiteral("Bob"));
        auto writer = startWriter(bob, 2 * kSlots);
        QTRY_VERIFY_WITH_TIMEOUT(writer->bytesAvailable() > 200 || writer->state() == QProcess::NotRunning, 20000);
        QVERIFY(store::deleteEmployee(*open(), bob));
        const bool deletedEarly = writer->bytesAvailable() < 100 * 12; // well before its last add
        const QStringList answers = finish(*writer);
        QCOMPARE(writer->exitCode(), 0);
        QCOMPARE(answers.size(), 2 * kSlots);
        auto db = open();
        for (int day = 0; day < store::kDays; ++day)
            QCOMPARE(count(*db, QStringLiteral("select count(*) from %1 where fldempid=?").arg(store::dayTableName(day)),
                           {bob}),
                     qint64(0));
        if (deletedEarly)
            QVERIFY(answers.last().startsWith(QStringLiteral("nobody ")));
    }

    // A writer killed (SIGKILL) at a random moment: the file is whole and every
    // write it had acknowledged is there. So is a database that init was
    // building: it is either absent or complete, never half made.
    void killedWritersLoseNothingAcknowledged()
    {
        int tried = 0, survived = 0, lost = 0;
        for (int round = 0; round < 4; ++round) {
            const qint64 employee = addEmployee(QStringLiteral("Round %1").arg(round));
            auto writer = startWriter(employee, kWeek);
            const int acks = 5 + int(QRandomGenerator::global()->bounded(100));
            QTRY_VERIFY_WITH_TIMEOUT(writer->bytesAvailable() >= acks * 9 || writer->state() == QProcess::NotRunning,
                                     20000);
            writer->kill();
            const QStringList answers = finish(*writer);
            auto db = open();
            Recordset check;
            check.Open({QStringLiteral("pragma integrity_check"), {}}, *db);
            QCOMPARE(check.Fields(0).toString(), QStringLiteral("ok"));
            for (const QString &answer : answers) {
                const QStringList words = answer.split(QLatin1Char(' '));
                if (words.size() != 3 || words[0] != QLatin1String("added"))
                    continue; // a line cut by the kill was never acknowledged
                ++tried;
                const int day = words[1].toInt() / kSlots % store::kDays;
                const bool present =
                    count(*db, QStringLiteral("select count(*) from %1 where fldid=? and fldempid=?")
                                   .arg(store::dayTableName(day)),
                          {words[2].toLongLong(), employee})
                    == 1;
                ++(present ? survived : lost);
            }
        }
        qInfo("killed writers: %d acknowledged writes tried, %d survived, %d lost", tried, survived, lost);
        QVERIFY(tried > 0);
        QCOMPARE(lost, 0);

        int absent = 0, complete = 0;
        for (int round = 0; round < 8; ++round) {
            const QString folder = m_dir->filePath(QStringLiteral("init%1").arg(round));
            QProcess init;
            init.start(m_exe, {QStringLiteral("init"), folder, QStringLiteral("--demo")});
            QVERIFY(init.waitForStarted());
            QThread::usleep(10000 + QRandomGenerator::global()->bounded(70000));
            init.kill();
            init.waitForFinished();
            const QString path = store::databasePath(folder);
            const bool made = QFile::exists(path);
            ++(made ? complete : absent);
            if (!made)
                QCOMPARE(shiftsched({QStringLiteral("init"), folder}).code, 0);
            const Run listed = shiftsched({QStringLiteral("employee"), QStringLiteral("list"), QStringLiteral("--folder"), folder});
            QVERIFY2(listed.code == 0, qPrintable(listed.err));
            // The demo roster came with the tables, or nothing did.
            QCOMPARE(listed.out.count(QLatin1Char('\n')), made ? 10 : 0);
            QCOMPARE(entries(folder), QStringList{store::kDatabaseFileName}); // no unfinished file or journal
        }
        qInfo("killed init: %d left no database, %d a complete one, 0 a broken one", absent, complete);
    }

    // The database file is taken as it is. One that cannot be written (file or
    // folder) is listed and builds the sheet, and only changes are refused; an
    // empty or foreign file is refused altogether. None is changed, and nothing
    // appears beside it.
    void theDatabaseFileIsTakenAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("readCode");
        QTest::addColumn<int>("writeCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("writable") << "writable" << 0 << 0 << QString();
        QTest::newRow("read-only file") << "file" << 0 << 3 << "is read-only";
        QTest::newRow("read-only folder") << "folder" << 0 << 3 << "is read-only";
        QTest::newRow("empty file") << "empty" << 3 << 3 << "file is not a database";
        QTest::newRow("not a database") << "foreign" << 3 << 3 << "file is not a database";
    }

    void theDatabaseFileIsTakenAsItIs()
    {
        QFETCH(QString, kind);
        QFETCH(int, readCode);
        QFETCH(int, writeCode);
        QFETCH(QString, message);
        const QString path = store::databasePath(m_data);
        addEmployee(QStringLiteral("Ann"));
        if (kind == QLatin1String("empty"))
            writeFile(path, QByteArray());
        if (kind == QLatin1String("foreign"))
            writeFile(path, QByteArray("a letter, not a database\n").repeated(100));
        if (kind == QLatin1String("file"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        if (kind == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray before = fileHash(path);
        const QStringList folder{QStringLiteral("--folder"), m_data};

        const Run listed = shiftsched(QStringList{QStringLiteral("employee"), QStringLiteral("list")} + folder);
        QCOMPARE(listed.code, readCode);
        const Run sheet = shiftsched(QStringList{QStringLiteral("sheet"), QStringLiteral("--out"),
                                                 m_dir->filePath(QStringLiteral("week.xls"))}
                                     + folder);
        QCOMPARE(sheet.code, readCode);
        if (readCode == 0) {
            QVERIFY(listed.out.contains(QStringLiteral("\tAnn\t")));
            QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("week.xls"))));
        } else {
            QVERIFY2(listed.err.contains(message), qPrintable(listed.err));
        }
        QCOMPARE(fileHash(path), before); // reading changes nothing
        const Run added = shiftsched(QStringList{QStringLiteral("shift"), QStringLiteral("add"), QStringLiteral("monday"),
                                                 QStringLiteral("1"), QStringLiteral("09:00"), QStringLiteral("17:00")}
                                     + folder);
        QCOMPARE(added.code, writeCode);
        if (writeCode != 0) {
            QVERIFY2(added.err.contains(message), qPrintable(added.err));
            QCOMPARE(fileHash(path), before);
        }
        QCOMPARE(entries(m_data), QStringList{store::kDatabaseFileName});
    }

    // Targets that are not regular files, are write-protected, or are another
    // user's link are refused for the workbook and the picture alike and left as
    // they were, and so is the file such a link names.
    void refusedTargetsAreLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("reason");
        const std::pair<const char *, const char *> kinds[] = {
            {"device node (root)", "is not a regular file"}, {"pipe", "is not a regular file"},
            {"socket", "is not a regular file"},             {"folder", "is not a regular file"},
            {"write-protected", "is write-protected"},       {"another user's link (root)", "is another user's link"},
        };
        for (const char *option : {"--out", "--picture"}) {
            for (const auto &[kind, reason] : kinds)
                QTest::addRow("%s %s", kind, option) << QString::fromLatin1(kind) << QString::fromLatin1(option)
                                                     << QString::fromLatin1(reason);
        }
    }

    void refusedTargetsAreLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, option);
        QFETCH(QString, reason);
        const QString target = m_dir->filePath(option == QLatin1String("--out") ? QStringLiteral("target.xls")
                                                                                : QStringLiteral("target.png"));
        const QByteArray name = QFile::encodeName(target);
        if (kind.startsWith(QLatin1String("device"))) {
            if (!isRoot())
                QSKIP("making a device node needs root");
            QCOMPARE(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == QLatin1String("socket")) {
            QCOMPARE(::mknod(name.constData(), S_IFSOCK | 0600, 0), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("write-protected")) {
            writeFile(target, "the user's old week");
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
        } else {
            if (!isRoot())
                QSKIP("a link of another user needs root");
            writeFile(m_dir->filePath(QStringLiteral("victim")), "the user's old week");
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("victim")), target));
            QCOMPARE(::lchown(name.constData(), 65534, 65534), 0);
        }
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);

        QStringList args{QStringLiteral("sheet"), QStringLiteral("--folder"), m_data, option, target};
        if (option == QLatin1String("--picture"))
            args << QStringLiteral("--out") << m_dir->filePath(QStringLiteral("week.xls"));
        const Run refused = shiftsched(args);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(reason), qPrintable(refused.err));
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        const QByteArray old = QCryptographicHash::hash("the user's old week", QCryptographicHash::Sha256).toHex();
        if (kind == QLatin1String("write-protected") || kind.startsWith(QLatin1String("another")))
            QCOMPARE(fileHash(target), old);
        // The data folder, the target and the file a link names, nothing more.
        QCOMPARE(entries(m_dir->path()).size(), kind.startsWith(QLatin1String("another")) ? 3 : 2);
    }

    // Every file the commands write, on a full file system (root mounts a small one) or beside a refused one:
    // exit 1 naming the path and the system's reason (4 for a build that reported errors), every old file byte
    // for byte, and nothing new beside them.
    void aFullFileSystemKeepsTheOldFiles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral("full"), noRoom = QStringLiteral("\" cannot be written: No space left on device");
        QTest::newRow("workbook") << full << QStringList{"sheet", "--out", "T/week.xls"} << 1 << "T/week.xls" + noRoom;
        for (const char *picture : {"T/week.png", "T/week.bmp"})
            QTest::newRow(picture + 2) << full << QStringList{"sheet", "--out", "W/new.xls", "--picture", picture} << 1 << picture + noRoom;
        QTest::newRow("pdf") << full << QStringList{"sheet", "--pdf", "T/week.pdf"} << 1 << "T/week.pdf" + noRoom;
        QTest::newRow("csv export") << full << QStringList{"export", "--csv", "T/csv"} << 1 << "T/csv/employees.csv" + noRoom;
        QTest::newRow("calendars") << full << QStringList{"ical", "--week-of", "2026-12-07", "--out", "T/ics"} << 1 << "T/ics/1-Ann.ics" + noRoom;
        QTest::newRow("new database") << full << QStringList{"init", "T/db", "--demo"} << 1 << "T/db/dbShiftSchedule.mdb\" cannot be made";
        QTest::newRow("second csv refused") << "protected" << QStringList{"export", "--csv", "T/csv"} << 1 << "T/csv/shifts.csv\" is write-protected";
        for (const char *picture : {"T/fresh.png", "T/fresh.bmp"}) // a new name, the disk full half way
            QTest::newRow(picture + 2) << "room" << QStringList{"sheet", "--out", "W/new.xls", "--picture", picture} << 1 << picture + noRoom;
        QTest::newRow("build error") << "long name" << QStringList{"sheet", "--out", "T/week.xls", "--picture", "T/week.png"} << 4 << "";
    }

    void aFullFileSystemKeepsTheOldFiles()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString targets = expand(QStringLiteral("T/")).chopped(1);
        const bool full = setup == QLatin1String("full") || setup == QLatin1String("room");
        QVERIFY(QDir().mkpath(targets));
        const auto unmount = qScopeGuard([&] { if (full) QProcess::execute(QStringLiteral("umount"), {targets}); });
        if (full && (!isRoot() || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", targets}) != 0))
            QSKIP("mounting a small file system needs root");
        const qint64 ann = addEmployee(QStringLiteral("Ann"));
        store::addSchedule(*open(), Monday, ann, QStringLiteral("09:00"), QStringLiteral("17:00"));
        if (setup == QLatin1String("long name"))
            open()->Execute({QStringLiteral("update tblEmployee set fldname=?"), {QString(40000, QLatin1Char('n'))}});
        for (const char *file : {"week.xls", "week.png", "week.bmp", "week.pdf", "csv/employees.csv", "csv/shifts.csv", "ics/1-Ann.ics"})
            writeFile(targets + QLatin1Char('/') + QLatin1String(file), file);
        if (setup == QLatin1String("protected"))
            QVERIFY(QFile::setPermissions(targets + QStringLiteral("/csv/shifts.csv"), QFileDevice::ReadOwner));
        QFile reserve(targets + QStringLiteral("/reserve")); // "room": 8 KiB left, freed once the rest is full
        QVERIFY(setup != QLatin1String("room") || (reserve.open(QIODevice::WriteOnly) && reserve.write(QByteArray(8192, 'r')) == 8192 && reserve.flush()));
        QFile filler(targets + QStringLiteral("/filler")); // every block taken
        while (full && (filler.isOpen() || filler.open(QIODevice::WriteOnly)) && filler.write(QByteArray(4096, 'f')) == 4096
               && filler.flush()) {
        }
        QVERIFY(setup != QLatin1String("room") || reserve.remove());
        const auto tree = [&] {
            QStringList files;
            for (QDirIterator it(targets, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
                files << fileHash(it.next()) + ' ' + it.filePath();
            return files;
        };
        const QStringList before = tree();
        const Run run = command(args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(expand(message)), qPrintable(run.err));
        QCOMPARE(run.err.trimmed().count(QLatin1Char('\n')) == 0, code == 1);
        QCOMPARE(tree(), before);
    }

    // Every folder on the way to a target is checked: another user's link in a
    // shared folder, a file where a folder should be, a temporary folder that is
    // not there. Exit 1 with one plain message, and nothing is written.
    void everyPartOfAPathIsChecked_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("link in a shared folder (root)") << QStringList{"sheet", "--out", "W/shared/into/week.xls"}
                                                        << "\"W/shared/into\" is another user's link";
        QTest::newRow("database through a link in a shared folder (root)")
            << QStringList{"need", "add", "monday", "Cook", "9:00", "10:00", "1", "--folder", "W/shared/into"}
            << "\"W/shared/into\" is another user's link";
        const QString file = QStringLiteral("\"W/afile\" is a file, not a folder");
        QTest::newRow("sheet, file as folder") << QStringList{"sheet", "--out", "W/afile/week.xls"} << file;
        QTest::newRow("export, file as folder") << QStringList{"export", "--csv", "W/afile/out"} << file;
        QTest::newRow("init, file as folder") << QStringList{"init", "W/afile/db"} << file;
        QTest::newRow("missing TMPDIR") << QStringList{"sheet", "--pdf", "W/week.pdf"} << "(TMPDIR) is missing";
        QTest::newRow("missing TMPDIR, workbook only") << QStringList{"sheet", "--out", "W/week.xls"} << "\"W/gone\" (TMPDIR) is missing";
    }

    void everyPartOfAPathIsChecked()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        writeFile(expand(QStringLiteral("W/afile")), "a file");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), expand(QStringLiteral("W/gone")));
        const auto name = [&](const char *path) { return QFile::encodeName(expand(QLatin1String(path))); };
        if (message.contains(QLatin1String("link"))) {
            if (!isRoot())
                QSKIP("a link of another user needs root");
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")) && QDir(m_dir->path()).mkdir(QStringLiteral("theirs")));
            QCOMPARE(::chmod(name("W/shared"), 01777) + ::chown(name("W/theirs"), 65534, 65534), 0);
            QCOMPARE(::symlink(name("W/theirs"), name("W/shared/into")) + ::lchown(name("W/shared/into"), 65534, 65534), 0);
        }
        const QStringList before = entries(m_dir->path());
        const Run run = command(args, environment);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(expand(message)), qPrintable(run.err));
        QCOMPARE(entries(m_dir->path()), before);
        QCOMPARE(entries(expand(QStringLiteral("W/theirs"))), QStringList());
    }

    // Inputs that are not what they claim are refused at once, never read whole nor waited on; a WAL database
    // that can only be read is read as it is; a database lacking parts gets one message naming them all.
    // Nothing appears beside the database.
    void inputsThatAreNotWhatTheyClaim_data()
    {
        QTest::addColumn<QString>("kind"); // a "csv ..." is imported, the others are listed
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("database is a pipe") << "db pipe" << 3 << "is not a database file";
        QTest::newRow("database is a socket") << "db socket" << 3 << "is not a database file";
        QTest::newRow("csv is a pipe") << "csv pipe" << 1 << "employees.csv is not a regular file";
        QTest::newRow("csv of 2 GB") << "csv huge" << 1 << "employees.csv is too large";
        QTest::newRow("field over a cell") << "csv field" << 1 << "longer than a cell holds";
        QTest::newRow("read-only WAL database") << "wal" << 0 << "\tAnn\t";
        QTest::newRow("missing parts") << "parts" << 3 << "lacks the table qryMonday; the table tblShiftSunday; the table qrySunday.";
    }

    void inputsThatAreNotWhatTheyClaim()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        addEmployee(QStringLiteral("Ann"));
        const QString csv = expand(QStringLiteral("W/in/employees.csv"));
        writeFile(csv, "id,name,position\r\n");
        writeFile(expand(QStringLiteral("W/in/shifts.csv")), "day,employee id,name,time in,time out\r\n");
        const QByteArray special = QFile::encodeName(kind.startsWith(QLatin1String("db ")) ? store::databasePath(m_data) : csv);
        if (kind.endsWith(QLatin1String("pipe")) || kind.endsWith(QLatin1String("socket")))
            QCOMPARE(::unlink(special) + (kind.endsWith(QLatin1String("socket")) ? ::mknod(special, S_IFSOCK | 0600, 0) : ::mkfifo(special, 0600)), 0);
        if (kind == QLatin1String("csv huge"))
            QCOMPARE(::truncate(special, 2LL << 30), 0);
        if (kind == QLatin1String("csv field"))
            writeFile(csv, "id,name,position\r\n1," + QByteArray(40000, 'n') + ",Cook\r\n");
        if (kind == QLatin1String("wal")) {
            open()->Execute({QStringLiteral("pragma journal_mode=wal"), {}});
            QVERIFY(QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        for (const char *statement : {"drop view qryMonday", "drop view qrySunday", "drop table tblShiftSunday"})
            if (kind == QLatin1String("parts"))
                open()->Execute({QLatin1String(statement), {}});
        const QStringList before = entries(m_data);
        const Run run = command(kind.startsWith("csv") ? QStringList{"import", "--csv", "W/in"} : QStringList{"employee", "list"});
        QCOMPARE(run.code, code);
        QVERIFY2((run.out + run.err).contains(message), qPrintable(run.err));
        QCOMPARE(entries(m_data), before);
    }

    // Texts on their way out: to a terminal escaped (control, invisible and
    // direction-changing characters) and quoted at most 80 characters long; to a
    // spreadsheet neutralised and back again exactly on import; to a calendar
    // with CR LF line ends and no control characters.
    void textsGoOutHarmless()
    {
        const QString formulas[] = {"=1+2", "-5", "@sum", "+x", "'=x", "\tTab"};
        const qint64 ann = addEmployee(QStringLiteral("Ann\u202Eeve\u200B\x1b[2J"));
        for (const QString &name : formulas)
            addEmployee(name);
        store::addSchedule(*open(), Monday, ann, QStringLiteral("09:00"), QStringLiteral("17:00"));
        open()->Execute({QStringLiteral("update tblEmployee set fldposition='Cook\x07'"), {}});
        const Run listed = command({"employee", "list"}), badDay = command({"shift", "list", QString(200, 'd') + '\x1b'});
        QVERIFY2(listed.out.contains(QStringLiteral("Ann\\u{202e}eve\\u{200b}\\x1b[2J\tCook\\x07")), qPrintable(listed.out));
        QCOMPARE(badDay.code, 2);
        QVERIFY(badDay.err.contains(QLatin1Char('"') + QString(80, QLatin1Char('d')) + QStringLiteral("...\"")));
        QVERIFY(!badDay.err.contains(QChar(0x1b)));
        const Run hours = command({"hours", "--csv"});
        QCOMPARE(command({"export", "--csv", "W/csv"}).code, 0);
        const QString text = QString::fromUtf8(contents(expand(QStringLiteral("W/csv/employees.csv"))));
        for (const QString &name : formulas)
            QVERIFY2(text.contains(",'" + name + ',') && hours.out.contains(",'" + name + ','), qPrintable(name));
        QCOMPARE(command({"init", "W/other"}).code + command({"import", "--csv", "W/csv", "--folder", "W/other"}).code, 0);
        const auto names = [&](const QString &folder) {
            Run listing = command({"employee", "list", "--folder", folder});
            return listing.out.remove(QRegularExpression("(^|\n)\\d+")) + listing.err;
        };
        QCOMPARE(names(QStringLiteral("W/other")), names(m_data));
        QCOMPARE(command({"ical", "--week-of", "2026-12-07", "--out", "W/ics"}).code, 0);
        const QByteArray ics = contents(expand(QStringLiteral("W/ics/%1-Ann-eve-2J.ics").arg(ann)));
        QVERIFY(ics.contains("SUMMARY:Cook\r\n"));
        QCOMPARE(ics.count("\n"), ics.count("\r\n"));
    }

    // What the command line answers to odd arguments and to a race.
    void theCommandLineSaysWhatHappened_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative id") << QStringList{"employee", "delete", "-1"} << 2 << "-1 is not an employee id";
        QTest::newRow("id with a line feed") << QStringList{"employee", "delete", "1\n"} << 2 << "1\\n is not an employee id";
        QTest::newRow("time with a line feed") << QStringList{"shift", "add", "monday", "1", "09:00\n", "10:00"} << 2 << "\"09:00\\n\" is no time";
        QTest::newRow("option twice") << QStringList{"sheet", "--out", "a.xls", "--out", "b.xls"} << 2 << "--out is given more than once";
        QTest::newRow("out not .xls") << QStringList{"sheet", "--out", "week.txt"} << 2 << "--out must name a .xls file";
        QTest::newRow("long week text") << QStringList{"sheet", "--out", "w.xls", "--week", QString(40000, 'w')} << 1 << "The week text is too long: it has 40,000 characters";
        QTest::newRow("copy onto itself") << QStringList{"shift", "copy", "monday", "monday"} << 2 << "Copy to another day than the one copied";
        QTest::newRow("no database") << QStringList{"hours", "--folder", "nowhere"} << 3 << "(make one with: shiftsched init ";
        QTest::newRow("help's columns") << QStringList{"--help"} << 0 << "--week-of YYYY-MM-DD  The Monday";
        QTest::newRow("parallel init") << QStringList{"init", "W/race", "--demo"} << 1 << "already exists";
    }

    void theCommandLineSaysWhatHappened()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        if (args.first() != QLatin1String("init")) {
            const Run run = command(args);
            QCOMPARE(run.code, code);
            QVERIFY2((run.out + run.err).contains(message), qPrintable(run.err));
            return;
        }
        // Four inits race for one new folder: one wins, the others are told.
        QProcess runs[4];
        for (QProcess &process : runs)
            process.start(m_exe, {args[0], expand(args[1]), args[2]});
        QList<int> codes;
        for (QProcess &process : runs) {
            finish(process);
            codes << process.exitCode();
            QVERIFY(process.exitCode() == 0 || process.readAllStandardError().contains(message.toUtf8()));
        }
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, (QList<int>{0, code, code, code}));
        QCOMPARE(entries(expand(args[1])), QStringList{store::kDatabaseFileName});
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(), std::atoi(argv[4]));
    QCoreApplication application(argc, argv);
    TestReliability test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reliability.moc"
