// The week's proposal: every proposal the tests make is held to every hard rule
// by a checker of its own; tiny weeks are compared with an exhaustive search;
// the reasons for what stays short; applying is all or nothing.
#include "planning/BoundModel.h"
#include "planstore/ApplyProposal.h"
#include "planning/Coverage.h"
#include "planning/GreedyFill.h"
#include "planning/ProposalReport.h"
#include "planning/Solver.h"
#include "planstore/WeekStore.h"
#include "store/WeekTools.h"
#include "tests/planning/WeekLines.h"
#include "tests/support/ProgramFolder.h"

#include <QTest>

#include <functional>
#include <mutex>
#include <random>
#include <thread>

using namespace planning;
using namespace testsupport;

namespace {

// Tests the week's proposal: the solver from makeCbcSolver, its greedy start, the reasons for what
// stays short, the fairness and wish report, and applyProposal on a stored week. Weeks are text
// lines that weekOf turns into a Week. propose keeps a result only when brokenRules finds nothing
// broken, so a proposal breaking a rule fails every later check. checkedLevels counts eight levels
// for a set of added shifts apart from the solver, exhaustive finds their least by trying every
// rule-keeping combination, and levelsDiffer compares a proposal with both. randomWeek makes the
// weeks of chance for randomWeeks.
Proposal propose(const Week &week, Interval interval)
{
    // Never cancelled, and no progress callback is given.
    const std::atomic<bool> cancel{false};
    Proposal proposal = makeCbcSolver()->solve(week, ProposalRequest{interval, 10}, {}, cancel);
    const QStringList broken = brokenRules(week, proposal.shifts, stepMinutes(interval));
    if (!broken.isEmpty())
        qWarning() << "broken:" << broken;
    // A proposal that breaks a rule is replaced by a default-constructed one, after a warning that
    // lists what broke.
    return broken.isEmpty() ? proposal : Proposal{};
}

// The week is taken by copy, so the added shifts join as stored shifts with id 0 only for this
// recount of the shortfall.
double shortHours(Week week, const std::vector<ProposedShift> &added, Interval interval)
{
    for (const ProposedShift &s : added)
        week.shifts.push_back({0, s.employeeId, s.day, s.timeIn, s.timeOut});
    return computeCoverage(week, interval).shortHours;
}

// A set of new shifts' levels as the checker counts them, in their order:
// shortfall in person-hours, minutes missing to minimum hours, the four of
// fairness and wishes (WishAndFairLevels), hours added, cost.
using CheckedLevels = std::array<double, 8>;
CheckedLevels checkedLevels(const Week &week, const WishAndFairLevels &wishes, const std::vector<ProposedShift> &added,
                            Interval interval)
{
    // Level 0 is the shortfall in hours and levels 2 to 5 come from WishAndFairLevels. The loop
    // below adds levels 1, 6 and 7, summed over employees.
    CheckedLevels levels{shortHours(week, added, interval)};
    const std::array<double, 4> fairAndWished = wishes(added);
    std::copy(fairAndWished.begin(), fairAndWished.end(), levels.begin() + 2);
    for (const EmployeePlan &plan : week.employees) {
        double minutes = 0;
        for (const WeekShift &s : week.shifts)
            minutes += s.employeeId == plan.employee.id && s.timeIn != s.timeOut ? spanEnd(s.timeIn, s.timeOut) - s.timeIn : 0;
        for (const ProposedShift &s : added) {
            if (s.employeeId == plan.employee.id) {
                minutes += s.minutes();
                levels[6] += s.minutes() / 60.0;
                // Cost is the wage times hours added, and zero where no wage is set.
                levels[7] += plan.rules.wage.value_or(0) * s.minutes() / 60.0;
            }
        }
        // The deficit is in minutes and counts stored shifts too. A minimum of 8 h, nothing stored
        // and one added 2 h shift leave 480 − 120 = 360.
        levels[1] += std::max(0.0, plan.rules.minHours * 60 - minutes);
    }
    return levels;
}

// The least levels by brute force on the grid of `step` minutes: every
// combination of each employee's possible shift sets (at most one a day).
// Empty when the combinations are too many to try.
std::optional<CheckedLevels> exhaustive(const Week &week, Interval interval, double most = 3e5)
{
    const int step = stepMinutes(interval);
    std::vector<std::vector<std::vector<ProposedShift>>> options;
    double combinations = 1;
    for (const EmployeePlan &plan : week.employees) {
        // Each employee's sets start with the empty one; each day may add one shift to any set
        // made before that day.
        std::vector<std::vector<ProposedShift>> sets{{}};
        for (int day = 0; day < store::kDays; ++day) {
            // Only the sets that existed before this day take a new shift, so no set ever holds
            // two shifts on one day.
            const std::size_t before = sets.size();
            for (int start = 0; start < kMinutesPerDay; start += step) {
                // Lengths start at the shortest shift rounded up to the grid, so 1.5 h on a
                // 60-minute grid starts at 120 minutes. They stop at the longest shift or before a
                // whole day.
                for (int length = int(std::ceil(plan.rules.minShiftHours * 60 / step)) * step;
                     length <= plan.rules.maxShiftHours * 60 && length < kMinutesPerDay; length += step) {
                    // The end wraps past midnight: a 22:00 start (1320) with 240 minutes ends at
                    // 120, which is 02:00.
                    const ProposedShift shift{plan.employee.id, plan.employee.name, day, start, (start + length) % kMinutesPerDay};
                    // A shift that breaks a rule on its own is skipped before it is tried against
                    // every earlier set.
                    if (!brokenRules(week, {shift}, step).isEmpty())
                        continue;
                    for (std::size_t i = 0; i < before; ++i) {
                        std::vector<ProposedShift> set = sets[i];
                        set.push_back(shift);
                        if (brokenRules(week, set, step).isEmpty())
                            sets.push_back(set);
                    }
                }
            }
            // The search gives up when one employee's sets, or the product of all employees' set
            // counts, pass most. Callers then skip or fail the comparison.
            if (sets.size() > most)
                return std::nullopt;
        }
        combinations *= double(sets.size());
        if (combinations > most)
            return std::nullopt;
        options.push_back(sets);
    }
    // Built once and reused for every combination the walk scores.
    const WishAndFairLevels wishes(week, interval);
    std::optional<CheckedLevels> best;
    // Walks depth first over employees. Each of an employee's sets is appended to chosen, the next
    // employee is walked, then the set is trimmed off again. At the last employee the combination
    // is scored and kept if it is least.
    std::function<void(std::size_t, std::vector<ProposedShift> &)> walk = [&](std::size_t e, std::vector<ProposedShift> &chosen) {
        if (e == options.size()) {
            const CheckedLevels levels = checkedLevels(week, wishes, chosen, interval);
            // Equal within rounding on a level, the next one decides.
            if (!best || std::lexicographical_compare(levels.begin(), levels.end(), best->begin(), best->end(), [](double a, double b) {
                    // The margin is relative to b, with 1e-9 as its floor near zero. For b = 1000,
                    // a must be below 1000 − 1e-6 to count as less.
                    return a < b - 1e-9 * std::max(1.0, std::abs(b));
                }))
                best = levels;
            return;
        }
        for (const auto &set : options[e]) {
            chosen.insert(chosen.end(), set.begin(), set.end());
            walk(e + 1, chosen);
            chosen.resize(chosen.size() - set.size());
        }
    };
    std::vector<ProposedShift> chosen;
    walk(0, chosen);
    return best;
}

// The proposal's levels against the best, as text when they differ; the
// levels it reports, against the checker's count of its shifts.
QString levelsDiffer(const Week &week, const Proposal &proposal, const CheckedLevels &best, Interval interval)
{
    // The proposal's shifts are counted by the checker, not taken from what the proposal reports.
    const CheckedLevels got = checkedLevels(week, WishAndFairLevels(week, interval), proposal.shifts, interval);
    // The reported values map onto levels 0, 1, 6 and 7. Shortfall minutes and minutes added are
    // turned into hours, and a missing cost counts as 0.
    const std::array<double, 4> reported{proposal.shortAfter / 60, proposal.deficitMinutes, proposal.minutesAdded / 60.0,
                                         proposal.cost.value_or(0)};
    const std::array<std::size_t, 4> reportedLevel{0, 1, 6, 7};
    for (std::size_t at = 0; at < reported.size(); ++at) {
        // Two values agree within 1e-6, relative to the counted value once it is above 1.
        if (std::abs(reported[at] - got[reportedLevel[at]]) > 1e-6 * std::max(1.0, got[reportedLevel[at]]))
            return QStringLiteral("level %1 reported %2, counted %3").arg(reportedLevel[at]).arg(reported[at]).arg(got[reportedLevel[at]]);
    }
    // Reported levels are checked first, then each counted level against the exhaustive best. The
    // first difference found is returned, and an empty string means all agree.
    for (std::size_t level = 0; level < got.size(); ++level) {
        if (std::abs(got[level] - best[level]) > 1e-6 * std::max(1.0, best[level]))
            return QStringLiteral("level %1: %2, best %3").arg(level).arg(got[level]).arg(best[level]);
    }
    return {};
}

// A small week of chance: up to four employees of two positions, windows on
// two or three days (some overlapping, touching or running to midnight), rest
// of 0 to 12 h, minimum hours, wages in cents, needs that may run overnight,
// now and then a stored shift; half of them share weekend and late shifts
// fairly, and some employees wish. A week where choices are fair ones has one
// position, a weekend and evenings.
QStringList randomWeek(std::mt19937 &random, bool fair)
{
    // Draws a whole number from `from` to `to`, both included, as the remainder of the generator's
    // output.
    const auto pick = [&](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
    const QStringList days = fair ? QStringList{"Fri", "Sat", "Sun"} : QStringList{"Mon", "Tue", "Wed", "Sun"};
    // Index of the last day in days.
    const int day = int(days.size()) - 1;
    // Turns half hours into clock text: 47 gives 23:30, and 48 gives 00:00 because the hour is
    // taken modulo 24.
    const auto time = [](int halfHours) { return QStringLiteral("%1:%2").arg(halfHours / 2 % 24, 2, 10, QLatin1Char('0')).arg(halfHours % 2 * 30, 2, 10, QLatin1Char('0')); };
    QStringList lines;
    // Fair weeks have 2 or 3 employees, others 1 to 4.
    const int employees = pick(fair ? 2 : 1, fair ? 3 : 4);
    for (int e = 0; e < employees; ++e) {
        const int minShift = pick(1, 4);
        QStringList windows;
        // Runs only in weeks that are not fair. It makes 1 to 3 windows that start between 00:00
        // and 22:00 and last 1 to 8 hours, cut at midnight (48).
        for (int w = pick(1, 3); w > 0 && !fair; --w) {
            const int from = pick(0, 44);
            windows << days[pick(0, day)] + ":" + time(from) + "-" + time(std::min(48, from + pick(2, 16)));
        }
        // Where choices are fair ones, most employees could work most evenings.
        for (int d = 0; d <= day && fair; ++d) {
            // On each day, 3 times in 4, an evening window starts between 14:00 and 18:00 and
            // lasts 4 to 6 hours, cut at midnight.
            const int from = pick(28, 36);
            if (pick(0, 3))
                windows << days[d] + ":" + time(from) + "-" + time(std::min(48, from + pick(8, 12)));
        }
        // Every employee gets at least one window, so the only= field is never empty.
        if (windows.isEmpty())
            windows << days[0] + ":18:00-22:00";
        // Position A in fair weeks, else A 3 times in 4. The longest shift is 0 to 1 hours above
        // the shortest in fair weeks, 0 to 3 otherwise, and maximum hours start at the shortest
        // shift. The minimum is 0 in fair weeks, else 0, 3 or 6 h. A wage, when drawn, ends in the
        // blank before only=.
        lines << QStringLiteral("emp E%1 %2 minShift=%3 maxShift=%4 rest=%5 maxHours=%6 minHours=%7 maxDays=%8 %9only=%10")
                     .arg(e).arg(fair || pick(0, 3) ? "A" : "B").arg(minShift).arg(minShift + pick(0, fair ? 1 : 3)).arg(pick(0, 12))
                     .arg(pick(minShift, 16)).arg(fair ? 0 : pick(0, 2) * 3).arg(pick(1, 3))
                     .arg(pick(0, 1) ? QStringLiteral("wage=%1.%2 ").arg(pick(10, 20)).arg(pick(0, 99)) : QString())
                     .arg(windows.join(','));
    }
    for (int n = pick(1, fair ? 2 : 3); n > 0; --n) {
        // Fair needs start between 12:00 and 22:00 and last 2 to 4 hours, one head each. Others
        // take any start and end on the half hour, so they may run overnight or have no length.
        const int from = fair ? pick(24, 44) : pick(0, 47);
        lines << QStringLiteral("need %1 %2 %3 %4 %5").arg(days[pick(0, day)], fair || pick(0, 3) ? "A" : "B", time(from),
                                                           time(fair ? from + pick(4, 8) : pick(0, 47))).arg(fair ? 1 : pick(1, 2));
    }
    // One week in four holds a stored shift of E0 with random times.
    if (pick(0, 3) == 0)
        lines << QStringLiteral("shift E0 %1 %2 %3").arg(days[pick(0, day)], time(pick(0, 47)), time(pick(0, 47)));
    // Half the weeks share weekend and late shifts fairly, some with a history;
    // some employees wish.
    if (fair || pick(0, 1)) {
        lines << QStringLiteral("fairness 8");
        for (int e = 0; e < employees; ++e) {
            if (pick(0, 1))
                lines << QStringLiteral("past E%1 %2 %3").arg(e).arg(pick(0, fair ? 12 : 4)).arg(pick(0, fair ? 12 : 4));
        }
    }
    // Fair weeks get 0 to 3 wishes and others up to 2. On average one wish in three covers the
    // whole day.
    for (int n = pick(0, 3) - (fair ? 0 : 1); n > 0; --n) {
        const int from = pick(0, 40);
        // A wish's window starts by 20:00 and lasts 1 to 6 hours, cut at midnight.
        lines << QStringLiteral("%1 E%2 %3").arg(pick(0, 1) ? "prefer" : "avoid").arg(pick(0, employees - 1)).arg(days[pick(0, day)])
                     + (pick(0, 2) ? QStringLiteral(" %1 %2").arg(time(from), time(std::min(48, from + pick(2, 12)))) : QString());
    }
    return lines;
}

} // namespace

class TestProposal : public QObject {
    Q_OBJECT
private slots:
    void proposal_data();
    void proposal();
    void matchesExhaustiveSearch_data();
    void matchesExhaustiveSearch();
    void randomWeeks();
    void wishesAndFairnessReported_data();
    void wishesAndFairnessReported();
    void applyIsAllOrNothing_data();
    void applyIsAllOrNothing();
    void applyTwiceAtOnce();
    void greedyStart_data();
    void greedyStart();
    void cancelKeepsTheStart_data();
    void cancelKeepsTheStart();
};

void TestProposal::proposal_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<double>("shortAfter"); // person-hours
    QTest::addColumn<double>("hoursAdded");
    QTest::addColumn<QString>("reasons");
    // In the rest case, the Sunday shift ends at 22:00 and the default 11 h rest keeps Ana off
    // until 09:00 Monday, so 06:00–09:00 is 3 hours short. With two heads and one shift a day, one
    // cook leaves 4 person-hours short. A minimum of 8 h adds 8 hours for a 2-hour need. The
    // Sunday 22:00–04:00 need is staffed though it runs into Ana's Monday off.
    const struct {
        const char *name;
        QStringList week;
        double shortAfter, hoursAdded;
        const char *reasons;
    } cases[] = {
        {"overnight need", {"emp Ana Cook", "need Tue Cook 22:00 02:00 1"}, 0, 4, ""},
        {"positions ignore case and blanks", {"emp Ana cook", "need Mon _COOK_ 10:00 14:00 1"}, 0, 4, ""},
        {"rest across Sunday to Monday", {"emp Ana Cook", "shift Ana Sun 18:00 22:00", "need Mon Cook 06:00 10:00 1"},
         3, 4, "Monday 06:00-09:00 x1 those available need their rest"},
        {"stored shift kept, colleague fills the rest",
         {"emp Ana Cook", "emp Bo Cook", "shift Ana Mon 09:00 13:00", "need Mon Cook 09:00 17:00 1"}, 0, 4, ""},
        {"availability window",
         {"emp Bo Cook only=Mon:12:00-16:00", "need Mon Cook 10:00 16:00 1"}, 2, 4,
         "Monday 10:00-12:00 x1 nobody of it is available then"},
        {"nobody has the position", {"emp Ana Cook", "need Mon Chef 10:00 11:00 1"}, 1, 0,
         "Monday 10:00-11:00 x1 nobody has that position"},
        {"maximum hours", {"emp Ana Cook maxHours=4", "need Mon Cook 10:00 14:00 1", "need Wed Cook 10:00 13:00 1"}, 3, 4,
         "Wednesday 10:00-13:00 x1 those available are at their maximum hours"},
        {"maximum days", {"emp Ana Cook maxDays=1", "need Mon Cook 10:00 14:00 1", "need Wed Cook 10:00 13:00 1"}, 3, 4,
         "Wednesday 10:00-13:00 x1 those available are at their maximum days"},
        {"shortest shift does not fit", {"emp Ana Cook only=Mon:10:00-12:00", "need Mon Cook 10:00 12:00 1"}, 2, 0,
         "Monday 10:00-12:00 x1 their shortest shift does not fit"},
        {"already works that day", {"emp Ana Cook", "shift Ana Mon 06:00 10:00", "need Mon Cook 22:00 23:00 1"}, 1, 0,
         "Monday 22:00-23:00 x1 those available already work that day"},
        {"two heads, one cook", {"emp Ana Cook", "need Fri Cook 12:00 16:00 2"}, 4, 4,
         "Friday 12:00-16:00 x1 those available already work that day"},
        {"minimum hours before fewest hours", {"emp Ana Cook minHours=8", "need Mon Cook 10:00 12:00 1"}, 0, 8, ""},
        {"time off on Monday leaves the next Monday to a Sunday night",
         {"emp Ana Guard", "off Ana Mon", "need Sun Guard 22:00 04:00 1", "need Mon Guard 10:00 14:00 1"}, 4, 6,
         "Monday 10:00-14:00 x1 nobody of it is available then"},
        {"at the maximum hours, not in need of rest",
         {"emp Ana Cook maxHours=4", "need Mon Cook 20:00 00:00 1", "need Tue Cook 02:00 03:00 1"}, 1, 4,
         "Tuesday 02:00-03:00 x1 those available are at their maximum hours"},
    };
    for (const auto &c : cases) {
        QTest::newRow(c.name) << c.week << c.shortAfter << c.hoursAdded << QString::fromLatin1(c.reasons);
    }
}

