#pragma once
// The fill each employee's shifts get, by the employee's place in name order:
// the sheet and the week grid colour an employee alike.

#include <QColor>

namespace report {

// The palette index of the employee's fill. Employees past the 23rd would run
// off the palette; they take its light colours in turn, so positions stay
// readable on them.
int shiftFill(int employeeIndex);
// Positions on the palette's dark fills are written in white: black text
// contrasts less than 4.5:1 with them.
bool isDarkFill(int colorIndex);
// The fill as a colour on screen and paper.
QColor shiftColour(int employeeIndex);

} // namespace report
