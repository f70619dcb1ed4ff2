/*
 * Decides between the desktop program and a command, and runs commands from the single table
 * kCommands. scan walks the arguments once, skipping option values through takesValue, to find the
 * command word and the options that stand on their own. runCommandLine uses scan to return nullopt
 * for the windows, to print the overview, or to make the kind of application the command's entry
 * asks for before calling runCommand on the arguments the application leaves. runCommand finds the
 * entry, parses the rest through CommandArguments and maps any exception that escapes the command
 * to the entry's failure code. The same table feeds the help overview, the option lookups and,
 * through commands(), the completion script.
 */
#include "app/cli/CommandLine.h"

#include "app/cli/Commands.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/TerminalText.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace app::cli {

namespace {

// Each entry is a name, a value name (null for a switch), a description and an optional default
// value.
constexpr OptionEntry kInitOptions[] = {
    {"demo", nullptr, "Fill the new database with a sample roster and a week of shifts."},
};

constexpr OptionEntry kShiftOptions[] = {
    {"employee", "ID", "shift edit: the employee who works the shift (default: the same)."},
};

// --interval's "hourly" is filled in by the parser when the option is absent.
constexpr OptionEntry kSheetOptions[] = {
    {"out", "FILE", "The workbook to write (.xls)."},
    {"pdf", "FILE", "Also (or only) write the printed page of the sheet (.pdf)."},
    {"picture", "FILE", "Also write the picture of the sheet (.png or .bmp)."},
    {"week", "TEXT", "The week text (default: today's date)."},
    {"department", "TEXT", "The department name."},
    {"interval", "STEP", "The time axis step: hourly, half-hour or 15-minutes.", "hourly"},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
};

constexpr OptionEntry kHoursOptions[] = {
    {"csv", nullptr, "Comma-separated values (RFC 4180) instead of a table."},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
};

// Every week action accepts all of these; the descriptions tell which action reads each one.
constexpr OptionEntry kWeekOptions[] = {
    {"replace", nullptr, "week save: replace the week saved under that date."},
    {"week", "TEXT", "week save: the week text (default: the window's)."},
    {"department", "TEXT", "week save: the department (default: the window's)."},
    {"interval", "STEP", "week save: hourly, half-hour or 15-minutes (default: the window's)."},
    {"as", "YYYY-MM-DD", "week open: date the opened week by this day's Monday (copy a week forward)."},
    {"discard", nullptr, "week open: throw away the working week's unsaved changes."},
    {"last", "N", "week hours: the last N saved weeks.", "8"},
    {"csv", nullptr, "week list, week hours: comma-separated values (RFC 4180)."},
};

constexpr OptionEntry kTimeOffOptions[] = {
    {"reason", "TEXT", "timeoff add: Holiday, Leave, Sick or any other text (default: none, shown as Leave)."},
};

// Here --csv takes a folder, while hours, coverage and propose use --csv as a switch.
constexpr OptionEntry kExportOptions[] = {
    {"csv", "DIR", "The folder to write employees.csv, shifts.csv, needs.csv, availability.csv and rules.csv into."},
};

constexpr OptionEntry kImportOptions[] = {
    {"csv", "DIR", "The folder of employees.csv and shifts.csv (needs.csv, availability.csv, rules.csv when present)."},
};

constexpr OptionEntry kIcalOptions[] = {
    {"week-of", "YYYY-MM-DD", "The Monday that starts the week (its saved week when there is one)."},
    {"out", "DIR", "The folder of the calendar files, one per employee."},
};

constexpr OptionEntry kRulesOptions[] = {
    {"max-hours", "H", "At most this many hours a week (default 40)."},
    {"min-hours", "H", "At least this many hours a week (default 0)."},
    {"min-shift", "H", "The shortest shift (default 4)."},
    {"max-shift", "H", "The longest shift (default 8)."},
    {"min-rest", "H", "The least rest between two shifts (default 11)."},
    {"max-days", "N", "At most this many working days a week (default 6)."},
    {"wage", "AMOUNT", "The hourly wage, or none."},
};

constexpr OptionEntry kCoverageOptions[] = {
    {"interval", "STEP", "The slot: hourly, half-hour or 15-minutes.", "hourly"},
    {"csv", nullptr, "Comma-separated values (RFC 4180) instead of tab-separated lines."},
};

constexpr OptionEntry kProposeOptions[] = {
    {"interval", "STEP", "The grid of the new shifts: hourly, half-hour or 15-minutes.", "hourly"},
    {"time-limit", "SECONDS", "How long the solver may search.", "10"},
    {"apply", nullptr, "Also add the proposed shifts, all or none."},
    {"csv", nullptr, "The shifts as comma-separated values; the summary and the reasons on standard error."},
};

constexpr OptionEntry kGridOptions[] = {
    {"out", "FILE", "The picture (.png) or the landscape A4 pages (.pdf) to write."},
    {"position", "NAME", "Only the employees and needs of this position."},
    {"interval", "STEP", "The coverage strips' slot: hourly, half-hour or 15-minutes (default: the window's)."},
};

// The one table of commands: the overview, the help of each command and the
// search for the command word among the options all come from it.
constexpr CommandEntry kCommands[] = {
    {"init", "shiftsched init [FOLDER] [--demo]", kInitOptions, initCommand, Application::Core, DatabaseFailure},
    {"employee",
     "shiftsched employee add NAME POSITION\n"
     "shiftsched employee list\n"
     "shiftsched employee delete ID",
     {}, employeeCommand, Application::Core, DatabaseFailure},
    {"shift",
     "shiftsched shift add DAY EMPLOYEE-ID TIME-IN TIME-OUT\n"
     "shiftsched shift list DAY\n"
     "shiftsched shift delete DAY SHIFT-ID\n"
     "shiftsched shift edit DAY SHIFT-ID TIME-IN TIME-OUT [--employee ID]\n"
     "shiftsched shift copy FROM-DAY TO-DAY\n"
     "shiftsched shift clear DAY",
     kShiftOptions, shiftCommand, Application::Core, DatabaseFailure},
    {"sheet",
     "shiftsched sheet --out FILE.xls|--pdf FILE.pdf [--out FILE.xls] [--pdf FILE.pdf] [--picture FILE.png|FILE.bmp] "
     "[--week TEXT] [--department TEXT] [--interval hourly|half-hour|15-minutes] [--week-of YYYY-MM-DD]",
     kSheetOptions, sheetCommand, Application::GuiForPicture, ReportFailure},
    {"hours", "shiftsched hours [--csv] [--week-of YYYY-MM-DD]", kHoursOptions, hoursCommand, Application::Core, DatabaseFailure},
    {"export", "shiftsched export --csv DIR", kExportOptions, exportCommand, Application::Core, DatabaseFailure},
    {"import", "shiftsched import --csv DIR", kImportOptions, importCommand, Application::Core, DatabaseFailure},
    {"ical", "shiftsched ical --week-of YYYY-MM-DD --out DIR", kIcalOptions, icalCommand, Application::Core,
     DatabaseFailure},
    {"need",
     "shiftsched need add DAY POSITION FROM TO COUNT\n"
     "shiftsched need list [DAY]\n"
     "shiftsched need delete ID",
     {}, needCommand, Application::Core, DatabaseFailure},
    {"availability",
     "shiftsched availability set EMPLOYEE-ID DAY FROM TO\n"
     "shiftsched availability off EMPLOYEE-ID DAY\n"
     "shiftsched availability clear EMPLOYEE-ID DAY\n"
     "shiftsched availability list [EMPLOYEE-ID]",
     {}, availabilityCommand, Application::Core, DatabaseFailure},
    {"rules",
     "shiftsched rules set EMPLOYEE-ID [--max-hours H] [--min-hours H] [--min-shift H] [--max-shift H] "
     "[--min-rest H] [--max-days N] [--wage AMOUNT]\n"
     "shiftsched rules clear EMPLOYEE-ID\n"
     "shiftsched rules list",
     kRulesOptions, rulesCommand, Application::Core, DatabaseFailure},
    {"coverage", "shiftsched coverage [--interval hourly|half-hour|15-minutes] [--csv]", kCoverageOptions,
     coverageCommand, Application::Core, DatabaseFailure},
    {"propose", "shiftsched propose [--interval hourly|half-hour|15-minutes] [--time-limit SECONDS] [--apply] [--csv]",
     kProposeOptions, proposeCommand, Application::Core, DatabaseFailure},
    {"grid", "shiftsched grid --out FILE.png|FILE.pdf [--position NAME] [--interval hourly|half-hour|15-minutes]", kGridOptions, gridCommand,
     Application::Gui, DatabaseFailure},
    {"week",
     "shiftsched week save DATE [--replace] [--week TEXT] [--department TEXT] "
     "[--interval hourly|half-hour|15-minutes]\n"
     "shiftsched week list [--csv]\n"
     "shiftsched week show DATE\n"
     "shiftsched week open DATE [--as DATE] [--discard]\n"
     "shiftsched week delete DATE\n"
     "shiftsched week hours [--last N] [--csv]",
     kWeekOptions, weekCommand, Application::Core, DatabaseFailure},
    {"timeoff",
     "shiftsched timeoff add EMPLOYEE-ID FROM TO [--reason TEXT]\n"
     "shiftsched timeoff list [EMPLOYEE-ID]\n"
     "shiftsched timeoff delete ID",
     kTimeOffOptions, timeOffCommand, Application::Core, DatabaseFailure},
};

// The toolkit's own options of the desktop program that take a value
// ("-platform offscreen", "-style fusion"), with one dash or two.
constexpr const char *kWindowValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                               "stylesheet", "display", "geometry", "title", "session", "name"};
// Toolkit switches that take no value; together with the value options they let windowFolder and
// runCommandLine tell toolkit-only arguments from anything else.
constexpr const char *kWindowSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Linear search by exact word; null for an unknown or empty word, so "help" is handled by the
// callers.
const CommandEntry *findCommand(const QString &word)
{
    for (const CommandEntry &command : kCommands) {
        if (word == QLatin1String(command.word))
            return &command;
    }
    return nullptr;
}

