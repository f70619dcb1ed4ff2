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
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTime>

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

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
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

    // A full file system: the workbook and the picture already there survive
    // byte for byte, and no partial file is left.
    void aFullFileSystemKeepsTheOldFiles()
    {
        if (!isRoot())
            QSKIP("mounting a small file system needs root");
        const QString mount = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkdir(mount));
        QProcess mounting;
        mounting.start(QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=256k"),
                        QStringLiteral("tmpfs"), mount});
        if (!mounting.waitForFinished(10000) || mounting.exitCode() != 0)
            QSKIP("this system does not let the test mount a file system");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mount}); });

        const qint64 ann = addEmployee(QStringLiteral("Ann"));
        store::addSchedule(*open(), Monday, ann, QStringLiteral("09:00"), QStringLiteral("17:00"));
        const QString workbook = mount + QStringLiteral("/week.xls"), picture = mount + QStringLiteral("/week.png");
        writeFile(workbook, QByteArray("last week's workbook"));
        writeFile(picture, QByteArray("last week's picture"));
        {
            // Every block taken.
            QFile filler(mount + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QByteArray workbookBefore = fileHash(workbook), pictureBefore = fileHash(picture);
        const QStringList folder{QStringLiteral("--folder"), m_data};

        const Run bookRun = shiftsched(QStringList{QStringLiteral("sheet"), QStringLiteral("--out"), workbook} + folder);
        QCOMPARE(bookRun.code, 4);
        const Run pictureRun = shiftsched(QStringList{QStringLiteral("sheet"), QStringLiteral("--out"),
                                                      m_dir->filePath(QStringLiteral("new.xls")),
                                                      QStringLiteral("--picture"), picture}
                                          + folder);
        QCOMPARE(pictureRun.code, 4);
        QVERIFY2(pictureRun.err.contains(picture), qPrintable(pictureRun.err));
        QCOMPARE(fileHash(workbook), workbookBefore);
        QCOMPARE(fileHash(picture), pictureBefore);
        QCOMPARE(entries(mount), (QStringList{QStringLiteral("filler"), QStringLiteral("week.png"),
                                              QStringLiteral("week.xls")}));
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
