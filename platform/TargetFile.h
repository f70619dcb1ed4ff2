#pragma once
// How every file the program writes is opened, put in its place or refused: the
// workbook and the picture saved where the user says, a new database, and the
// run's files in the shared temporary folder. Writers get a device to fill and
// commit it; a target that is left uncommitted, or a commit that fails, leaves
// what was at the path before exactly as it was, and nothing beside it.

#include "platform/ErrorTrap.h"

#include <QFile>
#include <QString>

#include <memory>

namespace platform {

// A target that cannot be written. code() is the system's error number:
// EEXIST when the name is taken.
class TargetError : public Error {
public:
    TargetError(const QString &description, int code) : Error(description), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// Throws TargetError unless every folder on the way to path is a folder reached
// without another user's link: a link of someone else is followed only when it
// is the system's (root's) and not in a folder that everyone may write.
void checkPathParts(const QString &path);

// Throws TargetError unless path may take a replacement: nothing there yet, or a
// regular file (also through a link of the user's own) that is not
// write-protected. Devices, pipes, sockets and folders are never replaced.
// checkPathParts first.
void checkReplaceable(const QString &path);

// The same rule for a file that is opened, not replaced (the database): a link
// of another user there is refused as on the way to it.
void checkLinks(const QString &path);

// Makes folder and every missing folder on the way, each for the user alone
// (0700, narrowed by the umask); checkPathParts first. TargetError names the
// folder that cannot be made and the system's reason.
void makeFolders(const QString &folder);

class TargetFile {
public:
    enum Mode {
        // A user's file: written beside it and moved over it once complete and on
        // disk (checkReplaceable first).
        Replace,
        // The same for a file that must not exist yet: it is put in place only
        // when nothing has appeared at the path in the meantime.
        NewOnly,
        // A file in a folder that others can write: the name itself, created
        // exclusively and without following links. A name that is there already
        // (a file, a link, anything) is taken.
        Exclusive,
    };
    // Device: the file is filled through device() and has no name until the
    // commit (where the file system allows), so a crash leaves nothing behind.
    // ByName: the writer opens writingPath() itself; the file beside the target
    // carries this process's id, and a later run removes it once that process
    // is gone.
    enum Writer { Device, ByName };
    // Who may read a new file (a replaced one keeps its permissions): as the
    // umask allows, or the user alone (0600, databases and exports of the staff's
    // data).
    enum Access { Shared, OwnerOnly };

    TargetFile(const QString &path, Mode mode, Writer writer = Device, Access access = Shared);
    ~TargetFile();
    TargetFile(const TargetFile &) = delete;
    TargetFile &operator=(const TargetFile &) = delete;

    QFile &device();
    // Whether a write to device() did not take every byte (a full disk): the
    // commit then fails with the system's reason.
    bool writeFailed() const;
    // The file being written until the commit, for ByName writers.
    QString writingPath() const { return m_writing; }
    // The path the file ends up at (a link's target for Replace).
    QString targetPath() const { return m_target; }

    // Checks that every byte written is in the file and on disk; after it only
    // the rename is left, so several files can be finished before any of them
    // replaces its target.
    void finish();
    // finish(), then the file takes the target's place.
    void commit();

private:
    class CheckedFile;
    [[noreturn]] void fail(const QString &reason, int code) const;
    void place();
    Mode m_mode;
    QString m_target, m_writing;
    std::unique_ptr<CheckedFile> m_file;
    bool m_unnamed = false, m_finished = false, m_done = false;
};

} // namespace platform
