// The week's proposal: every proposal the tests make is held to every hard rule
// by a checker of its own; tiny weeks are compared with an exhaustive search;
// the reasons for what stays short; applying is all or nothing.
#include "planning/ApplyProposal.h"
#include "planning/Coverage.h"
#include "planning/GreedyFill.h"
#include "planning/ProposalReport.h"
#include "planning/SavedWeeks.h"
#include "planning/Solver.h"
#include "planning/WeekStore.h"
#include "store/WeekTools.h"
#include "tests/support/ProgramFolder.h"

#include <QTest>

#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace planning;

namespace {

int at(const QString &time) { return *minutesFromText(time); }
int dayOf(const QString &prefix)
{
    int day = 0;
    while (!store::dayName(day).startsWith(prefix))
        ++day;
    return day;
}

// A week from lines: "emp Ana Cook [maxHours=4] [maxDays=1] [minShift=4]
// [maxShift=8] [rest=11] [minHours=8] [wage=12.5] [only=Mon:12:00-16:00,Tue:...]" (other
// days off when "only" is given), "need Mon Cook 11:00 14:00 2" (_ for a blank),
// "shift Ana Mon 09:00 13:00", "wish Ana Mon avoid 06:00 12:00" (no times: the
// whole day), "past Ana 3 1" (weekend and late shifts in the saved weeks), "fairness 8".
Week weekOf(const QStringList &lines)
{
    Week week;
    for (const QString &line : lines) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("emp")) {
            EmployeePlan plan;
            plan.employee = {qint64(week.employees.size() + 1), w[1], w[2]};
            for (const QString &option : w.mid(3)) {
                const QString key = option.section(QLatin1Char('='), 0, 0), value = option.section(QLatin1Char('='), 1);
                Rules &r = plan.rules;
                double *field = key == "maxHours" ? &r.maxHours : key == "minHours" ? &r.minHours
                                : key == "minShift" ? &r.minShiftHours : key == "maxShift" ? &r.maxShiftHours
                                : key == "rest" ? &r.minRestHours : nullptr;
                if (field)
                    *field = value.toDouble();
                else if (key == "maxDays")
                    r.maxDays = value.toInt();
                else if (key == "wage")
                    r.wage = value.toDouble();
                else {
                    for (DayAvailability &day : plan.availability)
                        day.kind = DayAvailability::Kind::Off;
                    for (const QString &window : value.split(QLatin1Char(','))) {
                        DayAvailability &day = plan.availability[std::size_t(dayOf(window.left(3)))];
                        day.kind = DayAvailability::Kind::Windows;
                        const int to = at(window.mid(10, 5));
                        day.windows.push_back({at(window.mid(4, 5)), to == 0 ? kMinutesPerDay : to});
                    }
                }
            }
            week.employees.push_back(plan);
        } else if (w[0] == QLatin1String("wish")) { // "wish Ana Mon avoid [06:00 12:00]"
            const auto who = std::find_if(week.employees.begin(), week.employees.end(), [&](auto &e) { return e.employee.name == w[1]; });
            store::Preference wish{who->employee.id, dayOf(w[2]), w[3] == "avoid" ? store::Preference::Kind::Avoid : store::Preference::Kind::Prefer};
            if (w.size() > 4) {
                wish.from = at(w[4]);
                wish.to = at(w[5]) == 0 ? kMinutesPerDay : at(w[5]);
            }
            week.preferences.push_back(wish);
        } else if (w[0] == QLatin1String("past")) { // "past Ana 3 1": weekend and late shifts of the saved weeks
            const auto who = std::find_if(week.employees.begin(), week.employees.end(), [&](auto &e) { return e.employee.name == w[1]; });
            week.pastBurdens[who->employee.id] = {w[2].toInt(), w[3].toInt()};
        } else if (w[0] == QLatin1String("fairness")) { // "fairness 8"
            week.fairnessWeeks = w[1].toInt();
        } else if (w[0] == QLatin1String("need")) {
            week.needs.push_back({0, dayOf(w[1]), QString(w[2]).replace(QLatin1Char('_'), QLatin1Char(' ')), at(w[3]), at(w[4]), w[5].toInt()});
        } else {
            const auto &employees = week.employees;
            const auto who = std::find_if(employees.begin(), employees.end(), [&](auto &e) { return e.employee.name == w[1]; });
            week.shifts.push_back({0, who->employee.id, dayOf(w[2]), at(w[3]), at(w[4])});
        }
    }
    return week;
}

