/*
 * Builds and reshapes the slot grid the planner works on. makePlanGrid turns a Week into week-long
 * rows of need and stored staffing per position. For each employee it also builds slot rows of
 * availability, joins and blocked time, along with limits in slots and minutes. coarsened merges
 * every factor slots into one, and positionPart keeps one position's people and needs. Slot rows
 * wrap at the week's end, and GridPerson::measure must run again after any change to available,
 * joins or blocked, since reach and the blocked counts derive from them. whyNot tests one new
 * shift against a person's rules, and shortfallMinutes and beyondReach total unmet need in
 * minutes.
 */
#include "planning/PlanGrid.h"

#include "planning/Coverage.h"
#include "planning/Fairness.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace planning {

namespace {

// Rounds up for the shortest shift and for rest, and down for the longest shift, so turning hours
// into slots never loosens a rule.
int slotsOf(double hours, int step, bool roundUp)
{
    const double count = hours * 60 / step;
    // A rule in hours with decimals may fall between slots; a tiny margin keeps
    // 7.5 h at 30 minutes exactly 15 slots despite the binary fraction.
    return int(roundUp ? std::ceil(count - 1e-9) : std::floor(count + 1e-9));
}

} // namespace

void GridPerson::measure()
{
    const int n = int(available.size());
    // Runs are counted backwards over two copies of the week, ending in a zero, so a run crossing
    // from the week's last slot to its first is measured whole. A slot's run is 1 plus the next
    // slot's run only when the slot joins it: available slots 5, 6 and 7, with joins at 5 and 6,
    // give a run of 3 at slot 5.
    std::vector<int> run(std::size_t(2 * n) + 1, 0);
    for (int slot = 2 * n - 1; slot >= 0; --slot) {
        const auto at = std::size_t(slot % n);
        run[std::size_t(slot)] = available[at] ? 1 + (joins[at] ? run[std::size_t(slot) + 1] : 0) : 0;
    }
    m_reach.resize(std::size_t(n));
    for (int slot = 0; slot < n; ++slot)
        m_reach[std::size_t(slot)] = std::min(n, run[std::size_t(slot)]);
    // Prefix counts of blocked slots over two copies of the week, so a span that starts inside the
    // week and wraps past its end still has both ends in the table.
    m_blockedBefore.assign(std::size_t(2 * n) + 1, 0);
    for (int slot = 0; slot < 2 * n; ++slot)
        m_blockedBefore[std::size_t(slot) + 1] = m_blockedBefore[std::size_t(slot)] + blocked[std::size_t(slot % n)];
}

int storedLength(const WeekShift &shift)
{
    // Equal times count as no time rather than as a whole day.
    return shift.timeOut == shift.timeIn ? 0 : spanEnd(shift.timeIn, shift.timeOut) - shift.timeIn;
}

std::vector<Window> windowsOf(const DayAvailability &day)
{
    switch (day.kind) {
    case DayAvailability::Kind::WholeDay:
        return {Window{}};
    case DayAvailability::Kind::Off:
        return {};
    case DayAvailability::Kind::Windows:
        break;
    }
    // Windows that overlap or touch are one stretch of time a shift may fill.
    std::vector<Window> windows = day.windows;
    // Once sorted by start, a window that starts at or before the last merged end extends it: in
    // minutes of the day, windows 540–720 and 720–900 become 540–900.
    std::sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) { return a.from < b.from; });
    std::vector<Window> merged;
    for (const Window &window : windows) {
        if (!merged.empty() && window.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, window.to);
        else
            merged.push_back(window);
    }
    return merged;
}

bool PlanGrid::isBurden(SlotShift shift, int kind) const
{
    const int day = this->day(shift.start);
    // This is the minute of its day at which the shift starts: with 30-minute slots and 48 slots
    // per day, slot 50 starts 60 minutes into its day.
    const Burdens burdens = burdensOf(day, wrap(shift.start) % slotsPerDay * step, shift.length * step);
    return countOf(burdens, Burden(kind)) > 0;
}

int PlanGrid::minutesIn(const std::vector<int> &perSlot, SlotShift shift) const
{
    int minutes = 0;
    // An empty row, as for a person with no wishes of that kind, gives 0; slots past the week's
    // end wrap.
    for (int offset = 0; !perSlot.empty() && offset < shift.length; ++offset)
        minutes += perSlot[std::size_t(wrap(shift.start + offset))];
    return minutes;
}

