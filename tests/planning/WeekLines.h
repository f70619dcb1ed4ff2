#pragma once
// Weeks written as lines for the proposal's tests, and every hard rule checked
// by code of its own, sharing nothing with the solver's model.

#include "planning/Proposal.h"
#include "store/ShiftDatabase.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace testsupport {

using namespace planning;

inline int at(const QString &time) { return *minutesFromText(time); }
inline int dayOf(const QString &prefix)
{
    int day = 0;
    while (!store::dayName(day).startsWith(prefix))
        ++day;
    return day;
}

// A week from lines: "emp Ana Cook [maxHours=4] [maxDays=1] [minShift=4]
// [maxShift=8] [rest=11] [minHours=8] [wage=12.5] [only=Mon:12:00-16:00,Tue:...]" (other
// days off when "only" is given), "need Mon Cook 11:00 14:00 2" (_ for a blank),
// "shift Ana Mon 09:00 13:00", "off Ana Mon" (time off that day of a dated week).
inline Week weekOf(const QStringList &lines)
{
    Week week;
    for (const QString &line : lines) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("emp")) {
            EmployeePlan plan;
            plan.employee = {qint64(week.employees.size() + 1), w[1], w[2]};
            for (const QString &option : w.mid(3)) {
                const QString key = option.section(QLatin1Char('='), 0, 0), value = option.section(QLatin1Char('='), 1);
                Rules &r = plan.rules;
                double *field = key == "maxHours" ? &r.maxHours : key == "minHours" ? &r.minHours
                                : key == "minShift" ? &r.minShiftHours : key == "maxShift" ? &r.maxShiftHours
                                : key == "rest" ? &r.minRestHours : nullptr;
                if (field)
                    *field = value.toDouble();
                else if (key == "maxDays")
                    r.maxDays = value.toInt();
                else if (key == "wage")
                    r.wage = value.toDouble();
                else {
                    for (DayAvailability &day : plan.availability)
                        day.kind = DayAvailability::Kind::Off;
                    for (const QString &window : value.split(QLatin1Char(','))) {
                        DayAvailability &day = plan.availability[std::size_t(dayOf(window.left(3)))];
                        day.kind = DayAvailability::Kind::Windows;
                        const int to = at(window.mid(10, 5));
                        day.windows.push_back({at(window.mid(4, 5)), to == 0 ? kMinutesPerDay : to});
                    }
                }
            }
            week.employees.push_back(plan);
        } else if (w[0] == QLatin1String("need")) {
            week.needs.push_back({0, dayOf(w[1]), QString(w[2]).replace(QLatin1Char('_'), QLatin1Char(' ')), at(w[3]), at(w[4]), w[5].toInt()});
        } else {
            auto &employees = week.employees;
            const auto who = std::find_if(employees.begin(), employees.end(), [&](auto &e) { return e.employee.name == w[1]; });
            if (w[0] == QLatin1String("off")) {
                DayAvailability &day = who->availability[std::size_t(dayOf(w[2]))];
                week.timeOff.push_back({who->employee.id, dayOf(w[2]), QStringLiteral("Leave"), std::exchange(day, {DayAvailability::Kind::Off, {}})});
            } else {
                week.shifts.push_back({0, who->employee.id, dayOf(w[2]), at(w[3]), at(w[4])});
            }
        }
    }
    return week;
}

struct Span {
    int day, begin, end; // minutes of the week
};

inline Span spanOf(int day, int in, int out) { return {day, day * kMinutesPerDay + in, day * kMinutesPerDay + spanEnd(in, out)}; }

// Time off lies on the dated days of this week: a Sunday night runs into the
// next Monday, whose availability is the employee's own.
inline bool insideAvailability(const Week &week, const EmployeePlan &plan, const Span &span)
{
    const auto inside = [&](int day, int from, int to) {
        DayAvailability a = plan.availability[std::size_t(day % store::kDays)];
        for (const TimeOffDay &away : week.timeOff) {
            if (day == store::kDays && away.employeeId == plan.employee.id && away.day == 0)
                a = away.stored;
        }
        if (a.kind != DayAvailability::Kind::Windows)
            return a.kind == DayAvailability::Kind::WholeDay;
        // Windows that overlap or touch are one: every minute lies in one of them.
        for (int minute = from; minute < to; ++minute) {
            if (std::none_of(a.windows.begin(), a.windows.end(), [&](const Window &w) { return w.from <= minute && minute < w.to; }))
                return false;
        }
        return true;
    };
    const int start = span.begin - span.day * kMinutesPerDay, end = span.end - span.day * kMinutesPerDay;
    return inside(span.day, start, std::min(end, kMinutesPerDay))
           && (end <= kMinutesPerDay || inside(span.day + 1, 0, end - kMinutesPerDay));
}

// Every hard rule, written apart from the solver: the broken ones as text.
inline QStringList brokenRules(const Week &week, const std::vector<ProposedShift> &added, int step)
{
    QStringList broken;
    for (const EmployeePlan &plan : week.employees) {
        const Rules &r = plan.rules;
        std::vector<Span> stored, mine;
        for (const WeekShift &s : week.shifts) {
            if (s.employeeId == plan.employee.id && s.timeIn != s.timeOut)
                stored.push_back(spanOf(s.day, s.timeIn, s.timeOut));
        }
        for (const ProposedShift &s : added) {
            if (s.employeeId == plan.employee.id)
                mine.push_back(spanOf(s.day, s.timeIn, s.timeOut));
        }
        if (mine.empty())
            continue;
        QSet<int> days;
        int minutes = 0;
        for (const WeekShift &s : week.shifts) {
            if (s.employeeId == plan.employee.id) {
                days.insert(s.day);
                minutes += s.timeIn == s.timeOut ? 0 : spanEnd(s.timeIn, s.timeOut) - s.timeIn;
            }
        }
        const QString who = plan.employee.name + QLatin1Char(' ');
        for (std::size_t i = 0; i < mine.size(); ++i) {
            const Span &s = mine[i];
            const int length = s.end - s.begin;
            minutes += length;
            if (days.contains(s.day))
                broken << who + "second shift on a day";
            days.insert(s.day);
            if (s.begin % step || length % step)
                broken << who + "off the grid";
            if (length < r.minShiftHours * 60 || length > r.maxShiftHours * 60)
                broken << who + "length";
            if (!insideAvailability(week, plan, s))
                broken << who + "availability";
            std::vector<Span> others = stored;
            others.insert(others.end(), mine.begin() + std::ptrdiff_t(i) + 1, mine.end());
            for (const Span &o : others) {
                for (int shift = -kMinutesPerWeek; shift <= kMinutesPerWeek; shift += kMinutesPerWeek) {
                    // Shifts never touch: without rest a minute apart at least.
                    const double rest = std::max(1.0, r.minRestHours * 60);
                    if (s.begin < o.end + shift + rest && o.begin + shift < s.end + rest)
                        broken << who + "rest or overlap";
                }
            }
        }
        if (minutes > r.maxHours * 60)
            broken << who + "hours";
        if (days.size() > r.maxDays)
            broken << who + "days";
    }
    return broken;
}

} // namespace testsupport
