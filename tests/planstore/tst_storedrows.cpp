// Every row of the saved-week, hours, time-off and week-state tables is read
// through one check: a row another program wrote wrong (a wrong type, NULL, a
// value out of range, a column missing) is refused with one message naming the
// table, the row, the column and the value cut to 80 characters, as a database
// error, and the working week stays as it was; a column more changes nothing.
#include "planstore/WeekHistory.h"
#include "store/CheckedRow.h"
#include "tests/planstore/StoredWeekFixture.h"

#include <QTest>

using namespace planning;
using planstoretest::StoredWeek;

namespace {

// Everything that reads these tables: the list, the history, the export's reading
// of every week, the time off, the working week with its date, and opening the week.
void readEverything(StoredWeek &week)
{
    listWeeks(*week.db);
    weekHistory(*week.db, 0);
    loadSavedWeeks(*week.db);
    loadTimeOff(*week.db);
    loadWeek(*week.db);
    openWeek(*week.db, planstoretest::kMonday, std::nullopt, true);
}

const QString kLong = QString(40000, QLatin1Char('x'));

// The working week's shifts and needs as stored, however the saved tables read.
QStringList workingWeek(StoredWeek &week)
{
    QStringList rows;
    for (int day = 0; day < store::kDays; ++day)
        rows << week.day(day);
    for (const Need &need : loadNeeds(*week.db))
        rows << QStringLiteral("%1 %2 %3-%4 %5").arg(need.day).arg(need.position).arg(need.from).arg(need.to).arg(need.count);
    return rows;
}

} // namespace