PlanGrid makePlanGrid(const Week &week, Interval interval)
{
    PlanGrid grid;
    grid.step = stepMinutes(interval);
    grid.slotsPerDay = kMinutesPerDay / grid.step;
    grid.weekSlots = store::kDays * grid.slotsPerDay;
    const int step = grid.step, weekSlots = grid.weekSlots;

    // The coverage of the stored shifts, as week-long rows per position.
    std::vector<QString> keys;
    for (const CoverageRow &row : computeCoverage(week, interval).rows) {
        // Positions are keyed by positionKey, so rows whose names share a key merge into one
        // position, kept in order of first appearance. Each row fills its own day of the week-long
        // rows.
        auto found = std::find(keys.begin(), keys.end(), positionKey(row.position));
        if (found == keys.end()) {
            keys.push_back(positionKey(row.position));
            grid.positions.push_back(row.position);
            grid.need.emplace_back(std::size_t(weekSlots), 0);
            grid.staffed.emplace_back(std::size_t(weekSlots), 0);
            found = keys.end() - 1;
        }
        const auto position = std::size_t(found - keys.begin());
        std::copy(row.need.begin(), row.need.end(), grid.need[position].begin() + row.day * grid.slotsPerDay);
        std::copy(row.staffed.begin(), row.staffed.end(), grid.staffed[position].begin() + row.day * grid.slotsPerDay);
    }
    auto positionIndex = [&](const QString &position) {
        const auto found = std::find(keys.begin(), keys.end(), positionKey(position));
        // Gives -1 for an employee whose position has no coverage row; such people are left out of
        // headcount and preferred minutes.
        return found == keys.end() ? -1 : int(found - keys.begin());
    };

    grid.fairness = week.fairnessWeeks > 0;
    const std::vector<FairShare> shares = fairShares(week);
    for (std::size_t index = 0; index < week.employees.size(); ++index) {
        const EmployeePlan &plan = week.employees[index];
        GridPerson person;
        for (const Burden kind : kBurdenKinds)
            person.over[std::size_t(kind)] = shares[index].over(kind);
        for (const auto kind : {store::Preference::Kind::Avoid, store::Preference::Kind::Prefer}) {
            const std::vector<char> wished = wishMinutes(week.preferences, plan.employee.id, kind);
            std::vector<int> &perSlot = kind == store::Preference::Kind::Avoid ? person.avoid : person.prefer;
            // An empty result leaves the row empty.
            for (int slot = 0; !wished.empty() && slot < weekSlots; ++slot)
                perSlot.push_back(minutesInside(wished, 0, slot * step, step));
        }
        person.employee = int(index);
        person.position = positionIndex(plan.employee.position);
        person.available.assign(std::size_t(weekSlots), 0);
        person.joins.assign(std::size_t(weekSlots), 0);
        person.blocked.assign(std::size_t(weekSlots), 0);

        // Each slot's window of its day, so that a shift stays inside one window
        // of each day it touches.
        std::vector<int> windowOf(std::size_t(weekSlots), -1);
        // Time off on the week's Monday leaves the next Monday, which a Sunday
        // night shift runs into, as the employee's days are: its slots take
        // the day's own availability, and no new shift starts in them.
        const auto onLeave = [&](int day) {
            return std::find_if(week.timeOff.begin(), week.timeOff.end(), [&](const TimeOffDay &away) {
                return away.employeeId == plan.employee.id && away.day == day;
            });
        };
        const auto mondayOff = onLeave(0);
        // True only when the week's first day is on leave and its last day is not.
        const bool nextMonday = mondayOff != week.timeOff.end() && onLeave(store::kDays - 1) == week.timeOff.end();
        for (int day = 0; day < store::kDays; ++day) {
            const std::vector<Window> windows =
                windowsOf(day == 0 && nextMonday ? mondayOff->stored : plan.availability[std::size_t(day)]);
            for (int slot = 0; slot < grid.slotsPerDay; ++slot) {
                for (std::size_t w = 0; w < windows.size(); ++w) {
                    // A slot belongs to the first window that holds it whole: with 30-minute
                    // slots, a window of 540–900 holds slots 18 to 29 of its day.
                    if (windows[w].from <= slot * step && (slot + 1) * step <= windows[w].to) {
                        windowOf[std::size_t(day * grid.slotsPerDay + slot)] = int(w);
                        break;
                    }
                }
            }
        }
        for (int slot = 0; slot < weekSlots; ++slot) {
            const int next = grid.wrap(slot + 1);
            person.available[std::size_t(slot)] = windowOf[std::size_t(slot)] >= 0;
            const bool midnight = next % grid.slotsPerDay == 0;
            // Two slots that both lie in windows join when they share a window or when the next
            // one starts a new day. A shift may therefore run through midnight but never jump the
            // gap between two windows of one day. The week's last slot joins its first.
            person.joins[std::size_t(slot)] = windowOf[std::size_t(slot)] >= 0 && windowOf[std::size_t(next)] >= 0
                                              && (midnight || windowOf[std::size_t(slot)] == windowOf[std::size_t(next)]);
        }

        const Rules &rules = plan.rules;
        // Shifts of one employee never touch: without rest, a minute apart at least.
        const int restMinutes = std::max(1, int(std::lround(rules.minRestHours * 60)));
        for (const WeekShift &shift : week.shifts) {
            if (shift.employeeId != plan.employee.id)
                continue;
            person.worksDay[std::size_t(shift.day)] = true;
            const int length = storedLength(shift);
            person.storedMinutes += length;
            // A zero-length shift still takes its day, but it adds no minutes and blocks nothing.
            if (length == 0)
                continue;
            const int begin = shift.day * kMinutesPerDay + shift.timeIn, end = begin + length;
            // A new shift may not touch the open stretch from rest before the
            // shift to rest after it, on either side of the week's wrap.
            for (int slot = 0; slot < weekSlots; ++slot) {
                // Each slot is also tried a week earlier and a week later to catch the wrap. For
                // example, a shift on day 0 from minute 540, with 660 minutes of rest, blocks the
                // last 120 minutes of the week through the earlier try.
                for (int shiftWeek = -1; shiftWeek <= 1; ++shiftWeek) {
                    const int from = slot * step + shiftWeek * kMinutesPerWeek;
                    if (from < end + restMinutes && from + step > begin - restMinutes)
                        person.blocked[std::size_t(slot)] = 1;
                }
            }
        }
        // Counted before the leave Monday is marked below, so leave stops new starts on that day
        // without counting toward maxDays.
        person.storedDays = int(std::count(person.worksDay.begin(), person.worksDay.end(), true));
        person.leaveDay[0] = nextMonday;
        person.worksDay[0] = person.worksDay[0] || nextMonday;
        // With 30-minute slots, a 3.25-hour shortest shift rounds up to 7 slots.
        person.minSlots = std::max(1, slotsOf(rules.minShiftHours, step, true));
        // A shift of a whole day would have equal times, which count nothing.
        person.maxSlots = std::min(grid.slotsPerDay - 1, slotsOf(rules.maxShiftHours, step, false));
        // Shifts are blocks of slots, so two new shifts need at least one free
        // slot between them even when no rest is asked for.
        person.restSlots = std::max(1, slotsOf(rules.minRestHours, step, true));
        person.maxMinutes = int(std::lround(rules.maxHours * 60));
        person.minMinutes = int(std::lround(rules.minHours * 60));
        person.maxDays = rules.maxDays;
        person.wage = rules.wage.value_or(0);
        person.measure();
        grid.people.push_back(std::move(person));
    }
    grid.headcount.assign(grid.positions.size(), 0);
    for (const GridPerson &person : grid.people) {
        if (person.position >= 0)
            ++grid.headcount[std::size_t(person.position)];
    }
    grid.fairFloor.assign(grid.positions.size() + 1, {});
    grid.preferOpen.assign(grid.positions.size(), std::vector<int>(std::size_t(weekSlots), 0));
    grid.preferGiven = grid.preferOpen;
    // At most what those who prefer the slot could work of it, so that the
    // level counts only what a proposal could still give them.
    for (const GridPerson &person : grid.people) {
        for (int slot = 0; person.position >= 0 && slot < int(person.prefer.size()); ++slot)
            grid.preferOpen[std::size_t(person.position)][std::size_t(slot)] += person.prefer[std::size_t(slot)];
    }
    for (std::size_t position = 0; position < grid.preferOpen.size(); ++position) {
        for (int slot = 0; slot < weekSlots; ++slot) {
            int &open = grid.preferOpen[position][std::size_t(slot)];
            open = std::min(open, step * grid.residual(int(position), slot));
        }
    }
    return grid;
}

