#include "store/ExportFile.h"

#include "platform/TargetFile.h"

#include <QDir>

#include <memory>

namespace store {

void makeExportFolder(const QString &folder)
{
    platform::checkPathParts(QDir(folder).filePath(QStringLiteral("file")));
    if (!QDir().mkpath(folder))
        throw platform::Error(QStringLiteral("Cannot make the folder %1.").arg(folder));
}

void writeExportFiles(const std::vector<ExportFile> &files)
{
    for (const ExportFile &file : files)
        platform::checkReplaceable(file.path);
    std::vector<std::unique_ptr<platform::TargetFile>> targets;
    for (const ExportFile &file : files) {
        targets.push_back(std::make_unique<platform::TargetFile>(file.path, platform::TargetFile::Replace));
        targets.back()->device().write(file.bytes);
        targets.back()->finish(); // a short write shows here, before any target is replaced
    }
    for (const auto &target : targets)
        target->commit();
}

} // namespace store
