#pragma once
// The colour of a coverage cell, shared by the coverage window and the week
// grid's strips: light grey with neither need nor staff, mid grey staffed where no
// need is set, blue over, green met, and red when short, darker the more are missing.

#include <QColor>

namespace app {

// needed: the row has a need somewhere that day.
QColor coverageColour(int need, int staffed, bool needed);

} // namespace app
