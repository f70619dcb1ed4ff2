#pragma once
// What a week is planned from: the staffing needs, each employee's availability
// and rules, and the shifts already stored. Times are minutes from the start of
// the day the thing belongs to; an end that is not after its start runs past
// midnight into the next day (Sunday's into Monday's: the week repeats).

#include "store/Roster.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace planning {

inline constexpr int kMinutesPerDay = 24 * 60;
inline constexpr int kMinutesPerWeek = store::kDays * kMinutesPerDay;

// The step of the time grid: the main window's interval and --interval's words.
enum class Interval { Hourly, HalfHour, QuarterHour };
constexpr int stepMinutes(Interval interval)
{
    return interval == Interval::Hourly ? 60 : interval == Interval::HalfHour ? 30 : 15;
}
// "hourly", "half-hour", "15-minutes"; nullopt for any other word.
std::optional<Interval> intervalFromWord(const QString &word);

// "Monday, Cook, 11:00 AM to 2:00 PM, 2".
struct Need {
    qint64 id = 0;
    int day = 0;        // 0 Monday .. 6 Sunday
    QString position;   // matched with employees' positions ignoring case and surrounding blanks
    int from = 0;       // minutes
    int to = 0;         // minutes; not after from: runs past midnight
    int count = 1;      // head count, 1 or more
};

// One window of a day in which the employee can work; to = kMinutesPerDay is
// the end of the day (entered as 12:00 AM).
struct Window {
    int from = 0;
    int to = kMinutesPerDay;
};

struct DayAvailability {
    enum class Kind { WholeDay, Off, Windows };
    Kind kind = Kind::WholeDay;
    std::vector<Window> windows; // when kind is Windows, in start order
};

// Per employee; the defaults hold for everyone without stored rules.
struct Rules {
    double maxHours = 40;
    double minHours = 0;
    double minShiftHours = 4;
    double maxShiftHours = 8;
    double minRestHours = 11;
    int maxDays = 6;
    std::optional<double> wage; // per hour
};

struct EmployeePlan {
    store::Employee employee;
    std::array<DayAvailability, store::kDays> availability{};
    Rules rules;
};

// A stored shift in minutes; timeOut not after timeIn runs past midnight.
struct WeekShift {
    qint64 id = 0;
    qint64 employeeId = 0;
    int day = 0;
    int timeIn = 0;
    int timeOut = 0;
};

struct Week {
    std::vector<EmployeePlan> employees; // roster order
    std::vector<Need> needs;             // by day, then start
    std::vector<WeekShift> shifts;       // every day's, of employees on the roster
};

} // namespace planning
