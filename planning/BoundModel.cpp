#include "planning/BoundModel.h"

#include "planning/CbcStops.h"

#include <CbcModel.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <cmath>
#include <map>

namespace planning {

namespace {

// The model of one position: its columns (kinds of shift, then the slots
// short) by their entries, and its rows' bounds.
// What a slot worked costs in the plan, against a slot short's worth of its
// minutes: a plan trades no slot short for fewer hours.
constexpr double kHourWeight = 1e-3;

class PositionBound {
public:
    PositionBound(const PlanGrid &grid, int position) : m_grid(grid), m_position(position) { build(); }

    // The relaxation's least shortfall in person-minutes, rounded up to a
    // whole slot; nullopt when not solved by the deadline.
    std::optional<double> bound(const SearchWatch &watch, double deadline)
    {
        if (m_open == 0)
            return 0.0;
        if (m_kinds.empty())
            return m_open * m_grid.step;
        LpStop stop(watch, deadline);
        m_solver.getModelPtr()->passInEventHandler(&stop);
        m_solver.setHintParam(OsiDoPresolveInInitial, true, OsiHintTry);
        m_solver.initialSolve();
        if (!m_solver.isProvenOptimal() || stop.stopped())
            return std::nullopt;
        // Every shortfall is a whole number of slots.
        return std::ceil(m_solver.getObjValue() / m_grid.step - 1e-6) * m_grid.step;
    }

    // Whole shifts near the relaxation's: CBC's best by `searchDeadline` from
    // the relaxation's rounded down, which always is a solution (by `deadline`
    // at the latest, or none). Call after bound().
    std::vector<SlotShift> plan(SearchWatch &watch, double deadline, double searchDeadline)
    {
        std::vector<SlotShift> shifts;
        if (m_kinds.empty() || !m_solver.isProvenOptimal())
            return shifts;
        const int columns = m_solver.getNumCols();
        // Of the plans as short as any, one with the fewest hours leaves the
        // most to give: each slot worked costs a little, far less than a
        // slot short would save.
        std::vector<double> costs(m_solver.getObjCoefficients(), m_solver.getObjCoefficients() + columns);
        for (std::size_t kind = 0; kind < m_kinds.size(); ++kind)
            costs[kind] = kHourWeight * m_kinds[kind].length;
        m_solver.setObjective(costs.data());
        LpStop lpStop(watch, deadline);
        m_solver.getModelPtr()->passInEventHandler(&lpStop);
        m_solver.resolve();
        if (!m_solver.isProvenOptimal() || lpStop.stopped())
            return shifts;
        std::vector<double> start(m_solver.getColSolution(), m_solver.getColSolution() + columns);
        for (std::size_t kind = 0; kind < m_kinds.size(); ++kind)
            start[kind] = std::floor(start[kind] + 1e-6);
        // The slots short follow from the shifts.
        std::vector<double> covered(std::size_t(m_solver.getNumRows()), 0);
        std::vector<double> shiftsOnly = start;
        std::fill(shiftsOnly.begin() + std::ptrdiff_t(m_kinds.size()), shiftsOnly.end(), 0);
        m_solver.getMatrixByCol()->times(shiftsOnly.data(), covered.data());
        for (std::size_t column = m_kinds.size(); column < std::size_t(columns); ++column) {
            const int slot = m_shortSlots[column - m_kinds.size()];
            start[column] = std::max(0.0, m_grid.residual(m_position, slot) - covered[std::size_t(slot)]);
        }
        std::vector<double> values = start;
        if (watch.seconds() < searchDeadline) {
            for (std::size_t kind = 0; kind < m_kinds.size(); ++kind)
                m_solver.setInteger(int(kind));
            CbcModel cbc(m_solver);
            cbc.setLogLevel(0);
            cbc.messageHandler()->setLogLevel(0);
            double value = 0;
            for (int column = 0; column < columns; ++column)
                value += m_solver.getObjCoefficients()[column] * start[std::size_t(column)];
            cbc.setBestSolution(start.data(), columns, value, false);
            cbc.setMaximumSeconds(searchDeadline - watch.seconds());
            cbc.setUseElapsedTime(true);
            SearchStop stop(watch, searchDeadline);
            cbc.passInEventHandler(&stop);
            cbc.branchAndBound();
            if (const double *best = cbc.bestSolution(); best && cbc.getNumCols() == columns)
                values.assign(best, best + columns);
        }
        for (std::size_t kind = 0; kind < m_kinds.size(); ++kind) {
            for (int count = int(std::lround(values[kind])); count > 0; --count)
                shifts.push_back(m_kinds[kind]);
        }
        return shifts;
    }

