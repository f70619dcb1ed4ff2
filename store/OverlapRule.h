#pragma once
// The one rule that keeps an employee from working two shifts at once, used by
// Add Schedule, Edit Shift, Copy Day To, the CSV import and every undo step.
//
// A shift lies on the week's circle: from its day and time in to its time out,
// on the same day when the time out is not earlier, else on the next day (the
// week repeats, so Sunday's night shift runs into Monday). Bounds are inclusive:
// a shift that starts as another ends touches it.

#include <QTime>

namespace store {

struct WeekShift {
    int day = 0; // 0 Monday to 6 Sunday
    QTime timeIn;
    QTime timeOut;
};

// True when both shifts have their times and touch on the week's circle.
bool shiftsCollide(const WeekShift &a, const WeekShift &b);

} // namespace store
