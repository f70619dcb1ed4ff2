/*
 * Supplies the shared print font and a painter scaled so that one unit is one point, and hands
 * paint the device's page in those units.
 */
#include "drawing/Print.h"

#include "platform/ErrorTrap.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace drawing {

QFont printFont(int size, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(size); // the painter's unit: a point when it draws in points
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintInPoints(QPagedPaintDevice &device, const std::function<void(QPainter &, QSizeF)> &paint)
{
    QPainter painter(&device);
    if (!painter.isActive())
        throw platform::Error(QStringLiteral("cannot draw on the page"));
    // At 1200 dpi each axis scales by 1200 / 72 ≈ 16.67, so 72 units span one inch.
    const double scaleX = device.logicalDpiX() / 72.0, scaleY = device.logicalDpiY() / 72.0;
    painter.scale(scaleX, scaleY);
    paint(painter, QSizeF(device.width() / scaleX, device.height() / scaleY));
}

} // namespace drawing
