// shiftsched: the desktop shift planner, and its command line for scripting.
#include "app/Program.h"
#include "cli/CommandLine.h"
#include "platform/Services.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::nameApplication();
    if (const auto exitCode = app::cli::runCommandLine(argc, argv))
        return *exitCode;

    QApplication application(argc, argv);
    platform::SystemServices system;
    return app::runProgram(system.services(), app::cli::windowFolder(QCoreApplication::arguments().mid(1)));
}
