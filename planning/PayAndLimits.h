#pragma once
// An employee's week against their own rules: hours outside their minimum and
// maximum, and what the week costs at their wage. The weekly hours window and
// the hours command share these.

#include "planning/Week.h"

namespace planning {

// "over 40 h" above the maximum, "under 10 h" below the minimum, else empty.
QString hoursMark(int seconds, const Rules &rules);
// The week's hours times the wage; nullopt without a wage.
std::optional<double> weekCost(int seconds, const Rules &rules);
// An amount with two decimals, "312.50".
QString moneyText(double amount);

} // namespace planning
