/*
 * Holds a model as sparse rows, with bounds and integrality per column and one cost vector per
 * level. It also builds the rows every formulation shares: need covered or short, per-person
 * limits with the minutes missing, fairness excesses with each group's largest, and unmet
 * preferred minutes. A row may name a derived column, kept in creation order; complete sets each
 * to the least value its rows allow, so a start given by shifts alone becomes a full solution.
 * load hands matrix and first objective to Clp, and modelFits lets makeMipModel refuse models
 * estimated too large.
 */
#include "planning/MipModel.h"

#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace planning {

bool MipModel::levelMatters(int level) const
{
    // A constant (a fixed column) tells no two solutions apart.
    const auto fixed = [&](std::size_t column) { return m_lower[column] == m_upper[column]; };
    const auto &costs = m_objective[std::size_t(level)];
    bool any = false;
    // A level with no cost on any free column ranks all solutions equal.
    for (std::size_t column = 0; column < costs.size(); ++column)
        any = any || (costs[column] != 0 && !fixed(column));
    if (!any)
        return false;
    if (level == 0)
        return true;
    // This compares against the level directly before it. A free column costed on one level but
    // not the other, or cost ratios differing by more than a relative 1e-12, ranks some solutions
    // differently. With one wage of 20 and a step of 15, a column of 3 slots costs 3 hours and 15
    // cost, so every ratio is 5 and the cost adds nothing.
    const auto &before = m_objective[std::size_t(level) - 1];
    std::optional<double> ratio;
    for (std::size_t column = 0; column < costs.size(); ++column) {
        if (fixed(column))
            continue;
        if ((costs[column] == 0) != (before[column] == 0))
            return true;
        if (costs[column] == 0)
            continue;
        if (!ratio)
            ratio = costs[column] / before[column];
        else if (std::abs(costs[column] / before[column] - *ratio) > 1e-12 * std::abs(*ratio))
            return true;
    }
    // Reached only when every costed free column shares one ratio. A positive ratio repeats the
    // order of the level before, and a negative one reverses it.
    return *ratio <= 0;
}

void MipModel::complete(std::vector<double> &values) const
{
    // Marks the columns derived in this call, so a column derived from several rows, such as a
    // group's largest excess, ends at the largest of their demands.
    std::vector<char> set(values.size(), 0);
    for (const auto &[column, row] : m_derived) {
        const std::size_t end = row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_indices.size();
        double others = 0;
        for (std::size_t entry = m_rowStarts[row]; entry < end; ++entry) {
            if (m_indices[entry] != column)
                others += m_elements[entry] * values[std::size_t(m_indices[entry])];
        }
        // The derived column takes the row's lower bound less the other terms, kept within its own
        // bounds: a need of 3 with covers summing to 2 gives a shortfall of 1. Rows are visited in
        // creation order, so each excess is set before its group's row reads it.
        const double least = std::clamp(m_rowLower[row] - others, m_lower[std::size_t(column)], m_upper[std::size_t(column)]);
        double &value = values[std::size_t(column)];
        value = set[std::size_t(column)] ? std::max(value, least) : least;
        set[std::size_t(column)] = 1;
    }
}

void MipModel::load(OsiClpSolverInterface &solver) const
{
    std::vector<int> lengths(m_rowStarts.size());
    std::vector<CoinBigIndex> starts(m_rowStarts.begin(), m_rowStarts.end());
    for (std::size_t row = 0; row < m_rowStarts.size(); ++row)
        lengths[row] = int((row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_indices.size()) - m_rowStarts[row]);
    // False means not column-ordered: the arrays describe rows, as addRow built them.
    const CoinPackedMatrix matrix(false, columns(), int(m_rowStarts.size()), CoinBigIndex(m_indices.size()),
                                  m_elements.data(), m_indices.data(), starts.data(), lengths.data());
    // Only level 0's objective is loaded; the others stay available through objective().
    solver.loadProblem(matrix, m_lower.data(), m_upper.data(), m_objective[0].data(), m_rowLower.data(),
                       m_rowUpper.data());
    for (int column = 0; column < columns(); ++column) {
        if (m_integer[std::size_t(column)])
            solver.setInteger(column);
        // The starting solution is handed over by column name.
        solver.setColName(column, "c" + std::to_string(column));
    }
}

int MipModel::addColumn(double lower, double upper, bool integer)
{
    m_lower.push_back(lower);
    m_upper.push_back(upper);
    m_integer.push_back(integer);
    // Every level's cost vector grows with the columns, so setCost can address any column on any
    // level.
    for (auto &costs : m_objective)
        costs.push_back(0);
    return int(m_lower.size()) - 1;
}

