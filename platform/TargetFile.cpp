#include "platform/TargetFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The device handed to writers: the first write that does not take every byte
// it was given is remembered with the system's reason, so a later write that
// succeeds cannot hide a hole in the file.
class TargetFile::CheckedFile : public QFile {
public:
    int failure = 0;

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        errno = 0;
        const qint64 written = QFile::writeData(data, length);
        if (written != length && failure == 0)
            failure = errno != 0 ? errno : EIO;
        return written;
    }
};

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

int openExclusive(const QString &path, mode_t mode)
{
    return ::open(nameOf(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Unfinished files beside a target: ".NAME.part-PID-RANDOM", with SQLite's
// companions for a database being made.
const QRegularExpression kUnfinished(QStringLiteral("^\\..*\\.part-(\\d+)-[0-9a-z]+(-journal|-wal|-shm)?$"));

QString unfinishedName(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-")
           + QString::number(::getpid()) + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->generate() % 1000000000u, 36);
}

// Removes the user's own unfinished files in folder whose writer is gone (killed
// or crashed before its commit).
void removeAbandoned(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = kUnfinished.match(name);
        if (!match.hasMatch())
            continue;
        const pid_t writer = pid_t(match.captured(1).toLongLong());
        const QByteArray path = nameOf(folder + QLatin1Char('/') + name);
        struct stat info {};
        const bool gone = writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
        if (gone && ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

// A fresh name beside the target, created exclusively; -1 with errno set when
// the folder takes none.
int openBeside(const QString &target, mode_t mode, QString &created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = unfinishedName(target);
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

// Gives the unnamed file open as fd the name path; never replaces. errno set on failure.
bool linkUnnamed(int fd, const QString &path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, nameOf(path).constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

namespace {

// A link of someone else is followed only when it is the system's (root's) and
// not in a folder that everyone may write.
bool foreignLink(const struct stat &link, const QString &parent)
{
    if (!S_ISLNK(link.st_mode) || link.st_uid == ::geteuid())
        return false;
    struct stat folder {};
    const bool shared = ::stat(nameOf(parent).constData(), &folder) == 0 && (folder.st_mode & S_IWOTH);
    return link.st_uid != 0 || shared;
}

} // namespace

void checkPathParts(const QString &path)
{
    const QStringList parts = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        const QString parent = prefix.isEmpty() ? QStringLiteral("/") : prefix;
        prefix += QLatin1Char('/') + parts[index];
        const QByteArray name = nameOf(prefix);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0)
            return; // the rest is missing: opening the file says so
        if (foreignLink(info, parent))
            throw TargetError(QStringLiteral("\"%1\" is another user's link on the way to \"%2\"; nothing was written.")
                                  .arg(prefix, path),
                              EPERM);
        if (::stat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
            throw TargetError(QStringLiteral("\"%1\" is a file, not a folder; nothing was written.").arg(prefix), ENOTDIR);
    }
}

void checkLinks(const QString &path)
{
    checkPathParts(path);
    const QFileInfo file(path);
    struct stat info {};
    if (::lstat(nameOf(file.absoluteFilePath()).constData(), &info) == 0 && foreignLink(info, file.absolutePath()))
        throw TargetError(QStringLiteral("\"%1\" is another user's link; it was not opened.").arg(path), EPERM);
}

void makeFolders(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    checkPathParts(absolute + QStringLiteral("/file"));
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString &part : parts) {
        prefix += QLatin1Char('/') + part;
        // Made for the user alone; the umask may narrow this further, never widen it.
        if (::mkdir(nameOf(prefix).constData(), 0700) != 0 && errno != EEXIST)
            throw TargetError(QStringLiteral("The folder \"%1\" cannot be made: %2.").arg(prefix, systemReason(errno)),
                              errno);
    }
    if (!QFileInfo(absolute).isDir())
        throw TargetError(QStringLiteral("\"%1\" is not a folder.").arg(absolute), ENOTDIR);
}

void checkReplaceable(const QString &path)
{
    checkPathParts(path);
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

TargetFile::TargetFile(const QString &path, Mode mode, Writer writer, Access access)
    : m_mode(mode), m_target(QFileInfo(path).absoluteFilePath()), m_file(std::make_unique<CheckedFile>())
{
    checkPathParts(m_target);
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
        mode_t fileMode = access == OwnerOnly ? 0600 : 0666; // narrowed by the umask
        if (mode == Replace && exists) {
            checkReplaceable(m_target);
            // Through a link the file it names is replaced; the link stays.
            m_target = QFileInfo(m_target).canonicalFilePath();
            ::stat(nameOf(m_target).constData(), &existing);
            fileMode = existing.st_mode & 07777;
        }
        const QString folder = QFileInfo(m_target).absolutePath();
        removeAbandoned(folder);
        // An unnamed file is named through /proc at the commit. A file system
        // without unnamed files, or a system without /proc, gets a named one that a
        // later run removes if this one never gets to its commit.
        const bool unnamed = writer == Device && ::access("/proc/self/fd", X_OK) == 0;
        if (unnamed) {
            fd = ::open(nameOf(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, fileMode);
            m_unnamed = fd >= 0;
        }
        if (!unnamed || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)))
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
    if (writer == ByName) {
        ::close(fd); // the writer opens the file itself
        return;
    }
    if (!m_file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (!m_writing.isEmpty())
            ::unlink(nameOf(m_writing).constData());
        m_writing.clear();
        fail(m_file->errorString(), EIO);
    }
}

TargetFile::~TargetFile()
{
    if (m_done)
        return;
    m_file->close(); // an unnamed file is gone with its last descriptor
    if (!m_writing.isEmpty())
        ::unlink(nameOf(m_writing).constData());
}

QFile &TargetFile::device() { return *m_file; }

bool TargetFile::writeFailed() const { return m_file->failure != 0; }

void TargetFile::fail(const QString &reason, int code) const
{
    throw TargetError(QStringLiteral("\"%1\" cannot be written: %2; what was there is left as it was.")
                          .arg(m_target, reason),
                      code);
}

void TargetFile::finish()
{
    if (m_finished)
        return;
    if (!m_file->isOpen()) {
        // A file its writer filled by name is on disk before it takes the target's place too.
        const int fd = ::open(nameOf(m_writing).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            fail(systemReason(code), code);
        m_finished = true;
        return;
    }
    if (m_file->failure != 0)
        fail(systemReason(m_file->failure), m_file->failure);
    if (m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString(), EIO);
    struct stat written {};
    if (::fstat(m_file->handle(), &written) != 0 || written.st_size != m_file->pos())
        fail(QStringLiteral("the file holds %1 of %2 bytes").arg(qint64(written.st_size)).arg(m_file->pos()), EIO);
    // A picture in the temporary folder is gone after the run; anything else
    // is on disk before it takes the target's place.
    if (m_mode != Exclusive && ::fsync(m_file->handle()) != 0)
        fail(systemReason(errno), errno);
    if (m_unnamed && m_mode == Replace) {
        // A link can take no name that is there, so the file gets a name of its
        // own to be moved over the target from; its descriptor is then no longer
        // needed, however many files wait for their commit.
        while (m_writing.isEmpty()) {
            const QString name = unfinishedName(m_target);
            if (linkUnnamed(m_file->handle(), name))
                m_writing = name;
            else if (errno != EEXIST)
                fail(systemReason(errno), errno);
        }
        m_unnamed = false;
        m_file->close();
    }
    m_finished = true;
}

void TargetFile::commit()
{
    if (m_done)
        return;
    finish();
    place();
    m_file->close();
    if (m_mode != Exclusive)
        syncFolderOf(m_target);
    m_done = true;
}

void TargetFile::place()
{
    if (m_mode == Exclusive)
        return;
    if (m_unnamed) { // NewOnly: the link itself never replaces
        if (!linkUnnamed(m_file->handle(), m_target))
            fail(errno == EEXIST ? QStringLiteral("it already exists") : systemReason(errno), errno);
        return;
    }
    if (m_mode == Replace && ::rename(nameOf(m_writing).constData(), nameOf(m_target).constData()) != 0)
        fail(systemReason(errno), errno);
    if (m_mode == NewOnly && !moveNoReplace(m_writing, m_target))
        fail(errno == EEXIST ? QStringLiteral("it already exists") : systemReason(errno), errno);
}

} // namespace platform
