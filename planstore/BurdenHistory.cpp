/*
 * Counts each employee's weekend and late shifts over the saved weeks before the working week,
 * which a proposal's fairness report uses. readPastBurdens resets the week's three fairness
 * fields, chooses the saved Mondays to count, reads each saved week and adds the burdens of its
 * shifts per employee id. loadProposalWeek runs the working-week read and this count inside one
 * read transaction, so both see the same data.
 */
#include "planstore/BurdenHistory.h"

#include "planning/Fairness.h"
#include "planning/PlanGrid.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace planning {

void readPastBurdens(platform::db::Connection &db, Week &week, int weeks)
{
    // A negative count is treated as 0, which counts nothing.
    week.fairnessWeeks = std::max(0, weeks);
    week.savedWeeksCounted = 0;
    week.pastBurdens.clear();
    if (week.fairnessWeeks == 0)
        return;
    std::vector<QDate> mondays = lastSavedMondays(db, 0);
    if (const std::optional<QDate> working = workingWeekDate(db))
        std::erase_if(mondays, [&](QDate monday) { return monday >= *working; });
    // Keeps only the last fairnessWeeks entries of the list: with 5 Mondays and 3 weeks, the first
    // 2 are erased.
    if (mondays.size() > std::size_t(week.fairnessWeeks))
        mondays.erase(mondays.begin(), mondays.end() - week.fairnessWeeks);
    // Counts the chosen Mondays, even one whose saved week reads as missing below.
    week.savedWeeksCounted = int(mondays.size());
    for (const QDate monday : mondays) {
        const std::optional<SavedWeek> saved = readSavedWeek(db, StoredWeekKey{dateText(monday)});
        // A saved week that can't be read contributes no shifts.
        for (const SavedShift &shift : saved ? saved->shifts : std::vector<SavedShift>{}) {
            if (shift.employeeId == 0)
                continue;
            const WeekShift worked{shift.id, shift.employeeId, shift.day, shift.timeIn.hour() * 60 + shift.timeIn.minute(),
                                   shift.timeOut.hour() * 60 + shift.timeOut.minute()};
            const Burdens added = burdensOf(worked.day, worked.timeIn, storedLength(worked));
            // Shifts with no burden are skipped, so an employee without any gets no entry in
            // pastBurdens.
            if (added == Burdens{})
                continue;
            Burdens &counted = week.pastBurdens[shift.employeeId];
            counted.weekend += added.weekend;
            counted.late += added.late;
        }
    }
}

Week loadProposalWeek(platform::db::Connection &db, int fairnessWeeks)
{
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    Week week = readWeek(db);
    readPastBurdens(db, week, fairnessWeeks);
    return week;
}

} // namespace planning
