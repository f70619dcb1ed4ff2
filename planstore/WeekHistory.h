#pragma once
// Who worked how much over the saved weeks: per employee the hours of each of
// the last weeks, their total and average, the employee's weekly minimum and
// maximum, and the cost where a wage is set (today's rules and wages). What a
// manager looks at to spread the hours fairly.

#include "planning/Week.h"
#include "platform/db/Database.h"

#include <QDate>

#include <optional>
#include <vector>

namespace planning {

inline constexpr int kDefaultHistoryWeeks = 8;

struct HistoryRow {
    qint64 employeeId = 0; // 0: an employee known by name only
    QString name;
    bool onRoster = false;
    std::vector<int> seconds; // one per week of History::mondays
    Rules rules;
    std::optional<double> cost;
    int total() const;
    double averageSeconds() const;
    // A week whose hours lie outside the employee's minimum and maximum.
    bool outsideLimits(std::size_t week) const;
};

struct History {
    std::vector<QDate> mondays; // oldest first
    std::vector<HistoryRow> rows; // the roster in its order, then those deleted since by name
    bool anyWage = false;
};

// Over the last weeks saved weeks (all of them for 0); one consistent read.
History weekHistory(platform::db::Connection &db, int weeks = kDefaultHistoryWeeks);

} // namespace planning
