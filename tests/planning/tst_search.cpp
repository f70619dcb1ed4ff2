// The search that scales: a piece of the week changes the week by exactly its
// own levels and keeps its rules; a large week searched piece by piece keeps
// every rule (checked apart from the model), never falls below the proven
// bound, and never ends worse than its greedy start.
#include "planning/BoundModel.h"
#include "planning/GreedyFill.h"
#include "planning/Levels.h"
#include "planning/MipModel.h"
#include "planning/Neighbourhood.h"
#include "planning/PlanAssignment.h"
#include "planning/ProposalReport.h"
#include "planning/Solver.h"
#include "tests/planning/WeekLines.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace planning;
using namespace testsupport;

namespace {

// A demand curve in quarter hours for `staff` people of `positions` positions,
// as a store's footfall gives it: shifts of 6 to 10 h, 14 h of rest, 12 to 40 h a week.
Week demandCurve(int staff, int positions, unsigned seed)
{
    std::mt19937 random(seed);
    QStringList lines;
    for (int index = 0; index < staff; ++index)
        lines << QStringLiteral("emp E%1 P%2 minShift=6 maxShift=10 rest=14 maxDays=5 maxHours=%3 minHours=%4 wage=%5")
                     .arg(index).arg(index % positions).arg(24 + random() % 17).arg(12 + random() % 9).arg(15 + random() % 5);
    for (int position = 0; position < positions; ++position) {
        for (const QString day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
            for (int quarter = 6 * 4; quarter < 22 * 4; ++quarter) {
                const double hour = quarter / 4.0;
                const double curve = 1 + 2 * std::exp(-std::pow(hour - 11, 2) / 3) + 2.5 * std::exp(-std::pow(hour - 18, 2) / 4);
                const int count = int(std::lround(curve * staff / positions / 6.0));
                if (count > 0)
                    lines << QStringLiteral("need %1 P%2 %3 %4 %5").arg(day).arg(position)
                                 .arg(clockText(quarter * 15), clockText(quarter * 15 + 15)).arg(count);
            }
        }
    }
    return weekOf(lines);
}

// Some people of a position on some days, drawn at random.
Neighbourhood randomPiece(const PlanGrid &grid, std::mt19937 &random)
{
    Neighbourhood piece;
    piece.position = int(random() % grid.positions.size());
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        if (grid.people[index].position == piece.position && random() % 2)
            piece.people.push_back(index);
    }
    for (bool &day : piece.days)
        day = random() % 3 == 0;
    return piece;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void piecesChangeTheWeekByTheirLevels_data();
    void piecesChangeTheWeekByTheirLevels();
    void modelCountsAsLevelsDo_data() { piecesChangeTheWeekByTheirLevels_data(); }
    // (Each week on the hourly grid, where the whole week's model fits.)
    void modelCountsAsLevelsDo();
    void largeWeeks_data();
    void largeWeeks();
    void anonymousPlan_data();
    void anonymousPlan();
};

void TestSearch::anonymousPlan_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<double>("bound");       // person-hours
    QTest::addColumn<double>("shortAfter");  // of the plan given to people
    QTest::newRow("one cook for two heads") << QStringList{"emp Ana Cook", "need Mon Cook 10:00 14:00 2"} << 4.0 << 4.0;
    // The morning shift can start at 9:00 at the earliest, 11 h after the evening's end.
    QTest::newRow("a late shift and an early one within the rest")
        << QStringList{"emp Ana Cook rest=11", "need Mon Cook 18:00 22:00 1", "need Tue Cook 06:00 10:00 1"} << 3.0 << 3.0;
    QTest::newRow("more shifts than days left")
        << QStringList{"emp Ana Cook maxDays=1", "emp Bo Cook maxDays=1", "need Mon Cook 10:00 14:00 1",
                       "need Tue Cook 10:00 14:00 1", "need Wed Cook 10:00 14:00 1"}
        << 4.0 << 4.0;
    // Ana takes the morning first (most hours left); the afternoon is only
    // hers to take once she hands the morning on to Bo.
    QTest::newRow("a shift handed on")
        << QStringList{"emp Ana Cook maxHours=8", "emp Bo Cook maxHours=4 only=Mon:08:00-12:00", "need Mon Cook 08:00 12:00 1",
                       "need Mon Cook 14:00 18:00 1"}
        << 0.0 << 0.0;
}

