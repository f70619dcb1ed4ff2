#include "platform/TargetFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

int openExclusive(const QString &path, mode_t mode)
{
    return ::open(nameOf(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// A fresh name beside the target, created exclusively; -1 with errno set when
// the folder takes none.
int openBeside(const QString &target, mode_t mode, QString &created)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                  + QString::number(QRandomGenerator::global()->generate() % 1000000000u, 36);
        const int fd = openExclusive(created, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The folder's entry of a renamed file is on disk too; a file system that cannot
// sync folders has nothing more to do.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(nameOf(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves from into to's place unless something is there; errno set on failure.
bool moveNoReplace(const QString &from, const QString &to)
{
    if (::renameat2(AT_FDCWD, nameOf(from).constData(), AT_FDCWD, nameOf(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename still has links, which never replace.
    if (::link(nameOf(from).constData(), nameOf(to).constData()) != 0)
        return false;
    ::unlink(nameOf(from).constData());
    return true;
}

} // namespace

void checkReplaceable(const QString &path)
{
    const QByteArray name = nameOf(path);
    struct stat info {};
    // A link is followed only when it is the user's own: one that someone else
    // put in a shared folder must not lead the save to a file of theirs choosing.
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid != ::geteuid())
        throw TargetError(QStringLiteral("\"%1\" is another user's link; nothing was written.").arg(path), EPERM);
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT && ::lstat(name.constData(), &info) == 0)
            throw TargetError(QStringLiteral("\"%1\" is a link to nothing; nothing was written.").arg(path), ENOENT);
        return;
    }
    if (!S_ISREG(info.st_mode))
        throw TargetError(QStringLiteral("\"%1\" is not a regular file (a device, a pipe, a socket or a folder); "
                                         "nothing was written to it.")
                              .arg(path),
                          EINVAL);
    // The write-protection is honoured also by an administrator, whom the
    // system itself would let write.
    if ((info.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)
        throw TargetError(QStringLiteral("\"%1\" is write-protected; it was left as it is.").arg(path), EACCES);
}

TargetFile::TargetFile(const QString &path, Mode mode) : m_mode(mode), m_target(QFileInfo(path).absoluteFilePath())
{
    int fd = -1;
    if (mode == Exclusive) {
        fd = openExclusive(m_target, 0600);
        m_writing = m_target;
    } else {
        const QByteArray name = nameOf(m_target);
        struct stat existing {};
        const bool exists = ::lstat(name.constData(), &existing) == 0;
        if (mode == NewOnly && exists)
            fail(QStringLiteral("it already exists"), EEXIST);
        mode_t fileMode = 0666; // narrowed by the umask
        if (mode == Replace && exists) {
            checkReplaceable(m_target);
            // Through a link the file it names is replaced; the link stays.
            m_target = QFileInfo(m_target).canonicalFilePath();
            ::stat(nameOf(m_target).constData(), &existing);
            fileMode = existing.st_mode & 07777;
        }
        fd = openBeside(m_target, fileMode, m_writing);
        // A replacement keeps the permissions of the file it replaces, whatever the umask.
        if (fd >= 0 && mode == Replace && exists)
            ::fchmod(fd, fileMode);
    }
    if (fd < 0) {
        const int code = errno;
        m_writing.clear();
        fail(code == EEXIST && mode == Exclusive ? QStringLiteral("the name is taken") : systemReason(code), code);
    }
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(nameOf(m_writing).constData());
        m_writing.clear();
        fail(m_file.errorString(), EIO);
    }
}

TargetFile::~TargetFile()
{
    if (m_done || m_writing.isEmpty())
        return;
    m_file.close();
    ::unlink(nameOf(m_writing).constData());
}

void TargetFile::fail(const QString &reason, int code) const
{
    throw TargetError(QStringLiteral("\"%1\" cannot be written: %2; what was there is left as it was.")
                          .arg(m_target, reason),
                      code);
}

void TargetFile::commit()
{
    if (m_done)
        return;
    if (m_file.isOpen()) {
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString(), EIO);
        // A picture in the temporary folder is gone after the run; anything else
        // is on disk before it takes the target's place.
        if (m_mode != Exclusive && ::fsync(m_file.handle()) != 0)
            fail(systemReason(errno), errno);
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString(), EIO);
    }
    if (m_mode == Replace && ::rename(nameOf(m_writing).constData(), nameOf(m_target).constData()) != 0)
        fail(systemReason(errno), errno);
    if (m_mode == NewOnly && !moveNoReplace(m_writing, m_target))
        fail(errno == EEXIST ? QStringLiteral("it already exists") : systemReason(errno), errno);
    if (m_mode != Exclusive)
        syncFolderOf(m_target);
    m_done = true;
}

} // namespace platform
