/*
 * Parses one command's arguments with a QCommandLineParser built from that command's table entry
 * plus the --folder and --help that every command takes, and prints usage, help and errors in one
 * shared form. Words such as "-1" are hidden behind a private-use prefix while the parser runs,
 * and value() and positional() remove it again. The with* helpers open the database through a
 * WorkSession, run a job and turn its exceptions into exit codes: rule refusals and file errors
 * become Refused, and anything else that escapes becomes DatabaseFailure. A caller constructs
 * CommandArguments, calls parseOrFinish, and reads value(), positional() and folder() only when
 * that returns nullopt.
 */
#include "cli/Commands.h"

#include "planstore/WeekStore.h"
#include "platform/Services.h"
#include "platform/TargetFile.h"
#include "platform/TerminalText.h"
#include "session/WorkSession.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace app::cli {

namespace {

// The long name of the help switch; the constructor pairs it with the short name "h".
const QString kHelpOption = QStringLiteral("help");
// Marks a word that starts with a dash and a digit while the parser reads the arguments.
const QString kDashedWord = QStringLiteral("\uE000");

QString undashed(QString word) { return word.startsWith(kDashedWord) ? word.mid(kDashedWord.size()) : word; }

// The list is taken by value, so each element can be rewritten in place and the copy returned.
QStringList undashed(QStringList words)
{
    for (QString &word : words)
        word = undashed(word);
    return words;
}

// The newline is added before the bytes are written, and each line is flushed at once, so nothing
// waits in the C stream's buffer.
void writeLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

// Also read by the scan in CommandLine.cpp, which must know that --folder takes a value before any
// command is found.
const QString kFolderOption = QStringLiteral("folder");
const QString kDefaultFolderText =
    QStringLiteral("the program's folder, or the user's data folder when the program is installed");

// The table is static, so the returned span keeps pointing at valid storage after the call.
std::span<const ExitCodeEntry> exitCodes()
{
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
    // Each entry becomes "<code> <meaning>", for example "0 done".
    for (const ExitCodeEntry &entry : exitCodes())
        codes << QString::number(entry.code) + QLatin1Char(' ') + QLatin1String(entry.meaning);
    // With an indent of 2, lines after the first start two blanks in.
    return wrapped(QStringLiteral("Exit codes: ") + codes.join(QStringLiteral(", ")) + QLatin1Char('.'), 2);
}

// Lines after the first carry `indent` blanks, and those count toward `width`. Worked case, width
// 10, indent 0, "abc def ghijk": position 10 is "i" and no break, so the cut moves back to the
// blank at 7, giving "abc def"; the blank is skipped and "ghijk" fits on its own line.
QString wrapped(const QString &text, qsizetype indent, qsizetype width)
{
    // A line breaks at a blank (dropping the blanks there; those inside a line, the
    // padding of a column, stay) or after the "|" between alternatives.
    const auto chopBlanks = [](QString line) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        return line;
    };
    const auto breaksAt = [](const QString &line, qsizetype at) {
        return line[at] == QLatin1Char(' ') || (at > 0 && line[at - 1] == QLatin1Char('|'));
    };
    QStringList lines;
    QString rest = text;
    while (rest.size() > width) {
        // On a continuation line the first `indent` characters are padding, so a cut at or before
        // them would leave a line with no text.
        const qsizetype start = lines.isEmpty() ? 0 : indent;
        qsizetype cut = width;
        // Steps back from `width` to the last break point that still leaves text past the padding.
        while (cut > start && !(breaksAt(rest, cut) && chopBlanks(rest.left(cut)).size() > start))
            --cut;
        if (cut <= start) { // a word longer than the line stands alone
            cut = width;
            while (cut < rest.size() && !breaksAt(rest, cut))
                ++cut;
            if (cut == rest.size())
                break;
        }
        lines << chopBlanks(rest.left(cut));
        // Blanks after the cut are skipped so they do not appear after the indent of the next
        // line.
        while (cut < rest.size() && rest[cut] == QLatin1Char(' '))
            ++cut;
        rest = QString(indent, QLatin1Char(' ')) + rest.mid(cut);
    }
    lines << rest;
    return lines.join(QLatin1Char('\n'));
}

// Appends the table default when there is one, for example "How long the solver may search.
// Default: 10."
QString optionDescription(const OptionEntry &option)
{
    QString description = QString::fromUtf8(option.description);
    if (option.defaultValue)
        description += QStringLiteral(" Default: %1.").arg(QString::fromUtf8(option.defaultValue));
    return description;
}

