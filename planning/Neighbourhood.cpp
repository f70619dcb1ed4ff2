#include "planning/Neighbourhood.h"

namespace planning {

namespace {

bool freed(const PlanGrid &grid, const Neighbourhood &piece, const SlotShift &shift)
{
    return piece.days[std::size_t(grid.day(shift.start))];
}

} // namespace

PlanGrid pieceGrid(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added, const Neighbourhood &piece)
{
    PlanGrid part;
    part.step = grid.step;
    part.slotsPerDay = grid.slotsPerDay;
    part.weekSlots = grid.weekSlots;
    part.positions = grid.positions;
    part.need.assign(grid.need.size(), std::vector<int>(std::size_t(grid.weekSlots), 0));
    part.need[std::size_t(piece.position)] = grid.need[std::size_t(piece.position)];
    part.staffed = grid.staffed;
    std::vector<char> inPiece(grid.people.size(), 0);
    for (const std::size_t index : piece.people)
        inPiece[index] = 1;
    std::vector<int> &staffed = part.staffed[std::size_t(piece.position)];
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        if (grid.people[index].position != piece.position)
            continue;
        for (const SlotShift &shift : added[index]) {
            if (inPiece[index] && freed(grid, piece, shift))
                continue;
            for (int offset = 0; offset < shift.length; ++offset)
                ++staffed[std::size_t(grid.wrap(shift.start + offset))];
        }
    }
    for (const std::size_t index : piece.people) {
        GridPerson person = grid.people[index];
        for (const SlotShift &shift : added[index]) {
            if (freed(grid, piece, shift))
                continue;
            // Kept: it binds the person as a stored shift would.
            person.worksDay[std::size_t(grid.day(shift.start))] = true;
            ++person.storedDays;
            person.storedMinutes += shift.length * grid.step;
            for (int slot = shift.start - person.restSlots; slot < shift.start + shift.length + person.restSlots; ++slot)
                person.blocked[std::size_t(grid.wrap(slot))] = 1;
        }
        // No new shift starts on a day kept (one freed may run into it).
        for (int day = 0; day < store::kDays; ++day)
            person.worksDay[std::size_t(day)] = person.worksDay[std::size_t(day)] || !piece.days[std::size_t(day)];
        person.measure();
        part.people.push_back(std::move(person));
    }
    part.headcount.assign(part.positions.size(), 0);
    part.headcount[std::size_t(piece.position)] = int(part.people.size());
    return part;
}

std::vector<std::vector<SlotShift>> freedShifts(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added,
                                                const Neighbourhood &piece)
{
    std::vector<std::vector<SlotShift>> shifts;
    for (const std::size_t index : piece.people) {
        shifts.emplace_back();
        for (const SlotShift &shift : added[index]) {
            if (freed(grid, piece, shift))
                shifts.back().push_back(shift);
        }
    }
    return shifts;
}

std::vector<std::vector<SlotShift>> withPiece(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added,
                                              const Neighbourhood &piece, const std::vector<std::vector<SlotShift>> &found)
{
    for (std::size_t at = 0; at < piece.people.size(); ++at) {
        std::vector<SlotShift> &shifts = added[piece.people[at]];
        std::erase_if(shifts, [&](const SlotShift &shift) { return freed(grid, piece, shift); });
        shifts.insert(shifts.end(), found[at].begin(), found[at].end());
    }
    return added;
}

} // namespace planning
