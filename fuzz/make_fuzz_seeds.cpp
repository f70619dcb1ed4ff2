// Seeds for the reader's fuzz corpus: small workbooks covering every record the
// writer produces, as whole files and as bare record streams.

#include "platform/xls/XlsFile.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    // Takes exactly one argument, the output folder. It returns 2 for wrong usage, 1 when writing
    // fails and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    using namespace xls;
    Workbook workbook;
    CellFormat format;
    // One format sets a font, number format, alignment, wrap, borders and fill. Once interned, it
    // is shared by most cells and is the sheet's default.
    format.font = {"Century Gothic", 12, true, true, 3};
    format.numberFormat = kFormatTime;
    format.horizontal = HAlign::Center;
    format.wrap = true;
    format.left = format.bottom = {1, 10};
    format.fillColorIndex = 15;
    const std::uint32_t rich = workbook.formats.intern(format);
    Sheet sheet;
    sheet.name = "Schedule";
    // The cells cover a text, a number, a non-ASCII text using format 0, and an empty formatted
    // cell.
    sheet.cells[cellKey(0, 0)] = {std::string("Shift Schedule"), rich};
    sheet.cells[cellKey(1, 1)] = {0.25, rich};
    sheet.cells[cellKey(1, 2)] = {std::string("Zo\xc3\xab \xe5\xa4\x9c"), 0};
    sheet.cells[cellKey(2, 0)] = {std::monostate{}, rich};
    sheet.merges = {{0, 0, 0, 2}};
    sheet.columnWidths = {{0, 20}, {1, 0.5}};
    sheet.rowHeights = {{0, 30}};
    sheet.defaultFormat = rich;
    // A zoom of 0 and a second sheet that has only a name add edge values to the seeds.
    sheet.pageSetup.zoom = 0;
    workbook.sheets = {sheet, Sheet{.name = "Second"}};
    try {
        saveWorkbook(workbook, folder + "/seed-written.xls");
        const auto stream = buildWorkbookStream(workbook);
        std::ofstream(folder + "/seed-stream.bin", std::ios::binary)
            .write(reinterpret_cast<const char *>(stream.data()), static_cast<std::streamsize>(stream.size()));
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