void TestProposal::proposal()
{
    QFETCH(QStringList, week);
    QFETCH(double, shortAfter);
    QFETCH(double, hoursAdded);
    QFETCH(QString, reasons);
    const Week plan = weekOf(week);
    const Proposal proposal = propose(plan, Interval::Hourly);
    QVERIFY(proposal.optimal);
    // shortAfter is kept in minutes, and the third check recounts it from the proposal's shifts
    // through the coverage.
    QCOMPARE(proposal.shortAfter / 60, shortAfter);
    QCOMPARE(proposal.minutesAdded / 60.0, hoursAdded);
    QCOMPARE(proposal.shortAfter / 60, shortHours(plan, proposal.shifts, Interval::Hourly));
    QStringList stretches;
    for (const ShortStretch &s : proposal.reasons)
        stretches << QStringLiteral("%1 %2-%3 x%4 %5")
                       .arg(store::dayName(s.day), clockText(s.from), clockText(s.to))
                       .arg(s.count)
                       .arg(shortReasonText(s.reason));
    // Reasons are joined with "|" in the proposal's order; an empty string means nothing stays
    // short.
    QCOMPARE(stretches.join(QLatin1Char('|')), reasons);
}

// Weeks that were refused or solved wrongly once, each against the exhaustive search.
void TestProposal::matchesExhaustiveSearch_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::newRow("three cooks, lunch and dinner")
        << QStringList{"emp Ana Cook maxShift=5 only=Mon:08:00-18:00", "emp Bo Cook maxShift=5 only=Mon:10:00-20:00",
                       "emp Cy Waiter maxShift=5 only=Mon:09:00-17:00", "need Mon Cook 11:00 14:00 2",
                       "need Mon Cook 17:00 20:00 1", "need Mon Waiter 12:00 13:00 1"};
    QTest::newRow("overnight and rest over two days")
        << QStringList{"emp Ana Cook maxShift=6 rest=10 only=Mon:18:00-00:00,Tue:00:00-14:00",
                       "emp Bo Cook maxShift=6 maxHours=6 only=Mon:20:00-00:00,Tue:00:00-12:00",
                       "need Mon Cook 20:00 03:00 1", "need Tue Cook 06:00 12:00 2"};
    QTest::newRow("evening and next morning clash by rest")
        << QStringList{"emp Ava Bar only=Mon:20:00-00:00,Tue:01:00-05:00", "need Mon Bar 20:00 05:00 1"};
    QTest::newRow("nurse with eight-hour shifts")
        << QStringList{"emp Ned Nurse minShift=8 only=Mon:16:00-00:00,Tue:06:00-14:00", "need Mon Nurse 16:00 14:00 1"};
    QTest::newRow("guard from Sunday night into Monday")
        << QStringList{"emp Gil Guard only=Sun:20:00-00:00,Mon:00:00-04:00,Mon:08:00-12:00", "need Sun Guard 20:00 12:00 1"};
    QTest::newRow("rest 0 keeps shifts apart")
        << QStringList{"emp Ana Cook minShift=2 maxShift=2 rest=0 only=Mon:22:00-00:00,Tue:00:00-02:00", "need Mon Cook 22:00 02:00 1"};
    QTest::newRow("windows that overlap are one")
        << QStringList{"emp Bo Cook minShift=8 only=Mon:08:00-12:00,Mon:10:00-18:00", "need Mon Cook 10:00 18:00 1"};
    QTest::newRow("hours and cost searched once the minimum is met")
        << QStringList{"emp Ana Cook minHours=4 wage=20 only=Mon:09:00-15:00,Tue:08:00-17:00",
                       "emp Bo Cook wage=10 only=Mon:09:00-15:00,Tue:08:00-17:00", "need Mon Cook 10:00 14:00 1",
                       "need Tue Cook 09:00 13:00 1", "need Tue Cook 12:00 16:00 1"};
    QTest::newRow("only fairness decides: the Saturday goes to who had fewer")
        << QStringList{"emp Ana Cook only=Sat:08:00-16:00", "emp Bo Cook only=Sat:08:00-16:00", "need Sat Cook 10:00 14:00 1",
                       "fairness 8", "past Ana 3 0"};
    QTest::newRow("fairness by the hours each can work")
        << QStringList{"emp Ana Cook maxHours=10 only=Sat:10:00-22:00,Sun:10:00-14:00",
                       "emp Bo Cook maxHours=30 only=Sat:10:00-22:00,Sun:10:00-14:00", "need Sat Cook 10:00 14:00 1",
                       "need Sun Cook 10:00 14:00 1", "need Sat Cook 18:00 22:00 1", "fairness 8", "past Ana 1 1", "past Bo 3 3"};
    QTest::newRow("a long history above the share")
        << QStringList{"emp Ana Cook only=Sat:08:00-16:00", "emp Bo Cook only=Mon:08:00-16:00", "need Sat Cook 10:00 14:00 1",
                       "fairness 8", "past Ana 20 0"};
    QTest::newRow("fairness off: as without it")
        << QStringList{"emp Ana Cook only=Sat:08:00-16:00", "emp Bo Cook only=Sat:08:00-16:00", "need Sat Cook 10:00 14:00 1",
                       "past Bo 3 0"};
    QTest::newRow("only a wish decides: who avoids Monday morning is spared")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "emp Bo Cook only=Mon:06:00-14:00", "need Mon Cook 08:00 12:00 1",
                       "avoid Ana Mon 06:00 12:00"};
    QTest::newRow("a wish to prefer fills the need, not more")
        << QStringList{"emp Ana Cook minShift=2 maxShift=4 only=Tue:06:00-14:00,Wed:06:00-14:00",
                       "emp Bo Cook minShift=2 maxShift=4 only=Tue:06:00-14:00,Wed:06:00-14:00", "need Tue Cook 08:00 12:00 1",
                       "prefer Bo Tue", "prefer Ana Wed"};
    QTest::newRow("a wish broken for the shortfall")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "need Mon Cook 08:00 12:00 1", "avoid Ana Mon 06:00 12:00"};
    QTest::newRow("fairness before wishes")
        << QStringList{"emp Ana Cook only=Sun:16:00-00:00", "emp Bo Cook only=Sun:16:00-00:00", "need Sun Cook 18:00 23:00 1",
                       "fairness 8", "past Bo 2 2", "prefer Bo Sun"};
    QTest::newRow("a need too large to fill, a wage too large for the simplex method")
        << QStringList{"emp Ana Cook wage=20000 only=Mon:08:00-16:00,Tue:08:00-16:00", "emp Bo Cook only=Mon:08:00-16:00,Tue:08:00-16:00",
                       "need Mon Cook 10:00 14:00 1", "need Tue Cook 10:00 14:00 2000000"};
}

