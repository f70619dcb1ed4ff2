#include "planning/ProposalReport.h"

#include "planning/WishReport.h"

#include <algorithm>
#include <map>

namespace planning {

namespace {

// The candidates' order of closeness: the later a candidate fails, the closer
// it came to fitting (see whyNot).
constexpr ShortReason kCloseness[] = {ShortReason::AtMaximumDays, ShortReason::ShortestShiftDoesNotFit,
                                      ShortReason::AtMaximumHours, ShortReason::AlreadyWorkThatDay, ShortReason::NeedRest};
constexpr int kReasons = int(std::size(kCloseness));
constexpr int kFree = 2 * kReasons; // a shift over the slot still fits

// For each slot of the week, how close a new shift of the person over it came
// to fitting: one that fits beside the stored shifts alone came closer than any
// that does not, and is kept out by the proposal's own shifts; -1 where no
// shift of the person's lengths lies. Every candidate is tried once, not once
// per slot it covers.
std::vector<int> closeness(const PlanGrid &grid, const GridPerson &person, const std::vector<SlotShift> &added)
{
    const auto rank = [](ShortReason why) { return int(std::find(kCloseness, kCloseness + kReasons, why) - kCloseness); };
    std::vector<int> closest(std::size_t(grid.weekSlots), -1);
    // Per start, the closest of the lengths that reach each slot: those
    // from the longest down.
    std::vector<int> longer(std::size_t(std::max(0, person.maxSlots)) + 1);
    for (int start = 0; start < grid.weekSlots && person.minSlots <= person.maxSlots; ++start) {
        longer[std::size_t(person.maxSlots)] = -1;
        for (int length = person.maxSlots; length >= person.minSlots; --length) {
            const SlotShift shift{start, length};
            int how = kFree;
            if (const std::optional<ShortReason> alone = whyNot(grid, person, {}, shift))
                how = rank(*alone);
            else if (const std::optional<ShortReason> beside = whyNot(grid, person, added, shift))
                how = kReasons + rank(*beside);
            longer[std::size_t(length) - 1] = std::max(how, length < person.maxSlots ? longer[std::size_t(length)] : -1);
        }
        for (int offset = 0; offset < person.maxSlots; ++offset) {
            int &slot = closest[std::size_t(grid.wrap(start + offset))];
            slot = std::max(slot, longer[std::size_t(std::max(offset, person.minSlots - 1))]);
        }
    }
    return closest;
}

// Why no one more of the position works the slot: each person available then
// votes for the reason of the candidate that came closest.
ShortReason reasonFor(const PlanGrid &grid, const std::vector<std::vector<int>> &closest, int position, int slot)
{
    std::map<ShortReason, int> votes;
    bool anyOfPosition = false, anyAvailable = false;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        if (grid.people[index].position != position)
            continue;
        anyOfPosition = true;
        if (!grid.people[index].available[std::size_t(slot)] || grid.people[index].leaveDay[std::size_t(grid.day(slot))])
            continue;
        anyAvailable = true;
        const int how = closest[index][std::size_t(slot)];
        // Someone could still take a shift there: only a search cut short leaves that.
        if (how == kFree)
            return ShortReason::SearchStopped;
        ++votes[how < 0 ? ShortReason::ShortestShiftDoesNotFit : kCloseness[how % kReasons]];
    }
    if (!anyOfPosition)
        return ShortReason::NoOneHasPosition;
    if (!anyAvailable)
        return ShortReason::NoOneAvailable;
    return std::max_element(votes.begin(), votes.end(), [](auto a, auto b) { return a.second < b.second; })->first;
}

} // namespace

Proposal reportProposal(const Week &week, const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added,
                        bool optimal, std::optional<double> shortBound)
{
    Proposal proposal;
    proposal.optimal = optimal;
    proposal.shortBound = optimal ? std::nullopt : shortBound;
    proposal.shortBefore = shortfallMinutes(grid, std::vector<std::vector<SlotShift>>(grid.people.size()));
    proposal.shortAfter = shortfallMinutes(grid, added);
    bool anyWage = false;
    double cost = 0;
    std::vector<std::vector<int>> staffed = grid.staffed;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const GridPerson &person = grid.people[index];
        const store::Employee &employee = week.employees[std::size_t(person.employee)].employee;
        anyWage = anyWage || week.employees[std::size_t(person.employee)].rules.wage.has_value();
        int minutes = 0;
        for (const SlotShift &shift : added[index]) {
            const int in = grid.wrap(shift.start) % grid.slotsPerDay * grid.step;
            proposal.shifts.push_back({employee.id, employee.name, grid.day(shift.start), in,
                                       (in + shift.length * grid.step) % kMinutesPerDay});
            minutes += shift.length * grid.step;
            for (int offset = 0; person.position >= 0 && offset < shift.length; ++offset)
                ++staffed[std::size_t(person.position)][std::size_t(grid.wrap(shift.start + offset))];
        }
        proposal.minutesAdded += minutes;
        cost += person.wage * minutes / 60.0;
        proposal.deficitMinutes += std::max(0, person.minMinutes - person.storedMinutes - minutes);
    }
    if (anyWage)
        proposal.cost = cost;
    std::stable_sort(proposal.shifts.begin(), proposal.shifts.end(), [](const ProposedShift &a, const ProposedShift &b) {
        return std::pair(a.day, a.timeIn) < std::pair(b.day, b.timeIn);
    });

    // Worked out for the people of a position once it has a stretch short.
    std::vector<std::vector<int>> closest(grid.people.size());
    const auto reason = [&](int position, int slot) {
        for (std::size_t index = 0; index < grid.people.size(); ++index) {
            if (grid.people[index].position == position && closest[index].empty())
                closest[index] = closeness(grid, grid.people[index], added[index]);
        }
        return reasonFor(grid, closest, position, slot);
    };
    for (int position = 0; position < int(grid.positions.size()); ++position) {
        for (int day = 0; day < store::kDays; ++day) {
            int slot = day * grid.slotsPerDay;
            const int end = slot + grid.slotsPerDay;
            while (slot < end) {
                const int missing = grid.need[std::size_t(position)][std::size_t(slot)]
                                    - staffed[std::size_t(position)][std::size_t(slot)];
                int next = slot + 1;
                while (next < end
                       && grid.need[std::size_t(position)][std::size_t(next)] - staffed[std::size_t(position)][std::size_t(next)]
                              == missing)
                    ++next;
                if (missing > 0)
                    proposal.reasons.push_back({day, grid.positions[std::size_t(position)],
                                                (slot - day * grid.slotsPerDay) * grid.step,
                                                (next - day * grid.slotsPerDay) * grid.step, missing,
                                                reason(position, slot)});
                slot = next;
            }
        }
    }
    std::stable_sort(proposal.reasons.begin(), proposal.reasons.end(), [](const ShortStretch &a, const ShortStretch &b) {
        return std::tie(a.day, a.from) < std::tie(b.day, b.from);
    });
    proposal.ruleBreaks = storedRuleBreaks(week);
    reportWishesAndFairness(proposal, week, grid, added);
    return proposal;
}

} // namespace planning
