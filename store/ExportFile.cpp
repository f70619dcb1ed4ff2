#include "store/ExportFile.h"

#include "platform/TargetFile.h"


#include <memory>

namespace store {

void makeExportFolder(const QString &folder) { platform::makeFolders(folder); }

void writeExportFiles(const std::vector<ExportFile> &files)
{
    for (const ExportFile &file : files)
        platform::checkReplaceable(file.path);
    std::vector<std::unique_ptr<platform::TargetFile>> targets;
    for (const ExportFile &file : files) {
        targets.push_back(std::make_unique<platform::TargetFile>(file.path, platform::TargetFile::Replace,
                                                                     platform::TargetFile::Device,
                                                                     platform::TargetFile::OwnerOnly));
        targets.back()->device().write(file.bytes);
        targets.back()->finish(); // a short write shows here, before any target is replaced
    }
    for (const auto &target : targets)
        target->commit();
}

} // namespace store
