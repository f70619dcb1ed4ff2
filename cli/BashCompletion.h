#pragma once
// The bash completion of shiftsched, made from the command table at build time:
// command words, their action words, day names where a day goes, folders and
// files where they go, and each command's options with their values.

#include <QString>

namespace app::cli {

QString bashCompletion();

} // namespace app::cli
