// Wishes exchanged through preferences.csv, all or nothing with the rest; the
// weekend and late shifts of the saved weeks that fairness counts.
#include "planstore/BurdenHistory.h"
#include "planstore/PlanningCsv.h"
#include "planstore/SavedWeeks.h"
#include "planstore/WeekStore.h"
#include "store/Preferences.h"
#include "store/WeekTools.h"
#include "tests/support/FailureOf.h"
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QTest>

using namespace planning;
using store::Preference;
using testsupport::failureOf;
using testsupport::ProgramFolder;

namespace {

constexpr int kSaturday = 5;

QStringList wishTexts(const std::vector<Preference> &wishes)
{
    QStringList texts;
    for (const Preference &wish : wishes)
        texts << QStringLiteral("%1 ").arg(wish.employeeId) + store::preferenceText(wish);
    return texts;
}

struct TwoCooks : ProgramFolder {
    qint64 ann = addEmployee(QStringLiteral("Ann")), bo = addEmployee(QStringLiteral("Bo"));
};

} // namespace

class TestWishesAndHistory : public QObject {
    Q_OBJECT

private slots:
    // preferences.csv leaves and comes back whole; a bad row imports nothing.
    void preferencesCsv_data()
    {
        QTest::addColumn<QByteArray>("rows"); // preferences.csv's rows under its header; empty: as exported
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QString>("error");
        const QStringList exported{"1 Prefer Saturday 00:00-06:00", "1 Avoid Saturday 06:00-09:00",
                                   "1 Prefer Saturday 09:00-24:00", "2 Avoid Monday 17:00-24:00"};
        QTest::newRow("as exported") << QByteArray() << exported << "";
        QTest::newRow("rows laid in file order")
            << QByteArray("2,Sunday,avoid,,\r\n2,sunday,prefer,22:00,00:00\r\n")
            << QStringList{"2 Avoid Sunday 00:00-22:00", "2 Prefer Sunday 22:00-24:00"} << "";
        QTest::newRow("no wish") << QByteArray("1,Monday,maybe,,\r\n") << QStringList{}
                                 << "preferences.csv, line 2: unknown wish \"maybe\" (write prefer or avoid)";
        QTest::newRow("ends before it starts")
            << QByteArray("1,Monday,avoid,,\r\n1,Monday,avoid,12:00,09:00\r\n") << QStringList{}
            << "preferences.csv, line 3: A wish ends after it starts on the same day";
        QTest::newRow("no such employee") << QByteArray("7,Monday,avoid,,\r\n") << QStringList{}
                                          << "preferences.csv, line 2: unknown employee id \"7\"";
    }

    void preferencesCsv()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, imported);
        QFETCH(QString, error);
        TwoCooks data;
        setPreference(*data.db, {data.ann, kSaturday, Preference::Kind::Prefer});
        setPreference(*data.db, {data.ann, kSaturday, Preference::Kind::Avoid, 6 * 60, 9 * 60});
        setPreference(*data.db, {data.bo, 0, Preference::Kind::Avoid, 17 * 60, store::kWholeDayEnd});
        const QString folder = data.folder() + "/csv";
        store::exportCsv(*data.db, folder, planningCsv());
        if (!rows.isEmpty()) {
            QFile file(folder + "/preferences.csv");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("employee id,day,wish,from,to\r\n" + rows);
        }
        ProgramFolder target;
        const QString failure = failureOf<store::CsvError>([&] { store::importCsv(*target.db, folder, planningCsv()); });
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.contains("/preferences.csv, line ") && failure.contains(error),
                 qPrintable(failure));
        QCOMPARE(wishTexts(store::readPreferences(*target.db)), imported);
        QCOMPARE(store::loadRoster(*target.db).size(), error.isEmpty() ? std::size_t(2) : std::size_t(0));
    }

    // Three saved weeks; the working week opened under a date, or none.
    void pastBurdens_data()
    {
        QTest::addColumn<int>("weeks");
        QTest::addColumn<QDate>("working"); // invalid: the working week has no date
        QTest::addColumn<int>("counted");
        QTest::addColumn<QStringList>("burdens"); // "Ann weekend/late"
        QTest::newRow("all three before the working week") << 8 << QDate(2026, 12, 14) << 3
                                                           << QStringList{"Ann 2/2", "Bo 2/2"};
        QTest::newRow("the last one") << 1 << QDate(2026, 12, 14) << 1 << QStringList{"Ann 0/0", "Bo 1/1"};
        QTest::newRow("the working week's own saved copy counts as it stands, not as saved")
            << 8 << QDate(2026, 12, 7) << 2 << QStringList{"Ann 2/2", "Bo 1/1"};
        QTest::newRow("weeks saved after the working week count neither")
            << 8 << QDate(2026, 11, 30) << 1 << QStringList{"Ann 1/1", "Bo 0/1"};
        QTest::newRow("no date: the last saved weeks") << 2 << QDate() << 2 << QStringList{"Ann 1/1", "Bo 2/1"};
        QTest::newRow("off") << 0 << QDate(2026, 12, 14) << 0 << QStringList{"Ann 0/0", "Bo 0/0"};
    }

    void pastBurdens()
    {
        QFETCH(int, weeks);
        QFETCH(QDate, working);
        QFETCH(int, counted);
        QFETCH(QStringList, burdens);
        TwoCooks data;
        // Per saved week, each shift: day, employee, in, out. Weekend: starting on
        // Saturday or Sunday; late: ending at or after 22:00 or past midnight.
        const auto save = [&](QDate monday, const std::vector<std::tuple<int, qint64, const char *, const char *>> &shifts) {
            for (const auto &[day, employee, in, out] : shifts)
                data.addShift(day, employee, in, out);
            saveWeek(*data.db, monday, {}, false);
            for (int day = 0; day < store::kDays; ++day)
                store::clearDay(*data.db, day);
        };
        save(QDate(2026, 11, 23), {{kSaturday, data.ann, "10:00", "14:00"}, {4, data.ann, "18:00", "23:00"},
                                   {0, data.bo, "20:00", "02:00"}, {2, data.bo, "09:00", "21:59"}});
        save(QDate(2026, 11, 30), {{6, data.ann, "22:00", "06:00"}, {1, data.ann, "09:00", "17:00"},
                                   {kSaturday, data.bo, "09:00", "17:00"}});
        save(QDate(2026, 12, 7), {{6, data.bo, "16:00", "22:00"}});
        if (working.isValid())
            openWeek(*data.db, QDate(2026, 12, 7), working, true);
        else
            data.db->Execute({QStringLiteral("delete from tblWeekState"), {}});

        const Week week = loadWeek(*data.db, weeks);
        QCOMPARE(week.fairnessWeeks, weeks);
        QCOMPARE(week.savedWeeksCounted, counted);
        QStringList seen;
        for (const auto &[name, id] : {std::pair{"Ann", data.ann}, std::pair{"Bo", data.bo}})
            seen << QStringLiteral("%1 %2/%3").arg(name).arg(week.pastBurdens.value(id).weekend).arg(week.pastBurdens.value(id).late);
        QCOMPARE(seen, burdens);
    }
};

QTEST_GUILESS_MAIN(TestWishesAndHistory)
#include "tst_wishesandhistory.moc"