void MipModel::addRow(const std::vector<std::pair<int, double>> &terms, double lower, double upper, int derived)
{
    // Recorded before the push, so m_rowStarts.size() is the new row's index.
    if (derived >= 0)
        m_derived.push_back({derived, m_rowStarts.size()});
    m_rowStarts.push_back(m_indices.size());
    for (const auto &[column, value] : terms) {
        if (column >= 0) {
            m_indices.push_back(column);
            m_elements.push_back(value);
        }
    }
    m_rowLower.push_back(lower);
    m_rowUpper.push_back(upper);
}

void MipModel::addCoverRows(const std::vector<std::vector<std::vector<std::pair<int, double>>>> &covers)
{
    for (std::size_t position = 0; position < covers.size(); ++position) {
        for (int slot = 0; slot < m_grid.weekSlots; ++slot) {
            // A slot with nothing left to staff gets neither a row nor a shortfall column.
            const int open = m_grid.residual(int(position), slot);
            if (open == 0)
                continue;
            auto row = covers[position][std::size_t(slot)];
            // The shortfall column, bounded by the open need, keeps the row feasible whatever the
            // shifts cover.
            const int shortColumn = addColumn(0, open, false);
            setCost(kShortfall, shortColumn, m_grid.step); // person-minutes
            row.push_back({shortColumn, 1});
            addRow(row, open, COIN_DBL_MAX, shortColumn);
        }
    }
}

void MipModel::addPersonRows(const GridPerson &person,
                             const std::array<std::vector<std::pair<int, double>>, store::kDays> &starts,
                             const std::vector<std::pair<int, double>> &slotsWorked)
{
    std::vector<std::pair<int, double>> allStarts;
    for (const auto &day : starts) {
        if (day.empty())
            continue;
        addRow(day, -COIN_DBL_MAX, 1); // one shift a day
        allStarts.insert(allStarts.end(), day.begin(), day.end());
    }
    // Someone with no possible start gets no day, hours or minimum-hours rows.
    if (allStarts.empty())
        return;
    addRow(allStarts, -COIN_DBL_MAX, person.daysLeft());
    // The first term uses integer division, so 100 minutes left at a step of 15 allow 6 slots.
    addRow(slotsWorked, -COIN_DBL_MAX, std::min(person.minutesLeft() / m_grid.step, person.daysLeft() * person.maxSlots));
    for (const auto &[column, count] : slotsWorked) {
        setCost(kHours, column, count);
        // The wage is scaled by costScale and applied to the column's minutes in hours: 3 slots of
        // 15 minutes at a wage of 20 cost 15.
        setCost(kCost, column, person.wage * costScale(m_grid) * count * m_grid.step / 60.0);
    }
    const int missing = person.minMinutes - person.storedMinutes;
    if (missing > 0) {
        const int deficit = addColumn(0, missing, false);
        setCost(kDeficit, deficit, 1);
        std::vector<std::pair<int, double>> row{{deficit, 1}};
        for (const auto &[column, count] : slotsWorked)
            row.push_back({column, count * m_grid.step});
        // With 120 minutes missing and 6 slots at a step of 15 worked, the deficit is 30.
        addRow(row, missing, COIN_DBL_MAX, deficit);
    }
}

void MipModel::addConstant(int level, double value)
{
    if (value == 0)
        return;
    // A column fixed at the value, with cost 1, adds the constant to the level. The row lists it
    // as derived, so complete sets it as well.
    const int column = addColumn(value, value, false);
    setCost(level, column, 1);
    addRow({{column, 1}}, value, COIN_DBL_MAX, column);
}

void MipModel::setWishCosts(const GridPerson &person, int column, SlotShift worked)
{
    if (const int avoided = m_grid.minutesIn(person.avoid, worked))
        setCost(kAvoid, column, avoided);
}

