#pragma once
// A proposal: the shifts the solver adds to a week, how short the week stays,
// why, and which rules the stored shifts already break.

#include "planning/Week.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace planning {

struct ProposalRequest {
    Interval interval = Interval::Hourly;
    // Bounds the whole run from `started` (reading the week included) to the answer.
    double timeLimitSeconds = 10;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// A new shift on the interval's grid; timeOut not after timeIn runs past midnight.
struct ProposedShift {
    qint64 employeeId = 0;
    QString name;
    int day = 0;
    int timeIn = 0;  // minutes
    int timeOut = 0; // minutes
    int minutes() const { return timeOut > timeIn ? timeOut - timeIn : timeOut + kMinutesPerDay - timeIn; }
};

// Why a stretch stays short: the first that applies to those of the position.
enum class ShortReason {
    NoOneHasPosition,
    NoOneAvailable,
    AtMaximumHours,
    AtMaximumDays,
    NeedRest,
    AlreadyWorkThatDay,
    ShortestShiftDoesNotFit,
    SearchStopped, // only when the result is not proven optimal
    OnLeave,       // those of it who would be available have time off that day (planning/TimeOffReasons.h)
};
QString shortReasonText(ShortReason reason);

// Consecutive slots of one day and position with the same shortfall.
struct ShortStretch {
    int day = 0;
    QString position;
    int from = 0; // minutes of the day
    int to = 0;   // minutes; up to kMinutesPerDay
    int count = 0;
    ShortReason reason = ShortReason::NoOneHasPosition;
};

// A rule the stored shifts break already.
struct RuleBreak {
    qint64 employeeId = 0;
    QString name;
    QString text;
};

// An employee's weekend and late shifts with the proposal, this week and over
// the window of fairness (the saved weeks counted and this one), against their
// fair share (planning/Fairness.h).
struct FairnessLine {
    qint64 employeeId = 0;
    QString name;
    Burdens week;
    Burdens window;
    std::array<double, 2> share{}; // weekend, late
};

// A wish the week does not keep with the proposal, and what needed that.
struct BrokenWish {
    qint64 employeeId = 0;
    QString name;
    store::Preference wish;
    QString why; // "broken, needed for the shortfall", "broken by a shift already in the week"
};

struct Proposal {
    std::vector<ProposedShift> shifts; // by day, then time in, then roster order
    double shortBefore = 0;            // person-minutes with the stored shifts alone
    double shortAfter = 0;             // person-minutes with the proposal
    std::optional<double> shortBound;  // the proven lower bound when not optimal
    double deficitMinutes = 0;         // minutes missing to employees' minimum hours
    int minutesAdded = 0;
    std::optional<double> cost;        // of the added hours, when any wage is set
    bool optimal = false;
    bool cancelled = false;
    std::vector<ShortStretch> reasons;
    std::vector<RuleBreak> ruleBreaks;
    int windowWeeks = 0;                  // of fairness, this one included; 0: off
    std::vector<FairnessLine> fairness;   // roster order, when fairness is on
    std::vector<BrokenWish> brokenWishes; // roster order, then day
};

// The summary lines: shortfall before and after in person-hours, hours added,
// cost, optimal or the bound.
QStringList summaryLines(const Proposal &proposal);
// "Ana: weekend 1 this week, 3 in 9 weeks (fair share 2.5); late 0 this week, 1 in 9 weeks (fair share 1.2)"
QString fairnessText(const FairnessLine &line, int windowWeeks);
// "Ana (id 1): Avoid Monday 06:00-12:00: broken, needed for the shortfall"
QString brokenWishText(const BrokenWish &broken);
// The lines the manager reads after the summary and the reasons: "Fairness: "
// with fairnessText per employee, then "Wish of " with brokenWishText per wish broken.
QStringList fairnessAndWishLines(const Proposal &proposal);
// "Monday, Cook, 11:00 to 14:00, 2 short: nobody has that position"
QString stretchText(const ShortStretch &stretch);
// Minutes as "HH:MM".
QString clockText(int minutes);

struct SolveProgress {
    double seconds = 0;
    std::optional<double> bestShortfall; // person-minutes of the best proposal so far
};
using ProgressCallback = std::function<void(const SolveProgress &)>;

} // namespace planning