PlanGrid coarsened(const PlanGrid &grid, int factor)
{
    PlanGrid coarse;
    coarse.step = grid.step * factor;
    coarse.slotsPerDay = grid.slotsPerDay / factor;
    coarse.weekSlots = grid.weekSlots / factor;
    coarse.positions = grid.positions;
    coarse.headcount = grid.headcount;
    coarse.fairness = grid.fairness;
    coarse.fairFloor = grid.fairFloor;
    // The fine slots a coarse slot holds: with factor 2, coarse slot 3 holds fine slots 6 and 7.
    const auto within = [&](int slot) { return std::views::iota(slot * factor, (slot + 1) * factor); };
    // Minutes per slot add up over the slots a coarse one holds.
    const auto summed = [&](const std::vector<int> &fine) {
        // An empty row stays empty, so a person without wishes keeps none.
        std::vector<int> sums(fine.empty() ? 0 : std::size_t(coarse.weekSlots), 0);
        for (std::size_t slot = 0; slot < sums.size(); ++slot) {
            for (const int at : within(int(slot)))
                sums[slot] += fine[std::size_t(at)];
        }
        return sums;
    };
    for (std::size_t position = 0; position < grid.need.size(); ++position) {
        coarse.preferOpen.push_back(summed(grid.preferOpen[position]));
        coarse.preferGiven.push_back(summed(grid.preferGiven[position]));
        coarse.need.emplace_back(std::size_t(coarse.weekSlots), 0);
        coarse.staffed.emplace_back(std::size_t(coarse.weekSlots), 0);
        for (int slot = 0; slot < coarse.weekSlots; ++slot) {
            for (const int fine : within(slot)) {
                // A coarse slot takes the most need and the least staffing of its fine slots, so
                // its shortfall is never below the worst fine slot's. The first fine slot seeds
                // the minimum.
                coarse.need[position][std::size_t(slot)] = std::max(coarse.need[position][std::size_t(slot)], grid.need[position][std::size_t(fine)]);
                coarse.staffed[position][std::size_t(slot)] = fine == slot * factor ? grid.staffed[position][std::size_t(fine)]
                    : std::min(coarse.staffed[position][std::size_t(slot)], grid.staffed[position][std::size_t(fine)]);
            }
        }
    }
    for (GridPerson person : grid.people) {
        std::vector<char> available(std::size_t(coarse.weekSlots)), joins(std::size_t(coarse.weekSlots)), blocked(std::size_t(coarse.weekSlots));
        for (int slot = 0; slot < coarse.weekSlots; ++slot) {
            const auto all = [&](const std::vector<char> &of) {
                return std::all_of(within(slot).begin(), within(slot).end(), [&](int fine) { return bool(of[std::size_t(fine)]); });
            };
            // A coarse slot is available only when all its fine slots are, and blocked when any of
            // them is, so a coarse shift never enters time the fine grid forbids.
            available[std::size_t(slot)] = all(person.available);
            blocked[std::size_t(slot)] = std::any_of(within(slot).begin(), within(slot).end(),
                                                     [&](int fine) { return bool(person.blocked[std::size_t(fine)]); });
            // Joined inside the coarse slot and on to the next.
            joins[std::size_t(slot)] = all(person.joins);
        }
        person.avoid = summed(person.avoid);
        person.prefer = summed(person.prefer);
        person.available = std::move(available);
        person.joins = std::move(joins);
        person.blocked = std::move(blocked);
        // The shortest shift and rest round up and the longest shift rounds down: with factor 2, 7
        // fine slots become 4 and 17 become 8.
        person.minSlots = (person.minSlots + factor - 1) / factor;
        person.maxSlots = person.maxSlots / factor;
        person.restSlots = (person.restSlots + factor - 1) / factor;
        person.measure();
        coarse.people.push_back(std::move(person));
    }
    return coarse;
}

