#include "platform/PictureFile.h"

#include <QImageWriter>

namespace platform {

void encodePicture(const QImage &image, QIODevice &device, const char *format, int quality)
{
    QImageWriter writer(&device, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw Error(QStringLiteral("The picture could not be encoded: ") + writer.errorString());
}

void savePicture(const QImage &image, const QString &path, const char *format, int quality, TargetFile::Mode mode)
{
    saveThrough(path, mode, [&](QIODevice &device) { encodePicture(image, device, format, quality); });
}

void saveThrough(const QString &path, TargetFile::Mode mode, const std::function<void(QIODevice &)> &write)
{
    TargetFile target(path, mode);
    try {
        write(target.device());
    } catch (const Error &) {
        // An encoder that failed because the file did (a full disk) is told as
        // the file's failure, with its path, by the commit below.
        if (!target.writeFailed() && target.device().error() == QFileDevice::NoError)
            throw;
    }
    target.commit();
}

} // namespace platform
