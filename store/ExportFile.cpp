#include "store/ExportFile.h"

#include "platform/ErrorTrap.h"

#include <QDir>
#include <QSaveFile>

namespace store {

void makeExportFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw platform::Error(QStringLiteral("Cannot make the folder %1.").arg(folder));
}

void writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace store
