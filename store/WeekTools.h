#pragma once
// What a manager does with a whole day or week at once: copy a day's shifts to
// another day, clear a day, and add up each employee's hours. The main window's
// day-list menu and the command line share these.

#include "store/Roster.h"

#include <QString>
#include <QTime>

#include <array>
#include <vector>

namespace store {

// A shift of a day with its employee; a time the table holds no value for is a null QTime.
struct DayShift {
    qint64 id = 0;
    qint64 employeeId = 0;
    QString name;
    QString position;
    QTime timeIn;
    QTime timeOut;
};

// The day's shifts of employees on the roster, in start-time order.
std::vector<DayShift> dayShifts(platform::db::Connection &db, int day);

// Add Schedule's rule: the shift is stored unless it touches a shift the employee
// already has that day (inclusive bounds). True when it was stored.
bool addScheduleUnlessOverlapping(platform::db::Connection &db, int day, qint64 employeeId, QTime timeIn,
                                  QTime timeOut);

struct CopyResult {
    int copied = 0;
    int skipped = 0; // refused as overlapping
    std::vector<ShiftRecord> added;   // the copies, for undo
    std::vector<DayShift> skippedShifts;
};

// Copies every shift of fromDay to toDay through Add Schedule's rule, in one
// transaction: all of it or, on a failure, nothing.
CopyResult copyDay(platform::db::Connection &db, int fromDay, int toDay);
// "1 shift", "3 shifts" for noun "shift"
QString counted(int count, const char *noun);
// "3 shifts copied from Monday to Tuesday, 1 skipped as overlapping." and, when
// some were skipped, who and when: " Skipped: Ann 09:00:00 AM to 05:00:00 PM."
QString copySummary(const CopyResult &result, int fromDay, int toDay);

// Deletes every shift of the day; returns how many there were.
int clearDay(platform::db::Connection &db, int day);

// Seconds worked: a shift whose end lies before its start runs past midnight;
// equal times, or a missing time, count nothing.
int shiftSeconds(QTime timeIn, QTime timeOut);
// Hours with two decimals, "7.50".
QString hoursText(int seconds);

inline constexpr int kWeekLimitSeconds = 40 * 3600;

struct WeekHours {
    qint64 employeeId = 0;
    QString name;
    std::array<int, kDays> seconds{}; // Monday first; a shift counts on the day it starts
    int total() const;
    bool overLimit() const { return total() > kWeekLimitSeconds; }
};

// One row per employee of the roster, in roster order.
std::vector<WeekHours> weeklyHours(platform::db::Connection &db);

namespace sql {
// The statements of the week tools, beside the catalogue they extend.
Statement dayShifts(int day);
Statement clearDay(int day);
} // namespace sql

} // namespace store
