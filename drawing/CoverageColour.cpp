#include "drawing/CoverageColour.h"

#include <algorithm>

namespace app {

namespace {

// From this many missing on, a short cell is the darkest red.
constexpr int kDarkestShort = 4;

} // namespace

QColor coverageColour(int need, int staffed, bool needed)
{
    if (need == 0 && staffed == 0)
        return QColor(240, 240, 240);
    if (!needed)
        return QColor(205, 205, 205); // staffed where no need is set: neither short nor over
    if (staffed > need)
        return QColor(90, 140, 220);
    if (staffed == need)
        return QColor(90, 180, 90);
    // Light red for one missing, deepening to dark red.
    const double depth = double(std::min(need - staffed, kDarkestShort) - 1) / (kDarkestShort - 1);
    return QColor(int(250 - 90 * depth), int(170 - 170 * depth), int(170 - 170 * depth));
}

} // namespace app
