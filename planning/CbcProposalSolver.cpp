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
            m_watch.best = std::max(0.0, model_->getObjValue());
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
    std::vector<double> values;
    bool proven = false;
    double bound = 0;
};

// One stage: CBC's own driver (cuts, heuristics, search) on the model with the
// given objective, started from `start`. Its preprocessing stays off: CBC 2.10
// crashed in its post-processing on these models.
StageResult solveStage(OsiClpSolverInterface &solver, const MipModel &model, const std::vector<double> &objective,
                       const std::vector<double> &start, double seconds, SearchWatch &watch)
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
    const char *arguments[] = {"propose",       "-log", "0",      "-timeMode", "elapsed", "-seconds",
                               limit.c_str(),   "-preprocess", "off", "-solve", "-quit"};
    CbcMain1(int(std::size(arguments)), arguments, cbc, [](CbcModel *, int) { return 0; }, data);

    StageResult result;
    const double *best = cbc.bestSolution();
    if (!best || cbc.getNumCols() != model.columns()) {
        result.values = start; // nothing better than the start
        result.bound = -COIN_DBL_MAX;
        return result;
    }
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
        const std::vector<std::vector<SlotShift>> greedy = greedyFill(grid);
        watch.best = shortfallMinutes(grid, greedy);
        const std::unique_ptr<MipModel> built = makeMipModel(grid, request.slotFormulation);
        const MipModel &model = *built;
        std::vector<double> values = model.valuesOf(greedy);

        std::vector<int> levels;
        for (int level = 0; level < MipModel::kLevels; ++level) {
            if (model.levelMatters(level))
                levels.push_back(level);
        }
        bool optimal = true;
        std::optional<double> shortBound;
        if (!levels.empty()) {
            OsiClpSolverInterface solver;
            solver.messageHandler()->setLogLevel(0);
            model.load(solver);
            const double limit = request.timeLimitSeconds;
            for (std::size_t stage = 0; stage < levels.size() && !cancel.load(); ++stage) {
                const int level = levels[stage];
                const double left = limit - double(watch.clock.elapsed()) / 1000.0;
                if (left <= 0) {
                    optimal = false; // the later levels keep the best found so far
                    break;
                }
                // The shortfall matters most: it gets most of the time.
                const double share = stage + 1 == levels.size() ? 1.0 : level == 0 ? 0.7 : 1.0 / double(levels.size() - stage);
                watch.shortfallStage = level == 0;
                const StageResult result = solveStage(solver, model, model.objective(level), values, left * share, watch);
                values = result.values;
                optimal = optimal && result.proven;
                const double achieved = valueOf(model.objective(level), values);
                if (level == 0) {
                    watch.best = achieved;
                    if (!result.proven)
                        shortBound = std::clamp(result.bound, 0.0, achieved);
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
            optimal = optimal && !cancel.load();
        }
        const std::vector<std::vector<SlotShift>> added = model.shiftsOf(values.data());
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
