#pragma once
// The platform services that windows and procedures reach through these small
// interfaces instead of calling the window system, the clock or the disk directly,
// so that a test can answer message boxes, fix the date and the random draws and
// give the program a folder of its own.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QPrinter;
class QWidget;

namespace platform {

// Every box this program shows without a title of its own carries this caption.
inline const QString kAppTitle = QStringLiteral("Brenmoor ");

enum class MessageIcon { None, Warning, Question, Information, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text;                 // exactly as built by the caller, CR/LF included
    QString title = kAppTitle;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and returns the button pressed.
    virtual MessageAnswer show(const MessageRequest &request) = 0;

    // Convenience for the plain OK box with the application title.
    void inform(const QString &text) { show(MessageRequest{text}); }
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The save dialog: returns the chosen path, or the empty text on Cancel.
    // Nothing is added to the name and no overwrite question is asked here. The
    // dialog starts at suggested (a folder and a file name) when one is given.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                 const QString &suggested = QString()) = 0;
};

class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The system's print dialog for printer, which holds the page to offer: true
    // when the user chose to print (the printer then holds the choices), false on Cancel.
    // suggestedFile is the name offered when the user prints to a file.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &suggestedFile) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    // Monotonic milliseconds, for measuring elapsed time (pauses).
    virtual qint64 elapsedMs() const = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A fraction r with 0 <= r < 1.
    virtual double nextFraction() = 0;
};

// Per-user settings, every value text, under application "Quillfen" and
// section "Brenmoor Software".
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString &key, const QString &defaultValue) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
};

class Environment {
public:
    virtual ~Environment() = default;
    // The program folder, without a trailing separator.
    virtual QString programFolder() const = 0;
    // The user's own data folder for the program (it may not exist yet): where an
    // installed program, whose folder the user cannot write, keeps the database.
    virtual QString userDataFolder() const = 0;
    // The temporary folder: TEMP (or temp), else a private per-user folder.
    virtual QString tempFolder() const = 0;
    // Opens an address with the desktop's browser, without waiting.
    virtual void openUrl(const QString &url) = 0;
};

// The bundle handed to every window and procedure.
struct Services {
    MessageBoxes &messages;
    FileDialogs &fileDialogs;
    Clock &clock;
    RandomSource &random;
    SettingsStore &settings;
    Environment &environment;
    PrintDialogs &printDialogs;
};

// The real implementations, for the program itself.
class QtMessageBoxes final : public MessageBoxes {
public:
    MessageAnswer show(const MessageRequest &request) override;
    // The box that show() runs, wide enough for its title; exposed for tests.
    static std::unique_ptr<QMessageBox> build(const MessageRequest &request);
};

class QtFileDialogs final : public FileDialogs {
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &filter,
                         const QString &suggested = QString()) override;
};

class QtPrintDialogs final : public PrintDialogs {
public:
    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &suggestedFile) override;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    QDate today() const override;
    qint64 elapsedMs() const override;
};

class SystemRandom final : public RandomSource {
public:
    double nextFraction() override;
};

class QtSettingsStore final : public SettingsStore {
public:
    QString value(const QString &key, const QString &defaultValue) const override;
    void setValue(const QString &key, const QString &value) override;
};

class SystemEnvironment final : public Environment {
public:
    QString programFolder() const override;
    QString userDataFolder() const override;
    QString tempFolder() const override;
    void openUrl(const QString &url) override;
};

// Owns one of each real service; the program's main creates one.
class SystemServices {
public:
    SystemServices();
    Services &services() { return m_services; }

private:
    QtMessageBoxes m_messages;
    QtFileDialogs m_fileDialogs;
    SystemClock m_clock;
    SystemRandom m_random;
    QtSettingsStore m_settings;
    SystemEnvironment m_environment;
    QtPrintDialogs m_printDialogs;
    Services m_services;
};

// The names the desktop and the user's folders know the program by (the data
// folder is ~/.local/share/Quillfen/shiftsched); set once, before any folder is asked for.
void nameApplication();

// True when programFolder is the bin folder of an installation, whose share
// folder holds the program's menu entry: root may write there, yet it is no place for data.
bool installedProgramFolder(const QString &programFolder);

// True when the user may create files in folder. The owner, group and other
// write bits decide as well as access(): root may write everywhere, yet a
// program folder that its mode keeps read-only is an installed one.
bool writableFolder(const QString &folder);

// True when windows can be shown: a display, or a platform chosen with
// QT_QPA_PLATFORM (such as offscreen).
bool displayAvailable();

// Headless runs (the command line, the benchmarks) draw offscreen when there is no
// display; to be called before the application object exists.
void useOffscreenWithoutDisplay();

// The system's temporary folder (TMPDIR, else /tmp); throws Error with a clear
// message when it is missing, cannot be written or is the root of the file system.
QString temporaryFolder();

// The per-user temporary folder rule on its own, so it can be tested: TEMP, else
// temp, else a folder private to the user (mode 0700) under the system's
// temporary folder.
QString resolveTempFolder();

} // namespace platform