void TestProposal::matchesExhaustiveSearch()
{
    QFETCH(QStringList, week);
    const Week plan = weekOf(week);
    // The week must be small enough for the search to finish under its default limit, or the test
    // fails here.
    const auto best = exhaustive(plan, Interval::Hourly);
    QVERIFY(best);
    const Proposal proposal = propose(plan, Interval::Hourly);
    QVERIFY(proposal.optimal);
    QCOMPARE(levelsDiffer(plan, proposal, *best, Interval::Hourly), QString());
    // No stretch may stay short only because the search stopped.
    for (const ShortStretch &stretch : proposal.reasons)
        QVERIFY(stretch.reason != ShortReason::SearchStopped);
}

// Small weeks of chance on every grid: each proposal keeps every rule, is
// proven, and where the combinations are few its levels are the exhaustive
// search's, and the anonymous model's bound lies at or below them. SHIFTSCHED_RANDOM_WEEKS and SHIFTSCHED_RANDOM_SEED try more of them
// (thousands, before a change to the search lands); every week that fails is named.
void TestProposal::randomWeeks()
{
    // 150 rounds with seed 2026 unless the two environment variables say otherwise, so a run
    // repeats exactly with the same seed.
    const int rounds = qEnvironmentVariableIsSet("SHIFTSCHED_RANDOM_WEEKS") ? qEnvironmentVariableIntValue("SHIFTSCHED_RANDOM_WEEKS") : 150;
    std::mt19937 random(qEnvironmentVariableIsSet("SHIFTSCHED_RANDOM_SEED") ? unsigned(qEnvironmentVariableIntValue("SHIFTSCHED_RANDOM_SEED")) : 2026u);
    int compared = 0;
    QStringList failures;
    for (int round = 0; round < rounds; ++round) {
        // Odd rounds are fair weeks while the grid cycles through three steps. As 2 and 3 share no
        // factor, every six rounds meet each pairing.
        const QStringList lines = randomWeek(random, round % 2);
        const Interval interval = std::array{Interval::Hourly, Interval::HalfHour, Interval::QuarterHour}[round % 3];
        const Week plan = weekOf(lines);
        // Every failure is prefixed with the step and the week's lines, enough to rebuild that
        // week.
        const QString week = QStringLiteral("%1 min: %2").arg(stepMinutes(interval)).arg(lines.join(" / "));
        if (interval != Interval::Hourly) {
            // The hourly grid's greedy fill, which starts the search on a finer
            // grid, keeps every rule there as it stands.
            const PlanGrid grid = makePlanGrid(plan, interval);
            // Fine slots per hour: 2 on a half-hour grid, 4 on a quarter-hour one.
            const int factor = 60 / grid.step;
            std::vector<std::vector<SlotShift>> moved = greedyFill(coarsened(grid, factor));
            for (auto &shifts : moved) {
                // Each coarse shift is scaled back to fine slots. On a 15-minute grid, an hourly
                // start of 10 and length of 4 become 40 and 16.
                for (SlotShift &shift : shifts)
                    shift = {shift.start * factor, shift.length * factor};
            }
            const Proposal start = reportProposal(plan, grid, moved, false, std::nullopt);
            // The start is checked on the fine grid's step, the grid the finer search works on.
            if (!brokenRules(plan, start.shifts, grid.step).isEmpty())
                failures << week + ": the hourly start breaks a rule";
        }
        const Proposal proposal = propose(plan, interval);
        // A proposal the solver could not prove optimal counts as a failure, not a skip.
        if (!proposal.optimal)
            failures << week + ": not proven";
        // Only weeks with at most 2e4 combinations are compared, and compared counts them.
        if (const auto best = exhaustive(plan, interval, 2e4)) {
            ++compared;
            if (const QString differ = levelsDiffer(plan, proposal, *best, interval); !differ.isEmpty())
                failures << week + ": " + differ;
            // The anonymous model's bound never lies above the best.
            const std::atomic<bool> cancel{false};
            SearchWatch watch({}, cancel, std::chrono::steady_clock::now());
            const AnonymousWeek anonymous = anonymousWeek(makePlanGrid(plan, interval), watch, 60, 0);
            // The bound is in minutes and best[0] in hours, hence the × 60. A missing bound fails
            // too, printed as -1/60.
            if (!anonymous.shortBound || *anonymous.shortBound > (*best)[0] * 60 + 1e-6)
                failures << week + QStringLiteral(": bound %1 above the best").arg(anonymous.shortBound.value_or(-1) / 60);
        }
    }
    // Failures are gathered first, so one run names every failing week.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // More than a quarter of the rounds must have been compared, so the check cannot pass by
    // skipping.
    QVERIFY(compared > rounds / 4);
}

