#pragma once
// The manual page shiftsched.1, made from the command table at build time, so it
// names every command, option and exit code the help names.

#include <QString>

namespace app::cli {

// The page in roff (man macros) for the given version.
QString manualPage(const QString &version);

} // namespace app::cli
