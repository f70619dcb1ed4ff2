/*
 * Finds the rules one employee's shifts break, as data and as sentences. ruleWarnings checks each
 * shift's length and availability in one pass, then the counts of shifts per day, of days and of
 * minutes, then rest and overlap between the shifts sorted around the week's circle. newBreaks
 * keeps what a change adds, and warningTexts words the warnings.
 */
#include "planning/RuleWarning.h"

#include "planning/PlanGrid.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace planning {

namespace {

// Minutes as hours with two decimals, trailing zeros and a bare dot stripped: 90 gives "1.50" then
// "1.5", and 120 gives "2.00" then "2".
QString hours(double minutes)
{
    return QString::number(minutes / 60.0, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// True only when [from, to] fits inside one window as windowsOf returns them; a span across two of
// them counts as outside.
bool insideOneWindow(const DayAvailability &day, int from, int to)
{
    const std::vector<Window> windows = windowsOf(day);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const Window &window) { return window.from <= from && to <= window.to; });
}

// Rule hours rounded to whole minutes: 7.5 h gives 450.
int minutesOf(double hoursValue) { return int(std::lround(hoursValue * 60)); }

} // namespace

QString RuleWarning::text() const
{
    // Week-wide warnings have day -1 and so no day name; the pair phrase serves only Overlap and
    // ShortRest.
    const QString dayText = day >= 0 ? store::dayName(day) : QString();
    const QString pair = QStringLiteral("%1's and %2's shifts").arg(dayText, otherDay >= 0 ? store::dayName(otherDay) : QString());
    switch (kind) {
    case Kind::ShiftLength:
        return QStringLiteral("%1's shift lasts %2 h, outside %3 to %4 h.")
            .arg(dayText, hours(value), hours(limit), hours(upperLimit));
    case Kind::OutsideAvailability:
        return QStringLiteral("%1's shift lies outside the availability.").arg(dayText);
    case Kind::TwoShiftsADay:
        return QStringLiteral("%1 shifts on %2, at most one a day.").arg(value).arg(dayText);
    case Kind::TooManyDays:
        return QStringLiteral("Works %1 days, above the maximum of %2.").arg(value).arg(limit);
    case Kind::TooManyHours:
        return QStringLiteral("Works %1 h, above the maximum of %2 h.").arg(hours(value), hours(limit));
    case Kind::Overlap:
        return pair + QStringLiteral(" overlap.");
    case Kind::ShortRest:
        return QStringLiteral("Only %1 h of rest between %2.").arg(hours(value), pair);
    }
    return QString();
}

std::vector<RuleWarning> ruleWarnings(const EmployeePlan &plan, const std::vector<WeekShift> &shifts)
{
    using Kind = RuleWarning::Kind;
    std::vector<RuleWarning> found;
    const qint64 id = plan.employee.id;
    const Rules &rules = plan.rules;
    struct Span {
        int day, begin, end; // minutes of the week
    };
    std::vector<Span> spans;
    std::array<int, store::kDays> perDay{};
    int minutes = 0;
    for (const WeekShift &shift : shifts) {
        if (shift.employeeId != id)
            continue;
        // Assumes shift.day lies in 0 to kDays - 1; zero-length shifts count here too.
        ++perDay[std::size_t(shift.day)];
        const int length = storedLength(shift);
        minutes += length;
        if (length < minutesOf(rules.minShiftHours) || length > minutesOf(rules.maxShiftHours))
            found.push_back({Kind::ShiftLength, id, shift.day, -1, length, minutesOf(rules.minShiftHours),
                             minutesOf(rules.maxShiftHours)});
        // A shift past midnight is split: up to the day's end it must fit a window of its own day,
        // and the rest must fit a window of the next day from 0, with Sunday wrapping to Monday.
        // With 1440-minute days, a start of 1320 lasting 240 checks 1320 to 1440, then 0 to 120.
        const int ownEnd = std::min(kMinutesPerDay, shift.timeIn + length);
        const bool inside = insideOneWindow(plan.availability[std::size_t(shift.day)], shift.timeIn, ownEnd)
                            && (shift.timeIn + length <= kMinutesPerDay
                                || insideOneWindow(plan.availability[std::size_t((shift.day + 1) % store::kDays)], 0,
                                                   shift.timeIn + length - kMinutesPerDay));
        if (!inside)
            found.push_back({Kind::OutsideAvailability, id, shift.day, -1, 0, 0, 0});
        // Zero-length shifts skip rest and overlap; spans count minutes from the week's start and
        // may run past its end.
        if (length > 0)
            spans.push_back({shift.day, shift.day * kMinutesPerDay + shift.timeIn,
                             shift.day * kMinutesPerDay + shift.timeIn + length});
    }
    for (int day = 0; day < store::kDays; ++day) {
        if (perDay[std::size_t(day)] > 1)
            found.push_back({Kind::TwoShiftsADay, id, day, -1, perDay[std::size_t(day)], 1, 0});
    }
    const int days = int(std::count_if(perDay.begin(), perDay.end(), [](int count) { return count > 0; }));
    if (days > rules.maxDays)
        found.push_back({Kind::TooManyDays, id, -1, -1, days, rules.maxDays, 0});
    if (minutes > minutesOf(rules.maxHours))
        found.push_back({Kind::TooManyHours, id, -1, -1, minutes, minutesOf(rules.maxHours), 0});
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    // Each shift and the next, Sunday's followed by Monday's.
    for (std::size_t index = 0; spans.size() > 1 && index < spans.size(); ++index) {
        const Span &shift = spans[index];
        const Span &next = spans[(index + 1) % spans.size()];
        // The last span meets the first a week later: with 10080 minutes a week, an end at 10200
        // and a first begin at 480 leave 480 + 10080 - 10200 = 360 minutes of rest. A single span
        // is checked against nothing.
        const int gap = next.begin + (index + 1 == spans.size() ? kMinutesPerWeek : 0) - shift.end;
        // Shifts that touch collide as overlapping ones do (the overlap rule).
        if (gap <= 0)
            found.push_back({Kind::Overlap, id, shift.day, next.day, 0, 0, 0});
        else if (gap < minutesOf(rules.minRestHours))
            found.push_back({Kind::ShortRest, id, shift.day, next.day, gap, minutesOf(rules.minRestHours), 0});
    }
    return found;
}

// Matches by sameBreak, so a break whose figures changed is not new; repeats within after are all
// kept.
std::vector<RuleWarning> newBreaks(const std::vector<RuleWarning> &before, const std::vector<RuleWarning> &after)
{
    std::vector<RuleWarning> fresh;
    for (const RuleWarning &warning : after) {
        if (std::none_of(before.begin(), before.end(), [&](const RuleWarning &old) { return old.sameBreak(warning); }))
            fresh.push_back(warning);
    }
    return fresh;
}

QStringList warningTexts(const std::vector<RuleWarning> &warnings)
{
    QStringList texts;
    for (const RuleWarning &warning : warnings)
        texts << warning.text();
    return texts;
}

} // namespace planning
