#pragma once
// The command line: "init", "employee", "shift" and "sheet" run headless and
// share their statements and rules with the windows; "--help" lists them. With
// no argument, or with options only, the desktop program starts; an unknown
// word is a bad argument.

#include <optional>

namespace app::cli {

// The exit code when argv names a command (or asks for help, or names none that
// exists); nullopt to start the windows.
std::optional<int> runCommandLine(int argc, char **argv);

// Exit codes.
enum ExitCode { Done = 0, Refused = 1, BadArguments = 2, DatabaseFailure = 3, ReportFailure = 4 };

} // namespace app::cli
