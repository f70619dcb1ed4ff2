// Proposes a week with CBC. The lexicographic objective (planning/Levels.h) is
// solved in stages: each stage keeps the levels before it at the value they
// reached by a row, so no later level can trade any of an earlier one. Weights
// in one objective would need factors beyond 1e9 between the levels, far past
// the solver's tolerances, so stages are what makes the order exact.

#include "planning/GreedyFill.h"
#include "planning/Levels.h"
#include "planning/MipModel.h"
#include "planning/ProposalReport.h"
#include "planning/Solver.h"

#include <CbcEventHandler.hpp>
#include <ClpEventHandler.hpp>
#include <CbcHeuristic.hpp>
#include <CbcHeuristicDiveCoefficient.hpp>
#include <CbcHeuristicRINS.hpp>
#include <CbcHeuristicFPump.hpp>
#include <CbcModel.hpp>
#include <CoinPackedVector.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <memory>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>

namespace planning {

namespace {

// What the search reports while it runs, and the cancel flag it obeys: one for
// the whole week, shared by the parts solved side by side.
class SearchWatch {
public:
    SearchWatch(const ProgressCallback &progress, const std::atomic<bool> &cancel,
                std::chrono::steady_clock::time_point started)
        : m_progress(progress), m_cancel(cancel), m_started(started)
    {
    }
    // The parts searched; fixedShortfall: what no search can change.
    void track(std::size_t parts, double fixedShortfall)
    {
        const std::lock_guard lock(m_mutex);
        m_shortfall.assign(parts, 0.0);
        m_fixedShortfall = fixedShortfall;
    }
    bool cancelled() const { return m_cancel.load(); }
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    }

    // The shortfall of the best proposal for a part so far.
    void setShortfall(std::size_t part, double minutes)
    {
        const std::lock_guard lock(m_mutex);
        m_shortfall[part] = minutes;
    }
    // At most five reports a second, each with the week's best shortfall so far.
    void report(bool last = false)
    {
        const std::lock_guard lock(m_mutex);
        const double now = seconds();
        if (!m_progress || (!last && now - m_lastReport < 0.2))
            return;
        m_lastReport = now;
        m_progress(SolveProgress{now, std::accumulate(m_shortfall.begin(), m_shortfall.end(), m_fixedShortfall)});
    }

private:
    const ProgressCallback &m_progress;
    const std::atomic<bool> &m_cancel;
    const std::chrono::steady_clock::time_point m_started;
    std::mutex m_mutex; // guards what follows
    double m_fixedShortfall = 0;
    double m_lastReport = -1;
    std::vector<double> m_shortfall;
};

// Ends a simplex solve, in the relaxation or at any node of the search, once
// the part's deadline has passed or the user cancelled: a single solve of a
// large week's relaxation may take seconds. Cloned with the LP solver into
// CBC's search; all clones share `stopped`, since an LP cut short proves nothing.
class LpStop : public ClpEventHandler {
public:
    LpStop(const SearchWatch &watch, double deadline, std::shared_ptr<std::atomic<bool>> stopped)
        : m_watch(watch), m_deadline(deadline), m_stopped(std::move(stopped))
    {
    }
    ClpEventHandler *clone() const override { return new LpStop(*this); }
    int event(Event which) override
    {
        if (which != endOfIteration || !(m_watch.cancelled() || m_watch.seconds() > m_deadline))
            return -1;
        *m_stopped = true;
        return 0;
    }
    bool stopped() const { return *m_stopped; }

private:
    const SearchWatch &m_watch;
    double m_deadline;
    std::shared_ptr<std::atomic<bool>> m_stopped;
};

class WatchHandler : public CbcEventHandler {
public:
    // shortfallOf: the part whose shortfall the search improves, if it does.
    // beyond: the shortfall the model leaves out (PlanGrid::beyondReach).
    WatchHandler(SearchWatch &watch, double deadline, std::optional<std::size_t> shortfallOf, double beyond)
        : m_watch(watch), m_deadline(deadline), m_part(shortfallOf), m_beyond(beyond)
    {
    }
    CbcEventHandler *clone() const override { return new WatchHandler(*this); }

