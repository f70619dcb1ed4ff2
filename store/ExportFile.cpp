#include "store/ExportFile.h"

#include "platform/TargetFile.h"

#include <QDir>

namespace store {

void makeExportFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw platform::Error(QStringLiteral("Cannot make the folder %1.").arg(folder));
}

void writeExportFile(const QString &path, const QByteArray &bytes)
{
    platform::TargetFile target(path, platform::TargetFile::Replace);
    target.device().write(bytes);
    target.commit(); // a short write shows here, and leaves the old file as it was
}

} // namespace store
