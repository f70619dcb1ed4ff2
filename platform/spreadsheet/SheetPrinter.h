#pragma once
// The printed page of a sheet: the range drawn by the sheet renderer (vector
// lines and real, selectable text, not a bitmap) onto a printer or a PDF, laid
// out by the sheet's page setup as a spreadsheet prints it: its paper,
// orientation and margins, scaled down to fit the printable area and centred
// on it.
//
// Everything prints on one page: the sheets of this program are fitted to one
// page wide and tall, and a sheet with a fixed zoom too large for the page is
// shrunk to fit as well rather than cut into tiles. Asked for, the sheet prints
// as several pages instead, each a stack of ranges (a title block and one day).

#include "platform/xls/Model.h"

#include <QPageLayout>
#include <QString>

#include <vector>

class QIODevice;
class QPagedPaintDevice;

namespace excel {

// Paper, orientation and margins (in points) of a page setup; header and
// footer space is not reserved, since nothing prints there.
QPageLayout pageLayout(const xls::PageSetup &setup);

// The part of the sheet that prints: its print area when one is set and valid,
// else the used range given.
xls::CellRange printedRange(const xls::Sheet &sheet, const xls::CellRange &usedRange);

// The factor from the sheet's size on screen to its size on the page: the fixed
// zoom, or 100% when fitting to pages governs, never more than what fits the
// printable area of layout.
double printScale(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range,
                  const QPageLayout &layout);

// Paints the range on one page of device, in the device's own page layout (a
// print dialog may have changed it). Raises platform::Error when the device
// cannot be painted on.
void printRange(QPagedPaintDevice &device, const xls::Workbook &workbook, const xls::Sheet &sheet,
                const xls::CellRange &range);

// One printed page: ranges drawn one under the other, left-aligned.
using PageStack = std::vector<xls::CellRange>;
// Each stack on a page of its own, each fitted and centred as printRange does.
void printPages(QPagedPaintDevice &device, const xls::Workbook &workbook, const xls::Sheet &sheet,
                const std::vector<PageStack> &pages);
// Writes the PDF of the pages, laid out by the sheet's page setup, to out (open
// for writing), titled title (the sheet's name when empty). Raises
// platform::Error on failure.
void writePdfPages(QIODevice &out, const xls::Workbook &workbook, const xls::Sheet &sheet,
                   const std::vector<PageStack> &pages, const QString &title = QString());

} // namespace excel
