#include "planning/WishReport.h"

#include "planning/Fairness.h"
#include "planning/Levels.h"

#include <algorithm>

namespace planning {

namespace {

using Kind = store::Preference::Kind;

// The first level, before the wishes, on which `changed` is worse than `now`;
// kAvoid when none is.
int firstWorse(const Levels &now, const Levels &changed)
{
    for (int level = 0; level < kAvoid; ++level) {
        const double tolerance = 1e-6 * std::max(1.0, std::abs(now[std::size_t(level)]));
        if (changed[std::size_t(level)] > now[std::size_t(level)] + tolerance)
            return level;
    }
    return kAvoid;
}

// A shift on the grid as minutes of its start day.
struct Minutes {
    int day, timeIn, minutes;
};
Minutes minutesOf(const PlanGrid &grid, SlotShift shift)
{
    return {grid.day(shift.start), grid.wrap(shift.start) % grid.slotsPerDay * grid.step, shift.length * grid.step};
}

// Why a wish to avoid that a new shift breaks was not kept: the first level the
// week without that shift would lose on.
QString avoidBroken(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added, std::size_t person,
                    std::size_t shift, bool optimal)
{
    const Levels now = levelsOf(grid, added);
    added[person].erase(added[person].begin() + std::ptrdiff_t(shift));
    const int level = firstWorse(now, levelsOf(grid, added));
    if (level < kAvoid)
        return QStringLiteral("broken, needed for ") + levelName(level);
    return optimal ? QStringLiteral("broken, needed for other wishes")
                   : QStringLiteral("broken: the search stopped before it could keep it");
}

// Why a wish to prefer that no shift touches was not kept: of the shifts over
// it the person could take (beside their other new shifts, or in place of one),
// the one that comes closest names the level that needed the wish broken.
QString preferBroken(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added, std::size_t person,
                     const store::Preference &wish, bool optimal)
{
    const GridPerson &p = grid.people[person];
    const Levels now = levelsOf(grid, added);
    int closest = -1;
    const int first = wish.day * grid.slotsPerDay + wish.from / grid.step;
    const int last = wish.day * grid.slotsPerDay + (wish.to - 1) / grid.step;
    for (int start = first - p.maxSlots + 1; start <= last; ++start) {
        for (int length = p.minSlots; length <= p.maxSlots; ++length) {
            if (start + length <= first)
                continue;
            const SlotShift candidate{grid.wrap(start), length};
            // Beside the other new shifts (index -1), or in place of each.
            for (int replaced = -1; replaced < int(added[person].size()); ++replaced) {
                std::vector<std::vector<SlotShift>> changed = added;
                if (replaced >= 0)
                    changed[person].erase(changed[person].begin() + replaced);
                if (whyNot(grid, p, changed[person], candidate))
                    continue;
                changed[person].push_back(candidate);
                closest = std::max(closest, firstWorse(now, levelsOf(grid, changed)));
            }
        }
    }
    if (closest < 0)
        return QStringLiteral("broken: no shift there keeps the rules");
    if (closest < kAvoid)
        return QStringLiteral("broken, needed for ") + levelName(closest);
    return optimal ? QStringLiteral("broken, needed for other wishes")
                   : QStringLiteral("broken: the search stopped before it could keep it");
}

} // namespace

void reportWishesAndFairness(Proposal &proposal, const Week &week, const PlanGrid &grid,
                             const std::vector<std::vector<SlotShift>> &added)
{
    const Levels levels = levelsOf(grid, added);
    proposal.fairnessMost = levels[kFairMost];
    proposal.fairnessSum = levels[kFairSum];
    proposal.avoidMinutes = int(levels[kAvoid]);
    proposal.preferMinutes = int(-levels[kPrefer]);

    const std::vector<FairShare> shares = fairShares(week);
    proposal.windowWeeks = week.fairnessWeeks > 0 ? week.savedWeeksCounted + 1 : 0;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const GridPerson &person = grid.people[index];
        const EmployeePlan &plan = week.employees[std::size_t(person.employee)];
        const qint64 id = plan.employee.id;
        // Every shift of the week with the proposal, in minutes of its day.
        std::vector<Minutes> worked;
        std::vector<bool> isNew;
        for (const WeekShift &shift : week.shifts) {
            if (shift.employeeId == id && storedLength(shift) > 0) {
                worked.push_back({shift.day, shift.timeIn, storedLength(shift)});
                isNew.push_back(false);
            }
        }
        for (const SlotShift &shift : added[index]) {
            worked.push_back(minutesOf(grid, shift));
            isNew.push_back(true);
        }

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
            std::optional<std::size_t> breaking; // the first shift inside a wish to avoid
            bool touched = false;
            for (std::size_t shift = 0; shift < worked.size(); ++shift) {
                if (minutesInside(wished, worked[shift].day, worked[shift].timeIn, worked[shift].minutes) == 0)
                    continue;
                touched = true;
                if (!breaking || (!isNew[*breaking] && isNew[shift]))
                    breaking = shift;
            }
            QString why;
            if (wish.kind == Kind::Avoid && breaking) {
                const std::size_t stored = worked.size() - added[index].size();
                why = !isNew[*breaking] ? QStringLiteral("broken by a shift already in the week")
                                        : avoidBroken(grid, added, index, *breaking - stored, proposal.optimal);
            } else if (wish.kind == Kind::Prefer && !touched) {
                why = preferBroken(grid, added, index, wish, proposal.optimal);
            }
            if (!why.isEmpty())
                proposal.brokenWishes.push_back({id, plan.employee.name, wish, why});
        }
    }
}

} // namespace planning
