#include "planning/GreedyFill.h"

namespace planning {

std::vector<std::vector<SlotShift>> greedyFill(const PlanGrid &grid)
{
    std::vector<std::vector<SlotShift>> added(grid.people.size());
    std::vector<std::vector<int>> shortNow(grid.need.size());
    for (std::size_t position = 0; position < grid.need.size(); ++position) {
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            shortNow[position].push_back(grid.residual(int(position), slot));
    }
    for (int day = 0; day < store::kDays; ++day) {
        for (std::size_t index = 0; index < grid.people.size(); ++index) {
            const GridPerson &person = grid.people[index];
            if (person.position < 0)
                continue;
            std::vector<int> &stillShort = shortNow[std::size_t(person.position)];
            SlotShift best;
            int bestGain = 0;
            for (int start = day * grid.slotsPerDay; start < (day + 1) * grid.slotsPerDay; ++start) {
                int gain = 0;
                for (int length = 1; length <= person.maxSlots; ++length) {
                    gain += stillShort[std::size_t(grid.wrap(start + length - 1))] > 0;
                    if (length >= person.minSlots && gain > bestGain
                        && !whyNot(grid, person, added[index], SlotShift{start, length})) {
                        best = SlotShift{start, length};
                        bestGain = gain;
                    }
                }
            }
            if (bestGain == 0)
                continue;
            added[index].push_back(best);
            for (int offset = 0; offset < best.length; ++offset)
                --stillShort[std::size_t(grid.wrap(best.start + offset))];
        }
    }
    return added;
}

} // namespace planning
