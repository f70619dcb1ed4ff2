#pragma once
// Pictures written to files: the encoder that fills a device, and the save that
// puts the file in its place whole or not at all.

#include "platform/TargetFile.h"

#include <QImage>

#include <functional>

class QIODevice;

namespace platform {

// Writes image in format ("BMP" or "PNG"; quality as QImageWriter takes it)
// into device. Throws Error when the encoder fails.
void encodePicture(const QImage &image, QIODevice &device, const char *format, int quality = -1);

// Saves image at path through a TargetFile of the given mode: a failure leaves
// what was at the path before untouched and raises TargetError or Error.
void savePicture(const QImage &image, const QString &path, const char *format, int quality = -1,
                 TargetFile::Mode mode = TargetFile::Replace);

// The same for any writer that fills the device (a picture drawn and encoded
// band by band).
void saveThrough(const QString &path, TargetFile::Mode mode, const std::function<void(QIODevice &)> &write);

} // namespace platform
