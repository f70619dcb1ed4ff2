#pragma once
// The week grid on paper and in files: a PNG of the whole grid, or landscape A4
// pages (a PDF or the printer) with as many pages as the rows need, the title,
// header and names on each. The same painting as the window's.

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace app {

class WeekGridPainter;

// Landscape A4 with margins of 10 mm: the PDF's pages and the printer's offer.
QPageLayout gridPageLayout();
// Lays the grid out across the device's page width and paints its pages.
void paintGridPages(const WeekGridPainter &grid, QPagedPaintDevice &device);
// A .png or .pdf file, written whole or not at all (platform::TargetError,
// platform::Error otherwise).
void saveGrid(const WeekGridPainter &grid, const QString &path);

} // namespace app