// Every option from the table is added first, then --folder and --help. A default value is set on
// the parser, so value() returns it when the option is not given.
CommandArguments::CommandArguments(const CommandEntry &command)
    : m_usage(QString::fromUtf8(command.usage)), m_summary(command.summary)
{
    for (const OptionEntry &option : command.options) {
        QCommandLineOption parsed(QString::fromUtf8(option.name), optionDescription(option));
        if (option.valueName)
            parsed.setValueName(QString::fromUtf8(option.valueName));
        if (option.defaultValue)
            parsed.setDefaultValue(QString::fromUtf8(option.defaultValue));
        m_parser.addOption(parsed);
    }
    // --folder takes a DIR value, and its help names the database file and the default folder.
    m_parser.addOption({kFolderOption, QStringLiteral("The folder of %1 (default: %2).")
                                           .arg(store::kDatabaseFileName, kDefaultFolderText),
                        QStringLiteral("DIR")});
    m_parser.addOption({{QStringLiteral("h"), kHelpOption}, QStringLiteral("Show this help.")});
}

bool CommandArguments::parse(const QStringList &args)
{
    // A word that starts with a dash and a digit ("-1") is no option of ours: it
    // is kept from the parser, which would call it an unknown one, and stays a
    // value the command can call a bad id or time.
    QStringList words{QStringLiteral("shiftsched")}; // the parser skips the program's name
    // "-5" is passed as the marker followed by "-5". A lone "-", "-x" and "--5" have no digit in
    // second place, so they are passed unchanged.
    for (const QString &arg : args)
        words << (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1].isDigit() ? kDashedWord + arg : arg);
    if (!m_parser.parse(words)) {
        // The parser quotes an unknown option whole; it is cut as every echo is.
        const QStringList unknown = m_parser.unknownOptionNames();
        // errorText covers the other failures, such as an option that is missing its value.
        m_error = unknown.isEmpty() ? m_parser.errorText()
                                    : QStringLiteral("Unknown option %1.").arg(platform::quotedField(unknown.first()));
        return false;
    }
    // The parser lists a name once for each time it was met, so a name counted twice was given
    // twice.
    const QStringList given = m_parser.optionNames();
    for (const QString &name : given) {
        if (given.count(name) > 1) {
            m_error = QStringLiteral("--%1 is given more than once.").arg(name);
            return false;
        }
    }
    // This is reached by "--folder=" or by --folder followed by an empty word.
    if (m_parser.isSet(kFolderOption) && m_parser.value(kFolderOption).isEmpty()) {
        // An unset shell variable must not quietly mean the current folder.
        m_error = QStringLiteral("--folder needs a folder.");
        return false;
    }
    return true;
}

// Defaults apply here, and the marker is removed, so the command sees "-1" exactly as it was
// typed.
QString CommandArguments::value(const QString &option) const { return undashed(m_parser.value(option)); }

QStringList CommandArguments::positional() const { return undashed(m_parser.positionalArguments()); }

bool CommandArguments::helpRequested() const { return m_parser.isSet(kHelpOption); }

// Returns an exit code when nothing more is to be done, and nullopt when the command should run.
// Parsing comes first, so "--help --bogus" fails as bad arguments instead of showing help.
std::optional<int> CommandArguments::parseOrFinish(const QStringList &args)
{
    if (!parse(args))
        return badArguments();
    if (helpRequested())
        return showHelp();
    return std::nullopt;
}

// A relative --folder is resolved against the current folder. Without the option, the default
// folder comes from the system environment.
QString CommandArguments::folder() const
{
    if (m_parser.isSet(kFolderOption))
        return QDir(m_parser.value(kFolderOption)).absolutePath();
    return store::databaseFolder(platform::SystemEnvironment());
}

// The first usage form is prefixed with "Usage: " and later ones with seven blanks, so all the
// forms line up; each form gets " [--folder DIR]" and wraps with an indent of 11.
QString CommandArguments::usageText() const
{
    QStringList lines;
    const QStringList forms = m_usage.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < forms.size(); ++index)
        lines << wrapped((index == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + forms[index]
                             + QStringLiteral(" [--folder DIR]"),
                         11);
    return lines.join(QLatin1Char('\n'));
}

int CommandArguments::showHelp() const
{
    // The parser's own help starts with a usage line of its own; keep its list
    // of options, which includes the command's own ones.
    const QString help = m_parser.helpText();
    // Only the part from "Options:" onward is kept. When that heading is absent, mid() of the full
    // size keeps nothing.
    const qsizetype options = help.indexOf(QStringLiteral("Options:"));
    // A null summary adds no paragraph.
    const QString summary = m_summary ? QStringLiteral("\n\n") + wrapped(QString::fromUtf8(m_summary), 0) : QString();
    printLine(usageText() + summary + QStringLiteral("\n\n") + help.mid(options < 0 ? help.size() : options).trimmed()
              + QStringLiteral("\n\n") + exitCodesText());
    return Done;
}

