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
// Checks every target (a device or a write-protected file is refused), then
// replaces the files of one folder as a set: the new set is built in a folder
// beside it (with links to the folder's other files) and the two folders are
// exchanged in one rename, so a run stopped at any point, even killed, leaves the
// whole old set or the whole new one. Where that cannot be (a subfolder or a
// link in the folder, the current folder, another owner, a file system without
// the exchange) every file is written beside its target first and then they take
// their places one by one. Raises platform::Error; a refused or failed file
// leaves all as it was.
void writeExportFiles(const std::vector<ExportFile> &files);

} // namespace store