class TestStoredRows : public QObject {
    Q_OBJECT

private slots:
    void badRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change"); // SQL run on the loosened table
        QTest::addColumn<QString>("column"); // the column the message names; empty: read as it is
        QTest::addColumn<QString>("value");  // as the message shows it
        const auto row = [](const char *table, const char *change, const char *column, const QString &value) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(table), QLatin1String(change).left(60))))
                << QString::fromLatin1(table) << QString::fromLatin1(change) << QString::fromLatin1(column) << value;
        };
        row("tblWeek", "update tblWeek set fldinterval=5", "fldinterval", "5");
        row("tblWeek", "update tblWeek set fldinterval=NULL", "fldinterval", "NULL is no interval");
        row("tblWeek", "update tblWeek set fldmonday='2026-12-08'", "fldmonday", "\"2026-12-08\" is no Monday");
        row("tblWeek", "update tblWeek set fldmonday=NULL", "fldmonday", "NULL is no Monday");
        row("tblWeek", "insert into tblWeek select * from tblWeek", "fldmonday", "saved twice");
        row("tblWeek", "update tblWeek set fldweek=printf('%.40000c','x')", "fldweek", "\"" + kLong.left(80) + "...\"");
        row("tblWeek", "alter table tblWeek drop column flddepartment", "flddepartment", "tblWeek has no column");
        row("tblWeek", "alter table tblWeek add column fldextra TEXT NOT NULL DEFAULT 'x'", "", "");
        row("tblWeekShift", "update tblWeekShift set fldday='Mon'", "fldday", "\"Mon\" is no day");
        row("tblWeekShift", "update tblWeekShift set fldday=9", "fldday", "9 is no day: a whole number from 0 to 6");
        row("tblWeekShift", "update tblWeekShift set fldtimein=NULL", "fldtimein",
            "NULL is no time of day (HH:MM:SS). \"week delete 2026-12-07\" removes the week.");
        row("tblWeekShift", "update tblWeekShift set fldtimeout='25:00:00'", "fldtimeout", "\"25:00:00\"");
        row("tblWeekShift", "update tblWeekShift set fldempid='Ann'", "fldempid", "\"Ann\" is no id");
        row("tblWeekShift", "update tblWeekShift set fldposition=printf('%.40000c','x')", "fldposition", "too long");
        row("tblWeekShift", "alter table tblWeekShift drop column fldposition", "fldposition", "tblWeekShift has no column");
        row("tblWeekShift", "alter table tblWeekShift add column fldextra INTEGER", "", "");
        row("tblWeekNeed", "update tblWeekNeed set fldcount=0", "fldcount", "0 is no head count: a whole number from 1 to 9,999");
        row("tblWeekNeed", "update tblWeekNeed set fldcount=1073741824", "fldcount", "from 1 to 9,999");
        row("tblWeekNeed", "update tblWeekNeed set fldfrom=NULL", "fldfrom", "NULL is no minute of the day");
        row("tblWeekNeed", "update tblWeekNeed set fldday='x'", "fldday", "\"x\" is no day");
        row("tblWeekNeed", "alter table tblWeekNeed drop column fldcount", "fldcount", "tblWeekNeed has no column");
        row("tblWeekHours", "update tblWeekHours set fldseconds=4000000000", "fldseconds", "4000000000 is no number of seconds");
        row("tblWeekHours", "update tblWeekHours set fldseconds=-3600", "fldseconds", "-3600");
        row("tblWeekHours", "update tblWeekHours set fldshifts=NULL", "fldshifts", "NULL");
        row("tblWeekHours", "update tblWeekHours set fldmonday='soon'", "fldmonday", "\"soon\" is no date");
        row("tblWeekHours", "insert into tblWeekHours select * from tblWeekHours where fldempid=1", "fldempid", "twice");
        row("tblWeekHours", "alter table tblWeekHours drop column fldseconds", "fldseconds", "tblWeekHours has no column");
        row("tblWeekHours", "insert into tblWeekHours values ('2026-12-14',1,'Ann',1,3600)", "", ""); // of no saved week
        row("tblTimeOff", "update tblTimeOff set fldto='2026-12-01'", "fldto", "before");
        row("tblTimeOff", "update tblTimeOff set fldfrom='garbage'", "fldfrom", "\"garbage\" is no date");
        row("tblTimeOff", "update tblTimeOff set fldfrom=20261209", "fldfrom", "\"20261209\" is no date");
        row("tblTimeOff", "update tblTimeOff set fldreason=printf('%.40000c','x')", "fldreason", "too long");
        row("tblTimeOff", "alter table tblTimeOff drop column fldreason", "fldreason", "tblTimeOff has no column");
        row("tblTimeOff", "alter table tblTimeOff add column fldextra", "", "");
        row("tblWeekState", "update tblWeekState set fldmonday='garbage'", "fldmonday", "\"garbage\" is no date");
        row("tblWeekState", "update tblWeekState set fldmonday=7", "fldmonday", "\"7\" is no date");
        row("tblWeekState", "alter table tblWeekState drop column fldfingerprint", "fldfingerprint", "tblWeekState has no column");
    }

    void badRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(QString, column);
        QFETCH(QString, value);
        StoredWeek week;
        const std::vector<SavedWeekSummary> before = listWeeks(*week.db);
        week.loosen(table);
        week.run(change);
        const QStringList working = workingWeek(week);
        try {
            readEverything(week);
            QVERIFY2(column.isEmpty(), "the bad row was read");
        } catch (const store::BadRow &refused) {
            const QString message = refused.description();
            QVERIFY2(!column.isEmpty(), qPrintable(message));
            QVERIFY2(message.startsWith(table), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("column ") + column) || message.endsWith(column + QLatin1Char('.')),
                     qPrintable(message));
            QVERIFY2(message.contains(value), qPrintable(message));
            QVERIFY2(message.size() < 400, qPrintable(message.left(400)));
            QCOMPARE(workingWeek(week), working); // nothing written
            return;
        }
        // A column more, or hours of a week that is not saved, change no figure.
        const std::vector<SavedWeekSummary> after = listWeeks(*week.db);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.front().seconds, before.front().seconds);
        QCOMPARE(after.front().shifts, before.front().shifts);
    }

    // The row that names no Monday is found by its text and deleted; then every
    // reader reads again.
    void rowsThatNameNoMonday_data()
    {
        QTest::addColumn<QString>("stored"); // SQL value of fldmonday
        QTest::addColumn<QString>("typed");  // what week show and week delete are given
        QTest::newRow("not a Monday") << "'2026-12-08'" << "2026-12-08";
        QTest::newRow("garbage") << "'next week'" << "next week";
        QTest::newRow("NULL") << "NULL" << "NULL";
        QTest::newRow("a Monday, by another day of it") << "'2026-12-14'" << "2026-12-16";
    }

    void rowsThatNameNoMonday()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        StoredWeek week;
        week.loosen(QStringLiteral("tblWeek"));
        week.loosen(QStringLiteral("tblWeekShift"));
        week.run(QStringLiteral("insert into tblWeek values (%1,'Odd','',  'hourly')").arg(stored));
        week.run(QStringLiteral("insert into tblWeekShift (fldid,fldmonday,fldday,fldempid,fldname,fldposition,fldtimein,"
                                "fldtimeout) values (99,%1,2,NULL,'Cy','Cook','08:00:00','12:00:00')")
                     .arg(stored));
        const std::optional<StoredWeekKey> key = findSavedWeek(*week.db, typed);
        QVERIFY(key.has_value());
        const std::optional<SavedWeek> shown = loadSavedWeek(*week.db, *key);
        QVERIFY(shown.has_value());
        QCOMPARE(shown->settings.weekText, QStringLiteral("Odd"));
        QCOMPARE(shown->shifts.size(), std::size_t(1));
        deleteWeek(*week.db, *key);
        const std::optional<StoredWeekKey> again = findSavedWeek(*week.db, typed); // another day: its Monday's week
        QVERIFY(!again || again->text != key->text);
        readEverything(week);
        QCOMPARE(listWeeks(*week.db).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestStoredRows)
#include "tst_storedrows.moc"
