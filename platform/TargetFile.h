#pragma once
// How every file the program writes is opened, put in its place or refused: the
// workbook and the picture saved where the user says, a new database, and the
// run's files in the shared temporary folder. Writers get a device to fill and
// commit it; a target that is left uncommitted, or a commit that fails, leaves
// what was at the path before exactly as it was.

#include "platform/ErrorTrap.h"

#include <QFile>
#include <QString>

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

// Throws TargetError unless path may take a replacement: nothing there yet, or a
// regular file (also through a link of the user's own) that is not
// write-protected. Devices, pipes, sockets and folders are never replaced.
void checkReplaceable(const QString &path);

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

    TargetFile(const QString &path, Mode mode);
    ~TargetFile();
    TargetFile(const TargetFile &) = delete;
    TargetFile &operator=(const TargetFile &) = delete;

    QFile &device() { return m_file; }
    // The file being written until the commit, for writers that open files by
    // name (the device is then left unused).
    QString writingPath() const { return m_writing; }
    // The path the file ends up at (a link's target for Replace).
    QString targetPath() const { return m_target; }

    void commit();

private:
    [[noreturn]] void fail(const QString &reason, int code) const;
    Mode m_mode;
    QString m_target, m_writing;
    QFile m_file;
    bool m_done = false;
};

} // namespace platform
