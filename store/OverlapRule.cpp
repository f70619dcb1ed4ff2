#include "store/OverlapRule.h"

#include <array>

namespace store {

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;
constexpr qint64 kWeekSeconds = 7 * kDaySeconds;

struct Span {
    qint64 start, end; // seconds from Monday 00:00, inclusive
};

Span spanOf(const WeekShift &shift)
{
    const qint64 dayStart = shift.day * kDaySeconds;
    const qint64 in = shift.timeIn.msecsSinceStartOfDay() / 1000, out = shift.timeOut.msecsSinceStartOfDay() / 1000;
    return {dayStart + in, dayStart + out + (out < in ? kDaySeconds : 0)};
}

} // namespace

bool shiftsCollide(const WeekShift &a, const WeekShift &b)
{
    if (!a.timeIn.isValid() || !a.timeOut.isValid() || !b.timeIn.isValid() || !b.timeOut.isValid())
        return false;
    const Span first = spanOf(a), second = spanOf(b);
    // A span is shorter than a day, so the week's wrap needs one turn either way.
    for (const qint64 turn : std::array<qint64, 3>{-kWeekSeconds, 0, kWeekSeconds}) {
        if (first.start <= second.end + turn && second.start + turn <= first.end)
            return true;
    }
    return false;
}

} // namespace store