// The anonymous model's bound where it is known, and its plan given to people
// within every rule.
void TestSearch::anonymousPlan()
{
    QFETCH(QStringList, week);
    QFETCH(double, bound);
    QFETCH(double, shortAfter);
    const Week plan = weekOf(week);
    const PlanGrid grid = makePlanGrid(plan, Interval::Hourly);
    const std::atomic<bool> cancel{false};
    SearchWatch watch({}, cancel, std::chrono::steady_clock::now());
    const AnonymousWeek anonymous = anonymousWeek(grid, watch, 60, 30);
    QCOMPARE(anonymous.shortBound.value_or(-1) / 60, bound);
    const std::vector<std::vector<SlotShift>> added = assignShifts(grid, anonymous.planned, [] { return false; });
    QCOMPARE(shortfallMinutes(grid, added) / 60, shortAfter);
    const Proposal proposal = reportProposal(plan, grid, added, false, std::nullopt);
    QCOMPARE(brokenRules(plan, proposal.shifts, grid.step), QStringList());
}

void TestSearch::piecesChangeTheWeekByTheirLevels_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<int>("interval");
    QTest::newRow("a café, hourly")
        << QStringList{"emp Ana Cook minHours=8 wage=12", "emp Bo Cook maxDays=2", "emp Cy Cook rest=14",
                       "emp Di Barista only=Mon:06:00-14:00,Tue:06:00-00:00,Sun:18:00-00:00", "emp Ed Barista wage=11.5",
                       "shift Ana Wed 09:00 13:00", "need Mon Cook 11:00 15:00 2", "need Tue Cook 17:00 23:00 1",
                       "need Sun Cook 20:00 04:00 1", "need Mon Barista 07:00 19:00 1", "need Sat Barista 08:00 12:00 2"}
        << int(Interval::Hourly);
    QTest::newRow("night needs at a quarter hour")
        << QStringList{"emp Gil Guard rest=8 maxShift=10", "emp Hal Guard maxHours=20", "emp Ivy Guard minShift=6",
                       "need Mon Guard 20:00 06:15 1", "need Tue Guard 21:45 07:00 2", "need Sun Guard 22:00 02:00 1",
                       "need Wed Guard 12:00 13:30 1"}
        << int(Interval::QuarterHour);
    QTest::newRow("a café with history and wishes")
        << QStringList{"emp Ana Cook minHours=8 wage=12", "emp Bo Cook maxDays=2", "emp Cy Cook rest=14",
                       "emp Di Barista only=Mon:06:00-14:00,Tue:06:00-00:00,Sun:18:00-00:00", "emp Ed Barista wage=11.5",
                       "shift Ana Sat 09:00 13:00", "need Mon Cook 11:00 15:00 2", "need Tue Cook 17:00 23:00 1",
                       "need Sun Cook 20:00 04:00 1", "need Sat Cook 10:00 23:00 2", "need Sat Barista 08:00 12:00 2",
                       "fairness 8", "past Ana 2 1", "past Cy 0 3", "past Ed 4 0", "prefer Bo Sat", "prefer Cy Mon 10:00 14:00",
                       "avoid Cy Tue 17:00 23:00", "avoid Ed Sat 08:00 10:00"}
        << int(Interval::Hourly);
    QTest::newRow("guards with history and wishes at a quarter hour")
        << QStringList{"emp Gil Guard rest=8 maxShift=10", "emp Hal Guard maxHours=20", "emp Ivy Guard minShift=6",
                       "need Sat Guard 20:00 06:15 1", "need Tue Guard 21:45 07:00 2", "need Sun Guard 22:00 02:00 1",
                       "fairness 8", "past Gil 3 3", "past Ivy 1 5", "prefer Hal Tue 20:00 00:00", "avoid Ivy Sun"}
        << int(Interval::QuarterHour);
}