int CommandArguments::badArguments(const QString &reason) const
{
    // The usage forms follow the reason, so the user sees what the command takes.
    printError(QStringLiteral("shiftsched: ") + reason + QLatin1Char('\n') + usageText());
    return BadArguments;
}

// An empty action means no action word was given at all.
int CommandArguments::unknownAction(const QString &action) const
{
    return badArguments(action.isEmpty() ? QStringLiteral("Say what to do: add, list or delete.")
                                         : QStringLiteral("Unknown action %1.").arg(platform::quotedField(action)));
}

// Steps run in order: check the links on the path, check that the file exists, open it, then check
// its parts. The first failure is printed and its exit code returned; Done means the connection is
// open.
int openDatabase(const QString &folder, platform::db::Connection &connection)
{
    try {
        // The database is reached by the same rule as every file the program writes (exit 1 as theirs).
        platform::checkLinks(store::databasePath(folder));
    } catch (const platform::TargetError &error) {
        printError(error.description());
        return Refused;
    }
    // A missing file is reported together with the init command that makes one, naming the folder
    // in native form.
    if (!QFileInfo::exists(store::databasePath(folder))) {
        printError(store::notFoundMessage(folder)
                   + QStringLiteral(" (make one with: shiftsched init %1)").arg(QDir::toNativeSeparators(folder)));
        return DatabaseFailure;
    }
    try {
        connection.Open(store::connectionString(folder));
        // One message for all that is missing, before a command stumbles on the first of it.
        if (const QString missing = store::missingParts(connection, store::databasePath(folder)); !missing.isEmpty()) {
            connection.Close();
            printError(missing);
            return DatabaseFailure;
        }
    } catch (const platform::Error &error) {
        printError(error.description());
        return DatabaseFailure;
    }
    return Done;
}

// Behaves exactly like withSession, except that the job receives only the session's connection.
int withDatabase(const QString &folder, const std::function<int(platform::db::Connection &)> &job)
{
    return withSession(folder, [&](session::WorkSession &session) { return job(session.db()); });
}

int withSession(const QString &folder, const std::function<int(session::WorkSession &)> &job)
{
    // `system` is declared before `session`, so it is destroyed after it, and the services the
    // session was given outlive the session.
    platform::SystemServices system;
    session::WorkSession session(system.services());
    if (const int opened = openDatabase(folder, session.db()); opened != Done)
        return opened;
    try {
        // The job's own return code passes through. Any exception it lets out is printed and
        // becomes DatabaseFailure.
        return job(session);
    } catch (...) {
        printError(platform::describe(std::current_exception()));
        return DatabaseFailure;
    }
}

// Only planning refusals are caught here; other exceptions go on to the caller's handler, such as
// the one in withSession.
int refusedOnRule(const std::function<void()> &save)
{
    try {
        save();
        return Done;
    } catch (const planning::Refusal &refusal) {
        printError(refusal.description());
        return Refused;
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

// nullopt means the path may be written. Otherwise the reason is printed with the program prefix
// and Refused is returned.
std::optional<int> refusedTarget(const QString &path)
{
    try {
        platform::checkReplaceable(path);
        return std::nullopt;
    } catch (const platform::TargetError &error) {
        printError(QStringLiteral("shiftsched: ") + error.description());
        return Refused;
    }
}

// Keep leaves line breaks in place, because multi-line texts such as help are printed through this
// function.
void printLine(const QString &text) { writeLine(stdout, platform::terminalText(text, platform::LineBreaks::Keep)); }

void writeCsvOutput(const QByteArray &csv)
{
    // On a terminal, the CRLF endings of the CSV are shown as plain newlines and the text passes
    // through terminalText. Through a pipe or to a file, the bytes are written unchanged, so the
    // CSV keeps its own line endings.
    if (::isatty(STDOUT_FILENO)) {
        const QString shown = QString::fromUtf8(csv).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray bytes = platform::terminalText(shown, platform::LineBreaks::Keep).toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    } else {
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
    }
    std::fflush(stdout);
}

void printError(const QString &text) { writeLine(stderr, platform::terminalText(text, platform::LineBreaks::Keep)); }

// Escape turns line breaks into escapes, so a name stays on one line inside tab-separated output.
QString tabField(const QString &text) { return platform::terminalText(text, platform::LineBreaks::Escape); }

std::optional<qint64> parseId(const QString &text) { return store::parseId(text); }

} // namespace app::cli
