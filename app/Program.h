#pragma once
// Program start: registers the spreadsheet engine, loads the main window (which
// may end the program at once when the database is missing) and runs the event
// loop until the program ends.

#include "platform/Services.h"

namespace app {

int runProgram(platform::Services &services);

} // namespace app
