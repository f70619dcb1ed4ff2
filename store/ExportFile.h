#pragma once
// Files the program writes for other programs (CSV, calendars): the folder is made
// when missing, and the files of one export are replaced together or not at all.

#include <QByteArray>
#include <QString>

#include <vector>

namespace store {

struct ExportFile {
    QString path;
    QByteArray bytes;
};

// Makes the folder with its parents, each new one for the user alone (0700);
// raises platform::Error when it cannot (a part of it that is a file, another
// user's link on the way).
void makeExportFolder(const QString &folder);
// Checks every target (a device or a write-protected file is refused), writes
// every file beside its target and only then puts them in their places, so a
// refused or failed file leaves all targets as they were; raises platform::Error.
void writeExportFiles(const std::vector<ExportFile> &files);

} // namespace store