    CbcAction event(CbcEvent which) override
    {
        if (m_watch.cancelled() || m_watch.seconds() > m_deadline)
            return stop;
        if (m_part && (which == solution || which == heuristicSolution) && model_ && model_->getSolutionCount() > 0)
            m_watch.setShortfall(*m_part, std::max(0.0, model_->getObjValue()) + m_beyond);
        m_watch.report();
        return noAction;
    }

private:
    SearchWatch &m_watch;
    double m_deadline;
    std::optional<std::size_t> m_part;
    double m_beyond;
};

struct StageResult {
    std::vector<double> values; // empty when the search found no solution
    bool proven = false;
    double bound = 0;
};

double valueOf(const std::vector<double> &objective, const std::vector<double> &values)
{
    double sum = 0;
    for (std::size_t column = 0; column < values.size(); ++column)
        sum += objective[column] * values[column];
    return sum;
}

// CBC stopped by its time limit early in the search may hand back as its best
// solution values that are none: fractional, and outside rows.
bool isSolution(const OsiClpSolverInterface &solver, const MipModel &model, const double *values)
{
    constexpr double kTolerance = 1e-6;
    for (int column = 0; column < model.columns(); ++column) {
        if (model.isInteger(column) && std::abs(values[column] - std::round(values[column])) > kTolerance)
            return false;
    }
    const CoinPackedMatrix *rows = solver.getMatrixByRow();
    std::vector<double> activity(std::size_t(rows->getNumRows()));
    rows->times(values, activity.data());
    for (int row = 0; row < rows->getNumRows(); ++row) {
        const double scale = std::max(1.0, std::abs(activity[std::size_t(row)]));
        if (activity[std::size_t(row)] < solver.getRowLower()[row] - kTolerance * scale
            || activity[std::size_t(row)] > solver.getRowUpper()[row] + kTolerance * scale)
            return false;
    }
    return true;
}

// One stage: CBC's branch and bound on the model with the given objective,
// from `start`, until `deadline` on the watch, driven through CbcModel itself
// (CBC's command-line driver keeps shared state, so two parts could not search
// at once). No preprocessing (CBC 2.10 crashed in its post-processing on these
// models) and no cut generators: on the weeks measured the relaxation's bound
// is mostly the optimum already, so the search's work is to find a solution
// that meets it. Strong branching is off; rounding, diving, RINS and the
// feasibility pump look for solutions near the relaxation and the incumbent
// (the pump finds the first ones where a search starts from no shift at all).
StageResult solveStage(OsiClpSolverInterface &solver, const MipModel &model, const std::vector<double> &objective,
                       double step, const std::vector<double> &start, SearchWatch &watch, double deadline,
                       const LpStop &lpStop, WatchHandler handler)
{
    solver.setObjective(objective.data());
    // Solved here from the basis of the stage before when there is one, the
    // relaxation hands CBC its basis: the search starts from it instead of
    // solving from scratch, the dearest part of a stage on a large week.
    if (solver.basisIsAvailable()) {
        solver.resolve();
    } else {
        solver.setHintParam(OsiDoPresolveInInitial, true, OsiHintTry);
        solver.initialSolve();
        solver.setHintParam(OsiDoPresolveInInitial, false, OsiHintTry);
    }
    StageResult result;
    const double startValue = valueOf(objective, start);
    if (!solver.isProvenOptimal() || lpStop.stopped() || !isSolution(solver, model, start.data())) {
        result.values = start; // out of time: the start stands, unproven
        return result;
    }
    result.bound = solver.getObjValue();
    // A start as good as the relaxation's bound needs no search.
    if (meetsBound(startValue, result.bound, step)) {
        result.values = start;
        result.proven = true;
        result.bound = startValue;
        return result;
    }
    const double seconds = deadline - watch.seconds();
    if (seconds <= 0) {
        result.values = start;
        return result;
    }
    CbcModel cbc(solver);
    cbc.setLogLevel(0);
    cbc.messageHandler()->setLogLevel(0);
    cbc.setNumberStrong(0);
    cbc.setNumberBeforeTrust(0);
    // A better solution must gain at least a step of the level: the search
    // then drops every node that cannot.
    if (step > 0)
        cbc.setCutoffIncrement(step * (1 - 1e-6));
    CbcRounding rounding(cbc);
    cbc.addHeuristic(&rounding);
    CbcHeuristicDiveCoefficient diving(cbc);
    diving.setWhen(3);
    cbc.addHeuristic(&diving);
    CbcHeuristicRINS rins(cbc);
    cbc.addHeuristic(&rins);
    CbcHeuristicFPump pump(cbc);
    cbc.addHeuristic(&pump);
    // Not checked by CBC: isSolution has, and CBC 2.10's own check left the
    // start's values fixed in the search, which then proved the start best.
    cbc.setBestSolution(start.data(), model.columns(), startValue, false);
    cbc.setMaximumSeconds(seconds);
    cbc.setUseElapsedTime(true);
    cbc.passInEventHandler(&handler);
    cbc.initialSolve();
    cbc.branchAndBound();

    // CBC's best, when it is a solution and better than the start.
    const double *best = cbc.bestSolution();
    const bool improved = best && cbc.getNumCols() == model.columns() && isSolution(solver, model, best)
                          && valueOf(objective, std::vector<double>(best, best + model.columns())) < startValue;
    result.values = improved ? std::vector<double>(best, best + model.columns()) : start;
    const double value = valueOf(objective, result.values);
    // A search that ran to its end proves the best it found. (Ended at the root
    // because nothing can beat the start, CBC states no bound.) Not when an LP
    // was cut short: CBC counts such a node as infeasible.
    const bool ranToEnd = cbc.status() == 0 && (cbc.secondaryStatus() == 0 || cbc.secondaryStatus() == 1)
                          && !lpStop.stopped() && !watch.cancelled();
    const double bound = ranToEnd ? value : std::max(result.bound, cbc.getBestPossibleObjValue());
    result.proven = ranToEnd || meetsBound(value, bound, step);
    result.bound = std::min(bound, value);
    return result;
}

// What one part of the week (see positionPart) came to.
struct PartResult {
    std::vector<std::vector<SlotShift>> added; // indexed like the part's people
    bool optimal = true;
    double shortfall = 0;  // person-minutes
    double shortBound = 0; // proven lower bound on the shortfall
};

// Solves the levels of a part in turn from `start`, until `deadline` seconds on the watch's clock.
PartResult solvePart(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start,
                     const ProposalRequest &request, int stride, int together, double deadline, SearchWatch &watch,
                     std::size_t index)
{
    PartResult part;
    part.added = start;
    part.shortfall = shortfallMinutes(grid, start);
    part.shortBound = 0;
    part.optimal = startIsBest(grid, start);
    if (part.optimal || watch.cancelled() || watch.seconds() >= deadline)
        return part;
    const std::unique_ptr<MipModel> built = makeMipModel(grid, request.slotFormulation, stride, together);
    if (!built) {
        part.optimal = false; // too large to search: the start stands
        return part;
    }
    const MipModel &model = *built;
    std::vector<int> levels;
    for (int level = 0; level < MipModel::kLevels; ++level) {
        if (model.levelMatters(level))
            levels.push_back(level);
    }
    part.optimal = true;
    part.shortBound = levels.empty() || levels.front() != 0 ? part.shortfall : 0;
    if (levels.empty())
        return part;

    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    model.load(solver);
    LpStop lpStop(watch, deadline, std::make_shared<std::atomic<bool>>(false));
    solver.getModelPtr()->passInEventHandler(&lpStop);
    std::vector<double> values = model.valuesOf(start);
    model.complete(values);
    double shortfall = 0; // the level reached by the shortfall, as the model counts it
    const double beyond = grid.beyondReach();
    for (std::size_t stage = 0; stage < levels.size(); ++stage) {
        const int level = levels[stage];
        const double left = deadline - watch.seconds();
        const double step = levelStep(grid, level);
        double bound = quickBound(grid, level, shortfall); // the level's proven lower bound
        if (!meetsBound(valueOf(model.objective(level), values), bound, step)) {
            if (left <= 0 || watch.cancelled()) {
                part.optimal = false; // the later levels keep the best found so far
                break;
            }
            // The shortfall matters most: it gets most of the time; each later
            // level shares what is left with those after it.
            const double share = stage + 1 == levels.size() ? 1.0 : level == 0 ? 0.7 : 1.0 / double(levels.size() - stage);
            const StageResult result = solveStage(
                solver, model, model.objective(level), step, values, watch, watch.seconds() + left * share,
                lpStop, WatchHandler(watch, deadline, level == 0 ? std::optional(index) : std::nullopt, beyond));
            // The columns that follow from the shifts, as low as they go, so the
            // rows that keep this level hold the solution for the next.
            values = result.values;
            model.complete(values);
            part.optimal = part.optimal && result.proven;
            bound = std::max(bound, result.bound);
        }
        const double achieved = valueOf(model.objective(level), values);
        if (level == 0) {
            shortfall = achieved;
            part.shortBound = std::clamp(bound, 0.0, achieved) + beyond;
            watch.setShortfall(index, achieved + beyond);
        }
        // Later stages keep this level at what it reached.
        CoinPackedVector row;
        const std::vector<double> &objective = model.objective(level);
        for (std::size_t column = 0; column < objective.size(); ++column) {
            if (objective[column] != 0)
                row.insert(int(column), objective[column]);
        }
        solver.addRow(row, -COIN_DBL_MAX, achieved + 1e-6 * std::max(1.0, std::abs(achieved)));
    }
    part.optimal = part.optimal && !watch.cancelled() && !lpStop.stopped();
    part.added = model.shiftsOf(values.data());
    part.shortfall = shortfallMinutes(grid, part.added);
    part.shortBound = std::min(part.shortBound, part.shortfall);
    return part;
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


// Each part's model stays in memory while it is solved.
constexpr std::size_t kMostWorkers = 4;

std::size_t searchWorkers() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostWorkers); }

