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
#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <CoinPackedVector.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <QElapsedTimer>

#include <array>
#include <cmath>
#include <string>

namespace planning {

namespace {

// What the search reports while it runs, and the cancel flag it obeys.
struct SearchWatch {
    const ProgressCallback *progress = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    QElapsedTimer clock;
    qint64 lastReport = -1000;
    bool shortfallStage = true;
    double others = 0;          // shortfall of the parts of the week not being solved
    std::optional<double> best; // shortfall of the best proposal so far
};

class WatchHandler : public CbcEventHandler {
public:
    explicit WatchHandler(SearchWatch &watch) : m_watch(watch) {}
    CbcEventHandler *clone() const override { return new WatchHandler(*this); }

    CbcAction event(CbcEvent which) override
    {
        if (m_watch.cancel->load())
            return stop;
        if (m_watch.shortfallStage && (which == solution || which == heuristicSolution) && model_
            && model_->getSolutionCount() > 0)
            m_watch.best = m_watch.others + std::max(0.0, model_->getObjValue());
        const qint64 now = m_watch.clock.elapsed();
        if (*m_watch.progress && now - m_watch.lastReport >= 200) {
            m_watch.lastReport = now;
            (*m_watch.progress)(SolveProgress{double(now) / 1000.0, m_watch.best});
        }
        return noAction;
    }

private:
    SearchWatch &m_watch;
};

struct StageResult {
    std::vector<double> values; // empty when the search found no solution
    bool proven = false;
    double bound = 0;
};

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

// One stage: CBC's own driver (cuts, heuristics, search) on the model with the
// given objective, started from `start`. Its preprocessing stays off: CBC 2.10
// crashed in its post-processing on these models. `cuts` off leaves out the
// cut generators: for the hours and the cost the relaxation already met the
// optimum on the weeks measured, and the root's rounds of cuts took half a
// second of a café's week there without moving the bound. (For the shortfall
// and the minimum hours they pay: without them a store's week found no
// solution to its minimum hours in its time.)
StageResult solveStage(OsiClpSolverInterface &solver, const MipModel &model, const std::vector<double> &objective,
                       const std::vector<double> &start, double seconds, bool cuts, SearchWatch &watch)
{
    solver.setObjective(objective.data());
    // The first relaxation runs before the search's own clock: it gets the limit too.
    solver.getModelPtr()->setMaximumWallSeconds(std::max(0.2, seconds));
    CbcModel cbc(solver);
    CbcSolverUsefulData data;
    data.noPrinting_ = true;
    CbcMain0(cbc, data);
    cbc.setLogLevel(0);
    cbc.messageHandler()->setLogLevel(0);
    std::vector<std::pair<std::string, double>> mipStart;
    for (int column = 0; column < model.columns(); ++column) {
        if (model.isInteger(column))
            mipStart.emplace_back("c" + std::to_string(column), start[std::size_t(column)]);
    }
    cbc.setMIPStart(mipStart);
    WatchHandler handler(watch);
    cbc.passInEventHandler(&handler);
    const std::string limit = std::to_string(std::max(0.2, seconds));
    std::vector<const char *> arguments{"propose",     "-log",        "0",   "-timeMode", "elapsed",
                                        "-seconds",    limit.c_str(), "-preprocess", "off"};
    if (!cuts)
        arguments.insert(arguments.end(), {"-cutsOnOff", "off"}); // "on" would differ from CBC's own choice
    arguments.insert(arguments.end(), {"-solve", "-quit"});
    CbcMain1(int(arguments.size()), arguments.data(), cbc, [](CbcModel *, int) { return 0; }, data);

    StageResult result;
    const double *best = cbc.bestSolution();
    if (!best || cbc.getNumCols() != model.columns() || !isSolution(solver, model, best))
        return result; // no solution, not even the start's
    result.values.assign(best, best + model.columns());
    result.proven = cbc.isProvenOptimal() && !watch.cancel->load();
    result.bound = result.proven ? 0 : cbc.getBestPossibleObjValue();
    return result;
}

double valueOf(const std::vector<double> &objective, const std::vector<double> &values)
{
    double sum = 0;
    for (std::size_t column = 0; column < values.size(); ++column)
        sum += objective[column] * values[column];
    return sum;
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

// Solves one part's levels in turn from `start`, until `deadline` seconds on the watch's clock.
PartResult solvePart(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start,
                     const ProposalRequest &request, double deadline, SearchWatch &watch)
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
        for (std::size_t stage = 0; stage < levels.size() && !watch.cancel->load(); ++stage) {
            const int level = levels[stage];
            const double left = deadline - double(watch.clock.elapsed()) / 1000.0;
            if (left <= 0) {
                part.optimal = false; // the later levels keep the best found so far
                break;
            }
            double achieved = 0, bound = 0; // the level's value and its proven lower bound
            if (!levelIsZero(grid, level, model.shiftsOf(values.data()))) {
                // The shortfall matters most: it gets most of the time.
                const double share = stage + 1 == levels.size() ? 1.0 : level == 0 ? 0.7 : 1.0 / double(levels.size() - stage);
                watch.shortfallStage = level == 0;
                const StageResult result = solveStage(solver, model, model.objective(level), values, left * share,
                                                       level < 2, watch);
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
                watch.best = watch.others + achieved;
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
        part.optimal = part.optimal && !watch.cancel->load();
    }
    part.added = model.shiftsOf(values.data());
    part.shortfall = shortfallMinutes(grid, part.added);
    part.shortBound = std::min(part.shortBound, part.shortfall);
    return part;
}

// The week is solved a part at a time (positionPart): each part's model is a
// fraction of the whole week's, and apart their searches do not multiply.
class CbcProposalSolver : public Solver {
public:
    Proposal solve(const Week &week, const ProposalRequest &request, const ProgressCallback &progress,
                   const std::atomic<bool> &cancel) override
    {
        SearchWatch watch;
        watch.progress = &progress;
        watch.cancel = &cancel;
        watch.clock.start();
        const PlanGrid grid = makePlanGrid(week, request.interval);
        std::vector<std::vector<SlotShift>> added = greedyFill(grid);

        struct Part {
            PlanGrid grid;
            std::vector<std::size_t> people;
            std::vector<std::vector<SlotShift>> start; // the greedy fill's shifts of its people
            double shortfall; // of the best found so far
        };
        std::vector<Part> parts;
        for (int position = -1; position < int(grid.positions.size()); ++position) {
            Part part;
            part.grid = positionPart(grid, position, part.people);
            for (const std::size_t index : part.people)
                part.start.push_back(added[index]);
            part.shortfall = shortfallMinutes(part.grid, part.start);
            parts.push_back(std::move(part));
        }
        watch.best = 0;
        for (const Part &part : parts)
            *watch.best += part.shortfall;
        bool optimal = true;
        double shortBound = 0;
        for (std::size_t index = 0; index < parts.size(); ++index) {
            Part &part = parts[index];
            if (part.people.empty()) {
                shortBound += part.shortfall; // a need nobody can staff stays short
                continue;
            }
            // The parts left share the time left evenly; what one leaves unused goes to the next.
            const double now = double(watch.clock.elapsed()) / 1000.0;
            const double deadline = now + (request.timeLimitSeconds - now) / double(parts.size() - index);
            watch.others = 0;
            for (const Part &other : parts)
                watch.others += &other == &part ? 0 : other.shortfall;
            const PartResult result = solvePart(part.grid, part.start, request, deadline, watch);
            for (std::size_t person = 0; person < part.people.size(); ++person)
                added[part.people[person]] = result.added[person];
            part.shortfall = result.shortfall;
            optimal = optimal && result.optimal;
            shortBound += result.shortBound;
        }
        optimal = optimal && !cancel.load();
        checkRules(grid, added);
        Proposal proposal = reportProposal(week, grid, added, optimal, shortBound);
        proposal.cancelled = cancel.load();
        if (progress)
            progress(SolveProgress{double(watch.clock.elapsed()) / 1000.0, proposal.shortAfter});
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
