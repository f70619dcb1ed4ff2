#pragma once
// A rule an employee's shifts break, as data: what kind of rule, the day (or the
// pair of days) it is about, and the figures. Two warnings are the same break
// when their kind and subject are: shortening a shift of someone already over the
// maximum hours changes the figures, not the break. The sentence is made only
// for display.

#include "planning/Week.h"

#include <QString>

#include <vector>

namespace planning {

struct RuleWarning {
    enum class Kind { ShiftLength, OutsideAvailability, TwoShiftsADay, TooManyDays, TooManyHours, Overlap, ShortRest };
    Kind kind = Kind::TooManyHours;
    qint64 employeeId = 0;
    int day = -1;      // the shift's day; the first of a pair; -1 for the week
    int otherDay = -1; // the second of a pair (overlap, rest)
    // The figures in minutes (days or shifts for the counts): what the shifts
    // give, and the bound or bounds it is outside.
    int value = 0;
    int limit = 0;
    int upperLimit = 0;

    bool sameBreak(const RuleWarning &other) const
    {
        return kind == other.kind && employeeId == other.employeeId && day == other.day && otherDay == other.otherDay;
    }
    bool operator==(const RuleWarning &) const = default;
    // One sentence: "Works 47 h, above the maximum of 40 h."
    QString text() const;
};

// The rules an employee's shifts (those of `shifts` that are theirs) break, as
// ruleBreaks (planning/ProposalReport.h) words them.
std::vector<RuleWarning> ruleWarnings(const EmployeePlan &plan, const std::vector<WeekShift> &shifts);
// Those of after that are no break of before.
std::vector<RuleWarning> newBreaks(const std::vector<RuleWarning> &before, const std::vector<RuleWarning> &after);
QStringList warningTexts(const std::vector<RuleWarning> &warnings);

} // namespace planning
