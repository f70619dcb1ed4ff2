/*
 * Converts between the planner's minute counts and the text forms of times, hours, positions and
 * grid intervals.
 */
#include "planning/Week.h"

#include "platform/TimeText.h"

namespace planning {

std::optional<int> minutesFromText(const QString &text)
{
    const auto time = platform::parseTimeText(text.trimmed());
    if (!time)
        return std::nullopt;
    // Seconds are dropped: 19:15:40 gives 19 * 60 + 15 = 1155.
    return time->hour() * 60 + time->minute();
}

// A full day or more wraps around: 1440 gives 00:00 and 1500 gives 01:00.
QTime timeOfMinutes(int minutes) { return QTime((minutes / 60) % 24, minutes % 60); }

// With six significant digits and no trailing zeros, 40 gives "40" and 7.5 gives "7.5".
QString hoursNumber(double hours) { return QString::number(hours, 'g', 6); }

QString positionKey(const QString &position) { return position.trimmed().toCaseFolded(); }

std::optional<Interval> intervalFromWord(const QString &word)
{
    if (word == QLatin1String("hourly"))
        return Interval::Hourly;
    if (word == QLatin1String("half-hour"))
        return Interval::HalfHour;
    if (word == QLatin1String("15-minutes"))
        return Interval::QuarterHour;
    return std::nullopt;
}

QString intervalWord(Interval interval)
{
    switch (interval) {
    case Interval::Hourly:
        return QStringLiteral("hourly");
    case Interval::HalfHour:
        return QStringLiteral("half-hour");
    case Interval::QuarterHour:
        // The quarter hour falls through to the return below, so every enumerator yields a word.
        break;
    }
    return QStringLiteral("15-minutes");
}

} // namespace planning
