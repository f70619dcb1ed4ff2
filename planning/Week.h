#pragma once
// What a week is planned from: the staffing needs, each employee's availability
// and rules, and the shifts already stored. Times are minutes from the start of
// the day the thing belongs to; an end that is not after its start runs past
// midnight into the next day (Sunday's into Monday's: the week repeats).

#include "store/Preferences.h"
#include "store/Roster.h"

#include <QHash>

#include <QString>
#include <QTime>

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
// The word of an interval: the inverse of intervalFromWord.
QString intervalWord(Interval interval);

// A time of day as the shift commands and the time lists take it ("07:00:00 AM",
// "19:15"), in minutes of the day (seconds dropped); nullopt when it is no time.
std::optional<int> minutesFromText(const QString &text);
// The time of day a minute of the day stands for; the end of the day is midnight.
QTime timeOfMinutes(int minutes);

// A number of hours as people write it: "40", "7.5".
QString hoursNumber(double hours);

// Positions are the same when they match ignoring case and surrounding blanks:
// the one key that needs, employees and coverage compare positions by.
QString positionKey(const QString &position);

// The end of a time span in minutes from the start of its day: an end that is
// not after the start lies on the next day.
constexpr int spanEnd(int from, int to) { return to > from ? to : to + kMinutesPerDay; }

// "Monday, Cook, 11:00 AM to 2:00 PM, 2".
struct Need {
    qint64 id = 0;
    int day = 0;        // 0 Monday .. 6 Sunday
    QString position;   // matched with employees' positions ignoring case and surrounding blanks
    int from = 0;       // minutes
    int to = 0;         // minutes; not after from: runs past midnight
    int count = 1;      // head count, 1 or more
    bool operator==(const Need &) const = default;
};

// One window of a day in which the employee can work; to = kMinutesPerDay is
// the end of the day (entered as 12:00 AM).
struct Window {
    int from = 0;
    int to = kMinutesPerDay;
    bool operator==(const Window &) const = default;
};

struct DayAvailability {
    enum class Kind { WholeDay, Off, Windows };
    Kind kind = Kind::WholeDay;
    std::vector<Window> windows; // when kind is Windows, in start order
    bool operator==(const DayAvailability &) const = default;
};
using WeekAvailability = std::array<DayAvailability, store::kDays>; // Monday first

// Per employee; the defaults hold for everyone without stored rules.
struct Rules {
    double maxHours = 40;
    double minHours = 0;
    double minShiftHours = 4;
    double maxShiftHours = 8;
    double minRestHours = 11;
    int maxDays = 6;
    std::optional<double> wage; // per hour
    bool operator==(const Rules &) const = default;
};

struct EmployeePlan {
    store::Employee employee;
    WeekAvailability availability{};
    Rules rules;
};

// A stored shift in minutes (seconds dropped); timeOut before timeIn runs past
// midnight. Equal times make a shift of no length, as the weekly hours count it.
struct WeekShift {
    qint64 id = 0;
    qint64 employeeId = 0;
    int day = 0;
    int timeIn = 0;
    int timeOut = 0;
};

// A day of a dated week on which an employee has time off; that day is off in
// their availability, and their shifts on it staff nothing.
struct TimeOffDay {
    qint64 employeeId = 0;
    int day = 0;
    QString reason;           // "Leave" when none was given
    DayAvailability stored{}; // the day's availability without the time off
};

// An employee's shifts that are burdens (planning/Fairness.h).
struct Burdens {
    int weekend = 0;
    int late = 0;
    bool operator==(const Burdens &) const = default;
};

struct Week {
    std::vector<EmployeePlan> employees; // roster order
    std::vector<Need> needs;             // by day, then start
    std::vector<WeekShift> shifts;       // every day's, of employees on the roster
    std::vector<TimeOffDay> timeOff;     // only for a working week with a date
    std::vector<store::Preference> preferences; // by employee, day, then start
    // Fairness over this week and the saved weeks before it; 0 turns it off.
    int fairnessWeeks = 0;
    int savedWeeksCounted = 0;          // the saved weeks of that window there are
    QHash<qint64, Burdens> pastBurdens; // in them, by employee id
};

} // namespace planning
