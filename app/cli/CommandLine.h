#pragma once
// The command line: "init", "employee", "shift" and "sheet" run headless and
// share their statements and rules with the windows. Any other invocation starts
// the desktop program.

#include <optional>

namespace app::cli {

// The exit code when argv names a command; nullopt to start the windows.
std::optional<int> runCommandLine(int argc, char **argv);

// Exit codes.
enum ExitCode { Done = 0, Refused = 1, BadArguments = 2, DatabaseFailure = 3, ReportFailure = 4 };

} // namespace app::cli
