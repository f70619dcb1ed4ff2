#include "app/cli/CommandLine.h"

#include "app/cli/Commands.h"
#include "platform/Services.h"
#include "platform/ErrorTrap.h"

#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace app::cli {

namespace {

enum class Application { Core, Gui };

struct Command {
    const char *word;
    int (*run)(const QStringList &args);
    Application application;
    ExitCode failure; // when a failure escapes the command
};

constexpr Command kCommands[] = {
    {"init", initCommand, Application::Core, DatabaseFailure},
    {"employee", employeeCommand, Application::Core, DatabaseFailure},
    {"shift", shiftCommand, Application::Core, DatabaseFailure},
    {"sheet", sheetCommand, Application::Gui, ReportFailure},
};

std::unique_ptr<QCoreApplication> makeApplication(Application kind, int &argc, char **argv)
{
    if (kind == Application::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Pictures are drawn without a window: a terminal or a script may have no display.
    platform::useOffscreenWithoutDisplay();
    return std::make_unique<QGuiApplication>(argc, argv);
}

QString overview()
{
    QStringList words;
    for (const Command &command : kCommands)
        words << QLatin1String(command.word);
    return QStringLiteral("Usage: shiftsched [%1] ... [--folder DIR]\n"
                          "Without a command the desktop program starts; \"shiftsched COMMAND --help\" shows "
                          "what a command takes.")
        .arg(words.join(QLatin1Char('|')));
}

} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        printLine(overview());
        return Done;
    }
    for (const Command &command : kCommands) {
        if (std::strcmp(argv[1], command.word) != 0)
            continue;
        const auto application = makeApplication(command.application, argc, argv);
        try {
            return command.run(QCoreApplication::arguments().mid(2));
        } catch (...) {
            printError(platform::describe(std::current_exception()));
            return command.failure;
        }
    }
    // The desktop program takes options only ("-platform offscreen"): a word is a
    // mistyped command, which must not open a window in a script.
    if (!first.startsWith(QLatin1Char('-'))) {
        printError(QStringLiteral("shiftsched: unknown command \"%1\".\n").arg(first) + overview());
        return BadArguments;
    }
    return std::nullopt;
}

} // namespace app::cli
