#include "store/ExportFile.h"

#include "platform/TargetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

// A new set is built in ".FOLDER.export-PID-RANDOM" beside the folder.
const QRegularExpression kBuilding(QStringLiteral("^\\..*\\.export-(\\d+)-[0-9a-z]+$"));

// Removes a folder of files and links (what a set's folder holds) with the folder.
void removeSetFolder(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        ::unlink(nameOf(folder + QLatin1Char('/') + name).constData());
    ::rmdir(nameOf(folder).constData());
}

// Set folders of the user's own beside folder whose writer is gone (killed before it finished).
void removeAbandonedSets(const QString &folder)
{
    const QFileInfo info(folder);
    const QStringList names = info.dir().entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".export-*")},
                                                   QDir::Dirs | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = kBuilding.match(name);
        const QString path = info.dir().filePath(name);
        struct stat set {};
        if (match.hasMatch() && ::kill(pid_t(match.captured(1).toLongLong()), 0) != 0 && errno == ESRCH
            && ::lstat(nameOf(path).constData(), &set) == 0 && S_ISDIR(set.st_mode) && set.st_uid == ::geteuid())
            removeSetFolder(path);
    }
}

// Builds the new set in a folder beside the old one and exchanges the two in one
// rename: whatever stops the program, the folder holds the whole old set or the
// whole new one. The folder's other entries come along as links to the same
// files. False, with nothing changed, where that cannot be done (a subfolder or a
// link among the entries, the current folder, another owner, a file system
// that cannot exchange, a file that cannot be written there); the files are then
// replaced one by one.
bool exchangeSet(const QString &folder, const std::vector<ExportFile> &files)
{
    const QByteArray folderName = nameOf(folder);
    struct stat folderInfo {};
    struct stat current {};
    if (::lstat(folderName.constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)
        || folderInfo.st_uid != ::geteuid())
        return false;
    // The current folder stays the folder a shell stands in: its files are replaced one by one.
    if (::stat(".", &current) == 0 && current.st_dev == folderInfo.st_dev && current.st_ino == folderInfo.st_ino)
        return false;
    QStringList targets;
    for (const ExportFile &file : files)
        targets << QFileInfo(file.path).fileName();
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        struct stat entry {};
        if (::lstat(nameOf(folder + QLatin1Char('/') + name).constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
            return false;
    }
    const QFileInfo info(folder);
    const QString building = info.dir().filePath(QStringLiteral(".%1.export-%2-%3")
                                                     .arg(info.fileName())
                                                     .arg(::getpid())
                                                     .arg(QRandomGenerator::global()->generate() % 1000000000u, 0, 36));
    if (::mkdir(nameOf(building).constData(), 0700) != 0)
        return false;
    bool built = ::chmod(nameOf(building).constData(), folderInfo.st_mode & 07777) == 0;
    for (qsizetype index = 0; built && index < entries.size(); ++index) {
        if (!targets.contains(entries[index]))
            built = ::link(nameOf(folder + QLatin1Char('/') + entries[index]).constData(),
                           nameOf(building + QLatin1Char('/') + entries[index]).constData()) == 0;
    }
    try {
        for (const ExportFile &file : files) {
            if (!built)
                break;
            const QString path = building + QLatin1Char('/') + QFileInfo(file.path).fileName();
            platform::TargetFile target(path, platform::TargetFile::NewOnly, platform::TargetFile::Device,
                                        platform::TargetFile::OwnerOnly);
            target.device().write(file.bytes);
            target.commit();
            struct stat old {};
            if (::stat(nameOf(file.path).constData(), &old) == 0) // a replaced file keeps its permissions
                ::chmod(nameOf(path).constData(), old.st_mode & 07777);
        }
    } catch (const platform::Error &) {
        built = false; // the files one by one say what fails, under their own names
    }
    if (!built || ::renameat2(AT_FDCWD, nameOf(building).constData(), AT_FDCWD, folderName.constData(),
                              RENAME_EXCHANGE) != 0) {
        removeSetFolder(building);
        return false;
    }
    const int parent = ::open(nameOf(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        ::fsync(parent);
        ::close(parent);
    }
    removeSetFolder(building); // the old set
    return true;
}

} // namespace

void makeExportFolder(const QString &folder) { platform::makeFolders(folder); }

void writeExportFiles(const std::vector<ExportFile> &files)
{
    for (const ExportFile &file : files)
        platform::checkReplaceable(file.path);
    if (files.empty())
        return;
    const QString folder = QFileInfo(files.front().path).absolutePath();
    removeAbandonedSets(folder);
    if (exchangeSet(folder, files))
        return;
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
