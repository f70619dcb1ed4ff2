#pragma once
// A workbook saved as a file where the program saves it: whole or not at all,
// never over a device, a pipe or a write-protected file.

#include "platform/xls/Model.h"

#include <QString>

namespace excel {

// Throws platform::TargetError for a target that is refused or cannot be
// written, xls::FileError for a workbook the file format cannot hold.
void saveWorkbookFile(const xls::Workbook &workbook, const QString &path);

} // namespace excel