struct Span {
    int day, begin, end; // minutes of the week
};

Span spanOf(int day, int in, int out) { return {day, day * kMinutesPerDay + in, day * kMinutesPerDay + spanEnd(in, out)}; }

bool insideAvailability(const EmployeePlan &plan, const Span &span)
{
    const auto inside = [&](int day, int from, int to) {
        const DayAvailability &a = plan.availability[std::size_t(day % store::kDays)];
        if (a.kind != DayAvailability::Kind::Windows)
            return a.kind == DayAvailability::Kind::WholeDay;
        // Windows that overlap or touch are one: every minute lies in one of them.
        for (int minute = from; minute < to; ++minute) {
            if (std::none_of(a.windows.begin(), a.windows.end(), [&](const Window &w) { return w.from <= minute && minute < w.to; }))
                return false;
        }
        return true;
    };
    const int start = span.begin - span.day * kMinutesPerDay, end = span.end - span.day * kMinutesPerDay;
    return inside(span.day, start, std::min(end, kMinutesPerDay))
           && (end <= kMinutesPerDay || inside(span.day + 1, 0, end - kMinutesPerDay));
}

// Every hard rule, written apart from the solver: the broken ones as text.
QStringList brokenRules(const Week &week, const std::vector<ProposedShift> &added, int step)
{
    QStringList broken;
    for (const EmployeePlan &plan : week.employees) {
        const Rules &r = plan.rules;
        std::vector<Span> stored, mine;
        for (const WeekShift &s : week.shifts) {
            if (s.employeeId == plan.employee.id && s.timeIn != s.timeOut)
                stored.push_back(spanOf(s.day, s.timeIn, s.timeOut));
        }
        for (const ProposedShift &s : added) {
            if (s.employeeId == plan.employee.id)
                mine.push_back(spanOf(s.day, s.timeIn, s.timeOut));
        }
        if (mine.empty())
            continue;
        QSet<int> days;
        int minutes = 0;
        for (const WeekShift &s : week.shifts) {
            if (s.employeeId == plan.employee.id) {
                days.insert(s.day);
                minutes += s.timeIn == s.timeOut ? 0 : spanEnd(s.timeIn, s.timeOut) - s.timeIn;
            }
        }
        const QString who = plan.employee.name + QLatin1Char(' ');
        for (std::size_t i = 0; i < mine.size(); ++i) {
            const Span &s = mine[i];
            const int length = s.end - s.begin;
            minutes += length;
            if (days.contains(s.day))
                broken << who + "second shift on a day";
            days.insert(s.day);
            if (s.begin % step || length % step)
                broken << who + "off the grid";
            if (length < r.minShiftHours * 60 || length > r.maxShiftHours * 60)
                broken << who + "length";
            if (!insideAvailability(plan, s))
                broken << who + "availability";
            std::vector<Span> others = stored;
            others.insert(others.end(), mine.begin() + std::ptrdiff_t(i) + 1, mine.end());
            for (const Span &o : others) {
                for (int shift = -kMinutesPerWeek; shift <= kMinutesPerWeek; shift += kMinutesPerWeek) {
                    // Shifts never touch: without rest a minute apart at least.
                    const double rest = std::max(1.0, r.minRestHours * 60);
                    if (s.begin < o.end + shift + rest && o.begin + shift < s.end + rest)
                        broken << who + "rest or overlap";
                }
            }
        }
        if (minutes > r.maxHours * 60)
            broken << who + "hours";
        if (days.size() > r.maxDays)
            broken << who + "days";
    }
    return broken;
}

Proposal propose(const Week &week, Interval interval, bool slotModel)
{
    const std::atomic<bool> cancel{false};
    Proposal proposal = makeCbcSolver()->solve(week, ProposalRequest{interval, 20, slotModel}, {}, cancel);
    const QStringList broken = brokenRules(week, proposal.shifts, stepMinutes(interval));
    if (!broken.isEmpty())
        qWarning() << "broken:" << broken;
    return broken.isEmpty() ? proposal : Proposal{};
}

double shortHours(Week week, const std::vector<ProposedShift> &added, Interval interval)
{
    for (const ProposedShift &s : added)
        week.shifts.push_back({0, s.employeeId, s.day, s.timeIn, s.timeOut});
    return computeCoverage(week, interval).shortHours;
}

