#include "platform/automation/Runtime.h"

#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The running-object table across processes: one entry file per running instance
// in a per-user folder, each held under an exclusive flock() for the instance's
// life. The kernel drops the lock when the holder dies however it dies, so a file
// whose lock can be taken belongs to nobody and is removed by whoever finds it.

namespace automation {

namespace {

const QString kCannotCreate = QStringLiteral("ActiveX component can't create object");
const QString kEntrySuffix = QStringLiteral(".entry");

QString defaultTableFolder()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtimeDir)).isDir())
        return QString::fromLocal8Bit(runtimeDir) + QStringLiteral("/shiftsched-rot");
    // Never beside the temporary folder the user set: a missing one is said, not replaced by the root.
    return platform::temporaryFolder() + QStringLiteral("/shiftsched-rot-") + QString::number(getuid());
}

// Creates the folder private to this user, or accepts it when it already is.
// A folder that someone else owns, or that is a link, or open to others, is not
// used: another user could otherwise plant or remove entries.
bool preparePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// An object held by another process: all it can do is answer its name.
class ForeignInstance final : public Object {
public:
    explicit ForeignInstance(QString name) : m_name(std::move(name)) {}
    QString defaultMember() const override { return m_name; }

private:
    QString m_name;
};

struct EntryText {
    QString className, name;
};

// "class\nname\npid\ntoken\n"
std::optional<EntryText> readEntry(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    if (lines.size() < 2 || lines.at(0).isEmpty())
        return std::nullopt;
    return EntryText{lines.at(0), lines.at(1)};
}

} // namespace

struct Runtime::Impl {
    struct Running {
        QString className;
        std::weak_ptr<Object> object;
        QString name;
        QString entryPath; // empty when the table folder could not be used
        int fd = -1;
    };

    mutable std::mutex mutex;
    QHash<QString, Factory> classes; // keyed by lower-case class name
    std::map<int, Running> running;
    int nextToken = 1;
    QString folder;
    bool folderChosen = false;

    const QString &tableFolder()
    {
        if (!folderChosen) {
            folder = defaultTableFolder();
            folderChosen = true;
        }
        return folder;
    }

    // Writes the entry under a temporary name, locks it, then renames it into
    // place, so that no scanner ever sees an entry file that is not yet locked.
    void publish(Running &entry, int token)
    {
        const QString dir = tableFolder();
        if (!preparePrivateFolder(dir))
            return;
        const QString base = QStringLiteral("%1/%2-%3").arg(dir).arg(getpid()).arg(token);
        const QByteArray temporary = QFile::encodeName(base + QStringLiteral(".tmp"));
        const QByteArray final = QFile::encodeName(base + kEntrySuffix);
        const int fd = ::open(temporary.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray text = (entry.className + QLatin1Char('\n') + entry.name + QLatin1Char('\n')
                                 + QString::number(getpid()) + QLatin1Char('\n') + QString::number(token)
                                 + QLatin1Char('\n'))
                                    .toUtf8();
        const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0
                        && ::write(fd, text.constData(), size_t(text.size())) == text.size()
                        && ::rename(temporary.constData(), final.constData()) == 0;
        if (!ok) {
            ::unlink(temporary.constData());
            ::close(fd);
            return;
        }
        entry.fd = fd;
        entry.entryPath = QFile::decodeName(final);
    }

    static void unpublish(Running &entry)
    {
        if (entry.fd < 0)
            return;
        ::unlink(QFile::encodeName(entry.entryPath).constData());
        ::close(entry.fd);
        entry.fd = -1;
    }

    bool ownsEntry(const QString &path) const
    {
        for (const auto &[token, entry] : running)
            if (entry.entryPath == path)
                return true;
        return false;
    }

    // A live entry of another process for the class, removing stale ones found on the way.
    std::optional<QString> findForeign(const QString &className)
    {
        const QDir dir(tableFolder());
        if (!preparePrivateFolder(dir.path()))
            return std::nullopt;
        std::optional<QString> found;
        const QStringList names = dir.entryList({QStringLiteral("*") + kEntrySuffix}, QDir::Files);
        for (const QString &name : names) {
            const QString path = dir.filePath(name);
            if (ownsEntry(path))
                continue;
            const QByteArray encoded = QFile::encodeName(path);
            const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
                // Nobody holds it: its process is gone. Remove it unless a new
                // entry has taken the name meanwhile.
                struct stat held {}, current {};
                if (::fstat(fd, &held) == 0 && ::stat(encoded.constData(), &current) == 0
                    && held.st_ino == current.st_ino && held.st_dev == current.st_dev)
                    ::unlink(encoded.constData());
                ::close(fd);
                continue;
            }
            if (!found) {
                const auto entry = readEntry(fd);
                if (entry && entry->className.compare(className, Qt::CaseInsensitive) == 0)
                    found = entry->name;
            }
            ::close(fd);
        }
        return found;
    }
};

