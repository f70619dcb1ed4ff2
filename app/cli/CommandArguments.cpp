/*
 * Holds the argument handling and output shared by every command. CommandArguments wraps a
 * QCommandLineParser built from one command-table entry plus the --folder and --help options every
 * command takes. parseOrFinish turns a parse error or a help request into an exit code before the
 * command runs. openDatabase, withDatabase and refusedOnFileError turn platform exceptions into
 * printed messages and the exit codes listed by exitCodes. printLine and printError write UTF-8
 * lines and flush them at once, and tabField escapes text for tab-separated output.
 */
#include "app/cli/Commands.h"

#include "platform/Services.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace app::cli {

namespace {

const QString kHelpOption = QStringLiteral("help");

void writeLine(std::FILE *stream, const QString &text)
{
    // The newline goes into the same write, and the flush follows each line, so lines sent to
    // standard output and standard error keep their order on a shared terminal.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

const QString kFolderOption = QStringLiteral("folder");
const QString kDefaultFolderText =
    QStringLiteral("the program's folder, or the user's data folder when the program is installed");

std::span<const ExitCodeEntry> exitCodes()
{
    // The order here is the order of exitCodesText.
    static constexpr ExitCodeEntry kExitCodes[] = {
        {Done, "done"},
        {Refused, "refused by a rule or a file that cannot be read or written"},
        {BadArguments, "bad arguments"},
        {DatabaseFailure, "database error"},
        {ReportFailure, "the sheet job reported errors"},
    };
    return kExitCodes;
}

QString exitCodesText()
{
    QStringList codes;
    for (const ExitCodeEntry &entry : exitCodes())
        codes << QString::number(entry.code) + QLatin1Char(' ') + QLatin1String(entry.meaning);
    // Gives "Exit codes: " and then "code meaning" pairs separated by commas, ending in a full
    // stop.
    return QStringLiteral("Exit codes: ") + codes.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Options are added in table order, then --folder with the value name DIR, then -h/--help; a table
// default applies when the option is not given.
CommandArguments::CommandArguments(const CommandEntry &command) : m_usage(QString::fromUtf8(command.usage))
{
    for (const OptionEntry &option : command.options) {
        QCommandLineOption parsed(QString::fromUtf8(option.name), QString::fromUtf8(option.description));
        if (option.valueName)
            parsed.setValueName(QString::fromUtf8(option.valueName));
        if (option.defaultValue)
            parsed.setDefaultValue(QString::fromUtf8(option.defaultValue));
        m_parser.addOption(parsed);
    }
    m_parser.addOption({kFolderOption, QStringLiteral("The folder of %1 (default: %2).")
                                           .arg(store::kDatabaseFileName, kDefaultFolderText),
                        QStringLiteral("DIR")});
    m_parser.addOption({{QStringLiteral("h"), kHelpOption}, QStringLiteral("Show this help.")});
}

bool CommandArguments::parse(const QStringList &args)
{
    // The parser skips the first argument, the program's name.
    if (!m_parser.parse(QStringList{QStringLiteral("shiftsched")} + args)) {
        m_error = m_parser.errorText();
        return false;
    }
    // isSet is true for "--folder=" or "--folder """, so the empty value is refused here.
    if (m_parser.isSet(kFolderOption) && m_parser.value(kFolderOption).isEmpty()) {
        // An unset shell variable must not quietly mean the current folder.
        m_error = QStringLiteral("--folder needs a folder.");
        return false;
    }
    return true;
}

bool CommandArguments::helpRequested() const { return m_parser.isSet(kHelpOption); }

// Returns an exit code when the command must stop, or nullopt when it should run. Parsing is
// checked before help, so "--help --bogus" reports bad arguments.
std::optional<int> CommandArguments::parseOrFinish(const QStringList &args)
{
    if (!parse(args))
        return badArguments();
    if (helpRequested())
        return showHelp();
    return std::nullopt;
}

QString CommandArguments::folder() const
{
    if (m_parser.isSet(kFolderOption))
        return QDir(m_parser.value(kFolderOption)).absolutePath();
    return store::databaseFolder(platform::SystemEnvironment());
}

QString CommandArguments::usageText() const
{
    QStringList lines;
    const QStringList forms = m_usage.split(QLatin1Char('\n'));
    // Usage "a\nb" gives "Usage: a [--folder DIR]" and "       b [--folder DIR]"; the seven spaces
    // line up with "Usage: ".
    for (qsizetype index = 0; index < forms.size(); ++index)
        lines << (index == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + forms[index]
                     + QStringLiteral(" [--folder DIR]");
    return lines.join(QLatin1Char('\n'));
}

int CommandArguments::showHelp() const
{
    // The parser's own help starts with a usage line of its own; keep its list
    // of options, which includes the command's own ones.
    const QString help = m_parser.helpText();
    const qsizetype options = help.indexOf(QStringLiteral("Options:"));
    // Without "Options:" in the help, mid starts at the end and only the usage and the exit codes
    // are printed.
    printLine(usageText() + QStringLiteral("\n\n") + help.mid(options < 0 ? help.size() : options).trimmed()
              + QStringLiteral("\n\n") + exitCodesText());
    return Done;
}

int CommandArguments::badArguments(const QString &reason) const
{
    printError(QStringLiteral("shiftsched: ") + reason + QLatin1Char('\n') + usageText());
    return BadArguments;
}

int CommandArguments::unknownAction(const QString &action) const
{
    return badArguments(action.isEmpty() ? QStringLiteral("Say what to do: add, list or delete.")
                                         : QStringLiteral("Unknown action \"%1\".").arg(action));
}

int openDatabase(const QString &folder, platform::db::Connection &connection)
{
    // A missing file is reported with the store's own message and Open is never tried.
    if (!QFileInfo::exists(store::databasePath(folder))) {
        printError(store::notFoundMessage(folder));
        return DatabaseFailure;
    }
    try {
        connection.Open(store::connectionString(folder));
    } catch (const platform::Error &error) {
        printError(error.description());
        return DatabaseFailure;
    }
    return Done;
}

int withDatabase(const QString &folder, const std::function<int(platform::db::Connection &)> &job)
{
    platform::db::Connection connection;
    if (const int opened = openDatabase(folder, connection); opened != Done)
        return opened;
    try {
        // Any exception the job throws, of any type, is printed and becomes DatabaseFailure.
        return job(connection);
    } catch (...) {
        printError(platform::describe(std::current_exception()));
        return DatabaseFailure;
    }
}

int refusedOnFileError(const std::function<void()> &job)
{
    try {
        job();
        return Done;
    } catch (const platform::db::DatabaseError &) {
        throw;
    } catch (const platform::Error &error) {
        printError(error.description());
        return Refused;
    }
}

void printLine(const QString &text) { writeLine(stdout, text); }

void printError(const QString &text) { writeLine(stderr, text); }

// Keeps each field on one line of a tab-separated record. Backslashes are doubled first so the
// escapes read back unambiguously: a tab in "a<TAB>b" gives "a\tb". Other control characters
// become two hex digits, enough for every Other_Control character, which all lie at or below
// U+009F: U+0007 gives "\x07".
QString tabField(const QString &text)
{
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': field += QStringLiteral("\\\\"); break;
        case '\t': field += QStringLiteral("\\t"); break;
        case '\n': field += QStringLiteral("\\n"); break;
        case '\r': field += QStringLiteral("\\r"); break;
        default:
            if (c.category() == QChar::Other_Control)
                field += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                field += c;
        }
    }
    return field;
}

std::optional<qint64> parseId(const QString &text) { return store::parseId(text); }

} // namespace app::cli
