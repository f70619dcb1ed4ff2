/*
 * Draws a sheet range as a picture with SheetRenderer, either as a QImage in memory or streamed as
 * a BMP or PNG to a device.
 */
#include "platform/spreadsheet/Excel.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/PngWriter.h"
#include "platform/spreadsheet/SheetRenderer.h"

#include <QGuiApplication>

#include <memory>

namespace excel {

QImage renderRange(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range)
{
    return SheetRenderer(workbook, sheet).render(range);
}

void writeRangePicture(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range,
                       QIODevice &device, PictureFormat format)
{
    // A plain QCoreApplication, or none, is refused before anything is drawn.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw platform::Error(QStringLiteral("A picture needs the GUI application: there are no fonts to draw with."));
    const SheetRenderer renderer(workbook, sheet);
    const QSize size = renderer.size(range);
    // An empty range is refused before a writer is made for the device.
    if (size.isEmpty())
        throw platform::Error(QStringLiteral("The range holds nothing to picture."));
    const int dotsPerMeter = picture::defaultDotsPerMeter();
    std::unique_ptr<picture::PictureWriter> writer;
    // Every format other than Bmp is written as PNG.
    if (format == PictureFormat::Bmp)
        writer = std::make_unique<picture::BmpWriter>(device, size, dotsPerMeter);
    else
        writer = std::make_unique<picture::PngWriter>(device, size, dotsPerMeter);
    // The renderer feeds the writer band by band, or whole, and finishes it.
    renderer.render(range, *writer);
}

} // namespace excel
