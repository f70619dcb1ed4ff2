#pragma once
// The start-up check that the spreadsheet application can be started.

#include "platform/Services.h"

namespace app {

inline const QString kExcelNotInstalled = QStringLiteral(
    "Excel is not installed on this computer. You need to have it installed to use this software.");

// Creates and drops one "Excel.Application"; when none can be made, tells the user
// (OK, no icon, the application title). Never raises: the program goes on either way.
void CheckExcel(platform::MessageBoxes &messages);

} // namespace app
