#pragma once
// Files the program writes for other programs (CSV, calendars): the folder is made
// when missing, and each file is replaced whole or left as it was.

#include <QByteArray>
#include <QString>

namespace store {

// Makes the folder with its parents; raises platform::Error when it cannot.
void makeExportFolder(const QString &folder);
// Replaces path with bytes, whole or not at all (a device or a write-protected
// file is refused); raises platform::Error.
void writeExportFile(const QString &path, const QByteArray &bytes);

} // namespace store
