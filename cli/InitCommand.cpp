#include "cli/Commands.h"

#include "platform/TargetFile.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace app::cli {

// shiftsched init [FOLDER] [--demo]: a new, empty database (or one with the demo
// roster and week); an existing file is never overwritten, and an init cut short
// leaves no database behind.
int initCommand(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    if (positional.size() > 1)
        return arguments.badArguments(QStringLiteral("init takes one folder."));
    QString folder = arguments.folder();
    if (positional.size() == 1) {
        if (arguments.isSet(kFolderOption))
            return arguments.badArguments(QStringLiteral("Give the folder either as FOLDER or with --folder."));
        folder = QDir(positional.front()).absolutePath();
    }

    const QString path = store::databasePath(folder);
    try {
        platform::makeFolders(folder);
    } catch (const platform::TargetError &error) {
        printError(error.description());
        return Refused;
    }
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("%1 already exists; it is left as it is.").arg(path));
        return Refused;
    }
    try {
        store::createDatabase(path, arguments.isSet(QStringLiteral("demo")));
    } catch (const platform::TargetError &error) {
        // Another init that got there first, a full disk, a folder that cannot be written.
        printError(error.description());
        return Refused;
    } catch (const platform::Error &error) {
        printError(error.description());
        return DatabaseFailure;
    }
    printLine(QStringLiteral("Created %1").arg(path));
    struct stat folderInfo {};
    if (::stat(QFile::encodeName(folder).constData(), &folderInfo) == 0 && (folderInfo.st_mode & (S_IRGRP | S_IROTH)))
        printError(QStringLiteral("Other users of this machine can list the folder %1; the database in it is yours alone.")
                       .arg(folder));
    return Done;
}

} // namespace app::cli
