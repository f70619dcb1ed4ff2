// The week's proposal on generated weeks: a plain store at every interval and
// with 200 employees, a café (8 employees, 2 positions, hourly), a store (25, 4
// positions, half-hour), a 24-hour site (60, 3 positions, 15 minutes, night
// needs) and demand curves in quarter hours for 10 to 1000 staff. Each reports
// the wall time (the limit bounds it), whether every level was proven, each
// level's value, the shortfall's proven bound and the gap to it (in hours and
// in percent of the week's demand), the peak memory (run one benchmark a
// process for its own: the counter is the process's peak), and
// the plain greedy fill's shortfall and hours beside the solver's. The "fair"
// weeks are the same with fairness on over eight saved weeks of history and a
// wish for one employee in five: beside the levels of fairness and wishes,
// "seconds_to_short" (when the shortfall found reached its last value) shows
// what the new levels cost the search of the shortfall.

#include "bench/BenchSupport.h"
#include "planning/GreedyFill.h"
#include "planning/Levels.h"
#include "planning/Solver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <numeric>
#include <random>

namespace {

using namespace planning;

struct Site {
    int employees;
    QStringList positions;
    int open, close; // minutes; close past midnight for the 24-hour site
    std::vector<std::array<int, 3>> needs; // from, to, count per position, every day
};

EmployeePlan employee(qint64 id, const QString &position, std::mt19937 &random)
{
    EmployeePlan plan;
    plan.employee = {id, QStringLiteral("Employee %1").arg(id), position};
    const int offDay = int(random() % 7);
    plan.availability[std::size_t(offDay)].kind = DayAvailability::Kind::Off;
    plan.rules.maxHours = 24 + double(random() % 17);
    plan.rules.minHours = double(random() % 3) * 8;
    plan.rules.wage = 12 + double(random() % 8);
    return plan;
}

Week cafe()
{
    std::mt19937 random(1);
    Week week;
    for (int index = 0; index < 8; ++index)
        week.employees.push_back(employee(index + 1, index % 2 ? QStringLiteral("Cook") : QStringLiteral("Barista"), random));
    for (int day = 0; day < 7; ++day) {
        week.needs.push_back({0, day, QStringLiteral("Barista"), 7 * 60, 19 * 60, 1});
        week.needs.push_back({0, day, QStringLiteral("Barista"), 8 * 60, 11 * 60, 1});
        week.needs.push_back({0, day, QStringLiteral("Cook"), 11 * 60, 15 * 60, 2});
        week.needs.push_back({0, day, QStringLiteral("Cook"), 17 * 60, 21 * 60, 1});
    }
    return week;
}

Week shop()
{
    std::mt19937 random(2);
    const QStringList positions{QStringLiteral("Cashier"), QStringLiteral("Stock"), QStringLiteral("Floor"),
                                QStringLiteral("Manager")};
    Week week;
    for (int index = 0; index < 25; ++index) {
        EmployeePlan plan = employee(index + 1, positions[index % 4], random);
        // Some work mornings or evenings only.
        if (index % 5 == 1)
            plan.availability[std::size_t(index % 7)] = {DayAvailability::Kind::Windows, {{8 * 60, 14 * 60}}};
        week.employees.push_back(plan);
    }
    for (int day = 0; day < 7; ++day) {
        const int extra = day >= 5 ? 1 : 0;
        week.needs.push_back({0, day, QStringLiteral("Cashier"), 8 * 60, 21 * 60, 1 + extra});
        week.needs.push_back({0, day, QStringLiteral("Cashier"), 11 * 60 + 30, 14 * 60, 1});
        week.needs.push_back({0, day, QStringLiteral("Stock"), 6 * 60, 12 * 60, 1});
        week.needs.push_back({0, day, QStringLiteral("Floor"), 9 * 60, 21 * 60, 1 + extra});
        week.needs.push_back({0, day, QStringLiteral("Manager"), 8 * 60, 21 * 60, 1});
    }
    return week;
}

Week site24()
{
    std::mt19937 random(3);
    const QStringList positions{QStringLiteral("Operator"), QStringLiteral("Technician"), QStringLiteral("Guard")};
    Week week;
    for (int index = 0; index < 60; ++index)
        week.employees.push_back(employee(index + 1, positions[index % 3], random));
    for (int day = 0; day < 7; ++day) {
        week.needs.push_back({0, day, QStringLiteral("Operator"), 6 * 60, 22 * 60, 3});
        week.needs.push_back({0, day, QStringLiteral("Operator"), 22 * 60, 6 * 60, 2}); // night
        week.needs.push_back({0, day, QStringLiteral("Operator"), 11 * 60 + 45, 13 * 60 + 15, 1});
        week.needs.push_back({0, day, QStringLiteral("Technician"), 7 * 60, 19 * 60, 2});
        week.needs.push_back({0, day, QStringLiteral("Technician"), 19 * 60, 7 * 60, 1});
        week.needs.push_back({0, day, QStringLiteral("Guard"), 0, 0, 1}); // round the clock
        week.needs.push_back({0, day, QStringLiteral("Guard"), 20 * 60, 2 * 60, 1});
    }
    return week;
}

// 25 employees in four positions in turn, every rule at its default, and two
// of each position wanted from 7 AM to 11 PM every day: a week that the hourly
// grid staffs whole, so every finer grid can too.
Week plainStore(int employees = 25)
{
    const QStringList positions{QStringLiteral("Cashier"), QStringLiteral("Stocker"), QStringLiteral("Cook"),
                                QStringLiteral("Server")};
    Week week;
    for (int index = 0; index < employees; ++index)
        week.employees.push_back({{index + 1, QStringLiteral("Employee %1").arg(index + 1), positions[index % 4]}, {}, {}});
    for (int day = 0; day < 7; ++day) {
        for (const QString &position : positions)
            week.needs.push_back({0, day, position, 7 * 60, 23 * 60, 2 * std::max(1, employees / 25)});
    }
    return week;
}

// A week planned from a demand curve in quarter hours, as a store's footfall
// gives it: open 6 AM to 10 PM, a morning and an evening peak that vary by day,
// staff of one position (or several in turn, each with a curve of its own) on
// shifts of 6 to 10 h with 14 h of rest and 12 to 40 h a week. The demand asks
// about four fifths of what the staff can give.
Week demandCurve(int staff, unsigned seed, int positions = 1)
{
    std::mt19937 random(seed);
    Week week;
    std::vector<double> capacity(std::size_t(positions), 0);
    const auto positionName = [&](int position) {
        return positions == 1 ? QStringLiteral("Crew") : QStringLiteral("Crew %1").arg(position + 1);
    };
    for (int index = 0; index < staff; ++index) {
        EmployeePlan plan;
        plan.employee = {index + 1, QStringLiteral("Employee %1").arg(index + 1), positionName(index % positions)};
        plan.rules = {double(24 + random() % 17), double(12 + random() % 9), 6, 10, 14, 5, 15.0 + double(random() % 500) / 100};
        capacity[std::size_t(index % positions)] += plan.rules.maxHours * 60;
        week.employees.push_back(plan);
    }
    for (int position = 0; position < positions; ++position) {
        std::vector<double> curve;
        for (int day = 0; day < 7; ++day) {
            const double morning = 10 + double(random() % 4), evening = 17 + double(random() % 3);
            for (int quarter = 6 * 4; quarter < 22 * 4; ++quarter) {
                const double hour = quarter / 4.0;
                curve.push_back(1 + 2 * std::exp(-std::pow(hour - morning, 2) / 3) + 2.5 * std::exp(-std::pow(hour - evening, 2) / 4));
            }
        }
        const double scale = 0.8 * capacity[std::size_t(position)] / 15 / std::accumulate(curve.begin(), curve.end(), 0.0);
        for (int day = 0, at = 0; day < 7; ++day) {
            for (int quarter = 6 * 4; quarter < 22 * 4; ++quarter, ++at) {
                if (const int count = int(std::lround(curve[std::size_t(at)] * scale)); count > 0)
                    week.needs.push_back({0, day, positionName(position), quarter * 15, quarter * 15 + 15, count});
            }
        }
    }
    return week;
}

// The week with fairness on over eight saved weeks, each employee's history
// drawn at random, and a wish for one employee in five: a morning to avoid or
// a day to prefer.
Week fair(Week week)
{
    std::mt19937 random(unsigned(week.employees.size()));
    week.fairnessWeeks = week.savedWeeksCounted = 8;
    for (const EmployeePlan &plan : week.employees) {
        week.pastBurdens[plan.employee.id] = {int(random() % 9), int(random() % 9)};
        if (random() % 5)
            continue;
        const int day = int(random() % 7);
        week.preferences.push_back(random() % 2 ? store::Preference{plan.employee.id, day, store::Preference::Kind::Avoid, 6 * 60, 12 * 60}
                                                : store::Preference{plan.employee.id, day, store::Preference::Kind::Prefer});
    }
    return week;
}

// The proposal's new shifts on the grid, indexed like its people.
std::vector<std::vector<SlotShift>> onGrid(const Week &week, const PlanGrid &grid, const Proposal &proposal)
{
    std::vector<std::vector<SlotShift>> added(grid.people.size());
    for (const ProposedShift &shift : proposal.shifts) {
        const auto at = std::find_if(week.employees.begin(), week.employees.end(),
                                     [&](const EmployeePlan &plan) { return plan.employee.id == shift.employeeId; });
        added[std::size_t(at - week.employees.begin())].push_back(
            {(shift.day * kMinutesPerDay + shift.timeIn) / grid.step, shift.minutes() / grid.step});
    }
    return added;
}

void propose(benchmark::State &state, const Week &week, Interval interval, double limit)
{
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::optional<double> lastShort;
        double reached = 0;
        const ProgressCallback progress = [&](const SolveProgress &at) {
            if (at.bestShortfall && at.bestShortfall != lastShort) {
                lastShort = at.bestShortfall;
                reached = double(clock.elapsed()) / 1000.0;
            }
        };
        const Proposal proposal = makeCbcSolver()->solve(week, ProposalRequest{interval, limit}, progress, cancel);
        state.counters["seconds"] = double(clock.elapsed()) / 1000.0;
        state.counters["seconds_to_short"] = reached;
        state.counters["optimal"] = proposal.optimal;
        state.counters["short_before_h"] = proposal.shortBefore / 60;
        state.counters["short_h"] = proposal.shortAfter / 60;
        // The gap as the week's demand measures it: how far the shortfall found
        // may lie above the least possible, in person-hours and in percent of
        // all the week's needs.
        const double bound = proposal.shortBound.value_or(proposal.shortAfter);
        double demand = 0;
        for (const Need &need : week.needs)
            demand += double(need.count) * (spanEnd(need.from, need.to) - need.from);
        state.counters["bound_h"] = bound / 60;
        state.counters["gap_h"] = (proposal.shortAfter - bound) / 60;
        state.counters["gap_pct_of_demand"] = demand > 0 ? 100 * (proposal.shortAfter - bound) / demand : 0;
        state.counters["hours_added"] = proposal.minutesAdded / 60.0;
        state.counters["missing_to_minimum_h"] = proposal.deficitMinutes / 60;
        state.counters["cost"] = proposal.cost.value_or(0);
        // How far the search moved from the plain greedy fill.
        const PlanGrid grid = makePlanGrid(week, interval);
        const std::vector<std::vector<SlotShift>> fill = greedyFill(grid);
        int fillMinutes = 0;
        for (const auto &shifts : fill) {
            for (const SlotShift &shift : shifts)
                fillMinutes += shift.length * grid.step;
        }
        state.counters["greedy_short_h"] = shortfallMinutes(grid, fill) / 60;
        state.counters["greedy_hours_added"] = fillMinutes / 60.0;
        if (week.fairnessWeeks > 0 || !week.preferences.empty()) {
            const Levels levels = levelsOf(grid, onGrid(week, grid, proposal));
            state.counters["fair_most"] = levels[kFairMost];
            state.counters["fair_sum"] = levels[kFairSum];
            state.counters["avoided_wishes_min"] = levels[kAvoid];
            state.counters["preferred_open_min"] = levels[kPrefer];
            state.counters["wishes_broken"] = double(proposal.brokenWishes.size());
        }
    }
    bench::reportPeakMemory(state);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QCoreApplication>(argc, argv, [] {
        for (const auto &[name, interval] : {std::pair("hourly", Interval::Hourly), std::pair("half_hour", Interval::HalfHour),
                                             std::pair("15_minutes", Interval::QuarterHour)})
            benchmark::RegisterBenchmark(QStringLiteral("propose/plain_store_25_%1").arg(name).toStdString().c_str(), propose,
                                         plainStore(), interval, 10.0)
                ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/plain_store_200_15_minutes", propose, plainStore(200), Interval::QuarterHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        for (const int staff : {10, 30}) {
            for (const double limit : {10.0, 60.0})
                benchmark::RegisterBenchmark(QStringLiteral("propose/demand_curve_%1_staff_%2s").arg(staff).arg(limit).toStdString().c_str(),
                                             propose, demandCurve(staff, unsigned(staff)), Interval::QuarterHour, limit)
                    ->Iterations(1)->Unit(benchmark::kMillisecond);
        }
        // Scale: memory and the time limit on large staffs.
        benchmark::RegisterBenchmark("propose/demand_curve_200_staff_10s", propose, demandCurve(200, 200), Interval::QuarterHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/demand_curve_200_staff_4_positions_10s", propose, demandCurve(200, 204, 4),
                                     Interval::QuarterHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/demand_curve_1000_staff_30s", propose, demandCurve(1000, 1000), Interval::QuarterHour, 30.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/cafe_8_hourly", propose, cafe(), Interval::Hourly, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        // What fairness and wishes cost.
        benchmark::RegisterBenchmark("propose/fair/cafe_8_hourly", propose, fair(cafe()), Interval::Hourly, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/fair/store_25_half_hour", propose, fair(shop()), Interval::HalfHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/fair/plain_store_200_15_minutes", propose, fair(plainStore(200)),
                                     Interval::QuarterHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        for (const int staff : {10, 30, 200})
            benchmark::RegisterBenchmark(QStringLiteral("propose/fair/demand_curve_%1_staff_10s").arg(staff).toStdString().c_str(),
                                         propose, fair(demandCurve(staff, unsigned(staff))), Interval::QuarterHour, 10.0)
                ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/fair/demand_curve_1000_staff_30s", propose, fair(demandCurve(1000, 1000)),
                                     Interval::QuarterHour, 30.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/fair/demand_curve_200_staff_4_positions_10s", propose,
                                     fair(demandCurve(200, 204, 4)), Interval::QuarterHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/store_25_half_hour", propose, shop(), Interval::HalfHour, 10.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("propose/site_60_15_minutes", propose, site24(), Interval::QuarterHour, 30.0)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
    });
}
