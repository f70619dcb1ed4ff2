#include "planning/Levels.h"

#include "planning/MipModel.h"

#include <cmath>
#include <map>

namespace planning {

namespace {

bool wholeShares(const PlanGrid &grid)
{
    for (const GridPerson &person : grid.people) {
        for (const double over : person.over) {
            if (std::abs(over - std::round(over)) > 1e-9)
                return false;
        }
    }
    return true;
}

} // namespace

std::pair<double, double> fairnessFloors(const PlanGrid &grid)
{
    std::map<int, double> most; // by position
    double sum = 0;
    for (const GridPerson &person : grid.people) {
        for (const double over : person.over) {
            most[person.position] = std::max(most[person.position], std::max(0.0, over));
            sum += std::max(0.0, over);
        }
    }
    double mostSum = 0;
    for (const auto &[position, excess] : most)
        mostSum += excess;
    return {sum, mostSum};
}

Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    Levels levels{};
    levels[kShortfall] = shortfallMinutes(grid, added);
    std::map<int, double> most; // by position
    for (std::size_t index = 0; index < added.size(); ++index) {
        const GridPerson &person = grid.people[index];
        int minutes = 0;
        std::array<int, 2> burdens{};
        for (const SlotShift &shift : added[index]) {
            minutes += shift.length * grid.step;
            levels[kAvoid] += grid.minutesIn(person.avoid, shift);
            levels[kPrefer] -= grid.minutesIn(person.prefer, shift);
            for (int kind = 0; kind < 2; ++kind)
                burdens[std::size_t(kind)] += grid.isBurden(shift, kind);
        }
        levels[kDeficit] += std::max(0, person.minMinutes - person.storedMinutes - minutes);
        for (int kind = 0; grid.fairness && kind < 2; ++kind) {
            const double excess = std::max(0.0, person.over[std::size_t(kind)] + burdens[std::size_t(kind)]);
            most[person.position] = std::max(most[person.position], excess);
            levels[kFairSum] += excess;
        }
        levels[kHours] += minutes;
        levels[kCost] += person.wage * minutes / 60;
    }
    for (const auto &[position, excess] : most)
        levels[kFairMost] += excess;
    return levels;
}

double levelStep(const PlanGrid &grid, int level)
{
    switch (Level(level)) {
    case kShortfall:
        return grid.step;
    case kFairMost:
    case kFairSum:
        return wholeShares(grid) ? 1 : 0;
    case kDeficit:
    case kAvoid:
    case kPrefer:
    case kHours:
        return 1;
    case kCost:
        break;
    }
    for (const GridPerson &person : grid.people) {
        if (std::abs(person.wage * 100 - std::round(person.wage * 100)) > 1e-6)
            return 0;
    }
    return costScale(grid) == 1 ? 0.01 * grid.step / 60 : 0;
}

bool meetsBound(double value, double bound, double step)
{
    const double slack = 1e-7 * std::max(1.0, std::abs(value));
    return step > 0 ? value < bound + step - slack : value <= bound + slack;
}

double quickBound(const PlanGrid &grid, int level, double shortfall)
{
    double bound = 0;
    switch (Level(level)) {
    case kFairMost:
    case kFairSum:
        // No new shift lowers what the burdens counted already exceed.
        if (grid.fairness)
            return level == kFairMost ? fairnessFloors(grid).second : fairnessFloors(grid).first;
        return 0;
    case kPrefer:
        // At best every preferred minute within reach is worked.
        for (const GridPerson &person : grid.people) {
            double wished = 0;
            for (const int minutes : person.prefer)
                wished += minutes;
            bound -= std::min(wished, double(person.minutesLeft()));
        }
        return bound;
    case kHours:
        // Each slot worked staffs at most one slot of need, so the slots added
        // are at least the need that the shortfall (person-minutes) leaves staffed.
        for (std::size_t position = 0; position < grid.need.size(); ++position) {
            for (int slot = 0; slot < grid.weekSlots; ++slot)
                bound += grid.residual(int(position), slot);
        }
        return std::max(0.0, bound - shortfall / grid.step);
    default:
        return 0;
    }
}

bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &start)
{
    const Levels levels = levelsOf(grid, start);
    for (const int level : {kShortfall, kDeficit, kFairMost, kFairSum, kAvoid, kPrefer}) {
        if (levels[std::size_t(level)] > quickBound(grid, level, 0) + 1e-9)
            return false;
    }
    if (levels[kHours] / grid.step > quickBound(grid, kHours, 0) + 1e-9)
        return false;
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
    switch (Level(level)) {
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
    case kCost:
        break;
    }
    return QStringLiteral("the cost");
}

} // namespace planning
