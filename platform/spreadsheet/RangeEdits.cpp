/*
 * Supplies the shared helpers behind the engine's range edits. They build the error message for a
 * rejected property value, check colour indexes, give the format a cell shows, and find the box a
 * sheet's records and merges fill. workingArea uses recordBounds and intersect to cut whole-row or
 * whole-column ranges down to that box. dropIfPlain erases a record once an edit leaves it with no
 * value and the default format.
 */
#include "platform/spreadsheet/RangeEdits.h"

#include <algorithm>

namespace excel {

// Example: unableToSet("ColorIndex", "Font", why) gives "Unable to set the ColorIndex property of
// the Font class: " followed by why.
QString unableToSet(const char *property, const char *className, const QString &why)
{
    return QStringLiteral("Unable to set the %1 property of the %2 class: %3")
        .arg(QLatin1String(property), QLatin1String(className), why);
}

void checkColorIndex(int value, const char *className)
{
    // Any value outside 1 to 56 and the two special values goes to fail with the message below.
    if ((value >= 1 && value <= 56) || value == xlColorIndexAutomatic || value == xlNone)
        return;
    fail(unableToSet("ColorIndex", className,
                     QStringLiteral("%1 is not a colour index (1 to 56, -4105 automatic or -4142 none)").arg(value)));
}

const xls::CellFormat &effectiveFormat(const Target &t, int row, int column)
{
    const xls::Cell *cell = t.sheet.find(row, column);
    // A cell without a record shows the sheet's default format.
    return t.book.model.formats.at(cell ? cell->format : t.sheet.defaultFormat);
}

std::optional<xls::CellRange> recordBounds(const xls::Sheet &sheet, bool inUseOnly)
{
    std::optional<xls::CellRange> box;
    // The first range seeds the box; each later one only widens it.
    auto include = [&box](const xls::CellRange &r) {
        if (!box) {
            box = r;
            return;
        }
        box->firstRow = std::min(box->firstRow, r.firstRow);
        box->lastRow = std::max(box->lastRow, r.lastRow);
        box->firstColumn = std::min(box->firstColumn, r.firstColumn);
        box->lastColumn = std::max(box->lastColumn, r.lastColumn);
    };
    for (const auto &[key, cell] : sheet.cells) {
        // With inUseOnly, a record with no value and the default format does not count.
        if (inUseOnly && std::holds_alternative<std::monostate>(cell.value) && cell.format == sheet.defaultFormat)
            continue;
        // Rows sit above the low 8 bits of the key and columns in them; key 0x0A03 is row 10,
        // column 3.
        const int row = int(key >> 8), column = int(key & 0xFF);
        include({row, row, column, column});
    }
    // Merges widen the box even with inUseOnly and even when their cells have no records.
    for (const auto &merge : sheet.merges)
        include(merge);
    return box;
}

std::optional<xls::CellRange> intersect(const xls::CellRange &a, const xls::CellRange &b)
{
    xls::CellRange r{std::max(a.firstRow, b.firstRow), std::min(a.lastRow, b.lastRow),
                     std::max(a.firstColumn, b.firstColumn), std::min(a.lastColumn, b.lastColumn)};
    // Example: rows 2 to 5 against rows 7 to 9 give firstRow 7 above lastRow 5, so the result is
    // nullopt.
    if (r.firstRow > r.lastRow || r.firstColumn > r.lastColumn)
        return std::nullopt;
    return r;
}

std::optional<xls::CellRange> workingArea(const xls::Sheet &sheet, const xls::CellRange &range)
{
    // Only ranges that span all columns or all rows are cut; any other range is returned as given,
    // even past the records.
    if (!spansAllColumns(range) && !spansAllRows(range))
        return range;
    const auto bounds = recordBounds(sheet);
    // An empty sheet gives nullopt, so callers visit no cells.
    if (!bounds)
        return std::nullopt;
    return intersect(range, *bounds);
}

void dropIfPlain(xls::Sheet &sheet, std::map<std::uint32_t, xls::Cell>::iterator it)
{
    // The caller's iterator is invalid after the erase.
    if (std::holds_alternative<std::monostate>(it->second.value) && it->second.format == sheet.defaultFormat)
        sheet.cells.erase(it);
}

} // namespace excel
