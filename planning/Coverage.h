#pragma once
// How well the stored shifts meet the staffing needs, slot by slot of a time grid.
//
// A need counts in every slot it covers at least in part (a need from 11:15 on
// the hourly grid counts in the 11:00 slot); a shift staffs a slot only when it
// covers the whole slot (a shift from 11:15 does not staff the 11:00 slot). The
// part of a need or a shift after midnight lies on the next day, Sunday's on
// Monday. Needs of the same day and position that overlap add up. An employee
// staffs the needs of their own position (planning::positionKey). A shift with
// equal times covers nothing, nor does one on a day its employee has time off.

#include "planning/Week.h"

#include <algorithm>

namespace planning {

// One day and position: the need and the staffed count of each slot of the day.
struct CoverageRow {
    int day = 0;
    QString position; // as the first employee of the roster, else the first need, writes it (trimmed)
    std::vector<int> need;
    std::vector<int> staffed;
    // A position without any need that day: its staff are neither short nor over.
    bool needed() const { return std::any_of(need.begin(), need.end(), [](int count) { return count > 0; }); }
    int shortAt(std::size_t slot) const { return std::max(0, need[slot] - staffed[slot]); }
    int overAt(std::size_t slot) const { return needed() ? std::max(0, staffed[slot] - need[slot]) : 0; }
};

struct Coverage {
    Interval interval = Interval::Hourly;
    int slotsPerDay = kMinutesPerDay / stepMinutes(Interval::Hourly);
    // By day, then position ignoring case; a row for each day and position with a
    // need or a staffed count above 0 in some slot of that day.
    std::vector<CoverageRow> rows;
    double shortHours = 0; // person-hours short, all rows
    double overHours = 0;  // person-hours over
};

Coverage computeCoverage(const Week &week, Interval interval);

// A slot's start as "HH:MM".
QString slotText(int slot, Interval interval);

} // namespace planning
