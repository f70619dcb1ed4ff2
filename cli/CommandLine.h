#pragma once
// The command line: "init", "employee", "shift", "sheet", "hours", "export",
// "import" and "ical" run headless and share their statements and rules with
// the windows. Options may stand anywhere
// ("shiftsched --folder X employee list"); "--help" lists every command,
// "--version" prints the version. With no argument, or with the toolkit's own
// window options only ("-platform offscreen") and --folder, the desktop program starts.

#include <QStringList>

#include <optional>

namespace app::cli {

// The exit code when argv names a command (or asks for help or the version, or
// is not understood); nullopt to start the windows.
std::optional<int> runCommandLine(int argc, char **argv);

// The database folder the windows start on: the value of --folder when the
// arguments start the windows ("shiftsched --folder DIR"), else empty.
QString windowFolder(const QStringList &args);

// Runs a command on the application object that already exists (a
// QGuiApplication for "sheet"); args are the arguments after the program's name.
int runCommand(const QStringList &args);

// Exit codes.
enum ExitCode { Done = 0, Refused = 1, BadArguments = 2, DatabaseFailure = 3, ReportFailure = 4 };

} // namespace app::cli
