/*
 * Sums, per employee id, the weekend and late burdens of the shifts in the most recent saved weeks
 * before the working week into week.pastBurdens, and records how many weeks were actually read.
 */
#include "planning/BurdenHistory.h"

#include "planning/Fairness.h"
#include "planning/SavedWeeks.h"

namespace planning {

void readPastBurdens(platform::db::Connection &db, Week &week, int weeks)
{
    week.fairnessWeeks = std::max(0, weeks);
    week.savedWeeksCounted = 0;
    week.pastBurdens.clear();
    if (week.fairnessWeeks == 0)
        return;
    const std::optional<QDate> working = workingWeekDate(db);
    std::vector<QDate> mondays = lastSavedMondays(db, 0);
    // The working week counts as it stands, not as it was saved.
    if (working)
        std::erase_if(mondays, [&](const QDate &monday) { return monday >= *working; });
    // Drops the earliest entries so that only the last fairnessWeeks Mondays remain: with six
    // Mondays and four weeks, the first two go.
    if (int(mondays.size()) > week.fairnessWeeks)
        mondays.erase(mondays.begin(), mondays.end() - week.fairnessWeeks);
    week.savedWeeksCounted = int(mondays.size());
    for (const QDate &monday : mondays) {
        const std::optional<SavedWeek> saved = loadSavedWeek(db, monday);
        // A week that fails to load adds no shifts but still counts in savedWeeksCounted.
        for (const SavedShift &shift : saved ? saved->shifts : std::vector<SavedShift>{}) {
            if (shift.employeeId == 0 || !shift.timeIn.isValid() || !shift.timeOut.isValid())
                continue;
            const int in = shift.timeIn.hour() * 60 + shift.timeIn.minute();
            const int out = shift.timeOut.hour() * 60 + shift.timeOut.minute();
            // Equal in and out times give a shift of zero length.
            const Burdens added = burdensOf(shift.day, in, in == out ? 0 : spanEnd(in, out) - in);
            // The map's operator[] starts an employee who has not been seen yet at the default
            // burdens.
            Burdens &counted = week.pastBurdens[shift.employeeId];
            counted.weekend += added.weekend;
            counted.late += added.late;
        }
    }
}

} // namespace planning
