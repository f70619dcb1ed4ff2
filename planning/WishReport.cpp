#include "planning/WishReport.h"

#include "planning/Fairness.h"
#include "planning/Levels.h"

#include <algorithm>

namespace planning {

namespace {

using Kind = store::Preference::Kind;

// How a week changed against the proposal's reads: the first level where the
// two differ, and whether the change is worse there (kLevels: equal on all).
struct Difference {
    int level = kLevels;
    bool worse = false;
};
Difference compared(const Levels &now, const Levels &changed)
{
    for (int level = 0; level < kLevels; ++level) {
        const double slack = 1e-6 * std::max(1.0, std::abs(now[std::size_t(level)]));
        if (std::abs(changed[std::size_t(level)] - now[std::size_t(level)]) > slack)
            return {level, changed[std::size_t(level)] > now[std::size_t(level)]};
    }
    return {};
}

QString brokenFor(Difference difference)
{
    if (difference.level == kLevels)
        return QStringLiteral("broken: a week that keeps it is no better");
    if (!difference.worse)
        return QStringLiteral("broken: the search stopped before it could keep it");
    return QStringLiteral("broken, needed for ") + levelName(difference.level);
}

// A shift as minutes of its start day.
struct Minutes {
    int day, timeIn, minutes;
    bool added;
};

// Why a wish to avoid that a new shift breaks was not kept: what the week
// without that shift loses first.
QString avoidBroken(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added, std::size_t person,
                    std::size_t shift)
{
    const Levels now = levelsOf(grid, added);
    added[person].erase(added[person].begin() + std::ptrdiff_t(shift));
    return brokenFor(compared(now, levelsOf(grid, added)));
}

// Why a wish to prefer that no shift touches was not kept: of the shortest
// shifts over it the person could take (beside their other new shifts, or in
// place of one), the one that keeps the week good the longest names the level.
// Only the shortest are tried, starting on the hour or at the wish's start:
// each try counts the whole week's levels again.
QString preferBroken(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added, std::size_t person,
                     const store::Preference &wish)
{
    const GridPerson &p = grid.people[person];
    const Levels now = levelsOf(grid, added);
    std::optional<Difference> closest;
    const int first = wish.day * grid.slotsPerDay + wish.from / grid.step;
    const int last = wish.day * grid.slotsPerDay + (wish.to - 1) / grid.step;
    const int hour = std::max(1, stepMinutes(Interval::Hourly) / grid.step);
    for (int start = first - (p.minSlots - 1) / hour * hour; start <= last; start += hour) {
        const SlotShift candidate{grid.wrap(start), p.minSlots};
        for (int replaced = -1; replaced < int(added[person].size()); ++replaced) {
            std::vector<std::vector<SlotShift>> changed = added;
            if (replaced >= 0)
                changed[person].erase(changed[person].begin() + replaced);
            if (whyNot(grid, p, changed[person], candidate))
                continue;
            changed[person].push_back(candidate);
            const Difference difference = compared(now, levelsOf(grid, changed));
            // Worse later beats worse earlier; as good beats worse; better beats all.
            const auto rank = [](Difference d) { return d.worse || d.level == kLevels ? d.level : kLevels + 1; };
            if (!closest || rank(difference) > rank(*closest))
                closest = difference;
        }
    }
    return closest ? brokenFor(*closest) : QStringLiteral("broken: no shift there keeps the rules");
}

} // namespace

void reportWishesAndFairness(Proposal &proposal, const Week &week, const PlanGrid &grid,
                             const std::vector<std::vector<SlotShift>> &added)
{
    const std::vector<FairShare> shares = fairShares(week);
    proposal.windowWeeks = week.fairnessWeeks > 0 ? week.savedWeeksCounted + 1 : 0;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const EmployeePlan &plan = week.employees[std::size_t(grid.people[index].employee)];
        const qint64 id = plan.employee.id;
        // Every shift of the employee's week with the proposal.
        std::vector<Minutes> worked;
        for (const WeekShift &shift : week.shifts) {
            if (shift.employeeId == id && storedLength(shift) > 0)
                worked.push_back({shift.day, shift.timeIn, storedLength(shift), false});
        }
        for (const SlotShift &shift : added[index])
            worked.push_back({grid.day(shift.start), grid.wrap(shift.start) % grid.slotsPerDay * grid.step,
                              shift.length * grid.step, true});

        if (week.fairnessWeeks > 0) {
            FairnessLine line{id, plan.employee.name, {}, week.pastBurdens.value(id), shares[index].share};
            for (const Minutes &shift : worked) {
                const Burdens burdens = burdensOf(shift.day, shift.timeIn, shift.minutes);
                line.week.weekend += burdens.weekend;
                line.week.late += burdens.late;
            }
            line.window.weekend += line.week.weekend;
            line.window.late += line.week.late;
            proposal.fairness.push_back(line);
        }

        for (const store::Preference &wish : week.preferences) {
            if (wish.employeeId != id)
                continue;
            const std::vector<char> wished = wishMinutes({wish}, id, wish.kind);
            std::optional<std::size_t> breaking; // a new shift inside a wish to avoid before a stored one
            for (std::size_t shift = 0; shift < worked.size(); ++shift) {
                if (minutesInside(wished, worked[shift].day, worked[shift].timeIn, worked[shift].minutes) > 0
                    && (!breaking || (!worked[*breaking].added && worked[shift].added)))
                    breaking = shift;
            }
            QString why;
            if (wish.kind == Kind::Avoid && breaking) {
                const std::size_t stored = worked.size() - added[index].size();
                why = worked[*breaking].added ? avoidBroken(grid, added, index, *breaking - stored)
                                              : QStringLiteral("broken by a shift already in the week");
            } else if (wish.kind == Kind::Prefer && !breaking) {
                why = preferBroken(grid, added, index, wish);
            }
            if (!why.isEmpty())
                proposal.brokenWishes.push_back({id, plan.employee.name, wish, why});
        }
    }
}

} // namespace planning
