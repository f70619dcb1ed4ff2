// Proposes a week with CBC. A small week is searched whole, each position's
// part to its proven best (planning/Stages.h). A large one starts from the
// better of the greedy fills, is searched piece by piece (planning/
// NeighbourhoodSearch.h), first with shifts on the hour and then on the
// week's own grid, and is measured against the proven bound of an anonymous
// model (planning/BoundModel.h).

#include "planning/BoundModel.h"
#include "planning/GreedyFill.h"
#include "planning/Levels.h"
#include "planning/MipModel.h"
#include "planning/NeighbourhoodSearch.h"
#include "planning/PlanAssignment.h"
#include "planning/ProposalReport.h"
#include "planning/Solver.h"
#include "planning/Stages.h"

#include <CoinError.hpp>

#include <atomic>
#include <system_error>
#include <thread>

namespace planning {

namespace {

// Each part's model stays in memory while it is solved.
constexpr std::size_t kMostWorkers = 4;

std::size_t searchWorkers() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostWorkers); }

// A week with at most this many possible shifts in all is searched whole: its
// models prove their best within seconds on the weeks measured, where pieces
// could never prove the later levels.
constexpr double kWholeWeekShifts = 40000;

bool searchedWhole(const PlanGrid &grid)
{
    double shifts = 0;
    for (const GridPerson &person : grid.people) {
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            shifts += person.open(slot) * std::max(0, person.maxSlots - person.minSlots + 1);
    }
    return shifts <= kWholeWeekShifts;
}

struct WeekResult {
    std::vector<std::vector<SlotShift>> added; // indexed like grid.people
    bool optimal = false;
    double shortBound = 0;
};

// Searches the week on `grid` (with shifts on the stride, see makeMipModel)
// until `limit` on the watch, from the better of the starts for each part. The
// week is solved a part at a time (positionPart): each part's model is a
// fraction of the whole week's, and apart their searches do not multiply. The
// parts are independent, so they are solved side by side, one per processor.
WeekResult searchWeek(const PlanGrid &grid, const std::vector<std::vector<std::vector<SlotShift>>> &starts, int stride,
                      double limit, SearchWatch &watch)
{
    struct Part {
        PlanGrid grid;
        std::vector<std::size_t> people;
        std::vector<std::vector<SlotShift>> start; // the best start's shifts of its people
        StagedResult result;
    };
    std::vector<Part> parts;
    double unstaffed = 0; // the shortfall of needs nobody can staff
    for (int position = -1; position < int(grid.positions.size()); ++position) {
        Part part;
        part.grid = positionPart(grid, position, part.people);
        std::optional<Levels> best;
        for (const auto &start : starts) {
            std::vector<std::vector<SlotShift>> mine;
            for (const std::size_t index : part.people)
                mine.push_back(start[index]);
            const Levels levels = levelsOf(part.grid, mine);
            if (!best || levels < *best) {
                best = levels;
                part.start = std::move(mine);
            }
        }
        part.result.shortfall = shortfallMinutes(part.grid, part.start);
        part.result.added = part.start;
        // A part nobody can staff keeps its shortfall; one with people is solved.
        if (!part.people.empty())
            parts.push_back(std::move(part));
        else
            unstaffed += part.result.shortfall;
    }
    watch.track(parts.size(), unstaffed);
    for (std::size_t index = 0; index < parts.size(); ++index)
        watch.setShortfall(index, parts[index].result.shortfall);

    // Each worker takes the next part; the parts not yet begun share the
    // time left evenly, so what one leaves unused goes to those after it.
    const std::size_t workers = searchWorkers();
    const int together = int(std::min(workers, parts.size()));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next++; index < parts.size(); index = next++) {
            const double now = watch.seconds();
            const double rounds = std::ceil(double(parts.size() - index) / double(workers));
            const StageLimits limits{stride, together, now + (limit - now) / rounds, true};
            try {
                parts[index].result = solveLevels(parts[index].grid, parts[index].start, limits, watch,
                                                  [&](double shortfall) { watch.setShortfall(index, shortfall); });
            } catch (const CoinError &) {
                // CBC gave up on the part: its start stands, unproven.
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t worker = 1; worker < std::min(workers, parts.size()); ++worker)
            threads.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had: those running, and this one, solve every part.
    }
    work();
    for (std::thread &thread : threads)
        thread.join();

    WeekResult week{std::vector<std::vector<SlotShift>>(grid.people.size()), !watch.cancelled(), unstaffed};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part &part = parts[index];
        for (std::size_t person = 0; person < part.people.size(); ++person)
            week.added[part.people[person]] = part.result.added[person];
        week.optimal = week.optimal && part.result.optimal;
        week.shortBound += part.result.shortBound;
        watch.setShortfall(index, part.result.shortfall);
    }
    // The model's solution keeps every rule by construction; should a fault of
    // the model break one, the shifts that break it are left out rather than
    // the whole proposal refused.
    week.optimal = keepRules(grid, week.added) && week.optimal;
    week.shortBound = std::min(week.shortBound, shortfallMinutes(grid, week.added));
    return week;
}

// Shifts found on another grid of the same week (a coarser one) on this grid.
// Every hourly shift lies on the finer grids too and keeps the same rules there,
// which keepRules confirms.
std::vector<std::vector<SlotShift>> onGrid(const PlanGrid &grid, const PlanGrid &other,
                                           const std::vector<std::vector<SlotShift>> &added)
{
    std::vector<std::vector<SlotShift>> moved(grid.people.size());
    for (std::size_t index = 0; index < added.size(); ++index) {
        for (const SlotShift &shift : added[index])
            moved[index].push_back({shift.start * other.step / grid.step, shift.length * other.step / grid.step});
    }
    keepRules(grid, moved);
    return moved;
}

