#pragma once
// A mixed-integer model of a week's proposal, as the solver driver sees it:
// columns with bounds, rows, one objective per level (planning/Levels.h), and the translation between new shifts
// and column values. Two exact formulations of the same problem derive from it:
// ShiftModel (a column per possible shift: the tighter, for weeks where the
// possible shifts are few enough) and SlotModel (a column per employee and slot:
// compact for fine grids and many employees).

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
    // minutes missing, excesses) as low as their rows allow: a start names the shifts alone.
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
    // The wishes' levels of a column that works the slots of `worked`.
    void setWishCosts(const GridPerson &person, int column, SlotShift worked);
    // With fairness on: per person (indexed like the grid's people) and kind of
    // burden, the columns that count their new burdens; each person's excess
    // over the fair share of each kind, and the largest of them.
    using BurdenTerms = std::array<std::vector<std::pair<int, double>>, 2>;
    void addFairnessRows(const std::vector<BurdenTerms> &burdens);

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

// The formulation for the grid: ShiftModel unless its possible shifts would
// make the model too large, then SlotModel; preferSlots forces SlotModel.
// Null when even that would be too large to search (modelFits false) beside
// the `together` models searched at the same time. A stride above 1 asks for
// ShiftModel with only the shifts that start and last whole multiples of that
// many slots.
std::unique_ptr<MipModel> makeMipModel(const PlanGrid &grid, bool preferSlots = false, int stride = 1, int together = 1);
bool modelFits(const PlanGrid &grid, bool preferSlots = false, int stride = 1, int together = 1);
std::unique_ptr<MipModel> makeShiftModel(const PlanGrid &grid, int stride = 1);
std::unique_ptr<MipModel> makeSlotModel(const PlanGrid &grid);

} // namespace planning