Runtime::Runtime() : d(std::make_unique<Impl>()) {}

Runtime &Runtime::instance()
{
    // Never destroyed: applications held by static objects withdraw from it
    // during exit, whatever the order of static destruction.
    static Runtime *runtime = new Runtime;
    return *runtime;
}

void Runtime::registerClass(const QString &className, Factory factory)
{
    std::lock_guard lock(d->mutex);
    d->classes.insert(className.toLower(), std::move(factory));
}

void Runtime::unregisterClass(const QString &className)
{
    std::lock_guard lock(d->mutex);
    d->classes.remove(className.toLower());
}

bool Runtime::isRegistered(const QString &className) const
{
    std::lock_guard lock(d->mutex);
    return d->classes.contains(className.toLower());
}

std::shared_ptr<Object> Runtime::CreateObject(const QString &className)
{
    Factory factory;
    {
        std::lock_guard lock(d->mutex);
        factory = d->classes.value(className.toLower());
    }
    // The factory runs unlocked: a new instance announces itself.
    std::shared_ptr<Object> object = factory ? factory() : nullptr;
    if (!object)
        throw AutomationError(kCannotCreate);
    return object;
}

std::shared_ptr<Object> Runtime::GetObject(const QString &className)
{
    std::lock_guard lock(d->mutex);
    for (const auto &[token, entry] : d->running) {
        if (entry.className.compare(className, Qt::CaseInsensitive) != 0)
            continue;
        if (std::shared_ptr<Object> object = entry.object.lock())
            return object;
        // Announced but not handed over to the runtime (made directly, not
        // through CreateObject): it still runs and answers its name.
        return std::make_shared<ForeignInstance>(entry.name);
    }
    if (const auto name = d->findForeign(className))
        return std::make_shared<ForeignInstance>(*name);
    throw AutomationError(kCannotCreate);
}

int Runtime::announceRunning(const QString &className, std::weak_ptr<Object> object, const QString &name)
{
    std::lock_guard lock(d->mutex);
    const int token = d->nextToken++;
    Impl::Running &entry = d->running[token];
    entry.className = className;
    entry.object = std::move(object);
    entry.name = name;
    d->publish(entry, token);
    return token;
}

void Runtime::attachRunning(int token, std::weak_ptr<Object> object)
{
    std::lock_guard lock(d->mutex);
    const auto it = d->running.find(token);
    if (it != d->running.end())
        it->second.object = std::move(object);
}

void Runtime::withdrawRunning(int token)
{
    std::lock_guard lock(d->mutex);
    const auto it = d->running.find(token);
    if (it == d->running.end())
        return;
    Impl::unpublish(it->second);
    d->running.erase(it);
}

void Runtime::setTableFolder(const QString &folder)
{
    std::lock_guard lock(d->mutex);
    // Entries already published move with the table, so they stay findable.
    for (auto &[token, entry] : d->running)
        Impl::unpublish(entry);
    d->folder = folder;
    d->folderChosen = true;
    for (auto &[token, entry] : d->running)
        d->publish(entry, token);
}

QString Runtime::tableFolder() const
{
    std::lock_guard lock(d->mutex);
    return d->tableFolder();
}

} // namespace automation