// The time the report's reasons may take: every shift each person could
// work is tried once (about 60 ns each on the machine measured, a third more
// allowed).
double reportSeconds(const PlanGrid &grid)
{
    double candidates = 0;
    for (const GridPerson &person : grid.people)
        candidates += double(grid.weekSlots) * std::max(0, person.maxSlots - person.minSlots + 1);
    return 8e-8 * candidates;
}

// Whether the model of any position's part is small enough to search.
bool anyPartFits(const PlanGrid &grid, int stride)
{
    std::vector<PlanGrid> parts;
    std::vector<std::size_t> people;
    for (int position = -1; position < int(grid.positions.size()); ++position) {
        PlanGrid part = positionPart(grid, position, people);
        if (!people.empty())
            parts.push_back(std::move(part));
    }
    const int together = int(std::min(searchWorkers(), parts.size()));
    return std::any_of(parts.begin(), parts.end(), [&](const PlanGrid &part) {
        return modelFits(part, stride, together);
    });
}

class CbcProposalSolver : public Solver {
public:
    Proposal solve(const Week &week, const ProposalRequest &request, const ProgressCallback &progress,
                   const std::atomic<bool> &cancel) override
    {
        // A search overruns its deadline by the simplex iteration or node it is
        // in, and the report takes its time: a margin keeps the whole run within
        // the time asked for.
        SearchWatch watch(progress, cancel, request.started);
        const PlanGrid grid = makePlanGrid(week, request.interval);
        const double limit = request.timeLimitSeconds - std::min(1.0, 0.1 * request.timeLimitSeconds) - reportSeconds(grid);
        const WeekResult result = searchedWhole(grid) ? searchSmall(grid, limit, watch)
                                                      : searchLarge(grid, limit, watch);
        Proposal proposal = reportProposal(week, grid, result.added, result.optimal, result.shortBound);
        proposal.cancelled = cancel.load();
        watch.report(true);
        return proposal;
    }

private:
    // The week whole, each position's part to its proven best.
    static WeekResult searchSmall(const PlanGrid &grid, double limit, SearchWatch &watch)
    {
        std::vector<std::vector<std::vector<SlotShift>>> starts;
        // On a finer grid the week is first searched with hourly shifts alone,
        // in a quarter of the time: far fewer shifts, counted against the same
        // needs, solve far faster, and their best is a start the greedy fill
        // rarely matches.
        const int hour = stepMinutes(Interval::Hourly) / grid.step;
        if (hour > 1) {
            const double hourlyEnd = watch.seconds() + 0.25 * (limit - watch.seconds());
            const std::vector<std::vector<SlotShift>> hourly = hourlyFill(grid, watch, hourlyEnd);
            starts.push_back(startIsBest(grid, hourly) || !anyPartFits(grid, hour)
                                 ? hourly
                                 : searchWeek(grid, {hourly}, hour, hourlyEnd, watch).added);
        }
        if (starts.empty() || !startIsBest(grid, starts.front()))
            starts.push_back(greedyFill(grid, [&] { return watch.over(limit); }));
        return searchWeek(grid, starts, 1, limit, watch);
    }

    // The week piece by piece, from the best of three starts: the greedy fills
    // on the hourly grid and on the week's own, and the anonymous model's plan
    // given to people. The anonymous model gives the proven bound. A start
    // that is best by counting alone (a plain week) ends the search at once.
    static WeekResult searchLarge(const PlanGrid &grid, double limit, SearchWatch &watch)
    {
        WeekResult week;
        const auto stop = [&] { return watch.over(limit); };
        const auto best = [&](std::vector<std::vector<SlotShift>> start) {
            if (week.added.empty() || levelsOf(grid, start) < levelsOf(grid, week.added))
                week.added = std::move(start);
            return startIsBest(grid, week.added);
        };
        const auto proven = [&] {
            week.optimal = !watch.cancelled();
            week.shortBound = shortfallMinutes(grid, week.added);
            return week;
        };
        if (stepMinutes(Interval::Hourly) > grid.step && best(hourlyFill(grid, watch, limit)))
            return proven();
        if (best(greedyFill(grid, stop)))
            return proven();
        const double now = watch.seconds();
        const AnonymousWeek anonymous = anonymousWeek(grid, watch, limit, now + 0.15 * (limit - now));
        week.shortBound = anonymous.shortBound.value_or(grid.beyondReach());
        if (best(assignShifts(grid, anonymous.planned, stop)))
            return proven();
        week.added = searchPieces(grid, std::move(week.added), {limit, week.shortBound, 1, 1}, watch);
        week.shortBound = std::min(week.shortBound, shortfallMinutes(grid, week.added));
        return week;
    }

    // The greedy fill of the week on the hourly grid (each hour needing the most
    // any of its slots needs), on the week's own grid.
    static std::vector<std::vector<SlotShift>> hourlyFill(const PlanGrid &grid, const SearchWatch &watch, double end)
    {
        const PlanGrid coarse = coarsened(grid, stepMinutes(Interval::Hourly) / grid.step);
        return onGrid(grid, coarse, greedyFill(coarse, [&] { return watch.over(end); }));
    }
};

} // namespace

std::unique_ptr<Solver> makeCbcSolver() { return std::make_unique<CbcProposalSolver>(); }

} // namespace planning