// The model counts every level of the shifts it holds as levelsOf does: the
// shortfall within reach, slots for the hours, the cost scaled.
void TestSearch::modelCountsAsLevelsDo()
{
    QFETCH(QStringList, week);
    QFETCH(int, interval);
    Q_UNUSED(interval);
    const PlanGrid grid = makePlanGrid(weekOf(week), Interval::Hourly);
    const std::unique_ptr<MipModel> model = makeMipModel(grid);
    QVERIFY(model);
    std::vector<double> values = model->valuesOf(greedyFill(grid));
    model->complete(values);
    const Levels levels = levelsOf(grid, model->shiftsOf(values.data()));
    for (int level = 0; level < kLevels; ++level) {
        double counted = 0;
        for (int column = 0; column < model->columns(); ++column)
            counted += model->objective(level)[std::size_t(column)] * values[std::size_t(column)];
        const double expected = level == kShortfall ? levels[kShortfall] - grid.beyondReach()
                                : level == kHours   ? levels[kHours] / grid.step
                                : level == kCost    ? levels[kCost] * costScale(grid)
                                                    : levels[std::size_t(level)];
        QVERIFY2(std::abs(counted - expected) < 1e-6, qPrintable(QStringLiteral("level %1: %2, counted %3").arg(level).arg(counted).arg(expected)));
    }
}

// Whatever a piece is given that keeps its own rules keeps the week's, and
// moves every level of the week by as much as the piece's.
void TestSearch::piecesChangeTheWeekByTheirLevels()
{
    QFETCH(QStringList, week);
    QFETCH(int, interval);
    const Week plan = weekOf(week);
    const PlanGrid grid = makePlanGrid(plan, Interval(interval));
    const std::vector<std::vector<SlotShift>> added = greedyFill(grid);
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const Neighbourhood piece = randomPiece(grid, random);
        const PlanGrid part = pieceGrid(grid, added, piece);
        std::vector<std::vector<SlotShift>> before = freedShifts(grid, added, piece);
        QVERIFY(keepRules(part, before)); // the week's own shifts keep the piece's rules
        // Another filling of the piece: its own greedy fill.
        const std::vector<std::vector<SlotShift>> after = greedyFill(part);
        std::vector<std::vector<SlotShift>> changed = withPiece(grid, added, piece, after);
        const Levels weekBefore = levelsOf(grid, added), weekAfter = levelsOf(grid, changed);
        const Levels partBefore = levelsOf(part, before), partAfter = levelsOf(part, after);
        for (std::size_t level = 0; level < weekBefore.size(); ++level)
            QVERIFY(std::abs((weekAfter[level] - weekBefore[level]) - (partAfter[level] - partBefore[level])) < 1e-6);
        const Proposal proposal = reportProposal(plan, grid, changed, false, std::nullopt);
        QCOMPARE(brokenRules(plan, proposal.shifts, grid.step), QStringList());
        QVERIFY(keepRules(grid, changed));
    }
}

void TestSearch::largeWeeks_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<int>("positions");
    QTest::newRow("12 of one position") << 12 << 1;
    QTest::newRow("16 of two positions") << 16 << 2;
}

// Searched piece by piece for a few seconds: every rule kept, the shortfall no
// lower than the proven bound and no higher than the greedy fill's.
void TestSearch::largeWeeks()
{
    QFETCH(int, staff);
    QFETCH(int, positions);
    const Week week = demandCurve(staff, positions, unsigned(staff));
    const PlanGrid grid = makePlanGrid(week, Interval::QuarterHour);
    const std::atomic<bool> cancel{false};
    const Proposal proposal = makeCbcSolver()->solve(week, ProposalRequest{Interval::QuarterHour, 3}, {}, cancel);
    QCOMPARE(brokenRules(week, proposal.shifts, grid.step), QStringList());
    QVERIFY(proposal.optimal != proposal.shortBound.has_value());
    QVERIFY(proposal.shortBound.value_or(proposal.shortAfter) <= proposal.shortAfter);
    QVERIFY(proposal.shortAfter <= shortfallMinutes(grid, greedyFill(grid)));
    // The summary says how far the shortfall may still lie above the least possible.
    if (!proposal.optimal)
        QVERIFY(summaryLines(proposal).last().endsWith(
            QStringLiteral(": a gap of %1").arg((proposal.shortAfter - *proposal.shortBound) / 60, 0, 'f', 2)));
    // The bound holds against the anonymous model alone.
    SearchWatch watch({}, cancel, std::chrono::steady_clock::now());
    const AnonymousWeek anonymous = anonymousWeek(grid, watch, 60, 0);
    QVERIFY(anonymous.shortBound);
    QVERIFY(*anonymous.shortBound <= proposal.shortAfter);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
