#include "platform/spreadsheet/WorkbookFile.h"

#include "platform/TargetFile.h"
#include "platform/xls/XlsFile.h"

namespace excel {

void saveWorkbookFile(const xls::Workbook &workbook, const QString &path)
{
    platform::TargetFile target(path, platform::TargetFile::Replace);
    const std::vector<std::uint8_t> file = xls::buildWorkbookFile(workbook);
    // A short write leaves its error on the device, and the commit raises it.
    target.device().write(reinterpret_cast<const char *>(file.data()), qint64(file.size()));
    target.commit();
}

} // namespace excel
