/*
 * Maps a roster position to the palette colour index of that employee's shift cells: the first 23
 * take 34..56 in turn, later ones cycle through nine light indices; isDarkFill marks fills needing
 * white text.
 */
#include "report/ShiftFills.h"

#include "platform/xls/Model.h"

#include <array>

namespace report {

namespace {
constexpr int kFirstShiftFill = 34;
constexpr int kShiftFills = 23; // 34..56 are the palette's last entries
} // namespace

int shiftFill(int employeeIndex)
{
    static constexpr std::array<int, 9> light{19, 20, 24, 35, 36, 37, 38, 39, 40};
    if (employeeIndex < kShiftFills)
        return kFirstShiftFill + employeeIndex;
    // Index 25 gives (25 - 23) % 9 = 2, so colour 24.
    return light[static_cast<std::size_t>(employeeIndex - kShiftFills) % light.size()];
}

bool isDarkFill(int colorIndex) { return colorIndex == 47 || colorIndex == 49 || (colorIndex >= 51 && colorIndex <= 56); }

QColor shiftColour(int employeeIndex) { return QColor::fromRgb(xls::paletteRgb(shiftFill(employeeIndex))); }

} // namespace report
