/*
 * Counts each level of a set of new shifts directly from the grid, and gives each level the step
 * its value moves in and a lower bound that needs no relaxation. meetsBound combines the two to
 * decide when a level is proven. levelsOf counts the hours in minutes, while quickBound and the
 * model count slots, so startIsBest converts before it compares. keepRules trims the new shifts to
 * those the rules allow, in order, and levelName labels a level for messages.
 */
#include "planning/Levels.h"

#include "planning/MipModel.h"

#include <cmath>

namespace planning {

namespace {

// A value within 1e-9 of an integer counts as whole: 2.0000000001 does, 2.001 does not.
bool whole(double value) { return std::abs(value - std::round(value)) < 1e-9; }

// Each fair group's largest excess of each kind, at least its floor.
std::vector<std::array<double, 2>> largestExcess(const PlanGrid &grid,
                                                 const std::vector<std::array<double, 2>> &excess)
{
    // Starting from the fair floors means a group whose members all stay below its floor still
    // reports the floor, as the model's group column does, since the floor is its lower bound.
    std::vector<std::array<double, 2>> most = grid.fairFloor;
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        for (std::size_t kind = 0; kind < 2; ++kind) {
            double &group = most[std::size_t(grid.people[index].fairGroup())][kind];
            group = std::max(group, excess[index][kind]);
        }
    }
    return most;
}

// The excesses with no new burden: what the week holds already.
std::vector<std::array<double, 2>> heldExcess(const PlanGrid &grid)
{
    // Only what people carry into the week, clamped at 0: a negative over cannot bring an excess
    // below zero.
    std::vector<std::array<double, 2>> excess(grid.people.size());
    for (std::size_t index = 0; index < grid.people.size(); ++index) {
        for (std::size_t kind = 0; kind < 2; ++kind)
            excess[index][kind] = std::max(0.0, grid.people[index].over[kind]);
    }
    return excess;
}

// Sums both kinds over every entry: {{1,2},{0,3}} gives 6.
double total(const std::vector<std::array<double, 2>> &values)
{
    double sum = 0;
    for (const auto &pair : values)
        sum += pair[0] + pair[1];
    return sum;
}

} // namespace

Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    Levels levels{};
    levels[kShortfall] = shortfallMinutes(grid, added);
    // Stays zero when fairness is off, and is then never read.
    std::vector<std::array<double, 2>> excess(grid.people.size());
    // Preferred minutes that the new shifts give, per position and slot. A row is sized to the
    // week only when someone with prefer wishes works that position; an empty row reads as zero
    // below.
    std::vector<std::vector<int>> preferred(grid.preferOpen.size());
    for (std::size_t index = 0; index < added.size(); ++index) {
        const GridPerson &person = grid.people[index];
        int minutes = 0;
        std::array<int, 2> burdens{};
        for (const SlotShift &shift : added[index]) {
            minutes += shift.length * grid.step;
            levels[kAvoid] += grid.minutesIn(person.avoid, shift);
            for (int kind = 0; kind < 2; ++kind)
                burdens[std::size_t(kind)] += grid.isBurden(shift, kind);
            // Each worked slot, wrapped past the week's end, adds the minutes of it the person
            // prefers. People without prefer wishes or without a position add nothing.
            for (int offset = 0; !person.prefer.empty() && person.position >= 0 && offset < shift.length; ++offset) {
                std::vector<int> &ofPosition = preferred[std::size_t(person.position)];
                ofPosition.resize(std::size_t(grid.weekSlots), 0);
                const int slot = grid.wrap(shift.start + offset);
                ofPosition[std::size_t(slot)] += person.prefer[std::size_t(slot)];
            }
        }
        // Stored minutes count toward the minimum: a minimum of 1200, 900 stored and 240 new leave
        // a deficit of 60.
        levels[kDeficit] += std::max(0, person.minMinutes - person.storedMinutes - minutes);
        for (std::size_t kind = 0; grid.fairness && kind < 2; ++kind)
            excess[index][kind] = std::max(0.0, person.over[kind] + burdens[kind]);
        levels[kHours] += minutes;
        // Unscaled here; the model's cost coefficients also carry costScale.
        levels[kCost] += person.wage * minutes / 60;
    }
    if (grid.fairness) {
        levels[kFairMost] = total(largestExcess(grid, excess));
        levels[kFairSum] = total(excess);
    }
    for (std::size_t position = 0; position < grid.preferOpen.size(); ++position) {
        for (int slot = 0; slot < grid.weekSlots; ++slot) {
            // Preferred open minutes count only where neither earlier staffing nor the new shifts
            // give them. Each slot is clamped at 0, so giving more than is preferred earns
            // nothing.
            const int given = grid.preferGiven[position][std::size_t(slot)]
                              + (preferred[position].empty() ? 0 : preferred[position][std::size_t(slot)]);
            levels[kPrefer] += std::max(0, grid.preferOpen[position][std::size_t(slot)] - given);
        }
    }
    return levels;
}

