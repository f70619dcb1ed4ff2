/*
 * Writes the week grid to paper and files. paintGridPages scales the 96 dpi layout to the device,
 * spreads the hours over the page width left by the name and totals columns, and paints as many
 * pages as the rows need, each with the header. saveGrid sends .pdf paths through that same
 * routine into a QPdfWriter; any other path gets the whole grid at a fixed hour width, painted
 * into an image and written as PNG.
 */
#include "drawing/WeekGridFile.h"

#include "drawing/WeekGridPainter.h"
#include "platform/PictureFile.h"
#include "platform/picture/PngWriter.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace app {

namespace {
// The grid is laid out in pixels of a 96 dpi screen; a page scales them.
constexpr double kScreenDpi = 96;
constexpr double kPictureHourWidth = 12;
} // namespace

QPageLayout gridPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void paintGridPages(const WeekGridPainter &grid, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    if (!painter.isActive())
        throw platform::Error(QStringLiteral("cannot draw on the page"));
    // At 1200 dpi the scale is 12.5, so the page size below is the device's pixels in screen
    // pixels.
    const double scale = device.logicalDpiX() / kScreenDpi;
    painter.scale(scale, scale);
    const QSize page(int(device.width() / scale), int(device.height() / scale));
    WeekGridPainter laid = grid;
    laid.setPrintedTimes(true);
    // The hours share what the names and totals leave: a 1000 px page with 150 px names and 130 px
    // totals gives 720 / 168 ≈ 4.29 px per hour.
    laid.setHourWidth(double(page.width() - laid.nameWidth() - laid.totalsWidth()) / (24 * store::kDays));
    // At least one row per page, even when the header leaves no room for a row.
    const int rowsPerPage = std::max(1, (page.height() - laid.headerHeight()) / laid.rowHeight());
    const int rows = int(laid.rows().size());
    // The loop runs once even with no rows, so a page carrying just the header is painted.
    for (int first = 0; first == 0 || first < rows; first += rowsPerPage) {
        if (first > 0)
            device.newPage();
        const int shown = std::min(rowsPerPage, std::max(0, rows - first));
        // The viewport ends right after this page's last row, so paint stops there; the scroll
        // offset brings row first up under the header.
        laid.paint(painter, QSize(page.width(), laid.headerHeight() + shown * laid.rowHeight()),
                   QPoint(0, first * laid.rowHeight()));
    }
}

void saveGrid(const WeekGridPainter &grid, const QString &path)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf")) {
        platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) {
            QPdfWriter writer(&device);
            writer.setCreator(QStringLiteral("shiftsched"));
            writer.setPageLayout(gridPageLayout());
            paintGridPages(grid, writer);
        });
        return;
    }
    // The whole week at one zoom, whatever the window shows.
    WeekGridPainter laid = grid;
    // The fixed hour width fixes the picture's size: fullSize is taken at 12 px per hour.
    laid.setHourWidth(kPictureHourWidth);
    QImage image(laid.fullSize(), QImage::Format_RGB32);
    if (image.isNull()) // the pixels could not be had: painting would only warn
        throw platform::Error(QStringLiteral("Out of memory: the grid's picture of %1 x %2 pixels does not fit; write "
                                             "a PDF instead, or keep one position with --position.")
                                  .arg(laid.fullSize().width())
                                  .arg(laid.fullSize().height()));
    QPainter painter(&image);
    laid.paint(painter, image.size(), QPoint(0, 0));
    // Painting ends before the pixels are written.
    painter.end();
    // The sheet picture's writer: one fixed filter and the fastest deflate suit a flat picture.
    platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) {
        picture::PngWriter writer(device, image.size(), image.dotsPerMeterX());
        picture::writeImage(writer, image);
    });
}

} // namespace app
