/*
 * Decides whether the command line starts the desktop window or runs a command, and runs it. A
 * single constant table of commands supplies the help, the overview, and the knowledge of which
 * options take a value. scan() finds the command word by stepping over options and their values,
 * and it notes --help, --version, toolkit-only options and a chosen platform. runCommandLine is
 * the entry point: nullopt lets the caller start the window; otherwise it builds a
 * QCoreApplication or QGuiApplication as the command's entry asks and returns the exit code of
 * runCommand. runCommand removes the command word, parses the rest with CommandArguments and maps
 * any exception to that command's failure code.
 */
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/Version.h"
#include "platform/ErrorTrap.h"
#include "platform/RunFolder.h"
#include "platform/Services.h"
#include "platform/TerminalText.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace app::cli {

namespace {

// Fields in order: name, value name (null for a switch), description, and an optional default.
constexpr OptionEntry kInitOptions[] = {
    {"demo", nullptr, "Fill the new database with a sample roster and a week of shifts."},
};

constexpr OptionEntry kShiftOptions[] = {
    {"employee", "ID", "shift edit: the employee who works the shift (default: the same)."},
};

// --out and --pdf both take a FILE; the usage text asks for at least one of them.
constexpr OptionEntry kSheetOptions[] = {
    {"out", "FILE", "The workbook to write (.xls)."},
    {"pdf", "FILE", "Also (or only) write the printed page of the sheet (.pdf)."},
    {"picture", "FILE", "Also write the picture of the sheet (.png or .bmp)."},
    {"week", "TEXT", "The week text (default: today's date)."},
    {"department", "TEXT", "The department name."},
    {"interval", "STEP", "The time axis step: hourly, half-hour or 15-minutes.", "hourly"},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
    {"page-per-day", nullptr, "The PDF with a page per day, each under the title block."},
};

// --csv is a switch here, but export and import take it with a DIR; scan() has to allow for this
// double role before it knows the command.
constexpr OptionEntry kHoursOptions[] = {
    {"csv", nullptr, "Comma-separated values (RFC 4180) instead of a table."},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
};

// One list serves every week action, so each description names the action it belongs to; --last
// defaults to "8".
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

constexpr OptionEntry kExportOptions[] = {
    {"csv", "DIR", "The folder to write employees.csv, shifts.csv, needs.csv, availability.csv, rules.csv, "
                   "preferences.csv, weeks.csv, week_shifts.csv, week_needs.csv and timeoff.csv into."},
};

constexpr OptionEntry kImportOptions[] = {
    {"csv", "DIR", "The folder of employees.csv and shifts.csv (needs.csv, availability.csv, rules.csv, "
                   "preferences.csv, weeks.csv, week_shifts.csv, week_needs.csv and timeoff.csv when present)."},
};

constexpr OptionEntry kIcalOptions[] = {
    {"week-of", "YYYY-MM-DD", "The Monday that starts the week (its saved week when there is one)."},
    {"out", "DIR", "The folder of the calendar files, one per employee."},
};

// None of these has a table default, so value() yields an empty string for an option that was not
// given; the defaults written in the descriptions are not set on the parser.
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

// The defaults "hourly", "10" and "8" go to the parser and appear in the help as "Default: ...".
constexpr OptionEntry kProposeOptions[] = {
    {"interval", "STEP", "The grid of the new shifts: hourly, half-hour or 15-minutes.", "hourly"},
    {"time-limit", "SECONDS", "How long the solver may search.", "10"},
    {"apply", nullptr, "Also add the proposed shifts, all or none."},
    {"csv", nullptr, "The shifts as comma-separated values; the summary and the reasons on standard error."},
    {"fairness-weeks", "N",
     "Share weekend and late shifts fairly over this week and the N saved weeks before it (0 to 520; 0: not at all).",
     "8"},
};

constexpr OptionEntry kPreferenceOptions[] = {
    {"csv", nullptr, "preference list: comma-separated values (RFC 4180), times as HH:MM, empty for the whole day."},
};

constexpr OptionEntry kGridOptions[] = {
    {"out", "FILE", "The picture (.png) or the landscape A4 pages (.pdf) to write."},
    {"position", "NAME", "Only the employees and needs of this position."},
    {"interval", "STEP", "The coverage strips' slot: hourly, half-hour or 15-minutes (default: the window's)."},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
};

constexpr OptionEntry kTableOptions[] = {
    {"out", "FILE", "The table to write: pages (.pdf), a picture (.png), a web page (.html) or CSV (.csv)."},
    {"week-of", "YYYY-MM-DD", "The saved week of that date, when there is one (default: the working week)."},
    {"position", "NAME", "Only the employees and needs of this position."},
    {"employee", "ID", "Only this employee."},
    {"per-employee", nullptr, "Each employee's week: a page each (.pdf), or a file each beside FILE named after them (.png, .html)."},
};

// The one table of commands: the overview, the help of each command and the
// search for the command word among the options all come from it.
constexpr CommandEntry kCommands[] = {
    {"init", "shiftsched init [FOLDER] [--demo]", kInitOptions, initCommand, Application::Core, DatabaseFailure, "Creates an empty database (with --demo, a sample roster and week) in the folder every command uses by default (see --folder), or in FOLDER; never overwrites one."},
    {"employee",
     "shiftsched employee add NAME POSITION\n"
     "shiftsched employee list\n"
     "shiftsched employee delete ID",
     {}, employeeCommand, Application::Core, DatabaseFailure, "The roster: adds an employee (printing the new id), lists id, name and position, or deletes an employee with their shifts on every day."},
    {"shift",
     "shiftsched shift add DAY EMPLOYEE-ID TIME-IN TIME-OUT\n"
     "shiftsched shift list DAY\n"
     "shiftsched shift delete DAY SHIFT-ID\n"
     "shiftsched shift edit DAY SHIFT-ID TIME-IN TIME-OUT [--employee ID]\n"
     "shiftsched shift copy FROM-DAY TO-DAY\n"
     "shiftsched shift clear DAY",
     kShiftOptions, shiftCommand, Application::Core, DatabaseFailure, "One day's shifts: adds one (printing its id), lists, deletes or changes one, copies a day to another or clears it. A shift that touches another of the same employee, or ends at the time it starts, is refused. DAY is monday to sunday; a time is 09:15, 21:30, 9:15 PM or 09:15:00 PM; a time out before the time in runs past midnight."},
    {"sheet",
     "shiftsched sheet --out FILE.xls|--pdf FILE.pdf [--out FILE.xls] [--pdf FILE.pdf] [--picture FILE.png|FILE.bmp] "
     "[--week TEXT] [--department TEXT] [--interval hourly|half-hour|15-minutes] [--page-per-day] [--week-of YYYY-MM-DD]",
     kSheetOptions, sheetCommand, Application::GuiForPicture, ReportFailure, "Builds the weekly schedule workbook, and optionally its picture and its printed page as a PDF; --week-of builds a saved week's."},
    {"hours", "shiftsched hours [--csv] [--week-of YYYY-MM-DD]", kHoursOptions, hoursCommand, Application::Core, DatabaseFailure, "Each employee's hours per day and for the week, totals outside the employee's bounds marked, the cost where wages are set."},
    {"export", "shiftsched export --csv DIR", kExportOptions, exportCommand, Application::Core, DatabaseFailure, "Writes the roster, the shifts, the needs, the availability, the rules and the wishes as CSV files (UTF-8, RFC 4180)."},
    {"import", "shiftsched import --csv DIR", kImportOptions, importCommand, Application::Core, DatabaseFailure, "Adds the roster and shifts of those files under new ids, through the overlap rule, all or nothing."},
    {"ical", "shiftsched ical --week-of YYYY-MM-DD --out DIR", kIcalOptions, icalCommand, Application::Core,
     DatabaseFailure, "One iCalendar file per employee with shifts in the week starting that Monday."},
    {"need",
     "shiftsched need add DAYS POSITION FROM TO COUNT\n"
     "shiftsched need list [DAY]\n"
     "shiftsched need delete ID",
     {}, needCommand, Application::Core, DatabaseFailure, "Staffing needs: a day, a position, a time from and to (to before from runs into the next day) and a head count. DAYS is a day, a range (mon-fri), a list (mon,wed,fri), weekdays, weekend or all: a need for each, all or none, each id printed."},
    {"availability",
     "shiftsched availability set EMPLOYEE-ID DAY FROM TO\n"
     "shiftsched availability off EMPLOYEE-ID DAY\n"
     "shiftsched availability clear EMPLOYEE-ID DAY\n"
     "shiftsched availability list [EMPLOYEE-ID]",
     {}, availabilityCommand, Application::Core, DatabaseFailure, "When an employee can work: a window of a day (TO 12:00 AM is the end of the day), the day off, or the whole day again."},
    {"rules",
     "shiftsched rules set EMPLOYEE-ID [--max-hours H] [--min-hours H] [--min-shift H] [--max-shift H] "
     "[--min-rest H] [--max-days N] [--wage AMOUNT]\n"
     "shiftsched rules clear EMPLOYEE-ID\n"
     "shiftsched rules list",
     kRulesOptions, rulesCommand, Application::Core, DatabaseFailure, "An employee's rules for the proposed week: hours a week, shift lengths, rest, working days and the hourly wage."},
    {"preference",
     "shiftsched preference set EMPLOYEE-ID DAY prefer|avoid [FROM TO]\n"
     "shiftsched preference clear EMPLOYEE-ID DAY\n"
     "shiftsched preference list [EMPLOYEE-ID] [--csv]",
     kPreferenceOptions, preferenceCommand, Application::Core, DatabaseFailure, "An employee's wishes: a day, or FROM TO of it (TO 12:00 AM is the end of the day), that they prefer to work or would rather avoid. set lays the wish over those times of the day, replacing what the day wished for them before and keeping its other wishes (without FROM TO it replaces the day's wishes); clear takes the day's wishes away. A proposal breaks a wish only when the needs, the minimum hours or fairness ask it."},
    {"coverage", "shiftsched coverage [--interval hourly|half-hour|15-minutes] [--csv]", kCoverageOptions,
     coverageCommand, Application::Core, DatabaseFailure, "Need, staffed, short and over for every slot with a need or a shift, then the person-hours short and over; a position without need that day is never over."},
    {"propose", "shiftsched propose [--interval hourly|half-hour|15-minutes] [--time-limit SECONDS] [--fairness-weeks N] [--apply] [--csv]",
     kProposeOptions, proposeCommand, Application::Core, DatabaseFailure, "Proposes the shifts that meet the staffing needs best within the availability and the rules, then shares weekend and late shifts fairly and keeps the wishes as far as those allow; prints each employee's weekend and late shifts against their fair share and each wish it breaks; --apply adds the shifts."},
    {"grid", "shiftsched grid --out FILE.png|FILE.pdf [--position NAME] [--interval hourly|half-hour|15-minutes] [--week-of YYYY-MM-DD]", kGridOptions, gridCommand,
     Application::Gui, DatabaseFailure, "Draws the week grid (employees down the side, the days across, the shifts as bars) as a picture or as landscape A4 pages."},
    {"table", "shiftsched table --out FILE.pdf|FILE.png|FILE.html|FILE.csv [--week-of YYYY-MM-DD] [--position NAME] [--employee ID] [--per-employee]",
     kTableOptions, tableCommand, Application::Gui, DatabaseFailure,
     "Writes the week table to pin up or send to staff: a row per employee grouped by position, a column per day with the shifts' times, each row's hours and the needs left short; --per-employee gives each employee's own week."},
    {"week",
     "shiftsched week save DATE [--replace] [--week TEXT] [--department TEXT] "
     "[--interval hourly|half-hour|15-minutes]\n"
     "shiftsched week list [--csv]\n"
     "shiftsched week show DATE\n"
     "shiftsched week open DATE [--as DATE] [--discard]\n"
     "shiftsched week delete DATE\n"
     "shiftsched week hours [--last N] [--csv]",
     kWeekOptions, weekCommand, Application::Core, DatabaseFailure,
     "Saves the working week under the date of its Monday, lists, shows, opens and deletes saved weeks, and tells each employee's hours over the last saved weeks."},
    {"timeoff",
     "shiftsched timeoff add EMPLOYEE-ID FROM TO [--reason TEXT]\n"
     "shiftsched timeoff list [EMPLOYEE-ID]\n"
     "shiftsched timeoff delete ID",
     kTimeOffOptions, timeOffCommand, Application::Core, DatabaseFailure,
     "Adds, lists and deletes an employee's time off from one date to another, both included."},
};

// The toolkit's own options of the desktop program that take a value
// ("-platform offscreen", "-style fusion"), with one dash or two.
constexpr const char *kWindowValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                               "stylesheet", "display", "geometry", "title", "session", "name"};
// Toolkit options that take no value; together with kWindowValueOptions they are the options the
// window accepts on its own.
constexpr const char *kWindowSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// A linear search by exact word. It returns null for an unknown word and for the empty string that
// args.value(-1) gives when there is no command.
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
    // "-" on its own and any word not starting with a dash give an empty name, so scan() treats
    // them as the command word.
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
        return {};
    // One dash and two are treated alike, so "-platform" and "--platform" both give "platform",
    // and "--out=x.pdf" gives "out".
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
    return argument.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// The command is not yet known during the scan, so an option counts as taking a value if any
