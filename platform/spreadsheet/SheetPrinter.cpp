/*
 * Prints a sheet range onto a QPagedPaintDevice. pageLayout turns the page setup into a
 * QPageLayout, and printedRange picks the print area or the used range. printPages fits each stack
 * of ranges to the device's printable area, centres it and paints it on a page of its own.
 * writePdfPages sets the layout on a QPdfWriter first, because printPages reads the layout from
 * the device.
 */
#include "platform/spreadsheet/SheetPrinter.h"

#include "platform/ErrorTrap.h"
#include "platform/spreadsheet/Address.h"
#include "platform/spreadsheet/SheetRenderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <utility>

namespace excel {

namespace {

// The renderer draws in pixels at 96 dpi; a page is measured in points.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// Example: code 9 gives A4, and code 2, absent from the table, also gives A4.
QPageSize::PageSizeId paperOf(int paperSize)
{
    // The spreadsheet's paper codes that a printer commonly takes; anything else prints on A4.
    static const std::pair<int, QPageSize::PageSizeId> papers[] = {
        {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {5, QPageSize::Legal},
        {8, QPageSize::A3},     {9, QPageSize::A4},      {11, QPageSize::A5},
    };
    for (const auto &[code, id] : papers) {
        if (code == paperSize)
            return id;
    }
    return QPageSize::A4;
}

} // namespace

QPageLayout pageLayout(const xls::PageSetup &setup)
{
    // Only 2 is landscape; any other value prints portrait.
    const auto orientation = setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The layout starts with no margins, in points, so the margins below are checked against the
    // paper.
    QPageLayout layout(QPageSize(paperOf(setup.paperSize)), orientation, QMarginsF(), QPageLayout::Point);
    // Margins that leave no room on the paper (read from some file) are dropped.
    if (!layout.setMargins(QMarginsF(setup.leftMargin, setup.topMargin, setup.rightMargin, setup.bottomMargin))
        || layout.paintRect(QPageLayout::Point).isEmpty())
        layout.setMargins(QMarginsF());
    return layout;
}

xls::CellRange printedRange(const xls::Sheet &sheet, const xls::CellRange &usedRange)
{
    if (sheet.pageSetup.printArea.empty())
        return usedRange;
    QString why;
    // When the print area does not parse, the used range prints, and the reason is dropped.
    const auto area = parseAddress(QString::fromStdString(sheet.pageSetup.printArea), AddressUse::Range, &why);
    return area ? *area : usedRange;
}

namespace {

// The stack's size on screen: the widest range, the heights added up.
QSizeF stackSize(const SheetRenderer &renderer, const PageStack &stack)
{
    // An empty stack leaves the size invalid, which stackScale treats as empty, answering 1.0.
    QSizeF size;
    for (const xls::CellRange &range : stack) {
        const QSizeF part = renderer.size(range);
        size = QSizeF(std::max(size.width(), part.width()), size.height() + part.height());
    }
    return size;
}

double stackScale(const xls::Sheet &sheet, const QSizeF &pixels, const QPageLayout &layout)
{
    if (pixels.isEmpty())
        return 1.0;
    const QSizeF area = layout.paintRect(QPageLayout::Point).size();
    // Example: a 540 by 720 point area and a 960 by 480 pixel stack (720 by 360 points) give fit =
    // min(0.75, 2) = 0.75.
    const double fit = std::min(area.width() / (pixels.width() * kPointsPerPixel),
                                area.height() / (pixels.height() * kPointsPerPixel));
    // A zoom of zero or less counts as 100%.
    const double zoom = sheet.pageSetup.zoom > 0 ? sheet.pageSetup.zoom / 100.0 : 1.0;
    // The zoom never enlarges past what fits: zoom 50 with fit 0.75 gives 0.5.
    return std::min(zoom, fit);
}

} // namespace

double printScale(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range,
                  const QPageLayout &layout)
{
    return stackScale(sheet, SheetRenderer(workbook, sheet).size(range), layout);
}

void printRange(QPagedPaintDevice &device, const xls::Workbook &workbook, const xls::Sheet &sheet,
                const xls::CellRange &range)
{
    printPages(device, workbook, sheet, {{range}});
}

void printPages(QPagedPaintDevice &device, const xls::Workbook &workbook, const xls::Sheet &sheet,
                const std::vector<PageStack> &pages)
{
    const QPageLayout layout = device.pageLayout();
    const SheetRenderer renderer(workbook, sheet);
    QPainter painter;
    if (!painter.begin(&device))
        throw platform::Error(QStringLiteral("The printer cannot print the sheet."));
    // The painter's origin is the top left of the printable area, in device dots.
    const double dotsPerPoint = device.logicalDpiX() / 72.0;
    const QSizeF area = layout.paintRect(QPageLayout::Point).size();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The first page is the one begin() opened; each later stack asks for a new page.
        if (page > 0 && !device.newPage())
            throw platform::Error(QStringLiteral("The printer did not take page %1.").arg(page + 1));
        const QSizeF pixels = stackSize(renderer, pages[page]);
        const double scale = stackScale(sheet, pixels, layout);
        const QSizeF printed = pixels * (kPointsPerPixel * scale);
        painter.save();
        // The leftover space, halved, centres the stack; points become device dots here.
        painter.translate((area.width() - printed.width()) / 2 * dotsPerPoint,
                          (area.height() - printed.height()) / 2 * dotsPerPoint);
        // One scale takes renderer pixels straight to device dots.
        painter.scale(kPointsPerPixel * scale * dotsPerPoint, kPointsPerPixel * scale * dotsPerPoint);
        for (const xls::CellRange &range : pages[page]) {
            renderer.paint(painter, range);
            // The translation is in renderer pixels, because the scale above already applies.
            painter.translate(0, renderer.size(range).height());
        }
        // Restoring puts the next page's drawing back at the printable area's origin.
        painter.restore();
    }
    if (!painter.end())
        throw platform::Error(QStringLiteral("The printer did not take the page."));
}

void writePdfPages(QIODevice &out, const xls::Workbook &workbook, const xls::Sheet &sheet,
                   const std::vector<PageStack> &pages, const QString &title)
{
    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("shiftsched"));
    writer.setTitle(title.isEmpty() ? QString::fromStdString(sheet.name) : title);
    // printPages takes its layout from the device, so the layout is set before that call.
    writer.setPageLayout(pageLayout(sheet.pageSetup));
    printPages(writer, workbook, sheet, pages);
}

} // namespace excel