// What the manager reads: each employee's burdens against their share, and
// each wish broken with the level that needed it.
void TestProposal::wishesAndFairnessReported_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("a wish broken for the shortfall")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "need Mon Cook 08:00 12:00 1", "avoid Ana Mon 06:00 12:00"}
        << QStringList{"Wish of Ana (id 1): Avoid Monday 06:00-12:00: broken, needed for the shortfall"};
    QTest::newRow("a wish broken by a stored shift")
        << QStringList{"emp Ana Cook", "shift Ana Mon 07:00 11:00", "avoid Ana Mon"}
        << QStringList{"Wish of Ana (id 1): Avoid Monday: broken by a shift already in the week"};
    QTest::newRow("a wish to prefer a day without need")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00,Wed:06:00-14:00", "need Mon Cook 08:00 12:00 1", "prefer Ana Wed 08:00 10:00"}
        << QStringList{"Wish of Ana (id 1): Prefer Wednesday 08:00-10:00: broken, needed for fewer hours"};
    // Both have a fair share of 1.0. Ana takes the Sunday 18:00–23:00 shift, a weekend and a late
    // burden, so Bo's wish to prefer Sunday is broken for fairness.
    QTest::newRow("fairness before a wish")
        << QStringList{"emp Ana Cook only=Sun:16:00-00:00", "emp Bo Cook only=Sun:16:00-00:00", "need Sun Cook 18:00 23:00 1",
                       "fairness 8", "past Bo 2 2", "prefer Bo Sun"}
        << QStringList{"Fairness: Ana: weekend 1 this week, 1 in 9 weeks (fair share 1.0); late 1 this week, 1 in 9 weeks (fair share 1.0)",
                       "Fairness: Bo: weekend 0 this week, 2 in 9 weeks (fair share 1.0); late 0 this week, 2 in 9 weeks (fair share 1.0)",
                       "Wish of Bo (id 2): Prefer Sunday: broken, needed for fairness"};
    QTest::newRow("kept wishes and fairness off: nothing to say")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "need Mon Cook 08:00 12:00 1", "prefer Ana Mon"} << QStringList{};
}

