#pragma once
// A week on the slot grid of one interval: slot k of the week is day k / slotsPerDay,
// minutes (k % slotsPerDay) * step; the week repeats, so slot indices wrap.
// Holds per position the head count needed and staffed by the stored shifts
// (the week's coverage), and per employee where a new shift may lie and how much room the rules leave.
// The solver's model, its greedy start and the reasons all read it.

#include "planning/Proposal.h"

#include <array>
#include <vector>

namespace planning {

// A stored shift's length in minutes; equal times count nothing.
int storedLength(const WeekShift &shift);
// The windows of a day: the whole day, none, or its own with those that overlap
// or touch joined into one.
std::vector<Window> windowsOf(const DayAvailability &day);

// A new shift in slots: start slot of the week and length.
struct SlotShift {
    int start = 0;
    int length = 0;
};

struct GridPerson {
    int employee = 0;  // index into Week::employees
    int position = -1; // index into PlanGrid::positions
    std::vector<char> available; // slot within the day's availability
    std::vector<char> joins;     // slot k and k + 1 may belong to one shift (one window, or across midnight)
    std::vector<char> blocked;   // slot within a stored shift or its rest before or after
    std::array<bool, store::kDays> worksDay{}; // no new shift starts that day: a stored one does, or leaveDay
    // Time off that day; its slots are open only to a shift from the night
    // before that runs into the next week's day (see makePlanGrid).
    std::array<bool, store::kDays> leaveDay{};
    int storedMinutes = 0;
    int storedDays = 0;
    int minSlots = 1, maxSlots = 1, restSlots = 0;
    int maxMinutes = 0; // the rule's maximum hours in minutes
    int maxDays = 0;
    int minMinutes = 0;
    double wage = 0;
    // The minutes of each slot inside the employee's wishes to avoid and to
    // prefer; empty when they have none of that kind.
    std::vector<int> avoid, prefer;
    // With fairness on: how far the burdens counted already (the saved weeks,
    // the stored shifts, a piece's kept shifts) lie above the fair share, per
    // kind (planning/Fairness.h); a new burden adds 1.
    std::array<double, 2> over{};
    // Those of one position share its burdens; those without one, theirs.
    int fairGroup() const { return position + 1; }
    bool open(int slot) const { return available[std::size_t(slot)] && !blocked[std::size_t(slot)]; }
    // How many slots from `slot` on a shift may span (available and joined),
    // and whether any of `length` slots from `slot` is blocked: each in one step,
    // from what measure() works out once the slots are set.
    int reach(int slot) const { return m_reach[std::size_t(slot)]; }
    bool blockedIn(int slot, int length) const
    {
        return m_blockedBefore[std::size_t(slot + length)] > m_blockedBefore[std::size_t(slot)];
    }
    void measure();
    // The minutes and days the rules leave for new shifts (0 when stored shifts use them up).
    int minutesLeft() const { return std::max(0, maxMinutes - storedMinutes); }
    int daysLeft() const { return std::max(0, maxDays - storedDays); }

private:
    std::vector<int> m_reach, m_blockedBefore; // the latter over two weeks, so a span may wrap
};

struct PlanGrid {
    int step = 60;
    int slotsPerDay = 24;
    int weekSlots = 168; // the week
    std::vector<QString> positions;            // as the coverage spells them
    std::vector<std::vector<int>> need;        // [position][slot]
    std::vector<std::vector<int>> staffed;     // [position][slot] by stored shifts
    std::vector<GridPerson> people;            // roster order

    std::vector<int> headcount;                // [position] people who have it

    bool fairness = false; // weekend and late shifts are shared fairly
    // [fairGroup][kind]: the largest excess over a fair share among the group's
    // people outside this grid (a piece's kept people), 0 elsewhere.
    std::vector<std::array<double, 2>> fairFloor;
    // [position][slot]: the person-minutes of open need that those of the
    // position who prefer the slot could fill, and of those, the minutes that
    // shifts kept outside a piece fill already.
    std::vector<std::vector<int>> preferOpen, preferGiven;

    // Whether a new shift is a burden of that kind (planning/Fairness.h).
    bool isBurden(SlotShift shift, int kind) const;
    // The minutes of a new shift inside per-slot minutes (GridPerson::avoid, prefer).
    int minutesIn(const std::vector<int> &perSlot, SlotShift shift) const;

    int wrap(int slot) const { return ((slot % weekSlots) + weekSlots) % weekSlots; }
    int day(int slot) const { return wrap(slot) / slotsPerDay; }
    // The need of the slot still open, as far as the position's people could
    // ever staff it: what lies beyond is short whatever is proposed, and kept
    // out of the model it leaves the solver's numbers small.
    int residual(int position, int slot) const
    {
        return std::clamp(need[std::size_t(position)][std::size_t(slot)] - staffed[std::size_t(position)][std::size_t(slot)],
                          0, headcount[std::size_t(position)]);
    }
    // The person-minutes short whatever is proposed: need beyond what residual counts.
    double beyondReach() const;
};

PlanGrid makePlanGrid(const Week &week, Interval interval);

// The week on a grid `factor` times coarser (a divisor of the slots per day),
// for a first search whose every shift lies on this grid and keeps its rules
// there: a coarse slot is open where all its slots are, needs the most and is
// staffed by the fewest of them, and a person's lengths and rest round inwards.
PlanGrid coarsened(const PlanGrid &grid, int factor);

// The part of the week that concerns one position: its people and its needs
// (position -1: the people without a position, and no needs). `people` gets
// their indices in grid.people. Nothing ties two parts: a rule binds one person,
// a need one position, so a week's best proposal is each part's best.
PlanGrid positionPart(const PlanGrid &grid, int position, std::vector<std::size_t> &people);

// Why a new shift cannot be added to a person who already has the shifts
// `chosen`; nullopt when it can. The first that applies of: maximum days, the
// shift's length or availability, maximum hours, a shift that day, rest; the
// later a candidate fails, the closer it came to fitting.
std::optional<ShortReason> whyNot(const PlanGrid &grid, const GridPerson &person,
                                  const std::vector<SlotShift> &chosen, SlotShift shift);

// Shortfall in person-minutes when `added[p]` are each person's new shifts.
double shortfallMinutes(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added);

} // namespace planning
