#pragma once
// The command-line commands and the small pieces they share.
//
// Each command is one function taking the arguments after its command word
// ("shiftsched employee list --folder /x" gives employeeCommand {"list",
// "--folder", "/x"}) and returning an exit code of app::cli::ExitCode.
//
// runCommandLine (CommandLine.cpp) makes the application object before it calls
// a command, so a command never makes one of its own: a QCoreApplication for
// init, employee and shift; a QGuiApplication for sheet, which draws pictures
// (with QT_QPA_PLATFORM=offscreen when no display is available).
//
// Shared by every command:
// - CommandArguments parses --folder DIR (or --folder=DIR) and --help (-h) on top
//   of the command's own options and positional arguments, and prints the usage:
//   on stdout for --help (exit Done), on stderr with the reason for bad arguments
//   (exit BadArguments).
// - openDatabase opens the shift database of a folder with the exit-3 rules: a
//   missing file prints the not-found text, any other failure the database's
//   message, both on stderr, and the result is then DatabaseFailure.
//   withDatabase does the same and then runs a job on the open connection; a
//   failure escaping the job is printed and gives DatabaseFailure too.
// - printLine / printError write one line to stdout / stderr (UTF-8); tabField
//   makes a text safe for one field of a tab-separated line.

#include "app/cli/CommandLine.h"
#include "platform/db/Database.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app::cli {

int initCommand(const QStringList &args);
int employeeCommand(const QStringList &args);
int shiftCommand(const QStringList &args);
int sheetCommand(const QStringList &args);

class CommandArguments {
public:
    // usage: the command's usage text without the "--folder DIR" and "--help"
    // options, e.g. "shiftsched shift list DAY".
    explicit CommandArguments(QString usage);

    // The command's own options go here before parse().
    QCommandLineParser &parser() { return m_parser; }

    // False when the arguments are malformed (unknown option, missing value);
    // then badArguments() has the reason.
    bool parse(const QStringList &args);

    bool helpRequested() const;
    // parse() and --help together: nullopt to go on, else the exit code once the
    // usage is shown (for --help) or the bad arguments are reported.
    std::optional<int> parseOrFinish(const QStringList &args);
    // The database's folder as an absolute, clean path: --folder, else the
    // program folder.
    QString folder() const;
    QStringList positional() const { return m_parser.positionalArguments(); }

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
    QString m_error;
    QCommandLineParser m_parser;
};

// Opens the shift database in folder on connection. Done, or DatabaseFailure
// after printing the reason on stderr.
int openDatabase(const QString &folder, platform::db::Connection &connection);
// Opens the database, runs job on it and returns the job's exit code.
int withDatabase(const QString &folder, const std::function<int(platform::db::Connection &)> &job);

void printLine(const QString &text);
void printError(const QString &text);
// Backslash, tab, line feed and carriage return written as \\, \t, \n and \r,
// so every row stays one line of tab-separated fields.
QString tabField(const QString &text);
// A row id as typed: decimal digits, nothing else; nullopt otherwise.
std::optional<qint64> parseId(const QString &text);

} // namespace app::cli
