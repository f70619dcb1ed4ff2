#pragma once
// Program start: registers the spreadsheet engine, loads the main window on a
// work session (which may end the program at once when the database is missing)
// and runs the event loop until the program ends.

#include "platform/Services.h"

namespace app {

// databaseFolder: where the database lies when not in the program's folder.
int runProgram(platform::Services &services, const QString &databaseFolder = QString());

} // namespace app