// The levels a proposal is judged on, in their order: shortfall, minutes
// missing to minimum hours, the largest excesses over a fair share (per group of
// needed position, added up), all excesses, hours inside wishes to avoid,
// hours inside wishes to prefer (negated), hours added, cost.
using Judged = std::array<double, 8>;

// What fairness and wishes make of a week, worked out here apart from the
// solver: per employee the burdens counted, the fair share, and the minutes of
// the week inside wishes of each kind.
struct Judge {
    const Week &week;
    std::vector<std::array<double, 2>> over; // counted minus share, weekend and late
    std::vector<QString> group;              // the needed position, or "" for the others
    std::vector<std::array<std::vector<char>, 2>> wished; // avoid, prefer: per minute of the week

    static std::array<int, 2> burdens(int day, int in, int minutes)
    {
        return {minutes > 0 && day % 7 >= 5 ? 1 : 0, minutes > 0 && in + minutes >= 22 * 60 ? 1 : 0};
    }

    explicit Judge(const Week &w) : week(w)
    {
        QSet<QString> needed;
        for (const Need &need : w.needs)
            needed.insert(need.position.trimmed().toLower());
        std::vector<std::array<double, 2>> counted;
        std::vector<double> hours;
        for (const EmployeePlan &plan : w.employees) {
            const Burdens past = w.pastBurdens.value(plan.employee.id);
            std::array<double, 2> c{double(past.weekend), double(past.late)};
            for (const WeekShift &s : w.shifts) {
                if (s.employeeId != plan.employee.id || s.timeIn == s.timeOut)
                    continue;
                const auto b = burdens(s.day, s.timeIn, spanEnd(s.timeIn, s.timeOut) - s.timeIn);
                c[0] += b[0];
                c[1] += b[1];
            }
            counted.push_back(c);
            int available = 0;
            for (int minute = 0; minute < kMinutesPerWeek; ++minute)
                available += insideAvailability(plan, {minute / kMinutesPerDay, minute, minute + 1});
            hours.push_back(std::min(plan.rules.maxHours, available / 60.0));
            const QString key = plan.employee.position.trimmed().toLower();
            group.push_back(needed.contains(key) ? key : QString());
            std::array<std::vector<char>, 2> masks{std::vector<char>(kMinutesPerWeek), std::vector<char>(kMinutesPerWeek)};
            for (const store::Preference &wish : w.preferences) {
                if (wish.employeeId == plan.employee.id)
                    std::fill_n(masks[wish.kind == store::Preference::Kind::Avoid ? 0 : 1].begin() + wish.day * kMinutesPerDay + wish.from, wish.to - wish.from, 1);
            }
            wished.push_back(masks);
        }
        for (std::size_t e = 0; e < w.employees.size(); ++e) {
            double total[2] = {0, 0}, allHours = 0;
            for (std::size_t o = 0; o < w.employees.size(); ++o) {
                if (w.employees[o].employee.position.trimmed().toLower() == w.employees[e].employee.position.trimmed().toLower()) {
                    total[0] += counted[o][0];
                    total[1] += counted[o][1];
                    allHours += hours[o];
                }
            }
            over.push_back({counted[e][0] - (allHours > 0 ? total[0] * hours[e] / allHours : 0),
                            counted[e][1] - (allHours > 0 ? total[1] * hours[e] / allHours : 0)});
        }
    }

    int inside(std::size_t e, int kind, const ProposedShift &s) const
    {
        int minutes = 0;
        for (int m = s.day * kMinutesPerDay + s.timeIn; m < s.day * kMinutesPerDay + s.timeIn + s.minutes(); ++m)
            minutes += wished[e][std::size_t(kind)][std::size_t(m % kMinutesPerWeek)];
        return minutes;
    }

    Judged levels(const std::vector<ProposedShift> &chosen, Interval interval) const
    {
        Judged levels{shortHours(week, chosen, interval), 0, 0, 0, 0, 0, 0, 0};
        std::map<QString, double> most;
        for (std::size_t e = 0; e < week.employees.size(); ++e) {
            const EmployeePlan &plan = week.employees[e];
            double minutes = 0;
            for (const WeekShift &s : week.shifts)
                minutes += s.employeeId == plan.employee.id && s.timeIn != s.timeOut ? spanEnd(s.timeIn, s.timeOut) - s.timeIn : 0;
            std::array<int, 2> added{};
            for (const ProposedShift &s : chosen) {
                if (s.employeeId != plan.employee.id)
                    continue;
                minutes += s.minutes();
                const auto b = burdens(s.day, s.timeIn, s.minutes());
                added[0] += b[0];
                added[1] += b[1];
                levels[4] += inside(e, 0, s) / 60.0;
                levels[5] -= inside(e, 1, s) / 60.0;
                levels[6] += s.minutes() / 60.0;
                levels[7] += plan.rules.wage.value_or(0) * s.minutes() / 60.0;
            }
            levels[1] += std::max(0.0, plan.rules.minHours * 60 - minutes);
            for (int kind = 0; week.fairnessWeeks > 0 && kind < 2; ++kind) {
                const double excess = std::max(0.0, over[e][std::size_t(kind)] + added[std::size_t(kind)]);
                most[group[e]] = std::max(most[group[e]], excess);
                levels[3] += excess;
            }
        }
        for (const auto &[g, excess] : most)
            levels[2] += excess;
        return levels;
    }
};