// An option's name without its dashes and "=value"; empty for a word.
QString optionName(const QString &argument)
{
    // A lone "-" and plain words give an empty name. "--interval=hourly" gives "interval" and
    // "-platform" gives "platform".
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
        return {};
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// True when any command declares the name with a value name, whichever command is meant: "csv"
// counts because export and import take a folder. So "--csv" before the command word also skips
// the word after it.
bool takesValue(const QString &name)
{
    if (name == kFolderOption)
        return true;
    for (const CommandEntry &command : kCommands) {
        for (const OptionEntry &option : command.options) {
            if (option.valueName && name == QLatin1String(option.name))
                return true;
        }
    }
    for (const char *option : kWindowValueOptions) {
        if (name == QLatin1String(option))
            return true;
    }
    return false;
}

bool isWindowOption(const QString &name)
{
    for (const char *option : kWindowValueOptions) {
        if (name == QLatin1String(option))
            return true;
    }
    for (const char *option : kWindowSwitches) {
        if (name == QLatin1String(option))
            return true;
    }
    return false;
}

// What the arguments ask for, found in one pass: the position of the command
// word (the first argument that is neither an option nor an option's value),
// and the options that stand on their own.
struct Scan {
    // Index of the command word in the arguments, or -1 when there is none.
    qsizetype command = -1;
    bool help = false;
    bool version = false;
    // Stays true only while every option is a toolkit option or --folder; it is also true for no
    // arguments at all.
    bool windowOptionsOnly = true;
    // Set by -platform, so runCommandLine leaves the display check to the chosen platform.
    bool platformChosen = false;
};

Scan scan(const QStringList &args)
{
    Scan found;
    for (qsizetype index = 0; index < args.size(); ++index) {
        const QString &argument = args[index];
        // "--" ends the options: the word after it is the command even if it starts with a dash. A
        // bare trailing "--" leaves no command, and clearing windowOptionsOnly makes it an error
        // rather than the windows.
        if (argument == QLatin1String("--")) {
            found.windowOptionsOnly = false;
            if (index + 1 < args.size())
                found.command = index + 1;
            break;
        }
        const QString name = optionName(argument);
        if (name.isEmpty()) {
            // The first argument that is not an option, and was not skipped as a value, is the
            // command word.
            found.command = index;
            break;
        }
        found.help = found.help || name == QLatin1String("help") || name == QLatin1String("h");
        found.version = found.version || name == QLatin1String("version");
        // --folder without a command starts the windows on that folder's database.
        found.windowOptionsOnly = found.windowOptionsOnly && (isWindowOption(name) || name == kFolderOption);
        found.platformChosen = found.platformChosen || name == QLatin1String("platform");
        // A value given with "=" is part of the same argument. In "--folder data init", "data" is
        // skipped and "init" at index 2 is the command.
        if (!argument.contains(QLatin1Char('=')) && takesValue(name))
            ++index;
    }
    // A word after the command is its own; only the options before it were looked at.
    for (qsizetype index = found.command + 1; found.command >= 0 && index < args.size(); ++index) {
        if (args[index] == QLatin1String("--"))
            break;
        const QString name = optionName(args[index]);
        found.version = found.version || name == QLatin1String("version");
    }
    return found;
}

QString optionText(const OptionEntry &option)
{
    // For a switch, trimmed drops the trailing space: "csv" rather than "csv ".
    return (QLatin1String(option.name) + QLatin1Char(' ') + QLatin1String(option.valueName)).trimmed();
}

QString overview()
{
    // Every description starts in one column, past the longest option.
    qsizetype width = 0;
    // With the table as it stands, "week-of YYYY-MM-DD" and "time-limit SECONDS" are the longest
    // at 18 characters, so the width is 19.
    for (const CommandEntry &command : kCommands) {
        for (const OptionEntry &option : command.options)
            width = std::max(width, optionText(option).size() + 1);
    }
    QStringList words, lines;
    for (const CommandEntry &command : kCommands) {
        words << QLatin1String(command.word);
        // Every form of a usage, including continuation lines, is indented by two spaces.
        lines << QString::fromUtf8(command.usage).replace(QLatin1Char('\n'), QLatin1String("\n  ")).prepend(QLatin1String("  "));
        for (const OptionEntry &option : command.options)
            lines << QStringLiteral("      --%1 %2").arg(optionText(option).leftJustified(width),
                                                        QString::fromUtf8(option.description));
    }
    // The placeholders are filled by number, not by place: %5 in the middle takes
    // kDefaultFolderText and %4 at the end takes the exit codes.
    return QStringLiteral("Usage: shiftsched [%1] ... [--folder DIR]\n"
                          "Without a command the desktop program starts.\n\nCommands:\n%2\n\n"
                          "Every command takes:\n"
                          "  --folder DIR    the folder of %3 (default: %5)\n"
                          "  --help, -h      what the command takes\n"
                          "  --version       the program's version\n\n%4")
        .arg(words.join(QLatin1Char('|')), lines.join(QLatin1Char('\n')), store::kDatabaseFileName,
             exitCodesText(), kDefaultFolderText);
}

// String-literal concatenation, so SHIFTSCHED_VERSION must expand to a string literal.
QString versionText() { return QStringLiteral("shiftsched " SHIFTSCHED_VERSION); }

// A picture or a printed page (PDF) is drawn, with fonts.
bool asksForPicture(const QStringList &args)
{
    // Looks at every argument up to "--", before or after the command word; "--pdf=x" counts too,
    // since optionName cuts at "=".
    for (const QString &argument : args) {
        if (argument == QLatin1String("--"))
            break;
        const QString name = optionName(argument);
        if (name == QLatin1String("picture") || name == QLatin1String("pdf"))
            return true;
    }
    return false;
}

// The toolkit makes its runtime folder in the temporary folder when the session
// has none: without a usable one it is not started (the command says why), so
// nothing is made at the root instead.
bool usableTemporaryFolder()
{
    try {
        // The returned folder is not used; only whether the call throws matters.
        platform::temporaryFolder();
        return true;
    } catch (const platform::Error &) {
        return false;
    }
}

// argc is taken by reference because a Qt application keeps argc and argv for its whole lifetime.
std::unique_ptr<QCoreApplication> makeApplication(Application kind, const QStringList &args, int &argc, char **argv)
{
    // A sheet that writes only a workbook, or one for which no usable temporary folder exists,
    // runs without the graphical application.
    if (kind == Application::Core
        || (kind == Application::GuiForPicture && (!asksForPicture(args) || !usableTemporaryFolder())))
        return std::make_unique<QCoreApplication>(argc, argv);
    // Pictures and pages are drawn without a window: a terminal or a script may have no display.
    platform::useOffscreenWithoutDisplay();
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

std::span<const CommandEntry> commands() { return kCommands; }

// A folder only for the desktop program: no command, and only toolkit options or --folder. The
// first --folder is used, with its value after "=" or in the next argument, and is made absolute.
// An empty value gives an empty string, the same as no --folder.
QString windowFolder(const QStringList &args)
{
    const Scan found = scan(args);
    if (found.command >= 0 || !found.windowOptionsOnly)
        return {};
    for (qsizetype index = 0; index < args.size(); ++index) {
        if (optionName(args[index]) != kFolderOption)
            continue;
        const QString folder = args[index].contains(QLatin1Char('=')) ? args[index].section(QLatin1Char('='), 1)
                                                                      : args.value(index + 1);
        return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    }
    return {};
}

int runCommand(const QStringList &args)
{
    const Scan found = scan(args);
    // Version wins over everything, even an unknown command or a missing one.
    if (found.version) {
        printLine(versionText());
        return Done;
    }
    // With no command word the index is -1, value returns an empty string, and no entry matches.
    const QString word = args.value(found.command);
    const CommandEntry *command = findCommand(word);
    if (!command) {
        // --help with no command shows the overview; an unknown word prints the overview as an
        // error.
        if (found.command < 0 && found.help) {
            printLine(overview());
            return Done;
        }
        printError((found.command < 0 ? QStringLiteral("shiftsched: name a command.\n")
                                      : QStringLiteral("shiftsched: unknown command %1.\n").arg(platform::quotedField(word)))
                   + overview());
        return BadArguments;
    }
    QStringList rest = args;
    // Only the command word is removed, so options before it, as in "--folder d init", still reach
    // the command's parser.
    rest.removeAt(found.command);
    CommandArguments arguments(*command);
    if (const auto finished = arguments.parseOrFinish(rest))
        return *finished;
    try {
        return command->run(arguments);
    } catch (...) {
        printError(platform::describe(std::current_exception()));
        return command->failure;
    }
}

std::optional<int> runCommandLine(int argc, char **argv)
{
    QStringList args;
    // argv[0], the program's name, is skipped; the arguments are decoded with the local 8-bit
    // encoding.
    for (int index = 1; index < argc; ++index)
        args << QString::fromLocal8Bit(argv[index]);
    const Scan found = scan(args);
    // The desktop program is wanted when there is no command, only toolkit options or --folder,
    // and neither help nor version, which includes no arguments at all.
    if (found.command < 0 && found.windowOptionsOnly && !found.help && !found.version) {
        // Without a display the toolkit would abort; say what works instead.
        if (found.platformChosen || platform::displayAvailable())
            return std::nullopt;
        printError(QStringLiteral("shiftsched: there is no display to show the window on; the commands run "
                                  "without one (see shiftsched --help)."));
        return BadArguments;
    }
    // "help" is not in the table, so it is taken only as the command word and answered before any
    // application is made.
    if (found.command >= 0 && args[found.command] == QLatin1String("help")) {
        printLine(overview());
        return Done;
    }
    const CommandEntry *command = findCommand(args.value(found.command));
    // An unknown command or --version needs no application; runCommand prints the message or the
    // version.
    if (!command || found.version)
        return runCommand(args);
    // The application may take its own options (-platform) out of the arguments.
    const auto application = makeApplication(command->application, args, argc, argv);
    // The unique_ptr keeps the application alive until runCommand returns; mid(1) drops the
    // program's name, as the loop above did.
    return runCommand(QCoreApplication::arguments().mid(1));
}

} // namespace app::cli
