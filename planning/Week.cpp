#include "planning/Week.h"

namespace planning {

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

} // namespace planning