// The best by brute force on the grid of `step` minutes: every combination of
// each employee's possible shift sets (at most one a day), judged on Judged in
// order. Empty when the combinations are too many to try.
std::optional<Judged> exhaustive(const Week &week, Interval interval, double most = 3e5)
{
    const int step = stepMinutes(interval);
    std::vector<std::vector<std::vector<ProposedShift>>> options;
    double combinations = 1;
    for (const EmployeePlan &plan : week.employees) {
        std::vector<std::vector<ProposedShift>> sets{{}};
        for (int day = 0; day < store::kDays; ++day) {
            const std::size_t before = sets.size();
            for (int start = 0; start < kMinutesPerDay; start += step) {
                for (int length = int(std::ceil(plan.rules.minShiftHours * 60 / step)) * step;
                     length <= plan.rules.maxShiftHours * 60 && length < kMinutesPerDay; length += step) {
                    const ProposedShift shift{plan.employee.id, plan.employee.name, day, start, (start + length) % kMinutesPerDay};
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
            if (sets.size() > most)
                return std::nullopt;
        }
        combinations *= double(sets.size());
        if (combinations > most)
            return std::nullopt;
        options.push_back(sets);
    }
    const Judge judge(week);
    std::optional<Judged> best;
    std::function<void(std::size_t, std::vector<ProposedShift> &)> walk = [&](std::size_t e, std::vector<ProposedShift> &chosen) {
        if (e == options.size()) {
            const Judged levels = judge.levels(chosen, interval);
            if (!best || levels < *best)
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

// The proposal's levels against the best, as text when they differ.
QString levelsDiffer(const Proposal &proposal, const Judged &best)
{
    const Judged got{proposal.shortAfter / 60, proposal.deficitMinutes, proposal.fairnessMost, proposal.fairnessSum,
                     proposal.avoidMinutes / 60.0, -proposal.preferMinutes / 60.0, proposal.minutesAdded / 60.0,
                     proposal.cost.value_or(0)};
    for (std::size_t level = 0; level < got.size(); ++level) {
        if (std::abs(got[level] - best[level]) > 1e-6 * std::max(1.0, std::abs(best[level])))
            return QStringLiteral("level %1: %2, best %3").arg(level).arg(got[level]).arg(best[level]);
    }
    return {};
}

// A small week of chance: up to three employees of two positions, windows on
// two or three days (some overlapping, touching or running to midnight), rest
// of 0 to 12 h, minimum hours, wages in cents, needs that may run overnight,
// now and then a stored shift; every other week fairness over a history of
// weekend and late shifts, and wishes to avoid or prefer a day or part of one.
QStringList randomWeek(std::mt19937 &random)
{
    const auto pick = [&](int from, int to) { return from + int(random() % unsigned(to - from + 1)); };
    const QStringList days{"Mon", "Tue", "Wed", "Sun"};
    const auto time = [](int halfHours) { return QStringLiteral("%1:%2").arg(halfHours / 2 % 24, 2, 10, QLatin1Char('0')).arg(halfHours % 2 * 30, 2, 10, QLatin1Char('0')); };
    QStringList lines;
    const int employees = pick(1, 3);
    for (int e = 0; e < employees; ++e) {
        const int minShift = pick(1, 4);
        QStringList windows;
        for (int w = pick(1, 3); w > 0; --w) {
            const int from = pick(0, 44);
            windows << days[pick(0, 3)] + ":" + time(from) + "-" + time(std::min(48, from + pick(2, 16)));
        }
        lines << QStringLiteral("emp E%1 %2 minShift=%3 maxShift=%4 rest=%5 maxHours=%6 minHours=%7 maxDays=%8 %9only=%10")
                     .arg(e).arg(pick(0, 3) ? "A" : "B").arg(minShift).arg(minShift + pick(0, 3)).arg(pick(0, 12))
                     .arg(pick(minShift, 16)).arg(pick(0, 2) * 3).arg(pick(1, 3))
                     .arg(pick(0, 1) ? QStringLiteral("wage=%1.%2 ").arg(pick(10, 20)).arg(pick(0, 99)) : QString())
                     .arg(windows.join(','));
    }
    for (int n = pick(1, 3); n > 0; --n)
        lines << QStringLiteral("need %1 %2 %3 %4 %5").arg(days[pick(0, 3)], pick(0, 3) ? "A" : "B", time(pick(0, 47)), time(pick(0, 47))).arg(pick(1, 2));
    if (pick(0, 3) == 0)
        lines << QStringLiteral("shift E0 %1 %2 %3").arg(days[pick(0, 3)], time(pick(0, 47)), time(pick(0, 47)));
    // Every other week: fairness over a history, and wishes of either kind.
    if (pick(0, 1)) {
        lines << "fairness 8";
        for (int e = 0; e < employees; ++e) {
            if (pick(0, 1))
                lines << QStringLiteral("past E%1 %2 %3").arg(e).arg(pick(0, 4)).arg(pick(0, 4));
        }
        for (int n = pick(0, 2); n > 0; --n) {
            const int from = pick(0, 40);
            lines << QStringLiteral("wish E%1 %2 %3").arg(pick(0, employees - 1)).arg(days[pick(0, 3)], pick(0, 1) ? "avoid" : "prefer")
                         + (pick(0, 2) ? QStringLiteral(" %1 %2").arg(time(from), time(std::min(48, from + pick(2, 12)))) : QString());
        }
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
    void fairnessAndWishes_data();
    void fairnessAndWishes();
    void historyFromSavedWeeks_data();
    void historyFromSavedWeeks();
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
    QTest::addColumn<bool>("slotModel");
    QTest::addColumn<double>("shortAfter"); // person-hours
    QTest::addColumn<double>("hoursAdded");
    QTest::addColumn<QString>("reasons");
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
        {"at the maximum hours, not in need of rest",
         {"emp Ana Cook maxHours=4", "need Mon Cook 20:00 00:00 1", "need Tue Cook 02:00 03:00 1"}, 1, 4,
         "Tuesday 02:00-03:00 x1 those available are at their maximum hours"},
    };
    for (const auto &c : cases) {
        for (const bool slotModel : {false, true})
            QTest::addRow("%s%s", c.name, slotModel ? " (slots)" : "") << c.week << slotModel << c.shortAfter << c.hoursAdded
                                                                << QString::fromLatin1(c.reasons);
    }
}

void TestProposal::proposal()
{
    QFETCH(QStringList, week);
    QFETCH(bool, slotModel);
    QFETCH(double, shortAfter);
    QFETCH(double, hoursAdded);
    QFETCH(QString, reasons);
    const Week plan = weekOf(week);
    const Proposal proposal = propose(plan, Interval::Hourly, slotModel);
    QVERIFY(proposal.optimal);
    QCOMPARE(proposal.shortAfter / 60, shortAfter);
    QCOMPARE(proposal.minutesAdded / 60.0, hoursAdded);
    QCOMPARE(proposal.shortAfter / 60, shortHours(plan, proposal.shifts, Interval::Hourly));
    QStringList stretches;
    for (const ShortStretch &s : proposal.reasons)
        stretches << QStringLiteral("%1 %2-%3 x%4 %5")
                       .arg(store::dayName(s.day), clockText(s.from), clockText(s.to))
                       .arg(s.count)
                       .arg(shortReasonText(s.reason));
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
    QTest::newRow("a need too large to fill, a wage too large for the simplex method")
        << QStringList{"emp Ana Cook wage=20000 only=Mon:08:00-16:00,Tue:08:00-16:00", "emp Bo Cook only=Mon:08:00-16:00,Tue:08:00-16:00",
                       "need Mon Cook 10:00 14:00 1", "need Tue Cook 10:00 14:00 2000000"};
}

void TestProposal::matchesExhaustiveSearch()
{
    QFETCH(QStringList, week);
    const Week plan = weekOf(week);
    const auto best = exhaustive(plan, Interval::Hourly);
    QVERIFY(best);
    for (const bool slotModel : {false, true}) {
        const Proposal proposal = propose(plan, Interval::Hourly, slotModel);
        QVERIFY(proposal.optimal);
        QCOMPARE(levelsDiffer(proposal, *best), QString());
        for (const ShortStretch &stretch : proposal.reasons)
            QVERIFY(stretch.reason != ShortReason::SearchStopped);
    }
}

// Small weeks of chance on every grid: each proposal keeps every rule, and
// where the combinations are few its levels are the exhaustive search's.
void TestProposal::randomWeeks()
{
    std::mt19937 random(2026);
    int compared = 0, unproven = 0;
    for (int round = 0; round < 150; ++round) {
        const QStringList lines = randomWeek(random);
        const Interval interval = std::array{Interval::Hourly, Interval::HalfHour, Interval::QuarterHour}[round % 3];
        const Week plan = weekOf(lines);
        if (interval != Interval::Hourly) {
            // The hourly grid's greedy fill, which starts the search on a finer
            // grid, keeps every rule there as it stands.
            const PlanGrid grid = makePlanGrid(plan, interval);
            const int factor = 60 / grid.step;
            std::vector<std::vector<SlotShift>> moved = greedyFill(coarsened(grid, factor));
            for (auto &shifts : moved) {
                for (SlotShift &shift : shifts)
                    shift = {shift.start * factor, shift.length * factor};
            }
            const Proposal start = reportProposal(plan, grid, moved, false, std::nullopt);
            QVERIFY2(brokenRules(plan, start.shifts, grid.step).isEmpty(), qPrintable(lines.join(" / ")));
        }
        const Proposal proposal = propose(plan, interval, round % 2);
        // With fairness or wishes the search may run out of time before it proves
        // a quarter-hour week; what it found must still be the best wherever the
        // exhaustive search can tell.
        const bool wishesOrFairness = plan.fairnessWeeks > 0 || !plan.preferences.empty();
        QVERIFY2(proposal.optimal || (wishesOrFairness && interval == Interval::QuarterHour), qPrintable(lines.join(" / ")));
        unproven += !proposal.optimal;
        if (const auto best = exhaustive(plan, interval, 2e4)) {
            ++compared;
            const QString differ = levelsDiffer(proposal, *best);
            QVERIFY2(differ.isEmpty(), qPrintable(lines.join(" / ") + ": " + differ));
        }
    }
    QVERIFY(compared > 50);
    qInfo() << "not proven:" << unproven << "of 150";
}

// Weeks that fairness or a wish decides, or where a wish gives way to a level
// above it: who works the need, the wishes broken with what needed them, and
// the levels against the exhaustive search, on both formulations.
void TestProposal::fairnessAndWishes_data()
{
    QTest::addColumn<QStringList>("week");
    QTest::addColumn<QString>("who");    // of the new shifts: "Bo Saturday"
    QTest::addColumn<QString>("broken"); // the broken wishes' texts
    QTest::newRow("only fairness decides")
        << QStringList{"emp Ana Cook only=Sat:08:00-16:00", "emp Bo Cook only=Sat:08:00-16:00", "fairness 8", "past Ana 3 0",
                       "need Sat Cook 10:00 14:00 1"}
        << "Bo Saturday" << "";
    QTest::newRow("fairness counts late shifts already in the week")
        << QStringList{"emp Ana Cook only=Mon:18:00-00:00,Wed:18:00-00:00", "emp Bo Cook only=Wed:18:00-00:00", "fairness 8",
                       "shift Ana Mon 18:00 23:00", "need Wed Cook 19:00 23:00 1"}
        << "Bo Wednesday" << "";
    QTest::newRow("only a wish to avoid decides")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "emp Bo Cook only=Mon:06:00-14:00", "wish Ana Mon avoid 06:00 12:00",
                       "need Mon Cook 08:00 12:00 1"}
        << "Bo Monday" << "";
    QTest::newRow("only a wish to prefer decides")
        << QStringList{"emp Ana Cook maxShift=4 only=Tue:08:00-16:00", "emp Bo Cook maxShift=4 only=Tue:08:00-16:00",
                       "wish Bo Tue prefer", "need Tue Cook 10:00 14:00 1"}
        << "Bo Tuesday" << "";
    QTest::newRow("a wish broken for the shortfall")
        << QStringList{"emp Ana Cook only=Mon:06:00-14:00", "wish Ana Mon avoid 06:00 12:00", "need Mon Cook 08:00 12:00 1"}
        << "Ana Monday" << "Ana (id 1): Avoid Monday 06:00-12:00: broken, needed for the shortfall";
    QTest::newRow("a wish broken for fairness")
        << QStringList{"emp Ana Cook maxShift=4 only=Sat:08:00-16:00", "emp Bo Cook maxShift=4 only=Sat:08:00-16:00", "fairness 8",
                       "past Ana 4 0", "wish Ana Sat prefer", "need Sat Cook 10:00 14:00 1"}
        << "Bo Saturday" << "Ana (id 1): Prefer Saturday: broken, needed for fairness";
    QTest::newRow("a wish broken for minimum hours")
        << QStringList{"emp Ana Cook minHours=4 only=Tue:08:00-12:00", "wish Ana Tue avoid"}
        << "Ana Tuesday" << "Ana (id 1): Avoid Tuesday: broken, needed for minimum hours";
    QTest::newRow("a stored shift breaks a wish")
        << QStringList{"emp Ana Cook only=Mon:08:00-12:00", "shift Ana Mon 08:00 12:00", "wish Ana Mon avoid",
                       "need Mon Cook 08:00 12:00 1"}
        << "" << "Ana (id 1): Avoid Monday: broken by a shift already in the week";
}

void TestProposal::fairnessAndWishes()
{
    QFETCH(QStringList, week);
    QFETCH(QString, who);
    QFETCH(QString, broken);
    const Week plan = weekOf(week);
    const auto best = exhaustive(plan, Interval::Hourly);
    QVERIFY(best);
    for (const bool slotModel : {false, true}) {
        const Proposal proposal = propose(plan, Interval::Hourly, slotModel);
        QVERIFY(proposal.optimal);
        QCOMPARE(levelsDiffer(proposal, *best), QString());
        QStringList workers, wishes;
        for (const ProposedShift &shift : proposal.shifts)
            workers << shift.name + ' ' + store::dayName(shift.day);
        for (const BrokenWish &wish : proposal.brokenWishes)
            wishes << brokenWishText(wish);
        QCOMPARE(workers.join('|'), who);
        QCOMPARE(wishes.join('|'), broken);
        QCOMPARE(proposal.fairness.size(), plan.fairnessWeeks > 0 ? plan.employees.size() : 0);
    }
}

// The burdens counted come from the saved weeks before the working week: a
// weekend shift of Ana's and a late one of Bo's in each; the working week's own
// saved copy is not counted again, and the proposal gives the Saturday to Bo.
void TestProposal::historyFromSavedWeeks_data()
{
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("counted");
    QTest::addColumn<QString>("burdens"); // Ana's and Bo's weekend/late
    QTest::newRow("eight weeks") << 8 << 2 << "2/0 0/2";
    QTest::newRow("one week") << 1 << 1 << "1/0 0/1";
    QTest::newRow("off") << 0 << 0 << "0/0 0/0";
}

void TestProposal::historyFromSavedWeeks()
{
    QFETCH(int, weeks);
    QFETCH(int, counted);
    QFETCH(QString, burdens);
    testsupport::ProgramFolder folder;
    auto &db = *folder.db;
    const qint64 ana = folder.addEmployee(QStringLiteral("Ana")), bo = folder.addEmployee(QStringLiteral("Bo"));
    folder.addShift(5, ana, QStringLiteral("10:00:00"), QStringLiteral("14:00:00"));
    folder.addShift(0, bo, QStringLiteral("18:00:00"), QStringLiteral("23:00:00"));
    for (const QDate monday : {QDate(2026, 11, 2), QDate(2026, 11, 9), QDate(2026, 11, 16)})
        saveWeek(db, monday, {}, false);
    for (const store::DayShift &shift : store::dayShifts(db, 5))
        store::deleteSchedule(db, 5, shift.id);
    addNeed(db, {0, 5, QStringLiteral("Cook"), at("10:00"), at("14:00"), 1});
    const Week week = loadWeek(db, weeks);
    QCOMPARE(week.fairnessWeeks, weeks);
    QCOMPARE(week.savedWeeksCounted, counted);
    const auto text = [&](qint64 id) {
        return QStringLiteral("%1/%2").arg(week.pastBurdens.value(id).weekend).arg(week.pastBurdens.value(id).late);
    };
    QCOMPARE(text(ana) + ' ' + text(bo), burdens);
    const Proposal proposal = propose(week, Interval::Hourly, false);
    QCOMPARE(proposal.shifts.size(), std::size_t(1));
    if (weeks > 0) {
        QCOMPARE(proposal.shifts.front().name, QStringLiteral("Bo"));
        QCOMPARE(fairnessText(proposal.fairness.back(), proposal.windowWeeks),
                 QStringLiteral("Bo: weekend 1 this week, 1 in %1 weeks (fair share %2); late 1 this week, %3 in %1 weeks (fair share %4)")
                     .arg(counted + 1).arg(counted / 2.0, 0, 'f', 1).arg(counted + 1).arg((counted + 1) / 2.0, 0, 'f', 1));
    }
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
    const std::vector<ProposedShift> shifts{{ana, "Ana", 0, at("22:00"), at("02:00")},
                                            {bo, "Bo", 1, at("09:00"), at("13:00")}};
    if (change == "shift")
        folder.addShift(1, bo, QStringLiteral("22:00:00"), QStringLiteral("23:00:00"));
    else if (change == "off")
        setDayAvailability(db, bo, 1, {DayAvailability::Kind::Off, {}});
    else if (change == "hours")
        changeRules(db, bo, [](Rules &rules) { rules.maxHours = 2; });
    const QStringList before = folder.day(0) + folder.day(1);
    const ApplyResult result = applyProposal(db, shifts);
    QStringList refused;
    for (const RefusedShift &shift : result.refused)
        refused << refusalText(shift);
    QCOMPARE(refused.join('|'), refusal);
    const QStringList all{"Ana 22:00-02:00", "Bo 09:00-13:00"};
    QCOMPARE(folder.day(0) + folder.day(1), refusal.isEmpty() ? all : before);
}

// Two applies at once, each made without the other's shifts: the second sees
// the first's and is refused where they would break the rest between them.
void TestProposal::applyTwiceAtOnce()
{
    testsupport::ProgramFolder folder;
    const qint64 ana = folder.addEmployee(QStringLiteral("Ana"));
    const std::vector<std::vector<ProposedShift>> proposals{{{ana, "Ana", 0, at("08:00"), at("12:00")}},
                                                           {{ana, "Ana", 0, at("20:00"), at("23:00")}},
                                                           {{ana, "Ana", 1, at("06:00"), at("10:00")}}};
    std::vector<std::thread> threads;
    std::atomic<int> applied{0};
    for (const auto &proposal : proposals) {
        threads.emplace_back([&, proposal] {
            platform::db::Connection db;
            db.Open(store::connectionString(folder.folder()));
            applied += applyProposal(db, proposal).applied();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const Week week = loadWeek(*folder.db);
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
    QTest::newRow("the scarce day first")
        << QStringList{"emp Ana Cook maxDays=1", "emp Bo Cook only=Mon:00:00-00:00", "need Mon Cook 10:00 14:00 1",
                       "need Tue Cook 10:00 14:00 1"}
        << 0.0 << 8.0;
    QTest::newRow("minimum hours topped up")
        << QStringList{"emp Ana Cook minHours=10", "need Mon Cook 10:00 12:00 1"} << 0.0 << 10.0;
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
    for (const QString name : {"Ana", "Bo", "Cy", "Di"}) {
        lines << "emp " + name + "Cook Cook maxHours=24" << "emp " + name + "Waiter Waiter maxDays=3";
    }
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        lines << QStringLiteral("need %1 Cook 08:00 22:00 2").arg(day) << QStringLiteral("need %1 Waiter 11:00 23:00 2").arg(day);
    }
    const Week plan = weekOf(lines);
    const PlanGrid grid = makePlanGrid(plan, Interval::Hourly);
    const double greedyShort = shortfallMinutes(grid, greedyFill(grid));
    const std::atomic<bool> cancel{cancelled};
    std::mutex reports;
    std::optional<double> lastReport;
    const Proposal proposal = makeCbcSolver()->solve(plan, ProposalRequest{Interval::Hourly, 20}, [&](const SolveProgress &now) {
        const std::lock_guard lock(reports);
        lastReport = now.bestShortfall;
    }, cancel);
    QCOMPARE(brokenRules(plan, proposal.shifts, 60), QStringList());
    QCOMPARE(proposal.cancelled, cancelled);
    QCOMPARE(proposal.optimal, !cancelled);
    // Cancelled before it began, the search keeps whatever start it had made.
    QVERIFY(proposal.shortAfter <= (cancelled ? proposal.shortBefore : greedyShort));
    QCOMPARE(lastReport, std::optional(proposal.shortAfter));
}

QTEST_GUILESS_MAIN(TestProposal)
#include "tst_proposal.moc"
