#pragma once
// A mixed-integer model of a week's proposal, as the solver driver sees it:
// columns with bounds, rows, one objective per level (planning/Levels.h), each
// counting the level exactly as levelsOf does, and the translation between new shifts
// and column values. The formulation derives from it: ShiftModel, a column per
// possible shift (planning/ShiftModel.cpp).

#include "planning/Levels.h"
#include "planning/PlanGrid.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class OsiClpSolverInterface;

namespace planning {

class MipModel {
public:
    static constexpr int kLevels = planning::kLevels;
    virtual ~MipModel() = default;

    int columns() const { return int(m_lower.size()); }
    bool isInteger(int column) const { return m_integer[std::size_t(column)]; }
    const std::vector<double> &objective(int level) const { return m_objective[std::size_t(level)]; }
    // Whether a level can tell two solutions apart that the levels before it
    // do not: it has costs, and they are not the level before it scaled (the
    // cost when every wage is the same).
    bool levelMatters(int level) const;
    // Sets the columns that follow from the others (running counts, shortfall,
    // minutes missing, excesses) as low as their rows allow: a start names the
    // shifts alone.
    void complete(std::vector<double> &values) const;
    // Hands columns, rows and the first level's objective to the LP solver.
    void load(OsiClpSolverInterface &solver) const;

    virtual std::vector<double> valuesOf(const std::vector<std::vector<SlotShift>> &added) const = 0;
    // The new shifts of a solution, indexed like grid.people.
    virtual std::vector<std::vector<SlotShift>> shiftsOf(const double *values) const = 0;

protected:
    explicit MipModel(const PlanGrid &grid) : m_grid(grid) {}
    int addColumn(double lower, double upper, bool integer);
    // A row over the columns that exist (index >= 0). A derived column (with
    // coefficient 1 in it) takes the least value the row allows, from the
    // columns before it in the row order (the largest, over several rows).
    void addRow(const std::vector<std::pair<int, double>> &terms, double lower, double upper, int derived = -1);
    void setCost(int level, int column, double cost) { m_objective[std::size_t(level)][std::size_t(column)] = cost; }
    // The rows every formulation shares, once its columns exist: the head count
    // of each position and slot (covers[position][slot] lists the columns that
    // staff it), one shift a day, days, hours and the minimum hours of each person
    // (per person: the columns starting a shift by day, and those counting minutes).
    void addCoverRows(const std::vector<std::vector<std::vector<std::pair<int, double>>>> &covers);
    void addPersonRows(const GridPerson &person, const std::array<std::vector<std::pair<int, double>>, store::kDays> &starts,
                       const std::vector<std::pair<int, double>> &slotsWorked);
    // A level's part that no column changes, as a fixed column, so that every
    // level counts what levelsOf counts.
    void addConstant(int level, double value);
    // The wish to avoid's level of a column that works the slots of `worked`.
    void setWishCosts(const GridPerson &person, int column, SlotShift worked);
    // With fairness on: per person (indexed like the grid's people) and kind of
    // burden, the columns that add one; each person's excess over the fair
    // share of each kind, and the largest of each fair group.
    using BurdenTerms = std::array<std::vector<std::pair<int, double>>, 2>;
    void addFairnessRows(const std::vector<BurdenTerms> &burdens);
    // preferred[position][slot]: the columns that work the slot, with the
    // minutes of it their person prefers (empty per position when none); the
    // open minutes nobody who prefers them works.
    void addPreferRows(const std::vector<std::vector<std::vector<std::pair<int, double>>>> &preferred);

    const PlanGrid &m_grid;

private:
    std::vector<double> m_lower, m_upper;
    std::vector<bool> m_integer;
    std::array<std::vector<double>, kLevels> m_objective;
    std::vector<std::size_t> m_rowStarts;
    std::vector<int> m_indices;
    std::vector<double> m_elements;
    std::vector<double> m_rowLower, m_rowUpper;
    std::vector<std::pair<int, std::size_t>> m_derived; // column, row
};

// The factor on the cost level's coefficients: wages beyond 10,000 an hour are
// scaled down so that the simplex method's numbers stay within its tolerances
// (1 when none is).
double costScale(const PlanGrid &grid);

// The model of the grid, with only the shifts that start and last whole
// multiples of `stride` slots when that is above 1; null when it would be too
// large to search (modelFits false) beside the `together` models searched at
// the same time.
std::unique_ptr<MipModel> makeMipModel(const PlanGrid &grid, int stride = 1, int together = 1);
bool modelFits(const PlanGrid &grid, int stride = 1, int together = 1);
std::unique_ptr<MipModel> makeShiftModel(const PlanGrid &grid, int stride = 1);

} // namespace planning
