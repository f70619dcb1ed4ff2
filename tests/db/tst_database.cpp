// The database component: opening, reading by position and by name, Null and
// time values, failures carrying SQLite's message.
#include "platform/TimeText.h"
#include "platform/db/Database.h"
#include "tests/support/FailureOf.h"

#include <QDate>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace platform::db;

namespace {
// The call under test is wrapped in a lambda. Going by its uses here, failureOf returns the
// DatabaseError's message, or an empty string when the lambda finishes without one.
constexpr auto failureOf = testsupport::failureOf<DatabaseError>;
} // namespace

// initTestCase builds one database, data.mdb in m_dir, holding three people, and the functions
// below use it in the order they are declared. Those that add rows remove them again, so
// failuresCarrySqliteMessage still counts 3; tests that need a file of their own copy one or make
// one.
class TestDatabase : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run; m_db keeps data.mdb open throughout.
    QTemporaryDir m_dir;
    Connection m_db;

    // A Jet-style connection string with the path put in as it is, even when it holds ';', for
    // Open and dataSource to pick the Data Source out of.
    static QString connectionFor(const QString &path)
    {
        return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;JET OLEDB:Database Password=")
            .arg(path);
    }

    // Runs one statement on the shared connection, with its values bound to the '?' placeholders.
    void exec(const QString &sql, const QVariantList &params = {}) { m_db.Execute({sql, params}); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Only a file made for it becomes a database; Open never makes one.
        const QString path = m_dir.filePath(QStringLiteral("data.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Create takes the empty file just made; openRefusesMissingOrForeignFiles shows that Open
        // refuses the same kind of empty file.
        m_db.Create(path);
        QCOMPARE(m_db.state(), int(adStateOpen));
        exec(QStringLiteral("create table people (id integer primary key autoincrement, name text, "
                            "rate real, starts time, ends time)"));
        // The view lets aggregatesOfTimeColumnsAreTimes check that a TIME column keeps its type
        // when read through a view.
        exec(QStringLiteral("create view staff as select id, name, starts from people"));
        // Row 1, Ann: starts and ends are bound as text and read back as times because their
        // columns are TIME.
        exec(QStringLiteral("insert into people (name, rate, starts, ends) values (?, ?, ?, ?)"),
             {QStringLiteral("Ann"), 12.5, QStringLiteral("07:00:00"), QStringLiteral("15:30:00")});
        // Row 2: a name that looks like a time, so reads can show that text columns stay text. Its
        // NULL rate and ends serve nullFields, and its 05:45 is the smallest start.
        exec(QStringLiteral("insert into people (name, rate, starts, ends) values (?, ?, ?, ?)"),
             {QStringLiteral("12:00:00"), QVariant(), QStringLiteral("05:45:00"), QVariant()});
        // Row 3: starts is bound as a QTime rather than as text.
        exec(QStringLiteral("insert into people (name, rate, starts, ends) values (?, ?, ?, ?)"),
             {QStringLiteral("Cy"), 9, QTime(22, 0), QStringLiteral("23:59:59")});
    }

    // A path holding ';', or something like ";v=2", comes back whole. The key is found in any case
    // and with blanks around '=', double quotes are taken off, and a string with no Data Source
    // gives an empty path.
    void dataSourceIsTakenFromTheConnectionString()
    {
        QCOMPARE(Connection::dataSource(connectionFor(QStringLiteral("/opt/app/db.mdb"))),
                 QStringLiteral("/opt/app/db.mdb"));
        QCOMPARE(Connection::dataSource(connectionFor(QStringLiteral("/tmp/a;b/db.mdb"))),
                 QStringLiteral("/tmp/a;b/db.mdb"));
        QCOMPARE(Connection::dataSource(connectionFor(QStringLiteral("/tmp/a;v=2/db.mdb"))),
                 QStringLiteral("/tmp/a;v=2/db.mdb"));
        QCOMPARE(Connection::dataSource(QStringLiteral("data source = \"/x y/db.mdb\" ;Mode=Share")),
                 QStringLiteral("/x y/db.mdb"));
        QVERIFY(Connection::dataSource(QStringLiteral("PROVIDER=x;Password=")).isEmpty());
    }

    void openRefusesMissingOrForeignFiles()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
        Connection db;
        // The failure carries SQLite's message, the connection stays closed, and no file is made.
        QVERIFY(failureOf([&] { db.Open(connectionFor(missing)); })
                    .startsWith(QStringLiteral("unable to open database file")));
        QCOMPARE(db.state(), int(adStateClosed));
        QVERIFY(!QFile::exists(missing));

        // A file that is no database, an empty one too, is refused and left as it was.
        for (const QByteArray &content : {QByteArray(), QByteArray(512, 'x')}) {
            const QString foreign = m_dir.filePath(QStringLiteral("notes.mdb"));
            QFile file(foreign);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
            file.close();
            // Both contents, empty and 512 bytes of 'x', fail the same way.
            QVERIFY(failureOf([&] { db.Open(connectionFor(foreign)); }).startsWith(QStringLiteral("file is not a database")));
            QCOMPARE(db.state(), int(adStateClosed));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
            // After a refused Open the connection runs nothing.
            QVERIFY(!failureOf([&] { db.Execute({QStringLiteral("select 1"), {}}); }).isEmpty());
        }
    }

    // A database is taken as it is: reading changes nothing and leaves nothing
    // beside it, commits use the rollback journal at its durable default, and one
    // that the program may not write (file or folder write-protected) still reads
    // while every change is refused in so many words.
    void aFileOpensAsItIs_data()
    {
        // "file" takes the write bits off the copy; "folder" takes them off its folder, so nothing
        // can be created beside the file.
        QTest::addColumn<QString>("protect"); // "", "file" or "folder"
        QTest::newRow("writable") << QString();
        QTest::newRow("read-only file") << QStringLiteral("file");
        QTest::newRow("read-only folder") << QStringLiteral("folder");
    }

    void aFileOpensAsItIs()
    {
        QFETCH(QString, protect);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.mdb"));
        // The test works on a copy, so the deletion below never touches data.mdb, which holds 3
        // rows at this point.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("data.mdb")), path));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (protect == QLatin1String("file"))
            QVERIFY(QFile::setPermissions(path, readOnly));
        // The owner keeps ExeOwner; without it the file inside could not be reached at all.
        if (protect == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFileDevice::ExeOwner));
        // The guard gives the owner write access back on every way out, a failed QVERIFY included,
        // so QTemporaryDir can remove the folder and the file.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Reads the file's bytes for the before and after comparison; an unreadable file gives an
        // empty array.
        const auto bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        Connection db;
        db.Open(connectionFor(path));
        Recordset rs;
        rs.Open({QStringLiteral("select count(*), (select journal_mode from pragma_journal_mode), "
                                "(select synchronous from pragma_synchronous) from people"),
                 {}},
                db);
        QCOMPARE(rs.Fields(0).toInt(), qint64(3));
        // "delete" is the rollback journal that is removed after each commit, so no other file
        // stays next to the database.
        QCOMPARE(rs.Fields(1).toString(), QStringLiteral("delete"));
        QCOMPARE(rs.Fields(2).toInt(), qint64(2)); // FULL: a commit is on disk when it returns
        rs.Close();
        // Deleting Ann is the one change tried: it goes through on the writable copy and must be
        // refused on the protected ones.
        const QString change = failureOf([&] { db.Execute({QStringLiteral("delete from people where id = 1"), {}}); });
        if (protect.isEmpty()) {
            QVERIFY2(change.isEmpty(), qPrintable(change));
        } else {
            // The refusal must say read-only and must name the file.
            QVERIFY2(change.contains(QStringLiteral("read-only")) && change.contains(path), qPrintable(change));
            // A refused change leaves the file byte for byte as it was.
            QCOMPARE(bytes(), before);
        }
        db.Close();
        // QDir::Hidden counts dot files too; only the copy may remain, with no journal or other
        // file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.mdb")});
    }

    void readsByPositionAndByName()
    {
        Recordset rs;
        rs.Open({QStringLiteral("select * from people order by id"), {}}, m_db);
        QCOMPARE(rs.state(), int(adStateOpen));
        QCOMPARE(rs.RecordCount(), qint64(3));
        QCOMPARE(rs.Fields(0).toInt(), qint64(1));
        QCOMPARE(rs.Fields(1).toString(), QStringLiteral("Ann"));
        // Names match in any case: "NAME" and "Rate" find name and rate.
        QCOMPARE(rs.Fields(QStringLiteral("NAME")).toString(), QStringLiteral("Ann"));
        // Rate is held as a double, 12.5, not turned into text.
        QCOMPARE(std::get<double>(rs.Fields(QStringLiteral("Rate")).data()), 12.5);
        QVERIFY(rs.Fields(QStringLiteral("starts")).isTime());
        QCOMPARE(rs.Fields(QStringLiteral("starts")).toTime(), QTime(7, 0));
        // Column 4 is ends, a TIME column. As text it is 15:30 written by longTimeText, not the
        // stored "15:30:00".
        QCOMPARE(rs.Fields(4).toString(), platform::longTimeText(QTime(15, 30)));
        // There are five columns, 0 to 4, so 5 is out of range and fails just like an unknown
        // name.
        QVERIFY(!failureOf([&] { rs.Fields(5); }).isEmpty());
        QVERIFY(!failureOf([&] { rs.Fields(QStringLiteral("nosuch")); }).isEmpty());

        rs.MoveNext();
        // A TIME column is a time; text that looks like one elsewhere stays text.
        QCOMPARE(rs.Fields(1).data(), Value::Data(QStringLiteral("12:00:00")));
        rs.MoveNext();
        QCOMPARE(rs.Fields(3).toTime(), QTime(22, 0)); // bound as a QTime
        rs.MoveNext();
        // After row 3 the recordset is at its end: reading a field there fails with a message
        // naming EOF, and moving further fails too.
        QVERIFY(rs.EOF_());
        QVERIFY(failureOf([&] { rs.Fields(0); }).contains(QStringLiteral("EOF")));
        QVERIFY(!failureOf([&] { rs.MoveNext(); }).isEmpty());
        rs.Close();
        QCOMPARE(rs.state(), int(adStateClosed));
        // Once the recordset is closed, even EOF_ fails rather than answering.
        QVERIFY(!failureOf([&] { rs.EOF_(); }).isEmpty());
    }

    void emptyResultIsAtEndAtOnce()
    {
        Recordset rs;
        // The id is bound as a value. With no row above 100, the recordset is at EOF before any
        // MoveNext and counts 0.
        rs.Open({QStringLiteral("select * from people where id > ?"), {100}}, m_db);
        QVERIFY(rs.EOF_());
        QCOMPARE(rs.RecordCount(), qint64(0));
    }

    void nullFields()
    {
        Recordset rs;
        // Row 2 holds NULL in both columns: toString gives an empty string, while toInt and toTime
        // fail.
        rs.Open({QStringLiteral("select rate, ends from people where id = 2"), {}}, m_db);
        for (int column : {0, 1}) {
            const Value value = rs.Fields(column);
            QVERIFY(value.isNull());
            QCOMPARE(value.toString(), QString());
            QCOMPARE(failureOf([&] { value.toInt(); }), QStringLiteral("Invalid use of Null"));
            QCOMPARE(failureOf([&] { value.toTime(); }), QStringLiteral("Invalid use of Null"));
        }
    }

    void aggregatesOfTimeColumnsAreTimes()
    {
        Recordset rs;
        // min and max over a TIME column come back as times, even written as MAX( p.ends ) through
        // an alias. Over 07:00, 05:45 and 22:00, min is 05:45; max of ends skips row 2's NULL and
        // gives 23:59:59.
        rs.Open({QStringLiteral("select min(starts), MAX( p.ends ), count(*), min(name) from people p"), {}}, m_db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(5, 45));
        QCOMPARE(rs.Fields(1).toTime(), QTime(23, 59, 59));
        QCOMPARE(rs.Fields(2).toInt(), qint64(3));
        // min over text stays text: "12:00:00" sorts before "Ann" and "Cy", yet is not turned into
        // a time.
        QCOMPARE(rs.Fields(3).data(), Value::Data(QStringLiteral("12:00:00")));
        rs.Close();

        // Through the view, max(starts) is still a time: 22:00, from row 3.
        rs.Open({QStringLiteral("select max(starts) from staff"), {}}, m_db);
        QCOMPARE(rs.Fields(0).toTime(), QTime(22, 0));
        rs.Close();

        // With no rows the aggregate is NULL, not a time.
        rs.Open({QStringLiteral("select min(starts) from staff where id > 100"), {}}, m_db);
        QVERIFY(rs.Fields(0).isNull());
    }

    void valuesAreBoundNeverSpliced()
    {
        // Pasted into the SQL, this text would end the statement and drop the table; bound as a
        // value, it is stored and read back unchanged.
        const QString hostile = QStringLiteral("O'Brien'); drop table people; --");
        exec(QStringLiteral("insert into people (name) values (?)"), {hostile});
        QCOMPARE(m_db.rowsAffected(), qint64(1));
        // The new row's id, used to read that row back.
        const qint64 id = m_db.lastInsertId();
        Recordset rs;
        rs.Open({QStringLiteral("select name from people where id = ?"), {id}}, m_db);
        QCOMPARE(rs.Fields(0).toString(), hostile);
        rs.Close();
        exec(QStringLiteral("delete from people where name = ?"), {hostile});
        QCOMPARE(m_db.rowsAffected(), qint64(1));
        // The same delete again finds nothing, so rowsAffected is 0, not the previous 1.
        exec(QStringLiteral("delete from people where name = ?"), {hostile});
        QCOMPARE(m_db.rowsAffected(), qint64(0));

        // A statement with one placeholder and no values is refused rather than run.
        QVERIFY(failureOf([&] { exec(QStringLiteral("delete from people where id = ?"), {}); })
                    .contains(QStringLiteral("takes 1 values but 0")));
    }

    void failuresCarrySqliteMessage()
    {
        Recordset rs;
        // The message is SQLite's own text, and the recordset stays closed after it.
        QCOMPARE(failureOf([&] { rs.Open({QStringLiteral("selec * from people"), {}}, m_db); }),
                 QStringLiteral("near \"selec\": syntax error"));
        QCOMPARE(rs.state(), int(adStateClosed));
        QCOMPARE(failureOf([&] { exec(QStringLiteral("delete from nothere")); }),
                 QStringLiteral("no such table: nothere"));
        // Two statements in one text would let a second one slip through.
        QVERIFY(!failureOf([&] { exec(QStringLiteral("delete from people where 0; delete from people")); })
                     .isEmpty());
        // A read-only recordset never changes data.
        QVERIFY(!failureOf([&] { rs.Open({QStringLiteral("delete from people"), {}}, m_db); }).isEmpty());
        // Still 3 rows: neither the two-statement text nor the delete through a recordset removed
        // any.
        rs.Open({QStringLiteral("select count(*) from people"), {}}, m_db);
        QCOMPARE(rs.Fields(0).toInt(), qint64(3));
        // Changing the cursor location on this open recordset is refused.
        QVERIFY(!failureOf([&] { rs.setCursorLocation(adUseClient); }).isEmpty());
    }

    void failedStatementsLeaveNothingPrepared()
    {
        // A statement left unfinalized would keep the file open after Close.
        const QList<Statement> failing = {
            {QStringLiteral("delete from people where id = ?"), {}},
            {QStringLiteral("delete from people where 0; delete from people"), {}},
            {QStringLiteral("select * from people where id = ?"), {QDate(2026, 12, 7)}},
        };
        // Each statement fails in its own way (a missing value, two statements in one text, a
        // QDate value), and each fails both through Execute and through Recordset::Open.
        for (const Statement &statement : failing) {
            QVERIFY(!failureOf([&] { m_db.Execute(statement); }).isEmpty());
            Recordset rs;
            QVERIFY(!failureOf([&] { rs.Open(statement, m_db); }).isEmpty());
        }
        // sqlite3_next_stmt with nullptr returns the connection's first prepared statement, so
        // null here means none is left.
        QVERIFY(!sqlite3_next_stmt(m_db.handle(), nullptr));
    }

    void keptStatementsRunAgainAndHoldNothingBetweenOperations()
    {
        // A file of its own: SQLite keeps a closed connection's file open while
        // another connection of the process holds the same file.
        const QString path = m_dir.filePath(QStringLiteral("kept.mdb"));
        // A new empty file, made into a database by Create as in initTestCase.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Connection db;
        db.Create(path);
        db.Execute({QStringLiteral("create table people (id integer primary key, name text, starts time)"), {}});
        // The rows get ids 1, 2 and 3 in this order. Row 2 holds the time-like name, and every
        // start is the TIME 07:00:00.
        for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("12:00:00"), QStringLiteral("Cy")})
            db.Execute({QStringLiteral("insert into people (name, starts) values (?, '07:00:00')"), {name}});
        // Lists every statement the connection holds prepared, by walking sqlite3_next_stmt.
        const auto prepared = [&] {
            QList<sqlite3_stmt *> statements;
            for (sqlite3_stmt *stmt = sqlite3_next_stmt(db.handle(), nullptr); stmt;
                 stmt = sqlite3_next_stmt(db.handle(), stmt))
                statements << stmt;
            return statements;
        };
        const QString byId = QStringLiteral("select name, starts from people where id = ?");
        {
            // While kept lives, the connection keeps its statements between operations; leaving
            // the braces finalizes them.
            const KeptStatements kept(db);
            // Id 99 matches no row, and its null name marks it as expected to be at EOF.
            const std::pair<qint64, QString> runs[] = {{1, QStringLiteral("Ann")}, {3, QStringLiteral("Cy")},
                                                       {2, QStringLiteral("12:00:00")}, {99, QString()}};
            for (const auto &[id, name] : runs) {
                Recordset rs;
                rs.Open({byId, {id}}, db);
                QCOMPARE(rs.EOF_(), name.isNull());
                if (!name.isNull()) {
                    QCOMPARE(rs.Fields(QStringLiteral("name")).toString(), name);
                    QVERIFY(rs.Fields(1).isTime());
                }
                // One statement, prepared once, and no read left open between operations.
                QCOMPARE(prepared().size(), 1);
                QVERIFY(!sqlite3_stmt_busy(prepared().first()));
            }
            Recordset rs;
            // A failed binding on the kept statement does not spoil it: the next Open with a value
            // reads row 3.
            QVERIFY(failureOf([&] { rs.Open({byId, {}}, db); }).contains(QStringLiteral("takes 1 values but 0")));
            rs.Open({byId, {3}}, db);
            QCOMPARE(rs.Fields(0).toString(), QStringLiteral("Cy"));
        }
        // With kept gone, no statement remains prepared, not even the one used five times.
        QVERIFY(prepared().isEmpty());

        // Closing within the scope lets the file go at once.
        const auto openFiles = [&] {
            // Counts this process's descriptors that point at the file, one per link in
            // /proc/self/fd, which exists only on Linux.
            int count = 0;
            const QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                count += fd.symLinkTarget() == path;
            return count;
        };
        // Taken while db is open, so the count after Close can only be lower if the file was let
        // go.
        const int before = openFiles();
        const KeptStatements kept(db);
        Recordset rs;
        rs.Open({byId, {1}}, db);
        rs.Close();
        db.Close();
        // kept is still alive here, so Close itself must let go of the file.
        QVERIFY(openFiles() < before);
    }

    void valueConversions()
    {
        // Blanks around a number are ignored.
        QCOMPARE(Value(Value::Data(QStringLiteral(" 42 "))).toInt(), qint64(42));
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        QCOMPARE(Value(Value::Data(2.5)).toInt(), qint64(2));
        QCOMPARE(Value(Value::Data(3.5)).toInt(), qint64(4));
        QCOMPARE(failureOf([] { Value(Value::Data(QStringLiteral("4x"))).toInt(); }),
                 QStringLiteral("Type mismatch"));
        // A 12-hour time with PM is read: 07:30 PM is 19:30.
        QCOMPARE(Value(Value::Data(QStringLiteral("07:30:00 PM"))).toTime(), QTime(19, 30));
        // A double becomes the shortest text that reads back as the same number, "0.1".
        QCOMPARE(Value(Value::Data(0.1)).toString(), QStringLiteral("0.1"));
    }

    void closingTheConnection()
    {
        Connection db;
        // Closing a connection that was never opened fails, as does opening one that is already
        // open.
        QVERIFY(!failureOf([&] { db.Close(); }).isEmpty());
        db.Open(connectionFor(m_dir.filePath(QStringLiteral("data.mdb"))));
        QVERIFY(!failureOf([&] { db.Open(connectionFor(m_dir.filePath(QStringLiteral("data.mdb")))); }).isEmpty());
        db.Close();
        QCOMPARE(db.state(), int(adStateClosed));
        Recordset rs;
        // After Close, a recordset cannot open on the connection.
        QVERIFY(!failureOf([&] { rs.Open({QStringLiteral("select 1"), {}}, db); }).isEmpty());
    }
};

// A QCoreApplication is enough, since nothing here draws.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