// command takes it with one, or if it is --folder or a toolkit value option.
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

// An option that is a switch of some command (--csv of hours) and takes a value
// in another (--csv DIR of export).
bool isSwitchSomewhere(const QString &name)
{
    // Looks only at table options that have no value name.
    for (const CommandEntry &command : kCommands) {
        for (const OptionEntry &option : command.options) {
            if (!option.valueName && name == QLatin1String(option.name))
                return true;
        }
    }
    return false;
}

// Checks both toolkit lists, with and without values.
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
    // Stays -1 when no command word is found.
    qsizetype command = -1;
    bool help = false;
    bool version = false;
    // Stays true only while every option before the command is a toolkit option or --folder.
    bool windowOptionsOnly = true;
    bool platformChosen = false;
};

Scan scan(const QStringList &args)
{
    Scan found;
    // Walks the options up to the command word, stepping over an option's separate value. In
    // "--out x.pdf table", x.pdf is skipped and "table" at index 2 becomes the command. In "--csv
    // hours", csv is a switch elsewhere and "hours" is a command, so nothing is skipped and index
    // 1 is the command.
    for (qsizetype index = 0; index < args.size(); ++index) {
        const QString &argument = args[index];
        // "--" ends the options, and the word after it is taken as the command even if it starts
        // with a dash. It also clears windowOptionsOnly, so "--" alone reports a missing command
        // instead of opening the window.
        if (argument == QLatin1String("--")) {
            found.windowOptionsOnly = false;
            if (index + 1 < args.size())
                found.command = index + 1;
            break;
        }
        const QString name = optionName(argument);
        if (name.isEmpty()) {
            found.command = index;
            break;
        }
        // --help and -h count only before the command word; after it, the command's own parser
        // handles them.
        found.help = found.help || name == QLatin1String("help") || name == QLatin1String("h");
        found.version = found.version || name == QLatin1String("version");
        // --folder without a command starts the windows on that folder's database.
        found.windowOptionsOnly = found.windowOptionsOnly && (isWindowOption(name) || name == kFolderOption);
        // A platform named on the command line lets runCommandLine start the window without
        // checking for a display.
        found.platformChosen = found.platformChosen || name == QLatin1String("platform");
        // "--csv hours": before the command word, a command word is never the value
        // of an option that some command takes as a switch.
        if (!argument.contains(QLatin1Char('=')) && takesValue(name)
            && !(isSwitchSomewhere(name) && findCommand(args.value(index + 1))))
            ++index;
    }
    // A word after the command is its own; only the options before it were looked at.
    for (qsizetype index = found.command + 1; found.command >= 0 && index < args.size(); ++index) {
        // After the command word, only --version is looked for (up to "--"), so "shiftsched shift
        // --version" prints the version.
        if (args[index] == QLatin1String("--"))
            break;
        const QString name = optionName(args[index]);
        found.version = found.version || name == QLatin1String("version");
    }
    return found;
}