struct WeekResult {
    std::vector<std::vector<SlotShift>> added; // indexed like grid.people
    bool optimal = false;
    double shortBound = 0;
};

// Searches the week on `grid` (with shifts on the stride, see makeMipModel)
// until `limit` on the watch, from the better of the starts for each part. The week is solved a part at a time
// (positionPart): each part's model is a fraction of the whole week's, and
// apart their searches do not multiply. The parts are independent, so they
// are solved side by side, one per processor.
WeekResult searchWeek(const PlanGrid &grid, const std::vector<std::vector<std::vector<SlotShift>>> &starts,
                      const ProposalRequest &request, int stride, double limit, SearchWatch &watch)
{
    struct Part {
        PlanGrid grid;
        std::vector<std::size_t> people;
        std::vector<std::vector<SlotShift>> start; // the best start's shifts of its people
        PartResult result;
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
            const auto levels = levelsOf(part.grid, mine);
            if (!best || levels < *best) {
                best = levels;
                part.start = std::move(mine);
            }
        }
        part.result.shortfall = shortfallMinutes(part.grid, part.start);
        part.result.added = part.start;
        part.result.optimal = false;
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
            const double deadline = now + (limit - now) / rounds;
            try {
                parts[index].result =
                    solvePart(parts[index].grid, parts[index].start, request, stride, together, deadline, watch, index);
            } catch (...) {
                // CBC gave up on the part (it throws its own errors): its
                // start stands, unproven.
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
bool anyPartFits(const PlanGrid &grid, const ProposalRequest &request, int stride = 1)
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
        return modelFits(part, request.slotFormulation, stride, together);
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
        std::vector<std::vector<std::vector<SlotShift>>> starts;
        // On a finer grid the week is first searched with hourly shifts alone,
        // in a quarter of the time: far fewer shifts, counted against the same
        // needs, solve far faster, and their best is a start the greedy fill
        // rarely matches. That search starts from the greedy fill of the week
        // on the hourly grid (each hour needing the most any of its slots needs),
        // which stands alone where no model of hourly shifts fits.
        const int hour = stepMinutes(Interval::Hourly) / grid.step;
        if (hour > 1) {
            const double hourlyEnd = watch.seconds() + 0.25 * (limit - watch.seconds());
            const PlanGrid coarse = coarsened(grid, hour);
            const std::vector<std::vector<SlotShift>> hourly = onGrid(
                grid, coarse, greedyFill(coarse, [&] { return watch.cancelled() || watch.seconds() > hourlyEnd; }));
            starts.push_back(startIsBest(grid, hourly) || !anyPartFits(grid, request, hour)
                                 ? hourly
                                 : searchWeek(grid, {hourly}, request, hour, hourlyEnd, watch).added);
        }
        // The greedy fill is the answer when the search finds nothing better: it
        // may take half the time left (a quarter beside a coarse start, all of
        // it where no part can be searched), the search the rest. A coarse start
        // that is best already needs neither.
        if (starts.empty() || !startIsBest(grid, starts.front())) {
            const double share = !anyPartFits(grid, request) ? 1 : starts.empty() ? 0.5 : 0.25;
            const double greedyEnd = watch.seconds() + share * (limit - watch.seconds());
            starts.push_back(greedyFill(grid, [&] { return watch.cancelled() || watch.seconds() > greedyEnd; }));
        }
        const WeekResult result = searchWeek(grid, starts, request, 1, limit, watch);
        Proposal proposal = reportProposal(week, grid, result.added, result.optimal, result.shortBound);
        proposal.cancelled = cancel.load();
        watch.report(true);
        return proposal;
    }
};

} // namespace

std::unique_ptr<Solver> makeCbcSolver() { return std::make_unique<CbcProposalSolver>(); }

} // namespace planning
