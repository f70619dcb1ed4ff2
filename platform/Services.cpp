#include "platform/Services.h"

#include "platform/ErrorTrap.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QStyle>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString forDisplay(QString text)
{
    // The texts are built with CR LF and bare CR line breaks; Qt lays out '\n'.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

const QElapsedTimer &monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// The store of application "Quillfen"; the section is the key's group.
QSettings quillfenSettings() { return QSettings(QStringLiteral("Quillfen"), QStringLiteral("Quillfen")); }

const QString kSection = QStringLiteral("Brenmoor Software/");

} // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::build(const MessageRequest &request)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon), request.title, forDisplay(request.text));
    // The texts carry names and paths as typed: a "<" in them must show, not format.
    box->setTextFormat(Qt::PlainText);
    if (request.buttons == MessageButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(request.defaultAnswer == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // A box sizes itself to its text; a short one ("Done.") would cut its title.
    // Room for the title, and for the icon and buttons of the title bar.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(request.title)
                          + 4 * titleBar;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

MessageAnswer QtMessageBoxes::show(const MessageRequest &request)
{
    const auto box = build(request);
    switch (box->exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

QString QtFileDialogs::saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                   const QString &suggested)
{
    // The program asks about replacing a file itself, so the dialog must not.
    return QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool QtPrintDialogs::choosePrinter(QWidget *parent, QPrinter &printer, const QString &suggestedFile)
{
    QPrintDialog dialog(&printer, parent);
    // Qt's own dialog names the file after the document, in the working folder, and
    // keeps the slashes of a date in it; its file name field is offered ours instead.
    if (auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename")); fileName && !suggestedFile.isEmpty())
        fileName->setText(suggestedFile);
    return dialog.exec() == QDialog::Accepted;
}

SystemClock::SystemClock() { monotonic(); }

QDate SystemClock::today() const { return QDate::currentDate(); }

qint64 SystemClock::elapsedMs() const { return monotonic().elapsed(); }

double SystemRandom::nextFraction() { return QRandomGenerator::global()->generateDouble(); }

QString QtSettingsStore::value(const QString &key, const QString &defaultValue) const
{
    return quillfenSettings().value(kSection + key, defaultValue).toString();
}

void QtSettingsStore::setValue(const QString &key, const QString &value)
{
    QSettings settings = quillfenSettings();
    // The settings hold what the user typed (week texts, departments): as private
    // as the data, the folder 0700 and the file 0600, whatever the umask.
    const QFileInfo file(settings.fileName());
    QDir().mkpath(file.absolutePath() + QStringLiteral("/.."));
    ::mkdir(QFile::encodeName(file.absolutePath()).constData(), 0700);
    ::chmod(QFile::encodeName(file.absolutePath()).constData(), 0700);
    settings.setValue(kSection + key, value);
    settings.sync();
    ::chmod(QFile::encodeName(file.absoluteFilePath()).constData(), 0600);
}

QString SystemEnvironment::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

QString SystemEnvironment::userDataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString SystemEnvironment::tempFolder() const { return resolveTempFolder(); }

void SystemEnvironment::openUrl(const QString &url) { QDesktopServices::openUrl(QUrl(url)); }

void nameApplication()
{
    // The organisation of the settings store; the program's own name, whatever the file is called.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillfen"));
    QCoreApplication::setApplicationName(QStringLiteral("shiftsched"));
}

bool installedProgramFolder(const QString &programFolder)
{
    return QFileInfo::exists(programFolder + QStringLiteral("/../share/applications/shiftsched.desktop"));
}

bool writableFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || ::access(path.constData(), W_OK) != 0)
        return false;
    if (info.st_uid == ::geteuid())
        return info.st_mode & S_IWUSR;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    groups.push_back(::getegid());
    if (std::find(groups.begin(), groups.end(), info.st_gid) != groups.end())
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void useOffscreenWithoutDisplay()
{
    if (!displayAvailable())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString temporaryFolder()
{
    // The folder as the user set it: the toolkit's own reading turns a missing
    // one into "" (the root).
    const QString given = qEnvironmentVariable("TMPDIR");
    const QString folder = given.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(given);
    const QFileInfo info(folder);
    // Never the root: a folder or file made there would be everyone's business.
    if (!info.isAbsolute() || info.isRoot() || !info.isDir() || !info.isWritable())
        throw Error(QStringLiteral("The temporary folder \"%1\" (TMPDIR) is missing, is the root of the file system "
                                   "or cannot be written: set TMPDIR to a folder of temporary files.")
                        .arg(folder));
    return folder;
}

QString resolveTempFolder()
{
    for (const char *name : {"TEMP", "temp"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return QDir::cleanPath(value);
    }
    // A fixed picture name in a folder that others can write would let another user
    // plant or read it, so without TEMP the program keeps a folder of its own.
    const QString folder = temporaryFolder() + QStringLiteral("/shiftsched-") + QString::number(getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != getuid()) {
        return QDir::homePath();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

SystemServices::SystemServices()
    : m_services{m_messages, m_fileDialogs, m_clock, m_random, m_settings, m_environment, m_printDialogs}
{
}

} // namespace platform