QString optionText(const OptionEntry &option)
{
    // QLatin1String of a null value name is empty, so trimming drops the blank: "csv" for a
    // switch, "out FILE" otherwise.
    return (QLatin1String(option.name) + QLatin1Char(' ') + QLatin1String(option.valueName)).trimmed();
}

QString overview()
{
    // Every description starts in one column, past the longest option.
    qsizetype width = 0;
    // The longest option text is 18 characters ("week-of YYYY-MM-DD" or "time-limit SECONDS"), so
    // width becomes 19. Descriptions then start at column 8 + 19 + 1 = 28, which is also the 9 +
    // width indent of their wrapped lines.
    for (const CommandEntry &command : kCommands) {
        for (const OptionEntry &option : command.options)
            width = std::max(width, optionText(option).size() + 1);
    }
    QStringList words, lines;
    for (const CommandEntry &command : kCommands) {
        words << QLatin1String(command.word);
        // Each usage form gets its own line, indented 2, with continuation lines at 6.
        for (const QString &form : QString::fromUtf8(command.usage).split(QLatin1Char('\n')))
            lines << wrapped(QLatin1String("  ") + form, 6);
        for (const OptionEntry &option : command.options)
            lines << wrapped(QStringLiteral("      --%1 %2").arg(optionText(option).leftJustified(width),
                                                                optionDescription(option)),
                             9 + width);
    }
    // The "Usage:" line lists every command word joined by "|", and its continuation lines align
    // at 18, under the text after "Usage: shiftsched".
    return QStringLiteral("%1\n"
                          "Without a command the desktop program starts.\n\nCommands:\n%2\n\n"
                          "Every command takes:\n%3\n"
                          "  --help, -h      what the command takes\n"
                          "  --version       the program's version\n\n%4")
        .arg(wrapped(QStringLiteral("Usage: shiftsched [%1] ... [--folder DIR]").arg(words.join(QLatin1Char('|'))), 18),
             lines.join(QLatin1Char('\n')),
             wrapped(QStringLiteral("  --folder DIR    the folder of %1 (default: %2)")
                         .arg(store::kDatabaseFileName, kDefaultFolderText),
                     18),
             exitCodesText());
}

