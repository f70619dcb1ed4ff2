// Any input must give either a workbook or xls::FileError: no crash, hang or
// out-of-bounds read. Both entries are fuzzed: the OLE2 file and the bare stream.

#include "platform/xls/XlsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const xls::Workbook workbook = xls::loadWorkbookFromMemory(data, size);
        // What was read must be writable again.
        xls::buildWorkbookStream(workbook);
    } catch (const xls::FileError &) {
    }
    try {
        xls::parseWorkbookStream(data, size);
    } catch (const xls::FileError &) {
    }
    return 0;
}
