#pragma once
// The command-line commands and the small pieces they share.
//
// Every command is one row of the command table (CommandLine.cpp): its word,
// its usage forms, its own options, the kind of application it needs and the
// function that runs it. runCommand finds the command word wherever it stands
// among the options, makes nothing but the parsing of the rest, and hands the
// parsed arguments to the command: "shiftsched --folder /x employee list" runs
// employeeCommand with the positional arguments {"list"} and folder() "/x".
// A new command or option is one more row or one more entry in a row.
//
// The application object exists before a command runs, so a command never makes
// one of its own: a QCoreApplication for init, employee, shift, hours, export,
// import, ical and a sheet without picture; a QGuiApplication for sheet
// --picture or --pdf, which draw (offscreen without a display).
//
// Shared by every command:
// - CommandArguments holds --folder DIR (or --folder=DIR), --help (-h) and the
//   command's own options and positional arguments, and prints the usage: on
//   stdout for --help (exit Done), on stderr with the reason for bad arguments
//   (exit BadArguments).
// - openDatabase opens the shift database of a folder with the exit-3 rules: a
//   missing file prints the not-found text with how to make one, a database
//   without the program's tables or columns one message naming them, any other
//   failure the database's message, all on stderr, and the result is then
//   DatabaseFailure.
//   withDatabase does the same and then runs a job on the open connection; a
//   failure escaping the job is printed and gives DatabaseFailure too.
// - printLine / printError write one line to stdout / stderr (UTF-8), with
//   control and invisible characters escaped (platform/TerminalText.h); tabField
//   makes a text safe for one field of a tab-separated line.

#include "cli/CommandLine.h"
#include "planning/Week.h"
#include "platform/Services.h"
#include "platform/db/Database.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

namespace session {
class WorkSession;
}

namespace app::cli {

class CommandArguments;

// One option of a command: a switch when valueName is null.
struct OptionEntry {
    const char *name;
    const char *valueName;
    const char *description;
    const char *defaultValue = nullptr;
};

// The option's description with its default, as the help and the manual page give it.
QString optionDescription(const OptionEntry &option);

// Only a picture or a PDF needs the GUI application: it loads the font database,
// which costs a sheet job without either more than the job itself.
// A command that always draws (grid) needs it every time.
enum class Application { Core, GuiForPicture, Gui };

struct CommandEntry {
    const char *word;
    // The usage forms without the options every command takes, one per line,
    // e.g. "shiftsched shift list DAY".
    const char *usage;
    std::span<const OptionEntry> options;
    int (*run)(const CommandArguments &arguments);
    Application application;
    ExitCode failure; // when a failure escapes the command
    const char *summary = nullptr; // what the command does, for its help and the manual page
};

int initCommand(const CommandArguments &arguments);
int employeeCommand(const CommandArguments &arguments);
int shiftCommand(const CommandArguments &arguments);
int sheetCommand(const CommandArguments &arguments);
int hoursCommand(const CommandArguments &arguments);
int exportCommand(const CommandArguments &arguments);
int importCommand(const CommandArguments &arguments);
int icalCommand(const CommandArguments &arguments);
int needCommand(const CommandArguments &arguments);
int availabilityCommand(const CommandArguments &arguments);
int rulesCommand(const CommandArguments &arguments);
int preferenceCommand(const CommandArguments &arguments);
int coverageCommand(const CommandArguments &arguments);
int proposeCommand(const CommandArguments &arguments);
int gridCommand(const CommandArguments &arguments);
int weekCommand(const CommandArguments &arguments);
int timeOffCommand(const CommandArguments &arguments);
int tableCommand(const CommandArguments &arguments);

// --week-of DATE of sheet, hours and ical: the saved week of that date when there
// is one (read in place as the working week, planstore/SavedWeekView.h), the
// working week otherwise. Runs job on the connection that shows the one or the other.
int withWeekOf(const CommandArguments &arguments, platform::db::Connection &db,
               const std::function<int(platform::db::Connection &)> &job);

// The title of a printed week (grid, table): --week-of's saved week's week text
// and department when it is saved, else the working week's.
QString printedWeekTitle(const CommandArguments &arguments, session::WorkSession &session);

class CommandArguments {
public:
    explicit CommandArguments(const CommandEntry &command);

