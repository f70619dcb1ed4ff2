#include "planning/Stages.h"

#include "planning/CbcStops.h"
#include "planning/Levels.h"
#include "planning/MipModel.h"

#include <CbcHeuristic.hpp>
#include <CbcHeuristicDiveCoefficient.hpp>
#include <CbcHeuristicFPump.hpp>
#include <CbcHeuristicRINS.hpp>
#include <CbcModel.hpp>
#include <CglClique.hpp>
#include <CglFlowCover.hpp>
#include <CglGomory.hpp>
#include <CglKnapsackCover.hpp>
#include <CglMixedIntegerRounding2.hpp>
#include <CglProbing.hpp>
#include <CoinPackedMatrix.hpp>
#include <CoinPackedVector.hpp>
#include <OsiClpSolverInterface.hpp>

#include <cmath>

namespace planning {

namespace {

struct StageResult {
    std::vector<double> values;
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
// (CBC's command-line driver keeps shared state, so two pieces could not search
// at once). No preprocessing (CBC 2.10 crashed in its post-processing on these
// models), and cut generators only where asked (StageLimits::cuts): on the
// weeks measured the relaxation's bound of the shortfall is mostly the
// optimum already, so the search's work is to find a solution that meets it. Strong branching is off; rounding, diving, RINS and the
// feasibility pump look for solutions near the relaxation and the incumbent.
StageResult solveStage(OsiClpSolverInterface &solver, const MipModel &model, const std::vector<double> &objective,
                       double step, const std::vector<double> &start, SearchWatch &watch, double deadline,
                       bool cuts, const LpStop &lpStop, SearchStop handler)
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
    // Searched to the end: no gap is allowed, however small.
    cbc.setAllowableGap(1e-9);
    cbc.setAllowableFractionGap(0);
    cbc.setAllowablePercentageGap(0);
    // A better solution must gain at least a step of the level: the search
    // then drops every node that cannot.
    if (step > 0)
        cbc.setCutoffIncrement(step * (1 - 1e-6));
    CglProbing probing;
    probing.setUsingObjective(1);
    CglGomory gomory;
    CglKnapsackCover knapsack;
    CglClique clique;
    clique.setStarCliqueReport(false);
    clique.setRowCliqueReport(false);
    CglMixedIntegerRounding2 rounding2;
    CglFlowCover flow;
    if (cuts) {
        cbc.addCutGenerator(&probing, -1, "Probing");
        cbc.addCutGenerator(&gomory, -1, "Gomory");
        cbc.addCutGenerator(&knapsack, -1, "Knapsack");
        cbc.addCutGenerator(&clique, -1, "Clique");
        cbc.addCutGenerator(&rounding2, -1, "MixedIntegerRounding2");
        cbc.addCutGenerator(&flow, -1, "FlowCover");
    }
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

StagedResult solveOnce(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start, const StageLimits &limits,
                       SearchWatch &watch, const std::function<void(double)> &found);

} // namespace

StagedResult solveLevels(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start, const StageLimits &limits,
                         SearchWatch &watch, const std::function<void(double)> &found)
{
    // A level that ran out of its share while the later ones were proven
    // sooner leaves time: the search starts again from its best, where the
    // levels proven before are proven again at once and the open one gets
    // that time, until every level is proven or the time is up.
    // (A week too large to model keeps its start at once.)
    const bool searchable = modelFits(grid, limits.stride, limits.together);
    StagedResult result = solveOnce(grid, start, limits, watch, found);
    while (searchable && !result.optimal && !watch.over(limits.deadline)) {
        const StagedResult again = solveOnce(grid, result.added, limits, watch, found);
        if (levelsOf(grid, result.added) < levelsOf(grid, again.added) || again.added.empty())
            break; // cannot happen: a search keeps its start at worst
        result.added = again.added;
        result.optimal = again.optimal;
        result.shortfall = again.shortfall;
        result.shortBound = std::max(result.shortBound, again.shortBound);
    }
    return result;
}

namespace {

StagedResult solveOnce(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start, const StageLimits &limits,
                       SearchWatch &watch, const std::function<void(double)> &found)
{
    StagedResult part;
    part.added = start;
    part.shortfall = shortfallMinutes(grid, start);
    part.shortBound = 0;
    part.optimal = startIsBest(grid, start);
    if (part.optimal || watch.over(limits.deadline))
        return part;
    const std::unique_ptr<MipModel> built =
        makeMipModel(grid, limits.stride, limits.together);
    if (!built)
        return part; // too large to search: the start stands
    const MipModel &model = *built;
    std::vector<int> levels;
    for (int level = 0; level < kLevels; ++level) {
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
    LpStop lpStop(watch, limits.deadline);
    solver.getModelPtr()->passInEventHandler(&lpStop);
    std::vector<double> values = model.valuesOf(start);
    model.complete(values);
    double shortfall = 0; // the level reached by the shortfall, as the model counts it
    const double beyond = grid.beyondReach();
    for (std::size_t stage = 0; stage < levels.size(); ++stage) {
        const int level = levels[stage];
        const double left = limits.deadline - watch.seconds();
        const double step = levelStep(grid, level);
        double bound = quickBound(grid, level, shortfall); // the level's proven lower bound
        if (!meetsBound(valueOf(model.objective(level), values), bound, step)) {
            if (left <= 0 || watch.cancelled()) {
                part.optimal = false; // the later levels keep the best found so far
                break;
            }
            // A level gets most of the time left, each later one keeping a
            // small share: a search cut short starts its tree again, so the
            // time of a level is best given at once (solveLevels searches a
            // level left open again when the later ones leave time).
            const double share = 1.0 - 0.05 * double(levels.size() - 1 - stage);
            std::function<void(double)> onShortfall;
            if (level == 0 && found)
                onShortfall = [&](double value) { found(std::max(0.0, value) + beyond); };
            const StageResult result = solveStage(solver, model, model.objective(level), step, values, watch,
                                                  watch.seconds() + left * share, limits.cuts, lpStop,
                                                  SearchStop(watch, limits.deadline, onShortfall));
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
            if (found)
                found(achieved + beyond);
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

} // namespace

} // namespace planning
