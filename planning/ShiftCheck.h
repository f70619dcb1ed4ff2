#pragma once
// What a shift about to be drawn, moved or stretched would break, judged on the
// week as loaded, so the grid can say so while the mouse still moves. Storing it
// is judged again by the store's own rule; this only tells early.

#include "planning/RuleWarning.h"

#include <optional>

namespace planning {

struct ShiftVerdict {
    // Why the shift cannot be stored (no length, or it touches another shift of
    // the employee: Add Schedule's rule, across midnight); empty when it can.
    QString refusal;
    // The employee's rules it would newly break (availability, rest, shortest and
    // longest shift, hours and days of the week); they do not block.
    std::vector<RuleWarning> warnings;
    bool operator==(const ShiftVerdict &) const = default;
};

// candidate: the shift as it would be stored; replaced: the day and id of the
// stored shift it takes the place of (a move or a stretch), none for a new one.
ShiftVerdict checkShift(const Week &week, const WeekShift &candidate,
                        std::optional<std::pair<int, qint64>> replaced = std::nullopt);

} // namespace planning
