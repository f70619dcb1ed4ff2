#include "planning/MipModel.h"

#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace planning {

bool MipModel::levelMatters(int level) const
{
    const auto &costs = m_objective[std::size_t(level)];
    if (std::none_of(costs.begin(), costs.end(), [](double cost) { return cost != 0; }))
        return false;
    if (level == 0)
        return true;
    const auto &before = m_objective[std::size_t(level) - 1];
    std::optional<double> ratio;
    for (std::size_t column = 0; column < costs.size(); ++column) {
        if ((costs[column] == 0) != (before[column] == 0))
            return true;
        if (costs[column] == 0)
            continue;
        if (!ratio)
            ratio = costs[column] / before[column];
        else if (std::abs(costs[column] / before[column] - *ratio) > 1e-12 * std::abs(*ratio))
            return true;
    }
    return *ratio <= 0;
}

void MipModel::complete(std::vector<double> &values) const
{
    std::vector<char> set(values.size(), 0);
    for (const auto &[column, row] : m_derived) {
        const std::size_t end = row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_indices.size();
        double others = 0;
        for (std::size_t entry = m_rowStarts[row]; entry < end; ++entry) {
            if (m_indices[entry] != column)
                others += m_elements[entry] * values[std::size_t(m_indices[entry])];
        }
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
    const CoinPackedMatrix matrix(false, columns(), int(m_rowStarts.size()), CoinBigIndex(m_indices.size()),
                                  m_elements.data(), m_indices.data(), starts.data(), lengths.data());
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
    for (auto &costs : m_objective)
        costs.push_back(0);
    return int(m_lower.size()) - 1;
}

void MipModel::addRow(const std::vector<std::pair<int, double>> &terms, double lower, double upper, int derived)
{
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
            const int open = m_grid.residual(int(position), slot);
            if (open == 0)
                continue;
            auto row = covers[position][std::size_t(slot)];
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
    if (allStarts.empty())
        return;
    addRow(allStarts, -COIN_DBL_MAX, person.daysLeft());
    addRow(slotsWorked, -COIN_DBL_MAX, std::min(person.minutesLeft() / m_grid.step, person.daysLeft() * person.maxSlots));
    for (const auto &[column, count] : slotsWorked) {
        setCost(kHours, column, count);
        setCost(kCost, column, person.wage * costScale(m_grid) * count * m_grid.step / 60.0);
    }
    const int missing = person.minMinutes - person.storedMinutes;
    if (missing > 0) {
        const int deficit = addColumn(0, missing, false);
        setCost(kDeficit, deficit, 1);
        std::vector<std::pair<int, double>> row{{deficit, 1}};
        for (const auto &[column, count] : slotsWorked)
            row.push_back({column, count * m_grid.step});
        addRow(row, missing, COIN_DBL_MAX, deficit);
    }
}

void MipModel::setWishCosts(const GridPerson &person, int column, SlotShift worked)
{
    if (const int avoided = m_grid.minutesIn(person.avoid, worked))
        setCost(kAvoid, column, avoided);
    if (const int preferred = m_grid.minutesIn(person.prefer, worked))
        setCost(kPrefer, column, -preferred);
}

void MipModel::addFairnessRows(const std::vector<BurdenTerms> &burdens)
{
    if (!m_grid.fairness || burdens.empty())
        return;
    std::map<int, std::vector<int>> excesses; // by position
    double upper = 0;
    // Whole when every share is: the search may then branch on them.
    const bool whole = levelStep(m_grid, kFairSum) == 1;
    for (std::size_t index = 0; index < burdens.size(); ++index) {
        for (std::size_t kind = 0; kind < 2; ++kind) {
            // excess >= over + new burdens, and >= 0 by its bound; bounded above
            // by a burden a day, which keeps the relaxations of the later levels
            // (where these columns have no cost) from wandering.
            const double most = std::max(0.0, m_grid.people[index].over[kind]) + store::kDays;
            const int excess = addColumn(0, most, whole);
            upper = std::max(upper, most);
            setCost(kFairSum, excess, 1);
            std::vector<std::pair<int, double>> row{{excess, 1}};
            for (const auto &[column, count] : burdens[index][kind])
                row.push_back({column, -count});
            addRow(row, m_grid.people[index].over[kind], COIN_DBL_MAX, excess);
            excesses[m_grid.people[index].position].push_back(excess);
        }
    }
    for (const auto &[position, ofPosition] : excesses) {
        const int most = addColumn(0, upper, whole);
        setCost(kFairMost, most, 1);
        for (const int excess : ofPosition)
            addRow({{most, 1}, {excess, -1}}, 0, COIN_DBL_MAX, most);
    }
}

double costScale(const PlanGrid &grid)
{
    double most = 0;
    for (const GridPerson &person : grid.people)
        most = std::max(most, std::abs(person.wage));
    constexpr double kLargestWage = 1e4;
    return most > kLargestWage ? kLargestWage / most : 1;
}

namespace {

// Each formulation's size in entries of its matrix, estimated from the grid
// before it is built: the shift model's per possible shift, the slot model's
// per open slot of each person.
struct ModelSize {
    double shifts = 0, shiftEntries = 0, slotEntries = 0;
};

ModelSize modelSize(const PlanGrid &grid)
{
    ModelSize size;
    for (const GridPerson &person : grid.people) {
        const auto open = double(std::count(person.available.begin(), person.available.end(), 1));
        const double shifts = open * std::max(0, person.maxSlots - person.minSlots + 1);
        size.shifts += shifts;
        size.shiftEntries += shifts * (person.maxSlots + person.restSlots + 6);
        size.slotEntries += open * (10 + person.minSlots + person.maxSlots + 2.0 * person.restSlots / person.minSlots);
    }
    return size;
}

// The shift model has a column for every possible shift; past some hundred
// thousand its relaxation alone takes longer than a search may, where the
// slot model's stays quick.
constexpr double kShiftModelColumns = 100000;
// Models beyond this many entries in all, of the parts searched at once, would
// need more memory than a desktop program should take (CBC holds the matrix
// several times over: some 100 bytes an entry) and more time for their
// relaxation than a search is given.
constexpr double kMostEntries = 2.5e6;

} // namespace

bool modelFits(const PlanGrid &grid, bool preferSlots, int stride, int together)
{
    const ModelSize size = modelSize(grid);
    const double most = kMostEntries / std::max(1, together);
    if (stride > 1)
        return size.shiftEntries / (stride * stride) <= most;
    return (preferSlots || size.shifts > kShiftModelColumns ? size.slotEntries : size.shiftEntries) <= most;
}

std::unique_ptr<MipModel> makeMipModel(const PlanGrid &grid, bool preferSlots, int stride, int together)
{
    if (!modelFits(grid, preferSlots, stride, together))
        return nullptr;
    if (stride > 1)
        return makeShiftModel(grid, stride);
    return preferSlots || modelSize(grid).shifts > kShiftModelColumns ? makeSlotModel(grid) : makeShiftModel(grid);
}

} // namespace planning
