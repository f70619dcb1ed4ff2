#pragma once
// What every printout of the week shares: it is drawn in points (1/72 inch),
// with Liberation Sans (Arial's metric twin) unhinted, so that what is measured
// is what a PDF sets.

#include <QFont>
#include <QSizeF>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace drawing {

// The font at size units of the painter (points on paper).
QFont printFont(int size, bool bold = false);

// Runs paint with a painter on device that draws in points, and the printable
// area's size in points; platform::Error when the device cannot be drawn on.
void paintInPoints(QPagedPaintDevice &device, const std::function<void(QPainter &, QSizeF)> &paint);

} // namespace drawing
