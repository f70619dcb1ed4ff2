// Wishes exchanged through preferences.csv, all or nothing with the rest; the
// weekend and late shifts of the saved weeks that fairness counts.
#include "planstore/BurdenHistory.h"
#include "planstore/PlanningCsv.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "store/WeekTools.h"
#include "tests/support/FailureOf.h"
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QTest>

using namespace planning;
using store::Preference;

class TestWishesAndHistory : public QObject {
    Q_OBJECT

private slots:
    void preferencesCsv_data()
    {
        // When rows are given, preferences.csv is overwritten with the header and these rows, so a
        // single bad line is tested inside an otherwise complete export.
        QTest::addColumn<QByteArray>("rows"); // under the header; empty: the file as exported
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QString>("error");
        QTest::newRow("as exported") << QByteArray() << QStringList{"1 Avoid Saturday 06:00-09:00", "2 Prefer Monday"} << "";
        QTest::newRow("no wish") << QByteArray("1,Monday,maybe,,\r\n") << QStringList{}
                                 << "preferences.csv, line 2: unknown wish \"maybe\" (write prefer or avoid)";
        // The first data line is valid and the second is not; the empty expected list shows that
        // the valid line is not kept either.
        QTest::newRow("ends before it starts") << QByteArray("1,Monday,avoid,,\r\n1,Monday,avoid,12:00,09:00\r\n")
                                               << QStringList{} << "preferences.csv, line 3: A wish ends after it starts";
    }

    void preferencesCsv()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, imported);
        QFETCH(QString, error);
        testsupport::ProgramFolder data, target;
        // In this fresh folder the two employees get ids 1 and 2, which is why each expected text
        // starts with that number; the import keeps those ids.
        const qint64 ann = data.addEmployee("Ann"), bo = data.addEmployee("Bo");
        // Times are minutes after midnight, so 6 * 60 and 9 * 60 read back as 06:00-09:00; day 5
        // reads back as Saturday.
        setPreference(*data.db, {ann, 5, Preference::Kind::Avoid, 6 * 60, 9 * 60});
        // With no times given, the wish covers the whole day and prints as just Prefer Monday.
        setPreference(*data.db, {bo, 0, Preference::Kind::Prefer});
        const QString folder = data.folder() + "/csv";
        // The export writes the whole planning CSV set, so the import below finds every file and
        // not only preferences.csv.
        store::exportCsv(*data.db, folder, planningCsv());
        QFile file(folder + "/preferences.csv");
        if (!rows.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("employee id,day,wish,from,to\r\n" + rows);
        file.close();
        // failureOf yields the CsvError's message, or an empty string when the import succeeds.
        const QString failure = testsupport::failureOf<store::CsvError>([&] { store::importCsv(*target.db, folder, planningCsv()); });
        // The message carries the file's path, so the leading slash anchors the match at the file
        // name.
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.contains("/" + error), qPrintable(failure));
        QStringList texts;
        for (const Preference &wish : store::readPreferences(*target.db))
            texts << QStringLiteral("%1 ").arg(wish.employeeId) + store::preferenceText(wish);
        QCOMPARE(texts, imported);
        // A rejected preferences file also leaves the roster empty, because the import takes all
        // files or none.
        QCOMPARE(store::loadRoster(*target.db).size(), error.isEmpty() ? std::size_t(2) : std::size_t(0));
    }

    // Three saved weeks; the working week opened under a date, or none.
    void pastBurdens_data()
    {
        QTest::addColumn<int>("weeks");
        QTest::addColumn<QDate>("working"); // invalid: the working week has no date
        QTest::addColumn<int>("counted");
        QTest::addColumn<QString>("burdens"); // Ann's and Bo's weekend/late
        QTest::newRow("all three before the working week") << 8 << QDate(2026, 12, 14) << 3 << "2/2 2/2";
        // The working week is the third saved week, so only the first two count; the second
        // employee then has 0/1 plus 1/0, that is 1/1.
        QTest::newRow("its own saved copy never counts") << 8 << QDate(2026, 12, 7) << 2 << "2/2 1/1";
        QTest::newRow("later weeks count neither") << 8 << QDate(2026, 11, 30) << 1 << "1/1 0/1";
        QTest::newRow("no date: the last two saved weeks") << 2 << QDate() << 2 << "1/1 2/1";
    }

    void pastBurdens()
    {
        QFETCH(int, weeks);
        QFETCH(QDate, working);
        QFETCH(int, counted);
        QFETCH(QString, burdens);
        testsupport::ProgramFolder data;
        const qint64 ann = data.addEmployee("Ann"), bo = data.addEmployee("Bo");
        // Weekend: starting on Saturday or Sunday; late: ending at or after 22:00 or past midnight.
        const std::vector<std::tuple<QDate, int, qint64, const char *, const char *>> shifts{
            {QDate(2026, 11, 23), 5, ann, "10:00", "14:00"}, {QDate(2026, 11, 23), 4, ann, "18:00", "23:00"},
            {QDate(2026, 11, 23), 0, bo, "20:00", "02:00"},  {QDate(2026, 11, 23), 2, bo, "09:00", "21:59"},
            {QDate(2026, 11, 30), 6, ann, "22:00", "06:00"}, {QDate(2026, 11, 30), 5, bo, "09:00", "17:00"},
            {QDate(2026, 12, 7), 6, bo, "16:00", "22:00"}};
        for (const QDate monday : {QDate(2026, 11, 23), QDate(2026, 11, 30), QDate(2026, 12, 7)}) {
            // All three passes share the live schedule, so every day is emptied before a week's
            // shifts go in; otherwise each saved week would also hold the earlier weeks' shifts.
            for (int day = 0; day < store::kDays; ++day)
                store::clearDay(*data.db, day);
            for (const auto &[saved, day, employee, in, out] : shifts)
                if (saved == monday)
                    data.addShift(day, employee, in, out);
            saveWeek(*data.db, monday, {}, false);
        }
        if (working.isValid())
            openWeek(*data.db, QDate(2026, 12, 7), working, true);
        else
            data.db->Execute({QStringLiteral("delete from tblWeekState"), {}});
        // weeks is the fairness window. With 8, all three saved weeks are within reach and the
        // working date alone decides. With 2 and no date, only the last two saved weeks count.
        const Week week = loadProposalWeek(*data.db, weeks);
        QCOMPARE(week.fairnessWeeks, weeks);
        QCOMPARE(week.savedWeeksCounted, counted);
        const Burdens a = week.pastBurdens.value(ann), b = week.pastBurdens.value(bo);
        // For the first row, the first employee has a Saturday shift and a shift ending 23:00 in
        // week one, then a Sunday shift ending 06:00 in week two: 2/2. The second has 0/1, 1/0 and
        // 1/1 across the three weeks, also 2/2.
        QCOMPARE(QStringLiteral("%1/%2 %3/%4").arg(a.weekend).arg(a.late).arg(b.weekend).arg(b.late), burdens);
    }
};

QTEST_GUILESS_MAIN(TestWishesAndHistory)
#include "tst_wishesandhistory.moc"