void TestProposal::wishesAndFairnessReported()
{
    QFETCH(QStringList, week);
    QFETCH(QStringList, lines);
    const Proposal proposal = propose(weekOf(week), Interval::Hourly);
    QVERIFY(proposal.optimal);
    // An empty list means there is nothing to say: no wish broken and fairness off.
    QCOMPARE(fairnessAndWishLines(proposal), lines);
}

// What changed since the proposal was made refuses it whole, naming the shift
// and the rule; otherwise all is added.
void TestProposal::applyIsAllOrNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a shift added meanwhile") << "shift" << "Tuesday, Bo, 09:00 to 13:00: 2 shifts on Tuesday, at most one a day.";
    QTest::newRow("availability set off") << "off" << "Tuesday, Bo, 09:00 to 13:00: Tuesday's shift lies outside the availability.";
    QTest::newRow("maximum hours lowered") << "hours" << "Tuesday, Bo, 09:00 to 13:00: Works 4 h, above the maximum of 2 h.";
    QTest::newRow("nothing changed") << "" << "";
}

void TestProposal::applyIsAllOrNothing()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    testsupport::ProgramFolder folder;
    auto &db = *folder.db;
    const qint64 ana = folder.addEmployee(QStringLiteral("Ana")), bo = folder.addEmployee(QStringLiteral("Bo"));
    // Ana's Monday shift runs past midnight; Bo's Tuesday shift is the one each change targets.
    const std::vector<ProposedShift> shifts{{ana, "Ana", 0, at("22:00"), at("02:00")},
                                            {bo, "Bo", 1, at("09:00"), at("13:00")}};
    // Each change is made after the proposal is fixed, as if made meanwhile: a stored shift for Bo
    // on day 1, Tuesday, his Tuesday set off, or his maximum lowered to 2 h.
    if (change == "shift")
        folder.addShift(1, bo, QStringLiteral("22:00:00"), QStringLiteral("23:00:00"));
    else if (change == "off")
        setDayAvailability(db, bo, 1, {DayAvailability::Kind::Off, {}});
    else if (change == "hours")
        changeRules(db, bo, [](Rules &rules) { rules.maxHours = 2; });
    // The stored Monday and Tuesday lines before applying, so a refusal can be shown to store
    // nothing.
    const QStringList before = folder.day(0) + folder.day(1);
    const ApplyResult result = applyProposal(db, shifts);
    QStringList refused;
    for (const RefusedShift &shift : result.refused)
        refused << refusalText(shift);
    QCOMPARE(refused.join('|'), refusal);
    const QStringList all{"Ana 22:00-02:00", "Bo 09:00-13:00"};
    // A refusal keeps out even Ana's Monday shift, which breaks no rule: all or nothing.
    QCOMPARE(folder.day(0) + folder.day(1), refusal.isEmpty() ? all : before);
}

