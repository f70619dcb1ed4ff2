#include "platform/spreadsheet/Excel.h"
#include "platform/spreadsheet/SheetRenderer.h"

namespace excel {

QImage renderRange(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range)
{
    return SheetRenderer(workbook, sheet).render(range);
}

} // namespace excel
