#include "planning/PlanAssignment.h"

#include <algorithm>

namespace planning {

namespace {

// Gives `shift` to `taker` by passing one of the taker's shifts to someone
// else who may work it; false, and nothing changed, when no such pair exists.
bool handOn(const PlanGrid &grid, const std::vector<std::size_t> &people, std::vector<std::vector<SlotShift>> &added,
            std::vector<int> &minutesLeft, std::size_t taker, const SlotShift &shift)
{
    std::vector<SlotShift> &mine = added[taker];
    for (std::size_t which = 0; which < mine.size(); ++which) {
        std::vector<SlotShift> kept = mine;
        const SlotShift given = kept[which];
        kept.erase(kept.begin() + std::ptrdiff_t(which));
        if (whyNot(grid, grid.people[taker], kept, shift))
            continue;
        for (const std::size_t other : people) {
            if (other == taker || minutesLeft[other] < given.length * grid.step
                || whyNot(grid, grid.people[other], added[other], given))
                continue;
            kept.push_back(shift);
            mine = std::move(kept);
            added[other].push_back(given);
            minutesLeft[taker] += (given.length - shift.length) * grid.step;
            minutesLeft[other] -= given.length * grid.step;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::vector<SlotShift>> assignShifts(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &planned,
                                                 const StopCheck &stop)
{
    std::vector<std::vector<SlotShift>> added(grid.people.size());
    std::vector<int> minutesLeft(grid.people.size());
    for (std::size_t index = 0; index < grid.people.size(); ++index)
        minutesLeft[index] = grid.people[index].minutesLeft();
    for (std::size_t position = 0; position < planned.size(); ++position) {
        std::vector<std::size_t> people;
        for (std::size_t index = 0; index < grid.people.size(); ++index) {
            if (grid.people[index].position == int(position))
                people.push_back(index);
        }
        std::vector<SlotShift> shifts = planned[position];
        // Longer shifts first within a start, so the hours left go where they count most.
        std::sort(shifts.begin(), shifts.end(), [](const SlotShift &a, const SlotShift &b) {
            return a.start != b.start ? a.start < b.start : a.length > b.length;
        });
        std::vector<SlotShift> unassigned;
        for (const SlotShift &shift : shifts) {
            if (stop())
                return added;
            std::optional<std::size_t> chosen;
            for (const std::size_t index : people) {
                if (chosen && minutesLeft[index] <= minutesLeft[*chosen])
                    continue;
                if (!whyNot(grid, grid.people[index], added[index], shift))
                    chosen = index;
            }
            if (chosen) {
                added[*chosen].push_back(shift);
                minutesLeft[*chosen] -= shift.length * grid.step;
            } else {
                unassigned.push_back(shift);
            }
        }
        // A shift nobody could take may still find someone who hands one of
        // their shifts on to a third person.
        for (const SlotShift &shift : unassigned) {
            for (const std::size_t taker : people) {
                if (stop())
                    return added;
                if (handOn(grid, people, added, minutesLeft, taker, shift))
                    break;
            }
        }
    }
    return added;
}

} // namespace planning
