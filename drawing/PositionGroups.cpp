/*
 * Buckets roster indexes in a std::map keyed by planning::positionKey, so groups come out in key
 * order and indexes in roster order.
 */
#include "drawing/PositionGroups.h"

#include <map>

namespace drawing {

std::vector<PositionGroup> positionGroups(const std::vector<planning::EmployeePlan> &employees)
{
    std::map<QString, PositionGroup> byKey;
    for (std::size_t index = 0; index < employees.size(); ++index) {
        const QString &written = employees[index].employee.position;
        PositionGroup &group = byKey[planning::positionKey(written)];
        // The first employee met names the group; later spellings with the same key leave the
        // title as it is.
        if (group.employees.empty())
            group.position = written.trimmed();
        group.employees.push_back(index);
    }
    std::vector<PositionGroup> groups;
    for (auto &[key, group] : byKey)
        groups.push_back(std::move(group));
    return groups;
}

} // namespace drawing
