#include "planning/GreedyFill.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace planning {

namespace {

struct Pick {
    std::size_t person = 0;
    SlotShift shift;
    int gain = 0;
    int minutesLeft = 0;
};

int minutesLeft(const PlanGrid &grid, const GridPerson &person, const std::vector<SlotShift> &added)
{
    int minutes = person.minutesLeft();
    for (const SlotShift &shift : added)
        minutes -= shift.length * grid.step;
    return minutes;
}

// The day's best new shift among `people`; gain 0 when none covers a slot
// still short, or when the fill must stop. A shift's gain does not depend on
// who works it, so the shifts of the day are ranked once and people are tried
// on them from the most hours left down, the first that fits deciding: the
// same pick as trying every person on every shift, in a fraction of the time
// on a large staff.
Pick bestPick(const PlanGrid &grid, const std::vector<std::size_t> &people, int day,
              const std::vector<std::vector<SlotShift>> &added, const std::vector<int> &stillShort, const StopCheck &stop)
{
    int longest = 0;
    for (const std::size_t index : people)
        longest = std::max(longest, grid.people[index].maxSlots);
    struct Ranked {
        int gain, length, start;
    };
    std::vector<Ranked> shifts;
    for (int start = day * grid.slotsPerDay; start < (day + 1) * grid.slotsPerDay; ++start) {
        int gain = 0;
        for (int length = 1; length <= longest; ++length) {
            gain += stillShort[std::size_t(grid.wrap(start + length - 1))] > 0;
            if (gain > 0)
                shifts.push_back({gain, length, start});
        }
    }
    std::sort(shifts.begin(), shifts.end(), [](const Ranked &a, const Ranked &b) {
        return a.gain != b.gain ? a.gain > b.gain : a.length != b.length ? a.length < b.length : a.start < b.start;
    });
    std::vector<std::pair<int, std::size_t>> byHoursLeft; // minutes left, person: most first, then roster order
    for (const std::size_t index : people)
        byHoursLeft.push_back({minutesLeft(grid, grid.people[index], added[index]), index});
    std::stable_sort(byHoursLeft.begin(), byHoursLeft.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    for (std::size_t first = 0; first < shifts.size();) {
        if (stop())
            return {};
        std::size_t last = first;
        while (last < shifts.size() && shifts[last].gain == shifts[first].gain)
            ++last;
        Pick best;
        for (const auto &[left, index] : byHoursLeft) {
            if (best.gain > 0 && left < best.minutesLeft)
                break;
            const GridPerson &person = grid.people[index];
            for (std::size_t at = first; at < last; ++at) {
                const Ranked &shift = shifts[at];
                if (best.gain > 0 && shift.length >= best.shift.length)
                    break; // of equal hours left, only a shorter shift is better
                if (shift.length >= person.minSlots && shift.length <= person.maxSlots
                    && !whyNot(grid, person, added[index], SlotShift{shift.start, shift.length})) {
                    best = Pick{index, SlotShift{shift.start, shift.length}, shift.gain, left};
                    break;
                }
            }
        }
        if (best.gain > 0)
            return best;
        first = last;
    }
    return {};
}

// What a shift's slots are worth to a top-up: slots still short count most;
// then slots with any need of the position, so extra hours fall in its working
// hours, not at night. stillShort is null for someone without a position.
int topUpGain(const PlanGrid &grid, const GridPerson &person, const std::vector<int> *stillShort, SlotShift shift)
{
    int gain = 0;
    for (int offset = 0; stillShort && offset < shift.length; ++offset) {
        const auto slot = std::size_t(grid.wrap(shift.start + offset));
        gain += ((*stillShort)[slot] > 0) * grid.weekSlots + (grid.need[std::size_t(person.position)][slot] > 0);
    }
    return gain;
}

// A shift of `person` one slot longer, at whichever end gains most, within
// every rule: its index among the shifts and its new form.
std::optional<std::pair<std::size_t, SlotShift>> longerShift(const PlanGrid &grid, const GridPerson &person,
                                                            const std::vector<SlotShift> &shifts,
                                                            const std::vector<int> *stillShort)
{
    std::optional<std::pair<std::size_t, SlotShift>> longer;
    int longerGain = -1;
    for (std::size_t which = 0; which < shifts.size(); ++which) {
        std::vector<SlotShift> others = shifts;
        others.erase(others.begin() + std::ptrdiff_t(which));
        const SlotShift shift = shifts[which];
        for (const int start : {shift.start, grid.wrap(shift.start - 1)}) {
            const SlotShift candidate{start, shift.length + 1};
            const int gain = topUpGain(grid, person, stillShort, candidate);
            if (gain > longerGain && !whyNot(grid, person, others, candidate)) {
                longer = {which, candidate};
                longerGain = gain;
            }
        }
    }
    return longer;
}

// A further shift for `person`, as long as `wanted` slots ask (within their
// shortest and longest), where it gains most.
std::optional<SlotShift> furtherShift(const PlanGrid &grid, const GridPerson &person, const std::vector<SlotShift> &shifts,
                                      const std::vector<int> *stillShort, int wanted)
{
    std::optional<SlotShift> best;
    int bestGain = -1;
    for (int length = std::clamp(wanted, person.minSlots, person.maxSlots); length >= person.minSlots && !best; --length) {
        for (int start = 0; start < grid.weekSlots; ++start) {
            const int gain = topUpGain(grid, person, stillShort, SlotShift{start, length});
            if (gain > bestGain && !whyNot(grid, person, shifts, SlotShift{start, length})) {
                best = SlotShift{start, length};
                bestGain = gain;
            }
        }
    }
    return best;
}

// Someone still short of their minimum hours gets further shifts while what
// is missing fills a shortest shift, and longer shifts a slot at a time for
// the rest (or when no further shift fits), so the hours added overshoot the
// minimum as little as this greedy can. Neither adds to the shortfall.
void topUp(const PlanGrid &grid, std::size_t index, std::vector<std::vector<SlotShift>> &added,
           const std::vector<int> *stillShort, const StopCheck &stop)
{
    const GridPerson &person = grid.people[index];
    std::vector<SlotShift> &shifts = added[index];
    while (!stop()) {
        int missing = person.minMinutes - person.storedMinutes;
        for (const SlotShift &shift : shifts)
            missing -= shift.length * grid.step;
        if (missing <= 0)
            return;
        const int wanted = (missing + grid.step - 1) / grid.step;
        const auto further = [&] { return furtherShift(grid, person, shifts, stillShort, wanted); };
        std::optional<SlotShift> extra = wanted >= person.minSlots ? further() : std::nullopt;
        if (extra) {
            shifts.push_back(*extra);
        } else if (const auto longer = longerShift(grid, person, shifts, stillShort)) {
            shifts[longer->first] = longer->second;
        } else if (wanted < person.minSlots && (extra = further())) {
            shifts.push_back(*extra);
        } else {
            return;
        }
    }
}

} // namespace

std::vector<std::vector<SlotShift>> greedyFill(const PlanGrid &grid, const StopCheck &stop)
{
    std::vector<std::vector<SlotShift>> added(grid.people.size());
    for (std::size_t position = 0; position < grid.need.size(); ++position) {
        std::vector<std::size_t> people;
        for (std::size_t index = 0; index < grid.people.size(); ++index) {
            if (grid.people[index].position == int(position))
                people.push_back(index);
        }
        std::vector<int> stillShort;
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            stillShort.push_back(grid.residual(int(position), slot));

        // The open need of each day per person who could work it: the scarcest days first.
        std::array<double, store::kDays> scarcity{};
        for (int day = 0; day < store::kDays; ++day) {
            const auto first = stillShort.begin() + day * grid.slotsPerDay;
            const int open = std::accumulate(first, first + grid.slotsPerDay, 0);
            const auto free = std::count_if(people.begin(), people.end(), [&](std::size_t index) {
                const GridPerson &person = grid.people[index];
                if (person.worksDay[std::size_t(day)])
                    return false;
                for (int slot = day * grid.slotsPerDay; slot < (day + 1) * grid.slotsPerDay; ++slot) {
                    if (person.open(slot))
                        return true;
                }
                return false;
            });
            scarcity[std::size_t(day)] = double(open) / double(std::max<std::ptrdiff_t>(1, free));
        }
        std::array<int, store::kDays> days{};
        std::iota(days.begin(), days.end(), 0);
        std::stable_sort(days.begin(), days.end(), [&](int a, int b) { return scarcity[std::size_t(a)] > scarcity[std::size_t(b)]; });

        for (const int day : days) {
            for (Pick pick = bestPick(grid, people, day, added, stillShort, stop); pick.gain > 0;
                 pick = bestPick(grid, people, day, added, stillShort, stop)) {
                added[pick.person].push_back(pick.shift);
                for (int offset = 0; offset < pick.shift.length; ++offset)
                    --stillShort[std::size_t(grid.wrap(pick.shift.start + offset))];
            }
        }
        for (const std::size_t index : people)
            topUp(grid, index, added, &stillShort, stop);
    }
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        if (grid.people[index].position < 0)
            topUp(grid, index, added, nullptr, stop);
    }
    return added;
}

} // namespace planning