double levelStep(const PlanGrid &grid, int level)
{
    switch (level) {
    case kShortfall:
        return grid.step;
    case kFairMost:
    case kFairSum:
        // Burdens come in whole counts, so the fair levels move in whole steps only when every
        // carried over and every floor is whole too.
        for (const GridPerson &person : grid.people) {
            if (!whole(person.over[0]) || !whole(person.over[1]))
                return 0;
        }
        for (const auto &floor : grid.fairFloor) {
            if (!whole(floor[0]) || !whole(floor[1]))
                return 0;
        }
        return 1;
    case kCost:
        for (const GridPerson &person : grid.people) {
            if (!whole(person.wage * 100))
                return 0;
        }
        // A cent of one slot's share of an hour: with a step of 15, 0.01 * 15 / 60 = 0.0025.
        return costScale(grid) == 1 ? 0.01 * grid.step / 60 : 0;
    default:
        return 1;
    }
}

bool meetsBound(double value, double bound, double step)
{
    // The slack is relative, so round-off on large values neither hides a match nor fakes one.
    const double slack = 1e-7 * std::max(1.0, std::abs(value));
    // With a step, the value is proven when one step lower would fall under the bound: bound 3.2
    // and step 1 accept 4 but not 5.
    return step > 0 ? value < bound + step - slack : value <= bound + slack;
}

double quickBound(const PlanGrid &grid, int level, double shortfall)
{
    double bound = 0;
    switch (level) {
    case kFairMost:
        // New shifts cannot lower what people carry in, so the held excesses, grouped as levelsOf
        // groups them, bound both fair levels.
        return grid.fairness ? total(largestExcess(grid, heldExcess(grid))) : 0;
    case kFairSum:
        return grid.fairness ? total(heldExcess(grid)) : 0;
    case kPrefer:
        // At best every person who prefers a slot works it.
        for (std::size_t position = 0; position < grid.preferOpen.size(); ++position) {
            for (int slot = 0; slot < grid.weekSlots; ++slot) {
                // Preferred minutes still open, less every minute that someone of the position who
                // is open in the slot prefers. Whatever remains cannot be met by any set of
                // shifts.
                int wished = grid.preferOpen[position][std::size_t(slot)] - grid.preferGiven[position][std::size_t(slot)];
                for (const GridPerson &person : grid.people) {
                    if (person.position == int(position) && !person.prefer.empty() && person.open(slot))
                        wished -= person.prefer[std::size_t(slot)];
                }
                bound += std::max(0, wished);
            }
        }
        return bound;
    case kHours:
        for (std::size_t position = 0; position < grid.need.size(); ++position) {
            for (int slot = 0; slot < grid.weekSlots; ++slot)
                bound += grid.residual(int(position), slot);
        }
        // For example, 40 open slots of need and a shortfall of 150 person-minutes at a step of 15
        // leave at least 30 slots to work.
        return std::max(0.0, bound - shortfall / grid.step);
    default:
        return 0;
    }
}

bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    Levels levels = levelsOf(grid, added);
    levels[kHours] /= grid.step; // the model counts slots
    // Each level up to the hours is checked against its bound at shortfall 0. The cost is not
    // checked here; the wage check below stands in for it.
    for (int level = kShortfall; level <= kHours; ++level) {
        if (!meetsBound(levels[std::size_t(level)], quickBound(grid, level, 0), levelStep(grid, level)))
            return false;
    }
    // Two people of one position with different wages could change the cost without changing the
    // hours. Every pair is compared.
    for (const GridPerson &person : grid.people) {
        for (const GridPerson &other : grid.people) {
            if (other.position == person.position && other.wage != person.wage)
                return false;
        }
    }
    return true;
}

bool keepRules(const PlanGrid &grid, std::vector<std::vector<SlotShift>> &added)
{
    bool kept = true;
    for (std::size_t index = 0; index < added.size(); ++index) {
        std::vector<SlotShift> fitting;
        // Each shift is checked against the ones already kept, so an earlier shift wins over a
        // later one it conflicts with. Any truthy result from whyNot drops the shift.
        for (const SlotShift &shift : added[index]) {
            if (whyNot(grid, grid.people[index], fitting, shift))
                kept = false;
            else
                fitting.push_back(shift);
        }
        added[index] = std::move(fitting);
    }
    return kept;
}

QString levelName(int level)
{
    switch (level) {
    case kShortfall:
        return QStringLiteral("the shortfall");
    case kDeficit:
        return QStringLiteral("minimum hours");
    case kFairMost:
    case kFairSum:
        return QStringLiteral("fairness");
    case kAvoid:
    case kPrefer:
        return QStringLiteral("other wishes");
    case kHours:
        return QStringLiteral("fewer hours");
    // kCost and any other value both read as the cost.
    default:
        return QStringLiteral("the cost");
    }
}

} // namespace planning