    // False when the arguments are malformed (unknown option, missing value, an
    // option given twice); then badArguments() has the reason. "-1" is a word.
    bool parse(const QStringList &args);
    bool helpRequested() const;
    // parse() and --help together: nullopt to go on, else the exit code once the
    // usage is shown (for --help) or the bad arguments are reported.
    std::optional<int> parseOrFinish(const QStringList &args);

    bool isSet(const QString &option) const { return m_parser.isSet(option); }
    QString value(const QString &option) const;
    QStringList positional() const;
    // The database's folder as an absolute, clean path: --folder, else the
    // program's folder or, once installed, the user's (store::databaseFolder).
    QString folder() const;

    // Prints the usage on stdout; returns Done.
    int showHelp() const;
    // Prints the reason and the usage on stderr; returns BadArguments.
    int badArguments(const QString &reason) const;
    int badArguments() const { return badArguments(m_error); }
    // A missing or unknown action word of the add, list and delete commands.
    int unknownAction(const QString &action) const;

private:
    QString usageText() const;
    QString m_usage;
    const char *m_summary;
    QString m_error;
    QCommandLineParser m_parser;
};

// The options every command takes, and the exit codes, as the help shows them.
extern const QString kFolderOption;
// Where the database is when --folder is not given.
extern const QString kDefaultFolderText;
QString exitCodesText();
// text broken between words into lines of at most width columns; lines after
// the first start with indent blanks. A word longer than a line stands alone.
QString wrapped(const QString &text, qsizetype indent, qsizetype width = 80);

// The command table, in the order the help lists it; the manual page and the
// shell completion are made from it too.
std::span<const CommandEntry> commands();
struct ExitCodeEntry {
    ExitCode code;
    const char *meaning;
};
std::span<const ExitCodeEntry> exitCodes();

// Opens the shift database in folder on connection. Done, or DatabaseFailure
// after printing the reason on stderr.
int openDatabase(const QString &folder, platform::db::Connection &connection);
// Opens the database, runs job on it and returns the job's exit code.
int withDatabase(const QString &folder, const std::function<int(platform::db::Connection &)> &job);
// The same with a work session on the database (the settings and clock of the
// user), for the commands that change shifts or the working week as the windows do.
int withSession(const QString &folder, const std::function<int(session::WorkSession &)> &job);

// Runs a save that a rule of the data may refuse (planning::Refusal): Done, or
// Refused after printing the rule's message.
int refusedOnRule(const std::function<void()> &save);

// Runs a job that reads or writes files the user named: a failure of the
// database still escapes (DatabaseFailure), any other is printed and gives
// Refused, like a missing or unreadable file.
int refusedOnFileError(const std::function<void()> &job);
// Refused, with the reason said, when the output file `path` may not be
// written (platform::checkReplaceable); nullopt when it may.
std::optional<int> refusedTarget(const QString &path);

// CSV for other programs on standard output: a pipe or a file gets it as it
// is; a terminal gets it as the other listings are shown (control and
// direction-changing characters escaped, lines ended by line feeds).
void writeCsvOutput(const QByteArray &csv);
void printLine(const QString &text);
void printError(const QString &text);
// Backslash, tab, line feed and carriage return written as \\, \t, \n and \r,
// so every row stays one line of tab-separated fields; any other control
// character as \xHH and an invisible or direction-changing one as \u{HHHH}, so a
// stored text cannot send escape sequences to the terminal or hide its text.
QString tabField(const QString &text);
// A row id as typed: decimal digits, nothing else; nullopt otherwise.
std::optional<qint64> parseId(const QString &text);

} // namespace app::cli
