#pragma once
// Which shifts are burdens and each employee's fair share of them; the minutes
// of a shift inside the employee's wishes. Pure functions of the week: the
// proposal's model, its checks and its report count alike through them.
//
// Two kinds of shift are burdens: weekend shifts (starting on Saturday or
// Sunday) and late shifts (ending at or after 22:00, or past midnight). Among
// the employees of one position, the burdens of the window (the saved weeks
// counted and the shifts already in this week) are shared in proportion to the
// hours each can work: their maximum hours, or the hours of their availability
// where those are fewer. New shifts add to an employee's count, never to the
// shares: were they to raise the shares, a proposal could add a weekend shift
// nobody needs to make the others' counts look fairer.

#include "planning/Week.h"

#include <array>

namespace planning {

inline constexpr int kDefaultFairnessWeeks = 8;
inline constexpr int kLateEnd = 22 * 60;

enum class Burden { Weekend, Late };
inline constexpr std::array kBurdenKinds{Burden::Weekend, Burden::Late};

bool isWeekendShift(int day);
// A shift of `minutes` (above 0) starting at timeIn minutes of its day.
bool isLateShift(int timeIn, int minutes);
int &countOf(Burdens &burdens, Burden kind);
int countOf(const Burdens &burdens, Burden kind);
// The burdens a shift of `minutes` adds (none for a shift of no length).
Burdens burdensOf(int day, int timeIn, int minutes);

// The burdens of the week's stored shifts, by employee id.
QHash<qint64, Burdens> storedBurdens(const Week &week);

// The hours an employee can work in a week: maximum hours, at most the hours of
// their availability.
double workableHours(const EmployeePlan &plan);

struct FairShare {
    Burdens counted;                 // in the saved weeks and the stored shifts of the week
    std::array<double, 2> share{};   // of each kind (Burden order)
    // How far the counted burdens lie above the share: what a new burden adds to.
    double over(Burden kind) const { return countOf(counted, kind) - share[std::size_t(kind)]; }
};
// Per employee of the week, in roster order; all zero when fairness is off.
std::vector<FairShare> fairShares(const Week &week);

// The excess over the fair share of each kind with `added` burdens on top of
// what is counted: 0 when within the share.
double excess(const FairShare &fair, Burden kind, int added);

// Per minute of the week, whether it lies inside the employee's wishes of that
// kind (wishes that overlap count once); empty when there are none.
std::vector<char> wishMinutes(const std::vector<store::Preference> &wishes, qint64 employeeId,
                              store::Preference::Kind kind);
// The minutes of a shift (day, start, length in minutes; past midnight into the
// next day, Sunday's into Monday's) inside such minutes.
int minutesInside(const std::vector<char> &wished, int day, int timeIn, int minutes);

} // namespace planning
