// Proposes a week with CBC. The lexicographic objective (shortfall, then the
// minutes missing to minimum hours, then the hours added, then the cost) is
// solved in stages: each stage keeps the levels before it at the value they
// reached by a row, so no later level can trade any of an earlier one. Weights
// in one objective would need factors beyond 1e9 between the levels, far past
// the solver's tolerances, so stages are what makes the order exact.

#include "planning/GreedyFill.h"
#include "planning/MipModel.h"
#include "planning/ProposalReport.h"
#include "planning/Solver.h"

#include "platform/ErrorTrap.h"

#include <CbcEventHandler.hpp>
#include <CbcHeuristic.hpp>
#include <CbcModel.hpp>
#include <CoinPackedVector.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <QElapsedTimer>

#include <array>
#include <cmath>
#include <exception>
#include <mutex>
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
    // fixedShortfall: what no search can change.
    SearchWatch(const ProgressCallback &progress, const std::atomic<bool> &cancel, std::size_t parts, double fixedShortfall)
        : m_progress(progress), m_cancel(cancel), m_fixedShortfall(fixedShortfall), m_shortfall(parts, 0.0)
    {
        m_clock.start();
    }
    bool cancelled() const { return m_cancel.load(); }
    double seconds() const { return double(m_clock.elapsed()) / 1000.0; }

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
        const qint64 now = m_clock.elapsed();
        if (!m_progress || (!last && now - m_lastReport < 200))
            return;
        m_lastReport = now;
        m_progress(SolveProgress{double(now) / 1000.0,
                                 std::accumulate(m_shortfall.begin(), m_shortfall.end(), m_fixedShortfall)});
    }

private:
    const ProgressCallback &m_progress;
    const std::atomic<bool> &m_cancel;
    const double m_fixedShortfall;
    QElapsedTimer m_clock;
    std::mutex m_mutex; // guards what follows
    qint64 m_lastReport = -1000;
    std::vector<double> m_shortfall;
};

class WatchHandler : public CbcEventHandler {
public:
    // shortfallOf: the part whose shortfall the search improves, if it does.
    WatchHandler(SearchWatch &watch, std::optional<std::size_t> shortfallOf) : m_watch(watch), m_part(shortfallOf) {}
    CbcEventHandler *clone() const override { return new WatchHandler(*this); }
    bool cancelled() const { return m_watch.cancelled(); }

