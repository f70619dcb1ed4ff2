#pragma once
// Excel 97-2003 workbook files: BIFF8 records in the "Workbook" stream of an OLE2
// compound file (through libgsf).

#include "platform/xls/Model.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace xls {

// A file that cannot be written or read; what() is a sentence for the user.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The BIFF8 record stream of a workbook, without the container.
std::vector<std::uint8_t> buildWorkbookStream(const Workbook &workbook);
// The whole workbook file (the OLE2 container holding the stream), in memory.
std::vector<std::uint8_t> buildWorkbookFile(const Workbook &workbook);
// Writes the workbook file straight to path, for tools and tests. The program
// saves through platform::TargetFile, which never leaves a partial file.
void saveWorkbook(const Workbook &workbook, const std::string &path);

// Reads a BIFF8 record stream. Records the engine does not use are skipped.
Workbook parseWorkbookStream(const std::uint8_t *data, std::size_t size);
// Reads a workbook file: missing, empty, truncated or foreign files raise FileError.
Workbook loadWorkbook(const std::string &path);
// The same from a file image in memory (the fuzz target's entry).
Workbook loadWorkbookFromMemory(const std::uint8_t *data, std::size_t size);

} // namespace xls