    void build()
    {
        const int n = m_grid.weekSlots;
        std::vector<int> open(std::size_t(n), 0), mayStart(store::kDays, 0);
        int staff = 0, leastRest = n;
        double daysLeft = 0, slotsLeft = 0;
        std::vector<std::vector<char>> allowed(static_cast<std::size_t>(n)); // [start][length]
        for (const GridPerson &person : m_grid.people) {
            if (person.position != m_position || person.daysLeft() == 0 || person.minutesLeft() < person.minSlots * m_grid.step)
                continue;
            bool works = false;
            std::array<bool, store::kDays> startsOn{};
            for (int start = 0; start < n; ++start) {
                open[std::size_t(start)] += person.open(start);
                if (person.worksDay[std::size_t(m_grid.day(start))])
                    continue;
                const int longest = std::min({person.maxSlots, person.reach(start), person.minutesLeft() / m_grid.step});
                for (int length = person.minSlots; length <= longest; ++length) {
                    if (person.blockedIn(start, length))
                        break; // and every longer shift from here
                    auto &lengths = allowed[std::size_t(start)];
                    if (lengths.size() <= std::size_t(length))
                        lengths.resize(std::size_t(length) + 1, 0);
                    lengths[std::size_t(length)] = 1;
                    works = startsOn[std::size_t(m_grid.day(start))] = true;
                }
            }
            if (!works)
                continue;
            ++staff;
            leastRest = std::min(leastRest, person.restSlots);
            daysLeft += person.daysLeft();
            slotsLeft += std::min(person.minutesLeft() / m_grid.step, person.daysLeft() * person.maxSlots);
            for (int day = 0; day < store::kDays; ++day)
                mayStart[std::size_t(day)] += startsOn[std::size_t(day)];
        }
        for (int slot = 0; slot < n; ++slot)
            m_open += m_grid.residual(m_position, slot);
        if (m_open == 0 || staff == 0)
            return;

        // Rows: cover per slot [0, n), open people per slot [n, 2n), rest per
        // slot [2n, 3n), start days [3n, 3n + 7), days in all, slots in all.
        const int coverRow = 0, openRow = n, restRow = 2 * n, dayRow = 3 * n, allDays = dayRow + store::kDays,
                  allSlots = allDays + 1, rows = allSlots + 1;
        std::vector<double> rowLower(std::size_t(rows), -COIN_DBL_MAX), rowUpper(std::size_t(rows), COIN_DBL_MAX);
        for (int slot = 0; slot < n; ++slot) {
            rowLower[std::size_t(coverRow + slot)] = m_grid.residual(m_position, slot);
            rowUpper[std::size_t(openRow + slot)] = open[std::size_t(slot)];
            rowUpper[std::size_t(restRow + slot)] = staff;
        }
        for (int day = 0; day < store::kDays; ++day)
            rowUpper[std::size_t(dayRow + day)] = mayStart[std::size_t(day)];
        rowUpper[std::size_t(allDays)] = daysLeft;
        rowUpper[std::size_t(allSlots)] = slotsLeft;

        std::vector<CoinBigIndex> starts{0};
        std::vector<int> indices;
        std::vector<double> elements, lower, upper, cost;
        const auto addEntry = [&](int row, double value) {
            indices.push_back(row);
            elements.push_back(value);
        };
        const auto endColumn = [&](double from, double to, double price) {
            lower.push_back(from);
            upper.push_back(to);
            cost.push_back(price);
            starts.push_back(CoinBigIndex(indices.size()));
        };
        for (int start = 0; start < n; ++start) {
            const auto &lengths = allowed[std::size_t(start)];
            for (int length = 1; length < int(lengths.size()); ++length) {
                if (!lengths[std::size_t(length)] || !coversNeed(start, length))
                    continue;
                for (int offset = 0; offset < length; ++offset) {
                    addEntry(coverRow + m_grid.wrap(start + offset), 1);
                    addEntry(openRow + m_grid.wrap(start + offset), 1);
                }
                for (int offset = 0; offset < std::min(n, length + leastRest); ++offset)
                    addEntry(restRow + m_grid.wrap(start + offset), 1);
                addEntry(dayRow + m_grid.day(start), 1);
                addEntry(allDays, 1);
                addEntry(allSlots, length);
                endColumn(0, COIN_DBL_MAX, 0);
                m_kinds.push_back({start, length});
            }
        }
        for (int slot = 0; slot < n; ++slot) {
            const int need = m_grid.residual(m_position, slot);
            if (need == 0)
                continue;
            addEntry(coverRow + slot, 1);
            endColumn(0, need, m_grid.step);
            m_shortSlots.push_back(slot);
        }
        std::vector<int> lengths(starts.size() - 1);
        for (std::size_t column = 0; column + 1 < starts.size(); ++column)
            lengths[column] = int(starts[column + 1] - starts[column]);
        const CoinPackedMatrix matrix(true, rows, int(lengths.size()), CoinBigIndex(indices.size()), elements.data(),
                                      indices.data(), starts.data(), lengths.data());
        m_solver.messageHandler()->setLogLevel(0);
        m_solver.loadProblem(matrix, lower.data(), upper.data(), cost.data(), rowLower.data(), rowUpper.data());
    }

private:
    bool coversNeed(int start, int length) const
    {
        for (int offset = 0; offset < length; ++offset) {
            if (m_grid.residual(m_position, m_grid.wrap(start + offset)) > 0)
                return true;
        }
        return false;
    }

    const PlanGrid &m_grid;
    const int m_position;
    double m_open = 0;                // slots of need open, as residual counts them
    std::vector<SlotShift> m_kinds;   // the first columns
    std::vector<int> m_shortSlots;    // the slot of each column after them
    OsiClpSolverInterface m_solver;
};

} // namespace

AnonymousWeek anonymousWeek(const PlanGrid &grid, SearchWatch &watch, double deadline, double planDeadline)
{
    AnonymousWeek week;
    week.shortBound = grid.beyondReach();
    for (int position = 0; position < int(grid.positions.size()); ++position) {
        PositionBound model(grid, position);
        const std::optional<double> part = model.bound(watch, deadline);
        if (!part) {
            week.shortBound.reset();
            break;
        }
        *week.shortBound += *part;
        // The positions left share what time the plan has.
        const double now = watch.seconds();
        week.planned.push_back(
            model.plan(watch, deadline, now + (planDeadline - now) / double(int(grid.positions.size()) - position)));
    }
    return week;
}

} // namespace planning
