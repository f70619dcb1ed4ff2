// The shift formulation: one binary column per shift an employee could take on
// its own (start slot and length within the rules, the availability and the
// stored shifts). Two shifts of an employee clash when one starts before the
// other's end plus rest, on the week's circle: each shift's span from its start
// to the end of its rest is an interval, so the clashes form an interval graph
// whose largest cliques are the shifts spanning a start slot; one row per start
// slot keeps at most one of them, the tightest statement of rest and overlap.

#include "planning/MipModel.h"

#include <CoinFinite.hpp>

#include <map>

namespace planning {

namespace {

class ShiftModel : public MipModel {
public:
    explicit ShiftModel(const PlanGrid &grid) : MipModel(grid) { build(); }

    std::vector<double> valuesOf(const std::vector<std::vector<SlotShift>> &added) const override
    {
        std::vector<double> values(std::size_t(columns()), 0.0);
        for (std::size_t index = 0; index < added.size(); ++index) {
            for (const SlotShift &shift : added[index]) {
                const auto found = m_columnOf[index].find({m_grid.wrap(shift.start), shift.length});
                if (found != m_columnOf[index].end())
                    values[std::size_t(found->second)] = 1;
            }
        }
        return values;
    }

    std::vector<std::vector<SlotShift>> shiftsOf(const double *values) const override
    {
        std::vector<std::vector<SlotShift>> added(m_columnOf.size());
        for (std::size_t index = 0; index < m_columnOf.size(); ++index) {
            for (const auto &[shift, column] : m_columnOf[index]) {
                if (values[column] > 0.5)
                    added[index].push_back({shift.first, shift.second});
            }
        }
        return added;
    }

private:
    void build()
    {
        const int n = m_grid.weekSlots;
        std::vector<std::vector<std::vector<std::pair<int, double>>>> covers(
            m_grid.need.size(), std::vector<std::vector<std::pair<int, double>>>(std::size_t(n)));
        m_columnOf.resize(m_grid.people.size());
        for (std::size_t index = 0; index < m_grid.people.size(); ++index) {
            const GridPerson &p = m_grid.people[index];
            std::array<std::vector<std::pair<int, double>>, store::kDays> dayStarts;
            std::vector<std::pair<int, double>> worked;
            std::vector<std::vector<std::pair<int, double>>> clashes(static_cast<std::size_t>(n));
            std::vector<char> starts(std::size_t(n), 0);
            for (int start = 0; start < n; ++start) {
                for (int length = p.minSlots; length <= p.maxSlots; ++length) {
                    if (whyNot(m_grid, p, {}, SlotShift{start, length}))
                        continue;
                    const int column = addColumn(0, 1, true);
                    m_columnOf[index][{start, length}] = column;
                    starts[std::size_t(start)] = 1;
                    dayStarts[std::size_t(m_grid.day(start))].push_back({column, 1});
                    worked.push_back({column, length});
                    for (int offset = 0; offset < length + p.restSlots; ++offset) {
                        const auto slot = std::size_t(m_grid.wrap(start + offset));
                        clashes[slot].push_back({column, 1});
                        if (offset < length && p.position >= 0)
                            covers[std::size_t(p.position)][slot].push_back({column, 1});
                    }
                }
            }
            for (int slot = 0; slot < n; ++slot) {
                if (starts[std::size_t(slot)] && clashes[std::size_t(slot)].size() > 1)
                    addRow(clashes[std::size_t(slot)], -COIN_DBL_MAX, 1);
            }
            addPersonRows(p, dayStarts, worked);
        }
        addCoverRows(covers);
    }

    // Per person: (start slot, length) to column, in start order.
    std::vector<std::map<std::pair<int, int>, int>> m_columnOf;
};

} // namespace

std::unique_ptr<MipModel> makeShiftModel(const PlanGrid &grid) { return std::make_unique<ShiftModel>(grid); }

} // namespace planning