void MipModel::addFairnessRows(const std::vector<BurdenTerms> &burdens)
{
    if (!m_grid.fairness)
        return;
    // Whole when every excess is: the search may then branch on them.
    const bool whole = levelStep(m_grid, kFairSum) == 1;
    std::vector<std::array<std::vector<int>, 2>> excesses(m_grid.fairFloor.size()); // [group][kind]
    // These floors also rise with the held excess of people who have no burden columns, since
    // those count toward the group's largest as constants.
    std::vector<std::array<double, 2>> floors = m_grid.fairFloor;
    std::vector<std::array<double, 2>> highest = floors; // the most any excess of the group may reach
    for (std::size_t index = 0; index < burdens.size(); ++index) {
        const GridPerson &person = m_grid.people[index];
        for (std::size_t kind = 0; kind < 2; ++kind) {
            const double held = std::max(0.0, person.over[kind]);
            if (burdens[index][kind].empty()) {
                addConstant(kFairSum, held);
                double &floor = floors[std::size_t(person.fairGroup())][kind];
                floor = std::max(floor, held);
                continue;
            }
            // excess >= over + new burdens, and >= 0 by its bound; bounded
            // above by a burden a day, which keeps the relaxations of the later
            // levels (where it has no cost) from wandering.
            const int excess = addColumn(0, held + store::kDays, whole);
            double &most = highest[std::size_t(person.fairGroup())][kind];
            most = std::max(most, held + store::kDays);
            setCost(kFairSum, excess, 1);
            std::vector<std::pair<int, double>> row{{excess, 1}};
            for (const auto &[column, count] : burdens[index][kind])
                row.push_back({column, -count});
            // The row's lower bound is the raw over, which may be negative. With the column's
            // lower bound of 0, the excess is max(0, over + new burdens), as levelsOf counts it.
            addRow(row, person.over[kind], COIN_DBL_MAX, excess);
            excesses[std::size_t(person.fairGroup())][kind].push_back(excess);
        }
    }
    for (std::size_t group = 0; group < excesses.size(); ++group) {
        for (std::size_t kind = 0; kind < 2; ++kind) {
            const double floor = floors[group][kind];
            if (excesses[group][kind].empty()) {
                addConstant(kFairMost, floor);
                continue;
            }
            // The upper bound is the largest that any member's excess may reach. The max keeps it
            // from falling below a floor that constants have raised.
            const int most = addColumn(floor, std::max(floor, highest[group][kind]), whole);
            setCost(kFairMost, most, 1);
            addRow({{most, 1}}, floor, COIN_DBL_MAX, most);
            // The group's column is at least every member's excess, so minimizing it gives the
            // group's largest excess, or its floor.
            for (const int excess : excesses[group][kind])
                addRow({{most, 1}, {excess, -1}}, 0, COIN_DBL_MAX, most);
        }
    }
}

void MipModel::addPreferRows(const std::vector<std::vector<std::vector<std::pair<int, double>>>> &preferred)
{
    for (std::size_t position = 0; position < m_grid.preferOpen.size(); ++position) {
        for (int slot = 0; slot < m_grid.weekSlots; ++slot) {
            const int open = m_grid.preferOpen[position][std::size_t(slot)] - m_grid.preferGiven[position][std::size_t(slot)];
            if (open <= 0)
                continue;
            const auto &terms = preferred[position].empty() ? std::vector<std::pair<int, double>>{}
                                                            : preferred[position][std::size_t(slot)];
            // No column can work this slot for someone who prefers it, so its open minutes are
            // added as a constant.
            if (terms.empty()) {
                addConstant(kPrefer, open);
                continue;
            }
            // The open minutes nobody who prefers them works.
            const int missed = addColumn(0, open, false);
            setCost(kPrefer, missed, 1);
            std::vector<std::pair<int, double>> row{{missed, 1}};
            row.insert(row.end(), terms.begin(), terms.end());
            addRow(row, open, COIN_DBL_MAX, missed);
        }
    }
}

double costScale(const PlanGrid &grid)
{
    double most = 0;
    for (const GridPerson &person : grid.people)
        most = std::max(most, std::abs(person.wage));
    constexpr double kLargestWage = 1e4;
    // A largest wage of 20,000 gives 0.5; at 10,000 or less the factor is 1.
    return most > kLargestWage ? kLargestWage / most : 1;
}

namespace {

// The model's size in entries of its matrix, estimated from the grid before it
// is built: per possible shift, its slots, its rest and a few rows more.
double modelEntries(const PlanGrid &grid)
{
    double entries = 0;
    for (const GridPerson &person : grid.people) {
        // The slots a new shift may start in.
        double starts = 0;
        // Counts the slots where a new shift may start: open, and on a day not worked already.
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            starts += person.open(slot) && !person.worksDay[std::size_t(grid.day(slot))];
        // Each start may take any length from minSlots to maxSlots: 100 starts, lengths 8 to 16
        // and 44 rest slots give 100 * 9 * 66 = 59,400 entries.
        entries += starts * std::max(0, person.maxSlots - person.minSlots + 1) * (person.maxSlots + person.restSlots + 6);
    }
    return entries;
}

// Models beyond this many entries in all, of the parts searched at once, would
// need more memory than a desktop program should take (CBC holds the matrix
// several times over: some 100 bytes an entry) and more time for their
// relaxation than a search is given.
constexpr double kMostEntries = 2.5e6;

} // namespace

bool modelFits(const PlanGrid &grid, int stride, int together)
{
    // A stride thins both starts and lengths, so the entries fall by about its square, and models
    // searched together share the limit. A stride of 2 with 2 together allows an estimate up to
    // 5,000,000.
    return modelEntries(grid) / (stride * stride) <= kMostEntries / std::max(1, together);
}

std::unique_ptr<MipModel> makeMipModel(const PlanGrid &grid, int stride, int together)
{
    if (!modelFits(grid, stride, together))
        return nullptr;
    return makeShiftModel(grid, stride);
}

} // namespace planning
