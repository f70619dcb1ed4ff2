/*
 * Creates the shift database file for the init command. The folder comes from FOLDER, from
 * --folder or from the program folder, and it is made if it does not exist. An existing database
 * file is refused and never replaced, and --demo decides whether createDatabase adds the sample
 * roster and week.
 */
#include "app/cli/Commands.h"

#include "store/ShiftDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace app::cli {

// shiftsched init [FOLDER] [--demo]: a new, empty database (or one with the demo
// roster and week); an existing file is never overwritten.
int initCommand(const QStringList &args)
{
    CommandArguments arguments(QStringLiteral("shiftsched init [FOLDER] [--demo]"));
    const QString demoOption = QStringLiteral("demo");
    arguments.parser().addOption(
        {demoOption, QStringLiteral("Fill the new database with a sample roster and a week of shifts.")});
    if (const auto finished = arguments.parseOrFinish(args))
        return *finished;

    const QStringList positional = arguments.positional();
    // FOLDER and --folder together are rejected even when both name the same place.
    if (positional.size() > 1)
        return arguments.badArguments(QStringLiteral("init takes one folder."));
    QString folder = arguments.folder();
    if (positional.size() == 1) {
        if (arguments.parser().isSet(QStringLiteral("folder")))
            return arguments.badArguments(QStringLiteral("Give the folder either as FOLDER or with --folder."));
        // A relative FOLDER is resolved against the current directory, so "init data" run from
        // /home/x gives /home/x/data.
        folder = QDir(positional.front()).absolutePath();
    }

    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // ends here with DatabaseFailure.
    if (!QDir().mkpath(folder)) {
        printError(QStringLiteral("Cannot create the folder %1").arg(folder));
        return DatabaseFailure;
    }
    const QString path = store::databasePath(folder);
    // The existing file is checked before createDatabase is called, so this case exits Refused (1)
    // rather than DatabaseFailure (3).
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("%1 already exists; it is left as it is.").arg(path));
        return Refused;
    }
    try {
        store::createDatabase(path, arguments.parser().isSet(demoOption));
    } catch (const platform::Error &error) {
        printError(error.description());
        return DatabaseFailure;
    }
    printLine(QStringLiteral("Created %1").arg(path));
    return Done;
}

} // namespace app::cli
