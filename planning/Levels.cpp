#include "planning/Levels.h"

#include "planning/MipModel.h"

#include <cmath>

namespace planning {

Levels levelsOf(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    Levels levels{shortfallMinutes(grid, added), 0, 0, 0};
    for (std::size_t index = 0; index < added.size(); ++index) {
        const GridPerson &person = grid.people[index];
        int minutes = 0;
        for (const SlotShift &shift : added[index])
            minutes += shift.length * grid.step;
        levels[1] += std::max(0, person.minMinutes - person.storedMinutes - minutes);
        levels[2] += minutes;
        levels[3] += person.wage * minutes / 60;
    }
    return levels;
}

double levelStep(const PlanGrid &grid, int level)
{
    if (level == 0)
        return grid.step;
    if (level < 3)
        return 1;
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
    if (level != 2)
        return 0;
    double open = 0;
    for (std::size_t position = 0; position < grid.need.size(); ++position) {
        for (int slot = 0; slot < grid.weekSlots; ++slot)
            open += grid.residual(int(position), slot);
    }
    return std::max(0.0, open - shortfall / grid.step);
}

bool startIsBest(const PlanGrid &grid, const std::vector<std::vector<SlotShift>> &added)
{
    const Levels levels = levelsOf(grid, added);
    if (levels[0] > 0 || levels[1] > 0 || levels[2] / grid.step > quickBound(grid, 2, 0) + 1e-9)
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

} // namespace planning
