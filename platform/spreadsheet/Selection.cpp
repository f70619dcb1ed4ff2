// The selection of a sheet and its active cell: what the program's formatting
// steps work on, kept with the sheet so that a saved workbook opens there.

#include "platform/spreadsheet/EngineState.h"

#include <algorithm>

namespace excel {

xls::CellRange withWholeMerges(const xls::Sheet &sheet, xls::CellRange area)
{
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto &merge : sheet.merges) {
            if (!merge.overlaps(area))
                continue;
            const xls::CellRange joined{std::min(area.firstRow, merge.firstRow), std::max(area.lastRow, merge.lastRow),
                                        std::min(area.firstColumn, merge.firstColumn),
                                        std::max(area.lastColumn, merge.lastColumn)};
            if (joined != area) {
                area = joined;
                grown = true;
            }
        }
    }
    return area;
}

void Range::Select()
{
    Target t = resolve(m_sheet);
    if (t.state.active.get() != &t.book || t.book.model.activeSheet != t.index)
        fail(QStringLiteral("Select method of Range class failed: the range is not on the active sheet"));
    // Selecting part of a merged cell selects all of it, as in a spreadsheet, so
    // the line drawn under "L1:L1" runs under the whole merged week text.
    // Whole rows and columns keep their own extent. The active cell is the
    // selection's top-left cell.
    t.sheet.selection = m_kind == Kind::Cells ? withWholeMerges(t.sheet, m_range) : m_range;
    t.sheet.activeRow = t.sheet.selection.firstRow;
    t.sheet.activeColumn = t.sheet.selection.firstColumn;
    t.slot.selectionKind = int(m_kind);
}

Range Application::ActiveCell()
{
    auto ref = activeSheetRef(m_state);
    const xls::Sheet &sheet = resolve(ref).sheet;
    return Access::range(std::move(ref), {sheet.activeRow, sheet.activeRow, sheet.activeColumn, sheet.activeColumn},
                         0);
}

Range Application::Selection()
{
    auto ref = activeSheetRef(m_state);
    const Target t = resolve(ref);
    return Access::range(std::move(ref), t.sheet.selection, t.slot.selectionKind);
}

} // namespace excel
