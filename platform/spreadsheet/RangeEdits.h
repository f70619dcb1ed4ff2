#pragma once
// Inside the spreadsheet engine: what the object model's handles share to read
// and edit a sheet's cells and formats. Only the engine's own files include this.

#include "platform/spreadsheet/EngineState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace excel {

QString unableToSet(const char *property, const char *className, const QString &why);

// A palette index, or the two special values every colour property takes.
void checkColorIndex(int value, const char *className);

inline bool spansAllColumns(const xls::CellRange &r)
{
    return r.firstColumn == 0 && r.lastColumn == xls::kMaxColumns - 1;
}
inline bool spansAllRows(const xls::CellRange &r) { return r.firstRow == 0 && r.lastRow == xls::kMaxRows - 1; }
inline bool isWholeSheet(const xls::CellRange &r) { return spansAllColumns(r) && spansAllRows(r); }

// ---------------------------------------------------------------------------
// Cells and formats

const xls::CellFormat &effectiveFormat(const Target &t, int row, int column);

// Maps old format indexes to edited ones, interning each result once per edit.
class Restyler {
public:
    explicit Restyler(xls::FormatTable &table) : m_table(table) {}
    template <class Edit>
    std::uint32_t apply(std::uint32_t old, const Edit &edit)
    {
        for (const auto &[from, to] : m_cache)
            if (from == old)
                return to;
        xls::CellFormat format = m_table.at(old);
        edit(format);
        const std::uint32_t result = m_table.intern(format);
        m_cache.emplace_back(old, result);
        return result;
    }

private:
    xls::FormatTable &m_table;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_cache;
};

// The box of cells that hold a record, plus merges; nullopt for an empty sheet.
// In use are only the records that differ from the sheet's default look.
std::optional<xls::CellRange> recordBounds(const xls::Sheet &sheet, bool inUseOnly = false);

std::optional<xls::CellRange> intersect(const xls::CellRange &a, const xls::CellRange &b);

// Whole rows or columns reach only as far as the cells in use, so formatting
// them never creates records for the sheet's 65536 rows or 256 columns.
std::optional<xls::CellRange> workingArea(const xls::Sheet &sheet, const xls::CellRange &range);

// Calls edit(cell) for every cell of the area, creating missing records with the
// sheet's default format; walks the map row by row with a hint.
template <class Visit>
void forEachCell(xls::Sheet &sheet, const xls::CellRange &area, const Visit &visit)
{
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        auto it = sheet.cells.lower_bound(xls::cellKey(row, area.firstColumn));
        for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
            const std::uint32_t key = xls::cellKey(row, column);
            if (it == sheet.cells.end() || it->first != key)
                it = sheet.cells.emplace_hint(it, key, xls::Cell{{}, sheet.defaultFormat});
            visit(it->second);
            ++it;
        }
    }
}

template <class Edit>
void formatRange(Target &t, const xls::CellRange &range, const Edit &edit)
{
    Restyler restyle(t.book.model.formats);
    if (isWholeSheet(range)) {
        t.sheet.defaultFormat = restyle.apply(t.sheet.defaultFormat, edit);
        for (auto &[key, cell] : t.sheet.cells)
            cell.format = restyle.apply(cell.format, edit);
        return;
    }
    if (const auto area = workingArea(t.sheet, range))
        forEachCell(t.sheet, *area, [&](xls::Cell &cell) { cell.format = restyle.apply(cell.format, edit); });
}

// Drops records that hold nothing but the sheet's default look.
void dropIfPlain(xls::Sheet &sheet, std::map<std::uint32_t, xls::Cell>::iterator it);

// After a range lost its formats, the neighbours' sides facing it lose their lines too.
// (Kept with the borders, which keep each line on both of its cells.)
void clearFacingLines(Target &t, const xls::CellRange &range);

} // namespace excel
