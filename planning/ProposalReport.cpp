#include "planning/ProposalReport.h"

#include <algorithm>
#include <map>

namespace planning {

namespace {

// Why no one more of the position works the slot, given the new shifts.
ShortReason reasonFor(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added, int position, int slot)
{
    std::map<ShortReason, int> votes;
    bool anyOfPosition = false, anyAvailable = false, anyFree = false;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const GridPerson &person = grid.people[index];
        if (person.position != position)
            continue;
        anyOfPosition = true;
        if (!person.available[std::size_t(slot)])
            continue;
        anyAvailable = true;
        // The candidate that came closest to fitting tells this person's reason:
        // one that fits beside the stored shifts alone came closer than any that
        // does not, and is kept out by the proposal's own shifts.
        constexpr ShortReason order[] = {ShortReason::AtMaximumDays, ShortReason::ShortestShiftDoesNotFit,
                                         ShortReason::AtMaximumHours, ShortReason::AlreadyWorkThatDay,
                                         ShortReason::NeedRest};
        constexpr int kOrder = int(std::size(order));
        const auto rank = [&](ShortReason why) { return int(std::find(order, order + kOrder, why) - order); };
        int closest = -1;
        for (int start = slot - person.maxSlots + 1; start <= slot && !anyFree; ++start) {
            for (int length = std::max(person.minSlots, slot - start + 1); length <= person.maxSlots; ++length) {
                const SlotShift shift{grid.wrap(start), length};
                if (const std::optional<ShortReason> alone = whyNot(grid, person, {}, shift)) {
                    closest = std::max(closest, rank(*alone));
                } else if (const std::optional<ShortReason> beside = whyNot(grid, person, added[index], shift)) {
                    closest = std::max(closest, kOrder + rank(*beside));
                } else {
                    anyFree = true;
                    break;
                }
            }
        }
        ++votes[closest < 0 ? ShortReason::ShortestShiftDoesNotFit : order[closest % kOrder]];
    }
    if (!anyOfPosition)
        return ShortReason::NoOneHasPosition;
    if (!anyAvailable)
        return ShortReason::NoOneAvailable;
    // Someone could still take a shift there: only a search cut short leaves that.
    if (anyFree)
        return ShortReason::SearchStopped;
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
                                                reasonFor(grid, added, position, slot)});
                slot = next;
            }
        }
    }
    std::stable_sort(proposal.reasons.begin(), proposal.reasons.end(), [](const ShortStretch &a, const ShortStretch &b) {
        return std::tie(a.day, a.from) < std::tie(b.day, b.from);
    });
    proposal.ruleBreaks = storedRuleBreaks(week);
    return proposal;
}

} // namespace planning
