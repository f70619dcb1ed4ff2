/*
 * Turns an employee's weekly seconds into a mark against their minimum and maximum hours, a cost
 * at their wage, and money text.
 */
#include "planning/PayAndLimits.h"

namespace planning {

QString hoursMark(int seconds, const Rules &rules)
{
    const double hours = seconds / 3600.0;
    if (hours > rules.maxHours)
        return QStringLiteral("over %1 h").arg(hoursNumber(rules.maxHours));
    if (hours < rules.minHours)
        return QStringLiteral("under %1 h").arg(hoursNumber(rules.minHours));
    return {};
}

std::optional<double> weekCost(int seconds, const Rules &rules)
{
    if (!rules.wage)
        return std::nullopt;
    // For example, 9000 seconds at a wage of 12 give 2.5 h, so 30.
    return seconds / 3600.0 * *rules.wage;
}

QString moneyText(double amount) { return QString::number(amount, 'f', 2); }

} // namespace planning