// Two applies at once, each made without the other's shifts: the second sees
// the first's and is refused where they would break the rest between them.
void TestProposal::applyTwiceAtOnce()
{
    testsupport::ProgramFolder folder;
    const qint64 ana = folder.addEmployee(QStringLiteral("Ana"));
    // Monday 08:00–12:00 and Monday 20:00–23:00 cannot both stand, one shift a day. Tuesday 06:00
    // is 7 hours after 23:00, under the default 11 hours of rest, so it cannot stand with the
    // evening shift.
    const std::vector<std::vector<ProposedShift>> proposals{{{ana, "Ana", 0, at("08:00"), at("12:00")}},
                                                           {{ana, "Ana", 0, at("20:00"), at("23:00")}},
                                                           {{ana, "Ana", 1, at("06:00"), at("10:00")}}};
    std::vector<std::thread> threads;
    std::atomic<int> applied{0};
    for (const auto &proposal : proposals) {
        // Each thread opens its own connection to the same folder and holds its proposal by copy.
        threads.emplace_back([&, proposal] {
            platform::db::Connection db;
            db.Open(store::connectionString(folder.folder()));
            applied += applyProposal(db, proposal).applied();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const Week week = loadWeek(*folder.db);
    // Whichever order the threads ran in, the count applied matches the stored shifts, and what is
    // stored breaks no rule.
    QCOMPARE(applied.load(), int(week.shifts.size()));
    QVERIFY(applied.load() >= 1);
    QCOMPARE(storedRuleBreaks(week).size(), std::size_t(0));
}

// The solver's start: within every rule, the scarcest day staffed first, and
// minimum hours met where a shift still fits.
void TestProposal::greedyStart_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<double>("shortAfter"); // person-hours
    QTest::addColumn<double>("hoursAdded");
    // Ana may work one day and only she can take Tuesday. So the fill must staff Tuesday, the
    // scarcer day, with her and leave Monday to Bo: 8 hours in all.
    QTest::newRow("the scarce day first")
        << QStringList{"emp Ana Cook maxDays=1", "emp Bo Cook only=Mon:00:00-00:00", "need Mon Cook 10:00 14:00 1",
                       "need Tue Cook 10:00 14:00 1"}
        << 0.0 << 8.0;
    // The need is 2 hours, yet 10 are added to meet the minimum.
    QTest::newRow("minimum hours topped up")
        << QStringList{"emp Ana Cook minHours=10", "need Mon Cook 10:00 12:00 1"} << 0.0 << 10.0;
    // The maximum of 6 h caps the top-up below the 10 h minimum.
    QTest::newRow("shift made longer up to the maximum hours")
        << QStringList{"emp Ana Cook minHours=10 maxHours=6 maxShift=6", "need Mon Cook 10:00 12:00 1"} << 0.0 << 6.0;
}

void TestProposal::greedyStart()
{
    QFETCH(QStringList, week);
    QFETCH(double, shortAfter);
    QFETCH(double, hoursAdded);
    const Week plan = weekOf(week);
    const PlanGrid grid = makePlanGrid(plan, Interval::Hourly);
    const Proposal start = reportProposal(plan, grid, greedyFill(grid), false, std::nullopt);
    // The greedy start is held to the rules on the hourly grid's 60-minute step.
    QCOMPARE(brokenRules(plan, start.shifts, 60), QStringList());
    QCOMPARE(start.shortAfter / 60, shortAfter);
    QCOMPARE(start.minutesAdded / 60.0, hoursAdded);
}

// Positions are solved side by side: cancelled, the week keeps what was found
// (within its rules); either way the last progress report is the result.
void TestProposal::cancelKeepsTheStart_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("solved") << false;
    QTest::newRow("cancelled") << true;
}

void TestProposal::cancelKeepsTheStart()
{
    QFETCH(bool, cancelled);
    QStringList lines;
    // Four cooks of at most 24 hours each face 2 heads for 14 hours a day. Four waiters of at most
    // 3 days each face 2 heads for 12 hours. That is more than either can fill, so something stays
    // short.
    for (const QString name : {"Ana", "Bo", "Cy", "Di"}) {
        lines << "emp " + name + "Cook Cook maxHours=24" << "emp " + name + "Waiter Waiter maxDays=3";
    }
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        lines << QStringLiteral("need %1 Cook 08:00 22:00 2").arg(day) << QStringLiteral("need %1 Waiter 11:00 23:00 2").arg(day);
    }
    const Week plan = weekOf(lines);
    const PlanGrid grid = makePlanGrid(plan, Interval::Hourly);
    // The greedy fill's shortfall is the most a finished search may leave.
    const double greedyShort = shortfallMinutes(grid, greedyFill(grid));
    // When cancelled, the flag is already set before solve begins.
    const std::atomic<bool> cancel{cancelled};
    std::mutex reports;
    std::optional<double> lastReport;
    const Proposal proposal = makeCbcSolver()->solve(plan, ProposalRequest{Interval::Hourly, 20}, [&](const SolveProgress &now) {
        // The lock guards lastReport, as the callback may be called from the positions being
        // solved side by side.
        const std::lock_guard lock(reports);
        lastReport = now.bestShortfall;
    }, cancel);
    QCOMPARE(brokenRules(plan, proposal.shifts, 60), QStringList());
    QCOMPARE(proposal.cancelled, cancelled);
    QCOMPARE(proposal.optimal, !cancelled);
    // Cancelled before it began, the search keeps whatever start it had made.
    QVERIFY(proposal.shortAfter <= (cancelled ? proposal.shortBefore : greedyShort));
    // The last progress report must carry the final shortfall, whether cancelled or not.
    QCOMPARE(lastReport, std::optional(proposal.shortAfter));
}

QTEST_GUILESS_MAIN(TestProposal)
#include "tst_proposal.moc"