QString versionText() { return QStringLiteral("shiftsched ") + programVersion(); }

// A picture or a printed page (PDF) is drawn, with fonts.
bool asksForPicture(const QStringList &args)
{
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
        platform::temporaryFolder();
        return true;
    } catch (const platform::Error &) {
        return false;
    }
}

std::unique_ptr<QCoreApplication> makeApplication(Application kind, const QStringList &args, int &argc, char **argv)
{
    // A plain QCoreApplication is made for Core commands, and for a GuiForPicture command that
    // asks for no picture or PDF or has no usable temporary folder. argc is passed by reference
    // because the Qt application keeps it for its whole lifetime.
    if (kind == Application::Core
        || (kind == Application::GuiForPicture && (!asksForPicture(args) || !usableTemporaryFolder())))
        return std::make_unique<QCoreApplication>(argc, argv);
    // Pictures and pages are drawn without a window: a terminal or a script may have no display.
    platform::useOffscreenWithoutDisplay();
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

std::span<const CommandEntry> commands() { return kCommands; }

// Returns the absolute --folder for the desktop window, but only when the arguments hold no
// command and nothing besides toolkit options and --folder. Both "--folder=DIR" and "--folder DIR"
// are read; an empty value gives an empty result.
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
    // --version wins over everything else, including an unknown command word.
    if (found.version) {
        printLine(versionText());
        return Done;
    }
    const QString word = args.value(found.command);
    const CommandEntry *command = findCommand(word);
    if (!command) {
        // "--help" with no command prints the overview and succeeds; "--help bogus" reports the
        // unknown command instead.
        if (found.command < 0 && found.help) {
            printLine(overview());
            return Done;
        }
        printError((found.command < 0 ? QStringLiteral("shiftsched: name a command.\n")
                                      : QStringLiteral("shiftsched: unknown command %1.\n").arg(platform::quotedField(word)))
                   + overview());
        return BadArguments;
    }
    // Only the command word is removed, so options given before it, as in "--folder DIR shift list
    // monday", are still parsed by the command's parser.
    QStringList rest = args;
    rest.removeAt(found.command);
    CommandArguments arguments(*command);
    if (const auto finished = arguments.parseOrFinish(rest))
        return *finished;
    try {
        return command->run(arguments);
    } catch (...) {
        printError(platform::describe(std::current_exception()));
        // Each command names its own failure code, for example ReportFailure for sheet.
        return command->failure;
    }
}