PlanGrid positionPart(const PlanGrid &grid, int position, std::vector<std::size_t> &people)
{
    // Everything is copied first, then the people and other positions' needs and preferred minutes
    // are dropped; staffed and headcount stay as they are in the whole grid.
    PlanGrid part = grid;
    part.people.clear();
    people.clear();
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        if (grid.people[index].position == position) {
            people.push_back(index);
            part.people.push_back(grid.people[index]);
        }
    }
    for (std::size_t other = 0; other < part.need.size(); ++other) {
        if (int(other) == position)
            continue;
        for (std::vector<int> *ofOther : {&part.need[other], &part.preferOpen[other], &part.preferGiven[other]})
            std::fill(ofOther->begin(), ofOther->end(), 0);
    }
    return part;
}

std::optional<ShortReason> whyNot(const PlanGrid &grid, const GridPerson &person, const std::vector<SlotShift> &chosen,
                                  SlotShift shift)
{
    // Checks run in a fixed order, and the first one that fails gives the reason. Each chosen
    // shift takes its own day, so the count is stored days plus chosen shifts plus this one.
    if (person.storedDays + int(chosen.size()) + 1 > person.maxDays)
        return ShortReason::AtMaximumDays;
    if (shift.length < person.minSlots || shift.length > person.maxSlots)
        return ShortReason::ShortestShiftDoesNotFit;
    const int start = grid.wrap(shift.start);
    // The shift must fit within one run of joined, available slots starting at its start.
    if (person.reach(start) < shift.length)
        return ShortReason::ShortestShiftDoesNotFit;
    int minutes = person.storedMinutes + shift.length * grid.step;
    for (const SlotShift &other : chosen)
        minutes += other.length * grid.step;
    if (minutes > person.maxMinutes)
        return ShortReason::AtMaximumHours;
    const int day = grid.day(shift.start);
    // Allows one new start per day; worksDay also holds the leave Monday and, in a piece, every
    // kept day.
    if (person.worksDay[std::size_t(day)]
        || std::any_of(chosen.begin(), chosen.end(), [&](const SlotShift &other) { return grid.day(other.start) == day; }))
        return ShortReason::AlreadyWorkThatDay;
    if (person.blockedIn(start, shift.length))
        return ShortReason::NeedRest;
    for (const SlotShift &other : chosen) {
        // The new shift must fit in the free arc of the week from the other's end
        // plus rest to its start minus rest.
        const int gap = grid.wrap(shift.start - (other.start + other.length));
        // gap is how far forward round the week the new shift starts after the other ends; what
        // remains after the new shift and its rest must still reach the other's start. With 336
        // slots, another shift at 20 for 16 slots and rest of 22, a new shift at 70 for 16 gives a
        // gap of 34, and 34+16+22=72 is at most 320, so it fits.
        if (gap < person.restSlots || gap + shift.length + person.restSlots > grid.weekSlots - other.length)
            return ShortReason::NeedRest;
    }
    return std::nullopt;
}

double PlanGrid::beyondReach() const
{
    double minutes = 0;
    for (std::size_t position = 0; position < need.size(); ++position) {
        for (int slot = 0; slot < weekSlots; ++slot)
            minutes += std::max(0, need[position][std::size_t(slot)] - staffed[position][std::size_t(slot)]) - residual(int(position), slot);
    }
    return minutes * step;
}

double shortfallMinutes(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    // Counts the added shifts on a copy of stored staffing; people without a position add nothing.
    std::vector<std::vector<int>> staffed = grid.staffed;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        const int position = grid.people[index].position;
        if (position < 0)
            continue;
        for (const SlotShift &shift : added[index]) {
            for (int offset = 0; offset < shift.length; ++offset)
                ++staffed[std::size_t(position)][std::size_t(grid.wrap(shift.start + offset))];
        }
    }
    double minutes = 0;
    for (std::size_t position = 0; position < grid.need.size(); ++position) {
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            minutes += std::max(0, grid.need[position][std::size_t(slot)] - staffed[position][std::size_t(slot)]);
    }
    return minutes * grid.step;
}

} // namespace planning
