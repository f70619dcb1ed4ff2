#include "planning/PlanGrid.h"
#include "planning/ProposalReport.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace planning {

namespace {

QString hours(double minutes) { return QString::number(minutes / 60.0, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

bool insideOneWindow(const DayAvailability &day, int from, int to)
{
    const std::vector<Window> windows = windowsOf(day);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const Window &window) { return window.from <= from && to <= window.to; });
}

} // namespace

QStringList ruleBreaks(const EmployeePlan &plan, const std::vector<WeekShift> &shifts)
{
    QStringList breaks;
    const Rules &rules = plan.rules;
    struct Span {
        int day, begin, end; // minutes of the week
    };
    std::vector<Span> spans;
    std::array<int, store::kDays> perDay{};
    int minutes = 0;
    for (const WeekShift &shift : shifts) {
        if (shift.employeeId != plan.employee.id)
            continue;
        ++perDay[std::size_t(shift.day)];
        const int length = storedLength(shift);
        minutes += length;
        const QString day = store::dayName(shift.day);
        if (length < std::lround(rules.minShiftHours * 60) || length > std::lround(rules.maxShiftHours * 60))
            breaks << QStringLiteral("%1's shift lasts %2 h, outside %3 to %4 h.")
                          .arg(day, hours(length), hours(rules.minShiftHours * 60), hours(rules.maxShiftHours * 60));
        const int ownEnd = std::min(kMinutesPerDay, shift.timeIn + length);
        const bool inside = insideOneWindow(plan.availability[std::size_t(shift.day)], shift.timeIn, ownEnd)
                            && (shift.timeIn + length <= kMinutesPerDay
                                || insideOneWindow(plan.availability[std::size_t((shift.day + 1) % store::kDays)], 0,
                                                   shift.timeIn + length - kMinutesPerDay));
        if (!inside)
            breaks << QStringLiteral("%1's shift lies outside the availability.").arg(day);
        if (length > 0)
            spans.push_back({shift.day, shift.day * kMinutesPerDay + shift.timeIn,
                             shift.day * kMinutesPerDay + shift.timeIn + length});
    }
    for (int day = 0; day < store::kDays; ++day) {
        if (perDay[std::size_t(day)] > 1)
            breaks << QStringLiteral("%1 shifts on %2, at most one a day.").arg(perDay[std::size_t(day)]).arg(store::dayName(day));
    }
    const int days = int(std::count_if(perDay.begin(), perDay.end(), [](int count) { return count > 0; }));
    if (days > rules.maxDays)
        breaks << QStringLiteral("Works %1 days, above the maximum of %2.").arg(days).arg(rules.maxDays);
    if (minutes > std::lround(rules.maxHours * 60))
        breaks << QStringLiteral("Works %1 h, above the maximum of %2 h.").arg(hours(minutes), hours(rules.maxHours * 60));
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    // Each shift and the next, Sunday's followed by Monday's.
    for (std::size_t index = 0; spans.size() > 1 && index < spans.size(); ++index) {
        const Span &shift = spans[index];
        const Span &next = spans[(index + 1) % spans.size()];
        const int gap = next.begin + (index + 1 == spans.size() ? kMinutesPerWeek : 0) - shift.end;
        const QString pair = QStringLiteral("%1's and %2's shifts").arg(store::dayName(shift.day), store::dayName(next.day));
        // Shifts that touch collide as overlapping ones do (the overlap rule).
        if (gap <= 0)
            breaks << pair + QStringLiteral(" overlap.");
        else if (gap < std::lround(rules.minRestHours * 60))
            breaks << QStringLiteral("Only %1 h of rest between %2.").arg(hours(gap), pair);
    }
    return breaks;
}

std::vector<RuleBreak> storedRuleBreaks(const Week &week)
{
    std::vector<RuleBreak> breaks;
    for (const EmployeePlan &plan : week.employees) {
        for (const QString &text : ruleBreaks(plan, week.shifts))
            breaks.push_back({plan.employee.id, plan.employee.name, text});
    }
    return breaks;
}

} // namespace planning
