// Which shifts are burdens, and each employee's fair share of those counted:
// the numbers every level of fairness, its report and Weekly Hours start from.
#include "planning/Fairness.h"
#include "tests/planning/WeekLines.h"

#include <QTest>

using namespace planning;
using namespace testsupport;

// Data-driven tests of two functions: burdensOf, which counts a shift as a weekend and a late
// burden from its start day, start minute and length, and fairShares, which splits the burdens
// counted so far among the employees of each position. QTest runs each _data slot first, then its
// test once per row, fetching the columns by name. The share rows are week text lines that weekOf
// turns into a Week.
class TestFairness : public QObject {
    Q_OBJECT
private slots:
    void burdens_data();
    void burdens();
    void shares_data();
    void shares();
};

void TestFairness::burdens_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("weekend");
    QTest::addColumn<int>("late");
    // The rows pin the boundaries. A shift is late when it ends at 22:00 or later, midnight
    // included, and 21:45 is not late. The day that counts is the start day, so Friday 20:00–04:00
    // is no weekend burden while Sunday 22:00–02:00 is.
    QTest::newRow("a weekday's day shift") << "Fri" << "09:00" << "17:00" << 0 << 0;
    QTest::newRow("ends at 22:00") << "Fri" << "14:00" << "22:00" << 0 << 1;
    QTest::newRow("ends a quarter before") << "Fri" << "14:00" << "21:45" << 0 << 0;
    QTest::newRow("ends at midnight") << "Mon" << "18:00" << "00:00" << 0 << 1;
    QTest::newRow("past midnight, from Sunday into Monday") << "Sun" << "22:00" << "02:00" << 1 << 1;
    QTest::newRow("Friday night into Saturday starts on Friday") << "Fri" << "20:00" << "04:00" << 0 << 1;
    QTest::newRow("Saturday's night shift ends in the morning") << "Sat" << "00:00" << "06:00" << 1 << 0;
    QTest::newRow("no length counts nothing") << "Sat" << "22:00" << "22:00" << 0 << 0;
}

void TestFairness::burdens()
{
    QFETCH(QString, day);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(int, weekend);
    QFETCH(int, late);
    const int from = at(in), to = at(out);
    // Equal in and out times are passed as length zero instead of going through spanEnd, which is
    // why Saturday 22:00–22:00 counts nothing.
    QCOMPARE(burdensOf(dayOf(day), from, from == to ? 0 : spanEnd(from, to) - from), (Burdens{weekend, late}));
}

// Shares of the burdens counted (saved weeks and stored shifts) among those of
// one position, by the hours each can work: the maximum hours, or the
// availability's where fewer.
void TestFairness::shares_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<QList<double>>("weekendShares");
    QTest::addColumn<QList<double>>("lateShares");
    // Shares follow the hours each can work. With equal hours the 4 past weekend burdens split 2
    // and 2. With maximum hours of 10 and 30, Ana's 4 split 1 and 3.
    QTest::newRow("equal hours share equally")
        << QStringList{"emp Ana Cook", "emp Bo Cook", "fairness 8", "past Ana 3 1", "past Bo 1 1"}
        << QList<double>{2, 2} << QList<double>{1, 1};
    QTest::newRow("by maximum hours")
        << QStringList{"emp Ana Cook maxHours=10", "emp Bo Cook maxHours=30", "fairness 8", "past Ana 4 0"}
        << QList<double>{1, 3} << QList<double>{0, 0};
    QTest::newRow("by availability where it holds fewer hours")
        << QStringList{"emp Ana Cook only=Sat:10:00-20:00", "emp Bo Cook", "fairness 8", "past Bo 5 0"}
        << QList<double>{1, 4} << QList<double>{0, 0};
    // "Bo cook" shares Ana's position. Ana's stored Sunday 18:00–23:00 shift is one weekend and
    // one late burden, split 0.5 each. Cy, alone as Waiter, keeps all 6.
    QTest::newRow("stored shifts count, a position apart shares its own")
        << QStringList{"emp Ana Cook", "emp Bo cook", "emp Cy Waiter", "shift Ana Sun 18:00 23:00", "fairness 8",
                       "past Cy 6 6"}
        << QList<double>{0.5, 0.5, 6} << QList<double>{0.5, 0.5, 6};
    // The day off takes 24 of Ana's 168 hours, so 144 against 168 splits 13 as 6 and 7 (13 × 144 /
    // 312 = 6).
    QTest::newRow("time off takes its day's hours")
        << QStringList{"emp Ana Cook maxHours=168", "emp Bo Cook maxHours=168", "off Ana Mon", "fairness 8", "past Ana 13 0"}
        << QList<double>{6, 7} << QList<double>{0, 0};
    QTest::newRow("fairness off shares nothing")
        << QStringList{"emp Ana Cook", "emp Bo Cook", "past Ana 3 1"} << QList<double>{0, 0} << QList<double>{0, 0};
}

void TestFairness::shares()
{
    QFETCH(QStringList, week);
    QFETCH(QList<double>, weekendShares);
    QFETCH(QList<double>, lateShares);
    const std::vector<FairShare> shares = fairShares(weekOf(week));
    QCOMPARE(int(shares.size()), int(weekendShares.size()));
    for (std::size_t index = 0; index < shares.size(); ++index) {
        QCOMPARE(shares[index].share[0], weekendShares[qsizetype(index)]);
        QCOMPARE(shares[index].share[1], lateShares[qsizetype(index)]);
    }
}

QTEST_GUILESS_MAIN(TestFairness)
#include "tst_fairness.moc"
