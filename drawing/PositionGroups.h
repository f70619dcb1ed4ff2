#pragma once
// Employees grouped by position, as the week's printouts show them: groups in
// the name order of their position's key (planning::positionKey), each group
// titled with its position as first written (trimmed), employees in roster
// order within a group.

#include "planning/Week.h"

#include <vector>

namespace drawing {

struct PositionGroup {
    QString position;
    std::vector<std::size_t> employees; // indexes into the roster given
};

std::vector<PositionGroup> positionGroups(const std::vector<planning::EmployeePlan> &employees);

} // namespace drawing
