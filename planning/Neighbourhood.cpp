/*
 * Cuts a piece out of a week of new shifts and later puts it back. pieceGrid builds a grid holding
 * only the piece's people and position, with every kept new shift counted as staffing and, for the
 * piece's members, folded in as if stored. freedShifts lists the shifts the piece may change,
 * which serve as its starting point, and withPiece swaps in what a search found. A shift is freed
 * only when it belongs to a piece member and starts on one of the piece's days. Both freedShifts
 * and pieceGrid's people follow the order of piece.people, which is the order withPiece expects of
 * found.
 */
#include "planning/Neighbourhood.h"

namespace planning {

namespace {

// Judges by the start day alone, so a shift starting on a freed day is freed even when it runs
// past midnight into a kept day. It does not check whose shift it is; callers do.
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
    // Only the piece's position keeps its need; the other rows are zeros of the same size, so
    // position indices still line up.
    part.need.assign(grid.need.size(), std::vector<int>(std::size_t(grid.weekSlots), 0));
    part.need[std::size_t(piece.position)] = grid.need[std::size_t(piece.position)];
    // Starts from stored staffing; the loop below adds every kept new shift of the piece's
    // position, whether it belongs to a member or an outsider.
    part.staffed = grid.staffed;
    part.fairness = grid.fairness;
    part.fairFloor = grid.fairFloor;
    const auto position = std::size_t(piece.position);
    part.preferOpen.assign(grid.preferOpen.size(), std::vector<int>(std::size_t(grid.weekSlots), 0));
    part.preferGiven = part.preferOpen;
    part.preferOpen[position] = grid.preferOpen[position];
    part.preferGiven[position] = grid.preferGiven[position];
    std::vector<char> inPiece(grid.people.size(), 0);
    for (const std::size_t index : piece.people)
        inPiece[index] = 1;
    std::vector<int> &staffed = part.staffed[position];
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const GridPerson &person = grid.people[index];
        if (person.position != piece.position)
            continue;
        std::array<int, 2> burdens{};
        for (const SlotShift &shift : added[index]) {
            if (inPiece[index] && freed(grid, piece, shift))
                continue;
            for (int offset = 0; offset < shift.length; ++offset) {
                const auto slot = std::size_t(grid.wrap(shift.start + offset));
                ++staffed[slot];
                part.preferGiven[position][slot] += person.prefer.empty() ? 0 : person.prefer[slot];
            }
            for (int kind = 0; kind < 2; ++kind)
                burdens[std::size_t(kind)] += grid.isBurden(shift, kind);
        }
        // Those outside the piece keep their excess: the largest of them is
        // where the piece's own largest starts.
        for (std::size_t kind = 0; !inPiece[index] && grid.fairness && kind < 2; ++kind) {
            double &floor = part.fairFloor[std::size_t(person.fairGroup())][kind];
            floor = std::max(floor, person.over[kind] + burdens[kind]);
        }
    }
    for (const std::size_t index : piece.people) {
        GridPerson person = grid.people[index];
        for (const SlotShift &shift : added[index]) {
            if (freed(grid, piece, shift))
                continue;
            // Kept: it binds the person as a stored shift would.
            for (int kind = 0; kind < 2; ++kind)
                person.over[std::size_t(kind)] += grid.isBurden(shift, kind);
            person.worksDay[std::size_t(grid.day(shift.start))] = true;
            ++person.storedDays;
            person.storedMinutes += shift.length * grid.step;
            // Blocks the shift plus rest on both sides, wrapping round the week: with restSlots 2,
            // a shift at slot 10 of length 4 blocks slots 8 to 15.
            for (int slot = shift.start - person.restSlots; slot < shift.start + shift.length + person.restSlots; ++slot)
                person.blocked[std::size_t(grid.wrap(slot))] = 1;
        }
        // No new shift starts on a day kept (one freed may run into it).
        for (int day = 0; day < store::kDays; ++day)
            person.worksDay[std::size_t(day)] = person.worksDay[std::size_t(day)] || !piece.days[std::size_t(day)];
        // Recomputes reach and the blocked counts from the changed rows; without this call they
        // would still describe the person before the kept shifts.
        person.measure();
        part.people.push_back(std::move(person));
    }
    part.headcount.assign(part.positions.size(), 0);
    // Other positions get no people, which matches their zeroed need.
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
        // Drops the freed shifts by the same test freedShifts used, then appends found[at], so
        // found needs an entry for each piece person.
        std::erase_if(shifts, [&](const SlotShift &shift) { return freed(grid, piece, shift); });
        shifts.insert(shifts.end(), found[at].begin(), found[at].end());
    }
    return added;
}

} // namespace planning
