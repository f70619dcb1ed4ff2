/*
 * Writes a whole image as one RGB32 band; the default resolution is read from a fresh 1x1 image.
 */
#include "platform/picture/PictureWriter.h"

#include <QImage>

namespace picture {

void writeImage(PictureWriter &writer, const QImage &image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    writer.write(rgb, rgb.height());
    writer.finish();
}

int defaultDotsPerMeter() { return QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX(); }

} // namespace picture