    CbcAction event(CbcEvent which) override
    {
        if (m_watch.cancelled())
            return stop;
        if (m_part && (which == solution || which == heuristicSolution) && model_ && model_->getSolutionCount() > 0)
            m_watch.setShortfall(*m_part, std::max(0.0, model_->getObjValue()));
        m_watch.report();
        return noAction;
    }

private:
    SearchWatch &m_watch;
    std::optional<std::size_t> m_part;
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
// from `start`, driven through CbcModel itself (CBC's command-line driver
// keeps shared state, so two parts could not search at once, and its default
// heuristics spent a second of a café's week where this takes a tenth). No
// preprocessing (CBC 2.10 crashed in its post-processing on these models) and
// no cut generators: on the weeks measured the relaxation's bound is mostly the
// optimum already, so the search's work is to find a solution that meets it;
// for the same reason strong branching is off and rounding is the heuristic.
StageResult solveStage(OsiClpSolverInterface &solver, const MipModel &model, const std::vector<double> &objective,
                       const std::vector<double> &start, double seconds, WatchHandler handler)
{
    solver.setObjective(objective.data());
    // Solved here, within the stage's time and from the basis of the stage
    // before when there is one, the relaxation hands CBC its basis: the search
    // starts from it instead of solving from scratch, the dearest part of a
    // stage on a large week.
    solver.getModelPtr()->setMaximumWallSeconds(seconds);
    if (solver.basisIsAvailable()) {
        solver.resolve();
    } else {
        solver.setHintParam(OsiDoPresolveInInitial, true, OsiHintTry);
        solver.initialSolve();
        solver.setHintParam(OsiDoPresolveInInitial, false, OsiHintTry);
    }
    // No limit may stay on the LP solver: inside the search an LP cut short
    // counts as an infeasible node, and the search would claim a false proof.
    solver.getModelPtr()->setMaximumWallSeconds(-1);
    StageResult result;
    if (!solver.isProvenOptimal() || !isSolution(solver, model, start.data())) {
        if (isSolution(solver, model, start.data()))
            result.values = start; // out of time: the start stands, unproven
        return result;
    }
    // A start as good as the relaxation's bound needs no search.
    const double startValue = valueOf(objective, start);
    if (startValue <= solver.getObjValue() + 1e-4 * std::max(1.0, std::abs(startValue))) {
        result.values = start;
        result.proven = true;
        result.bound = startValue;
        return result;
    }
    CbcModel cbc(solver);
    cbc.setLogLevel(0);
    cbc.messageHandler()->setLogLevel(0);
    cbc.setNumberStrong(0);
    cbc.setNumberBeforeTrust(0);
    CbcRounding rounding(cbc);
    cbc.addHeuristic(&rounding);
    cbc.setBestSolution(start.data(), model.columns(), startValue, true);
    // The search ends past its limit by the node it is in: about half a
    // second on a store's week.
    cbc.setMaximumSeconds(std::max(0.1, 0.85 * seconds));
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
    // A search that ran to its end proves the best it found, within CBC's own
    // tolerance. (Ended at the root because nothing can beat the start, CBC
    // states no bound.)
    const double bound = cbc.getBestPossibleObjValue();
    const bool rootCutOff = cbc.status() == 0 && cbc.secondaryStatus() == 1;
    const bool searched = cbc.status() == 0 && cbc.secondaryStatus() == 0
                          && value <= bound + 1e-4 * std::max(1.0, std::abs(bound));
    result.proven = (rootCutOff || searched) && !handler.cancelled();
    result.bound = result.proven ? value : bound;
    return result;
}

// A start names the shifts; the columns that follow from them (running counts,
// shortfall, minutes missing) are what the relaxation gives with every shift
// fixed, each as low as its rows allow.
std::vector<double> completed(const OsiClpSolverInterface &solver, const MipModel &model, std::vector<double> start)
{
    const std::unique_ptr<OsiSolverInterface> fixed(solver.clone());
    std::vector<double> lowest(start.size(), 0.0);
    for (int column = 0; column < model.columns(); ++column) {
        if (model.isInteger(column))
            fixed->setColBounds(column, start[std::size_t(column)], start[std::size_t(column)]);
        for (int level = 0; level < MipModel::kLevels; ++level)
            lowest[std::size_t(column)] += model.isInteger(column) ? 0 : model.objective(level)[std::size_t(column)];
    }
    fixed->setObjective(lowest.data());
    fixed->initialSolve();
    if (fixed->isProvenOptimal())
        start.assign(fixed->getColSolution(), fixed->getColSolution() + model.columns());
    return start;
}

// What one part of the week (see positionPart) came to.
struct PartResult {
    std::vector<std::vector<SlotShift>> added; // indexed like the part's people
    bool optimal = true;
    double shortfall = 0;  // person-minutes
    double shortBound = 0; // proven lower bound on the shortfall
};

// Whether the shifts leave nothing of the level to gain: no shortfall, or
// nobody below their minimum hours. No level counts below 0, so such a level is
// at its best already and needs no search.
bool levelIsZero(const PlanGrid &grid, int level, const std::vector<std::vector<SlotShift>> &shifts)
{
    if (level == 0)
        return shortfallMinutes(grid, shifts) == 0;
    if (level != 1)
        return false;
    for (std::size_t index = 0; index < shifts.size(); ++index) {
        const GridPerson &person = grid.people[index];
        int minutes = person.storedMinutes;
        for (const SlotShift &shift : shifts[index])
            minutes += shift.length * grid.step;
        if (minutes < person.minMinutes)
            return false;
    }
    return true;
}

// Solves the levels of part `index` in turn from `start`, until `deadline` seconds on the watch's clock.
PartResult solvePart(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start,
                     const ProposalRequest &request, double deadline, SearchWatch &watch, std::size_t index)
{
    const std::unique_ptr<MipModel> built = makeMipModel(grid, request.slotFormulation);
    const MipModel &model = *built;
    std::vector<double> values = model.valuesOf(start);
    std::vector<int> levels;
    for (int level = 0; level < MipModel::kLevels; ++level) {
        if (model.levelMatters(level))
            levels.push_back(level);
    }
    PartResult part;
    part.shortfall = shortfallMinutes(grid, start);
    part.shortBound = levels.empty() || levels.front() != 0 ? part.shortfall : 0;
    if (!levels.empty()) {
        OsiClpSolverInterface solver;
        solver.messageHandler()->setLogLevel(0);
        model.load(solver);
        values = completed(solver, model, std::move(values));
        for (std::size_t stage = 0; stage < levels.size() && !watch.cancelled(); ++stage) {
            const int level = levels[stage];
            const double left = deadline - watch.seconds();
            if (left <= 0) {
                part.optimal = false; // the later levels keep the best found so far
                break;
            }
            double achieved = 0, bound = 0; // the level's value and its proven lower bound
            if (!levelIsZero(grid, level, model.shiftsOf(values.data()))) {
                // The shortfall matters most: it gets most of the time.
                const double share = stage + 1 == levels.size() ? 1.0 : level == 0 ? 0.7 : 1.0 / double(levels.size() - stage);
                const WatchHandler handler(watch, level == 0 ? std::optional(index) : std::nullopt);
                const StageResult result = solveStage(solver, model, model.objective(level), values, left * share, handler);
                if (result.values.empty()) {
                    part.optimal = false; // nothing found: the start stands, for every level left
                    break;
                }
                values = result.values;
                part.optimal = part.optimal && result.proven;
                achieved = valueOf(model.objective(level), values);
                bound = result.proven ? achieved : result.bound;
            }
            if (level == 0) {
                part.shortBound = std::clamp(bound, 0.0, achieved);
                watch.setShortfall(index, achieved);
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
        part.optimal = part.optimal && !watch.cancelled();
    }
    part.added = model.shiftsOf(values.data());
    part.shortfall = shortfallMinutes(grid, part.added);
    part.shortBound = std::min(part.shortBound, part.shortfall);
    return part;
}

// Each part's model stays in memory while it is solved.
constexpr std::size_t kMostWorkers = 4;

// The week is solved a part at a time (positionPart): each part's model is a
// fraction of the whole week's, and apart their searches do not multiply. The
// parts are independent, so they are solved side by side, one per processor.
class CbcProposalSolver : public Solver {
public:
    Proposal solve(const Week &week, const ProposalRequest &request, const ProgressCallback &progress,
                   const std::atomic<bool> &cancel) override
    {
        const PlanGrid grid = makePlanGrid(week, request.interval);
        std::vector<std::vector<SlotShift>> added = greedyFill(grid);

        struct Part {
            PlanGrid grid;
            std::vector<std::size_t> people;
            std::vector<std::vector<SlotShift>> start; // the greedy fill's shifts of its people
            PartResult result;
        };
        std::vector<Part> parts;
        double unstaffed = 0; // the shortfall of needs nobody can staff
        for (int position = -1; position < int(grid.positions.size()); ++position) {
            Part part;
            part.grid = positionPart(grid, position, part.people);
            for (const std::size_t index : part.people)
                part.start.push_back(added[index]);
            part.result.shortfall = part.result.shortBound = shortfallMinutes(part.grid, part.start);
            part.result.added = part.start;
            // A part nobody can staff keeps its shortfall; one with people is solved.
            if (!part.people.empty())
                parts.push_back(std::move(part));
            else
                unstaffed += part.result.shortfall;
        }
        SearchWatch watch(progress, cancel, parts.size(), unstaffed);
        for (std::size_t index = 0; index < parts.size(); ++index)
            watch.setShortfall(index, parts[index].result.shortfall);

        // Each worker takes the next part; the parts not yet begun share the
        // time left evenly, so what one leaves unused goes to those after it.
        const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostWorkers);
        // A search overruns its limit by the node or the heuristic it is in; a
        // margin keeps the whole within the time asked for.
        const double limit = request.timeLimitSeconds - std::min(1.0, 0.05 * request.timeLimitSeconds);
        std::atomic<std::size_t> next{0};
        std::mutex failure;
        std::exception_ptr failed;
        const auto work = [&] {
            for (std::size_t index = next++; index < parts.size(); index = next++) {
                const double now = watch.seconds();
                const double rounds = std::ceil(double(parts.size() - index) / double(workers));
                const double deadline = now + (limit - now) / rounds;
                try {
                    parts[index].result = solvePart(parts[index].grid, parts[index].start, request, deadline, watch, index);
                } catch (...) {
                    const std::lock_guard lock(failure);
                    failed = std::current_exception();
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
        if (failed)
            std::rethrow_exception(failed);

        bool optimal = !cancel.load();
        double shortBound = unstaffed;
        for (const Part &part : parts) {
            for (std::size_t person = 0; person < part.people.size(); ++person)
                added[part.people[person]] = part.result.added[person];
            optimal = optimal && part.result.optimal;
            shortBound += part.result.shortBound;
        }
        checkRules(grid, added);
        Proposal proposal = reportProposal(week, grid, added, optimal, shortBound);
        proposal.cancelled = cancel.load();
        for (std::size_t index = 0; index < parts.size(); ++index)
            watch.setShortfall(index, parts[index].result.shortfall);
        watch.report(true);
        return proposal;
    }

private:
    // The model's solution must keep every rule; a breach is a fault of the model.
    static void checkRules(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
    {
        for (std::size_t index = 0; index < added.size(); ++index) {
            std::vector<SlotShift> kept;
            for (const SlotShift &shift : added[index]) {
                if (whyNot(grid, grid.people[index], kept, shift))
                    throw platform::Error(QStringLiteral("The proposal broke a rule; nothing was proposed."));
                kept.push_back(shift);
            }
        }
    }
};

} // namespace

std::unique_ptr<Solver> makeCbcSolver() { return std::make_unique<CbcProposalSolver>(); }

} // namespace planning
