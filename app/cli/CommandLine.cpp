#include "app/cli/CommandLine.h"

#include "app/cli/Commands.h"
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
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
    return std::nullopt;
}

} // namespace app::cli
