#pragma once
// Weeks written as lines for the proposal's tests, and every hard rule checked
// by code of its own, sharing nothing with the solver's model.

#include "planning/Coverage.h"
#include "planning/Proposal.h"
#include "store/ShiftDatabase.h"

#include <QHash>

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
// "shift Ana Mon 09:00 13:00", "off Ana Mon" (time off that day of a dated week),
// "prefer Ana Mon [09:00 13:00]" and "avoid …" (a wish, the whole day without
// times), "past Ana 2 1" (weekend and late shifts in the saved weeks),
// "fairness 8" (fairness on, over 8 saved weeks).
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
        } else if (w[0] == QLatin1String("fairness")) {
            week.fairnessWeeks = week.savedWeeksCounted = w[1].toInt();
        } else if (w[0] == QLatin1String("need")) {
            week.needs.push_back({0, dayOf(w[1]), QString(w[2]).replace(QLatin1Char('_'), QLatin1Char(' ')), at(w[3]), at(w[4]), w[5].toInt()});
        } else {
            auto &employees = week.employees;
            const auto who = std::find_if(employees.begin(), employees.end(), [&](auto &e) { return e.employee.name == w[1]; });
            if (w[0] == QLatin1String("prefer") || w[0] == QLatin1String("avoid")) {
                store::Preference wish{who->employee.id, dayOf(w[2]),
                                       w[0] == QLatin1String("avoid") ? store::Preference::Kind::Avoid : store::Preference::Kind::Prefer};
                if (w.size() > 4) {
                    wish.from = at(w[3]);
                    wish.to = at(w[4]) == 0 ? kMinutesPerDay : at(w[4]);
                }
                week.preferences.push_back(wish);
            } else if (w[0] == QLatin1String("past")) {
                week.pastBurdens[who->employee.id] = {w[2].toInt(), w[3].toInt()};
            } else if (w[0] == QLatin1String("off")) {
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

// The levels of fairness and wishes of new shifts, counted apart from the
// solver, minute by minute: the largest excess of weekend and of late shifts
// over a fair share in each position added up, all excesses added up, minutes
// worked inside wishes to avoid, and the open need's person-minutes inside
// wishes to prefer that nobody who prefers them works. What does not depend
// on the new shifts is counted once.
class WishAndFairLevels {
public:
    WishAndFairLevels(const Week &week, Interval interval) : m_week(week), m_step(stepMinutes(interval))
    {
        QHash<QString, int> headcount;
        QHash<QString, QHash<int, int>> wishedMinutes; // [group][slot of the week]
        for (const EmployeePlan &plan : week.employees) {
            const Burdens past = week.pastBurdens.value(plan.employee.id);
            std::array<int, 2> before{past.weekend, past.late};
            for (const WeekShift &s : week.shifts) {
                if (s.employeeId == plan.employee.id && s.timeIn != s.timeOut) {
                    const auto b = burdens(s.day, s.timeIn, spanEnd(s.timeIn, s.timeOut) - s.timeIn);
                    before[0] += b[0];
                    before[1] += b[1];
                }
            }
            int available = 0;
            std::vector<char> avoid(kMinutesPerWeek), prefer(kMinutesPerWeek);
            for (int minute = 0; minute < kMinutesPerWeek; ++minute) {
                available += insideAvailability(week, plan, {minute / kMinutesPerDay, minute, minute + 1});
                for (const store::Preference &p : week.preferences) {
                    if (p.employeeId == plan.employee.id && p.day == minute / kMinutesPerDay && p.from <= minute % kMinutesPerDay
                        && minute % kMinutesPerDay < p.to)
                        (p.kind == store::Preference::Kind::Avoid ? avoid : prefer)[std::size_t(minute)] = 1;
                }
            }
            const QString g = group(plan.employee.position);
            for (int minute = 0; minute < kMinutesPerWeek; ++minute)
                wishedMinutes[g][minute / m_step] += prefer[std::size_t(minute)];
            m_avoid.push_back(std::move(avoid));
            m_prefer.push_back(std::move(prefer));
            m_before.push_back(before);
            m_workable.push_back(std::min(plan.rules.maxHours, available / 60.0));
            m_hours[g] += m_workable.back();
            m_counted[g][0] += before[0];
            m_counted[g][1] += before[1];
            ++headcount[g];
        }
        // Per slot, the person-minutes of need left open by the stored shifts
        // (at most the position's head count) that those of the position who
        // prefer them could work.
        for (const CoverageRow &row : computeCoverage(week, interval).rows) {
            const QString g = group(row.position);
            for (std::size_t slot = 0; slot < row.need.size(); ++slot) {
                const int ofWeek = row.day * kMinutesPerDay / m_step + int(slot);
                const int open = std::min(std::clamp(row.need[slot] - row.staffed[slot], 0, headcount.value(g)) * m_step,
                                          wishedMinutes.value(g).value(ofWeek));
                if (open > 0)
                    m_preferOpen.push_back({g, ofWeek, open});
            }
        }
    }

    std::array<double, 4> operator()(const std::vector<ProposedShift> &added) const
    {
        std::array<double, 4> levels{};
        QHash<QString, std::array<double, 2>> most;
        QHash<QString, QHash<int, int>> preferred; // [group][slot of the week]: minutes
        for (std::size_t e = 0; e < m_week.employees.size(); ++e) {
            const EmployeePlan &plan = m_week.employees[e];
            const QString g = group(plan.employee.position);
            std::array<int, 2> after = m_before[e];
            for (const ProposedShift &s : added) {
                if (s.employeeId != plan.employee.id)
                    continue;
                const auto b = burdens(s.day, s.timeIn, s.minutes());
                after[0] += b[0];
                after[1] += b[1];
                for (int offset = 0; offset < s.minutes(); ++offset) {
                    const int minute = (s.day * kMinutesPerDay + s.timeIn + offset) % kMinutesPerWeek;
                    levels[2] += m_avoid[e][std::size_t(minute)];
                    if (m_prefer[e][std::size_t(minute)])
                        ++preferred[g][minute / m_step];
                }
            }
            for (int kind = 0; m_week.fairnessWeeks > 0 && kind < 2; ++kind) {
                const double share = m_hours[g] > 0 ? m_counted[g][kind] * m_workable[e] / m_hours[g] : 0;
                const double excess = std::max(0.0, after[std::size_t(kind)] - share);
                most[g][std::size_t(kind)] = std::max(most[g][std::size_t(kind)], excess);
                levels[1] += excess;
            }
        }
        for (const auto &pair : most)
            levels[0] += pair[0] + pair[1];
        // The open need's person-minutes nobody who prefers them works.
        for (const auto &[g, slot, open] : m_preferOpen)
            levels[3] += std::max(0, open - preferred.value(g).value(slot));
        return levels;
    }

private:
    static QString group(const QString &position) { return position.trimmed().toLower(); }
    // Weekend: starting on Saturday or Sunday; late: ending at 22:00 or later.
    static std::array<int, 2> burdens(int day, int in, int minutes)
    {
        return {day >= 5 ? 1 : 0, in + minutes >= 22 * 60 ? 1 : 0};
    }

    const Week &m_week;
    int m_step;
    std::vector<std::vector<char>> m_avoid, m_prefer; // per employee and minute of the week
    std::vector<std::array<int, 2>> m_before;
    std::vector<double> m_workable;
    QHash<QString, double> m_hours;
    QHash<QString, std::array<double, 2>> m_counted;
    struct PreferOpen {
        QString group;
        int slot, minutes;
    };
    std::vector<PreferOpen> m_preferOpen;
};

} // namespace testsupport
