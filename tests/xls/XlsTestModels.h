/*
 * Builds a two-sheet workbook that sets every cell, sheet and page field the renderer uses,
 * including edge values such as row 65535, column 255, zero widths and non-ASCII text, so that a
 * save-then-read test covers each field. Comparison works through text: describe turns a cell
 * value or a format into one string, so a mismatch prints both sides readably. compareWorkbooks
 * compares formats by their described content rather than by index, so the check holds even if the
 * reader numbers formats differently. Its QCOMPARE macros return from the function at the first
 * mismatch.
 */
#pragma once
// Workbooks the file tests save and read back, and a field-by-field comparison.

#include "platform/xls/Model.h"

#include <QString>
#include <QTest>

namespace xlstest {

inline xls::CellFormat richFormat()
{
    xls::CellFormat format;
    format.font = {"Century Gothic", 12, true, true, 3};
    format.numberFormat = xls::kFormatTime;
    format.horizontal = xls::HAlign::Center;
    format.vertical = xls::VAlign::Center;
    format.wrap = true;
    // Each border side gets different values and right stays default, so a reader that swaps or
    // drops a side fails the comparison.
    format.left = {1, 3};
    format.top = {2, xls::kAutomatic};
    format.bottom = {1, 10};
    format.fillColorIndex = 15;
    return format;
}

// Every field the renderer uses, on two sheets, with the second one active.
inline xls::Workbook richWorkbook()
{
    using namespace xls;
    Workbook workbook;
    // Cells refer to formats by the index intern returns, not by the format itself.
    const std::uint32_t rich = workbook.formats.intern(richFormat());
    CellFormat title;
    title.font = {"Arial", 24, true, false, kAutomatic};
    title.horizontal = HAlign::Left;
    title.vertical = VAlign::Top;
    const std::uint32_t titleFormat = workbook.formats.intern(title);
    CellFormat boxed;
    boxed.left = boxed.right = boxed.top = boxed.bottom = {1, kAutomatic};
    boxed.horizontal = HAlign::Right;
    boxed.fillColorIndex = 36;
    const std::uint32_t boxedFormat = workbook.formats.intern(boxed);
    CellFormat sheetWide;
    sheetWide.font = {"Century Gothic", 9, false, false, 56};
    const std::uint32_t sheetWideFormat = workbook.formats.intern(sheetWide);

    Sheet schedule;
    schedule.name = "Schedule";
    schedule.cells[cellKey(0, 0)] = {std::string("Shift Schedule"), titleFormat};
    // An empty value that still carries a format, which must survive the round trip as a cell.
    schedule.cells[cellKey(0, 1)] = {std::monostate{}, titleFormat};
    // Times are day fractions: 7.0 / 24 is 7:00 and 0.5 is noon.
    schedule.cells[cellKey(1, 1)] = {7.0 / 24, rich};
    schedule.cells[cellKey(1, 2)] = {0.5, rich};
    schedule.cells[cellKey(2, 0)] = {std::string("Zoë Ünal — 夜勤"), boxedFormat};
    schedule.cells[cellKey(2, 4)] = {-3.25, 0};
    // Column 255 is the largest column that fits the key's low 8 bits, which compareWorkbooks
    // decodes with key & 0xFF.
    schedule.cells[cellKey(3, 255)] = {std::string(), boxedFormat};
    // Row 65535 is the largest 16-bit row, and 1e300 is a double far outside the usual cell range.
    schedule.cells[cellKey(65535, 0)] = {1e300, 0};
    schedule.merges = {{0, 0, 0, 2}, {2, 3, 0, 0}};
    // Widths and heights include zero, large values and row 700, which holds no cell.
    schedule.columnWidths = {{0, 20.5}, {1, 0.5}, {2, 0}, {3, 255}};
    schedule.rowHeights = {{0, 30}, {4, 12.75}, {5, 0}, {700, 409.5}};
    schedule.defaultFormat = sheetWideFormat;
    PageSetup &setup = schedule.pageSetup;
    // Margins are in points: inches times 72, so 0.25 inch is 18.
    setup.leftMargin = 0.25 * 72;
    setup.rightMargin = 0.5 * 72;
    setup.topMargin = 1 * 72;
    setup.bottomMargin = 0.75 * 72;
    setup.headerMargin = 0.2 * 72;
    setup.footerMargin = 0.4 * 72;
    setup.orientation = 2;
    setup.paperSize = 9;
    // The notes sheet below uses zoom 85 instead, so both zoom settings are written.
    setup.zoom = 0;
    setup.fitToPagesWide = 1;
    setup.fitToPagesTall = 1;

    Sheet notes;
    notes.name = "Notizen";
    notes.cells[cellKey(0, 0)] = {42.0, 0};
    notes.pageSetup.zoom = 85;
    notes.pageSetup.paperSize = 1;
    notes.pageSetup.printComments = 16;

    // This must be set before schedule is copied into workbook.sheets below, since later changes
    // would not reach the workbook.
    schedule.selection = {5, 5, 1, 3};
    schedule.activeRow = 5;
    schedule.activeColumn = 2;

    workbook.sheets = {schedule, notes};
    // The second sheet is active, so a reader that falls back to the first sheet fails.
    workbook.activeSheet = 1;
    return workbook;
}

inline QString describe(const xls::CellValue &value)
{
    // 17 significant digits tell every double apart, so any change in a number read back shows in
    // the comparison.
    if (const auto *number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 17);
    // The prefix keeps the text "42" apart from the number 42.
    if (const auto *text = std::get_if<std::string>(&value))
        return "text:" + QString::fromStdString(*text);
    return QStringLiteral("empty");
}

inline QString describe(const xls::CellFormat &f)
{
    return QStringLiteral("%1 %2 b%3 i%4 c%5 nf%6 h%7 v%8 w%9 borders %10/%11 %12/%13 %14/%15 %16/%17 fill %18")
        .arg(QString::fromStdString(f.font.name))
        .arg(f.font.size)
        .arg(f.font.bold)
        .arg(f.font.italic)
        .arg(f.font.colorIndex)
        .arg(f.numberFormat)
        .arg(int(f.horizontal))
        .arg(int(f.vertical))
        .arg(f.wrap)
        .arg(f.left.style)
        .arg(f.left.colorIndex)
        .arg(f.right.style)
        .arg(f.right.colorIndex)
        .arg(f.top.style)
        .arg(f.top.colorIndex)
        .arg(f.bottom.style)
        .arg(f.bottom.colorIndex)
        .arg(f.fillColorIndex);
}

// Compares what a reader loaded with what was saved; reports the first difference.
inline void compareWorkbooks(const xls::Workbook &actual, const xls::Workbook &expected)
{
    QCOMPARE(actual.activeSheet, expected.activeSheet);
    QCOMPARE(actual.sheets.size(), expected.sheets.size());
    for (std::size_t s = 0; s < expected.sheets.size(); ++s) {
        const xls::Sheet &a = actual.sheets[s];
        const xls::Sheet &e = expected.sheets[s];
        QCOMPARE(QString::fromStdString(a.name), QString::fromStdString(e.name));
        // Equal counts, together with every expected cell being found, rule out extra cells.
        QCOMPARE(a.cells.size(), e.cells.size());
        for (const auto &[key, cell] : e.cells) {
            // The key holds the row above bit 8 and the column in the low 8 bits: key 0x3FF
            // decodes to row 3, column 255.
            const xls::Cell *found = a.find(int(key >> 8), int(key & 0xFF));
            QVERIFY2(found, qPrintable(QStringLiteral("cell %1 missing").arg(key)));
            QCOMPARE(describe(found->value), describe(cell.value));
            QCOMPARE(describe(actual.formats.at(found->format)), describe(expected.formats.at(cell.format)));
        }
        QCOMPARE(a.merges, e.merges);
        QCOMPARE(a.columnWidths, e.columnWidths);
        QCOMPARE(a.rowHeights, e.rowHeights);
        QCOMPARE(describe(actual.formats.at(a.defaultFormat)), describe(expected.formats.at(e.defaultFormat)));
        // PageSetup has no description, so a failure here reports only that the two setups differ.
        QVERIFY(a.pageSetup == e.pageSetup);
        QCOMPARE(a.selection, e.selection);
        QCOMPARE(a.activeRow, e.activeRow);
        QCOMPARE(a.activeColumn, e.activeColumn);
    }
}

} // namespace xlstest
