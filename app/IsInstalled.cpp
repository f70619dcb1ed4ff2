/*
 * Tries to create the spreadsheet application's automation object; a null result or any exception
 * counts as missing and informs the user.
 */
#include "app/IsInstalled.h"

#include "platform/automation/Runtime.h"
#include "platform/spreadsheet/Excel.h"

namespace app {

void CheckExcel(platform::MessageBoxes &messages)
{
    bool created = false;
    try {
        created = automation::Runtime::instance().CreateObject(excel::kClassName) != nullptr;
    } catch (...) {
        created = false;
    }
    if (!created)
        messages.inform(kExcelNotInstalled);
}

} // namespace app