std::optional<int> runCommandLine(int argc, char **argv)
{
    QStringList args;
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    for (int index = 1; index < argc; ++index)
        args << QString::fromLocal8Bit(argv[index]);
    const Scan found = scan(args);
    // With no command and only window options, this is the window path, and nullopt tells the
    // caller to start it.
    if (found.command < 0 && found.windowOptionsOnly && !found.help && !found.version) {
        // Without a display the toolkit would abort; say what works instead.
        if (found.platformChosen || platform::displayAvailable())
            return std::nullopt;
        printError(QStringLiteral("shiftsched: there is no display to show the window on; the commands run "
                                  "without one (see shiftsched --help)."));
        return BadArguments;
    }
    // "help" as the command word is handled before any application object is made.
    if (found.command >= 0 && args[found.command] == QLatin1String("help")) {
        // "shiftsched help shift" is "shiftsched shift --help".
        if (const QString word = args.value(found.command + 1); findCommand(word))
            return runCommand({word, QStringLiteral("--help")});
        // A missing or unknown word after "help" prints the overview and returns Done.
        printLine(overview());
        return Done;
    }
    const CommandEntry *command = findCommand(args.value(found.command));
    // An unknown command and --version need no application object, so they are answered at once.
    if (!command || found.version)
        return runCommand(args);
    // Made before the application, which reads XDG_RUNTIME_DIR, and removed after it.
    const platform::RunFolder runFolder;
    // The application may take its own options (-platform) out of the arguments.
    const auto application = makeApplication(command->application, args, argc, argv);
    // The arguments are read back from the application after it has removed its own options, and
    // mid(1) drops the program name.
    return runCommand(QCoreApplication::arguments().mid(1));
}

} // namespace app::cli
