#pragma once
// Where a file the user saves goes: the name a save or print dialog proposes (in
// the folder used last, per user), that folder remembered, and the question
// before a file is replaced. The preview and the Weekly Hours window share them.

#include "platform/Services.h"

#include <QString>

namespace platform {

// The folder of the last file saved, exported or printed to, and a name made from
// title with extension; characters no file name may hold (the slashes of a date)
// become "-".
QString suggestedFile(Services &services, const QString &title, const QString &extension);
void rememberFolder(Services &services, const QString &path);
// True when path is new or the user agreed to overwrite it; a target that cannot
// be replaced (a device, a pipe, a write-protected file) raises TargetError first.
bool mayOverwrite(Services &services, const QString &path);

} // namespace platform
