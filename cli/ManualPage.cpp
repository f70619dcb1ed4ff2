/*
 * Builds the manual page as one roff string. manualPage writes the header, name, synopsis and
 * description, then one subsection per entry of commands() through commandSection, the options
 * every command takes, the exit codes from exitCodes(), and two fixed sections, with the database
 * file name filled into the second. Text taken from the command tables passes through roff, so its
 * backslashes, minus signs and leading dots or quotes cannot act as roff requests. The fixed
 * sections are written already escaped and are added as they stand. optionItem and commandSection
 * each return a block ending in a newline, so blocks can be appended one after another.
 */
#include "cli/ManualPage.h"

#include "cli/Commands.h"
#include "store/ShiftDatabase.h"

#include <QStringList>

namespace app::cli {

namespace {

// Columns left for an unfilled line at 80 columns: a section's text is indented by 7.
constexpr qsizetype kUsageWidth = 72;

// Text for roff: a backslash and a minus sign spelled out, and no line that
// starts with a control character.
QString roff(QString text)
{
    // Backslashes are replaced first. If this ran after the next two replacements, the backslashes
    // that \- and \& bring in would be turned into \e as well.
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    text.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // Each newline is followed by \&, so a later line that starts with a dot or a quote is not
    // read as a request; the return below handles the first line.
    text.replace(QLatin1String("\n"), QLatin1String("\n\\&"));
    return text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')) ? QLatin1String("\\&") + text
                                                                                    : text;
}

// ".TP" with "--name VALUE" as its tag and the description under it.
QString optionItem(const QString &name, const QString &valueName, const QString &description)
{
    // The name is set in bold and the value name in italic, each closed with \fR. An empty value
    // name leaves the name alone as the tag, as for --help and --version below.
    QString tag = QStringLiteral("\\fB") + roff(name) + QStringLiteral("\\fR");
    if (!valueName.isEmpty())
        tag += QStringLiteral(" \\fI") + roff(valueName) + QStringLiteral("\\fR");
    // .TP takes the following line as the tag and indents the description under it.
    return QStringLiteral(".TP\n") + tag + QLatin1Char('\n') + roff(description) + QLatin1Char('\n');
}

QString commandSection(const CommandEntry &command)
{
    // The command word becomes the .SS heading. .nf turns filling off, so each usage form keeps
    // its own line until .fi.
    QString section = QStringLiteral(".SS ") + QLatin1String(command.word) + QStringLiteral("\n.nf\n");
    // Unfilled lines, indented under the heading: kept within 80 columns.
    for (const QString &form : QString::fromUtf8(command.usage).split(QLatin1Char('\n')))
        section += roff(wrapped(form, 4, kUsageWidth)) + QLatin1Char('\n');
    section += QStringLiteral(".fi\n");
    // A null summary adds no line; a summary that is given is filled text, because it comes after
    // .fi.
    if (command.summary)
        section += roff(QString::fromUtf8(command.summary)) + QLatin1Char('\n');
    // The two dashes are added here, so the option table holds names without them.
    for (const OptionEntry &option : command.options) {
        section += optionItem(QStringLiteral("--") + QLatin1String(option.name), QString::fromUtf8(option.valueName),
                              optionDescription(option));
    }
    return section;
}

// Already in roff, with \- for each minus and \fB or \fI around literals, so it is appended
// without passing through roff.
const char *const kDaysAndTimes = R"(.SH DAYS AND TIMES
A \fIDAY\fR is a weekday's English name in any case: monday, tuesday, wednesday, thursday, friday,
saturday or sunday.
A time is a time of day on the 24\-hour clock (\fB09:15\fR, \fB21:30\fR, with seconds \fB21:30:00\fR)
or on the 12\-hour clock with AM or PM (\fB9:15 PM\fR, \fB09:15:00 PM\fR).
A shift whose time out is earlier than its time in runs past midnight into the next day (Sunday's into
Monday); one that ends at the time it starts is refused.
A need or availability window whose end is earlier than its start runs into the next day;
an end of 12:00 AM (00:00) is the end of the day, also of a wish's range.
.SH EXAMPLES
.nf
shiftsched init \-\-demo
shiftsched employee add Ana Cook
shiftsched shift add monday 1 22:00 06:00
shiftsched shift list monday
shiftsched sheet \-\-out week.xls \-\-pdf week.pdf \-\-week "Week 49"
shiftsched hours \-\-csv > hours.csv
shiftsched need add monday Cook 11:00 14:00 2
shiftsched preference set 2 saturday avoid 12:00 16:00
shiftsched propose \-\-interval half\-hour \-\-apply
shiftsched propose \-\-fairness\-weeks 0
shiftsched help shift
.fi
)";

// Holds %1 three times; QString::arg at the end of manualPage fills every one of them with the
// database file name.
const char *const kFilesAndEnvironment = R"(.SH FILES
.TP
.I %1
The shift database, the user's own:
.IR $XDG_DATA_HOME/Quillfen/shiftsched/%1 ,
by default
.IR ~/.local/share/Quillfen/shiftsched/%1 .
On the first start the window offers to create it there, empty; \fBshiftsched init\fR creates it too.
\fB\-\-folder\fR \fIDIR\fR chooses any other folder.
.TP
.I ~/.config/Quillfen/Quillfen.conf
The window's settings between runs (week text, department, employee, interval, splash choice).
.SH ENVIRONMENT
.TP
.BR TEMP ", " temp
The temporary folder of the template run's workbook and picture; without either, a folder of the
user's own in the folder of
.BR TMPDIR .
.TP
.B TMPDIR
The folder of temporary files (default /tmp); one that is missing, the root or not writable is
named in a message and nothing is made instead. A command run without
.B TEMP
or
.B XDG_RUNTIME_DIR
keeps its files in a folder of its own there and removes it when it ends.
.TP
.BR XDG_DATA_HOME ", " XDG_CONFIG_HOME
The user's data and settings folders (see FILES).
.TP
.B XDG_RUNTIME_DIR
Where the running spreadsheet instances are registered.
.TP
.BR DISPLAY ", " WAYLAND_DISPLAY ", " QT_QPA_PLATFORM
The window needs a display (or a platform such as \fBoffscreen\fR); the commands run without one.
)";

} // namespace

QString manualPage(const QString &version)
{
    // No date is given, so the page's text depends only on the version, the tables and the fixed
    // sections.
    QString page = QStringLiteral(".TH SHIFTSCHED 1 \"\" \"shiftsched %1\" \"User Commands\"\n").arg(version);
    page += QStringLiteral(
        ".SH NAME\nshiftsched \\- plan a small staff's weekly shifts and build the schedule workbook\n"
        ".SH SYNOPSIS\n.B shiftsched\n.br\n.B shiftsched\n\\fICOMMAND\\fR [\\fIARGUMENTS\\fR] "
        "[\\fB\\-\\-folder\\fR \\fIDIR\\fR]\n.br\n.B shiftsched \\-\\-help\\fR|\\fB\\-\\-version\n"
        ".SH DESCRIPTION\nWithout a command, \\fBshiftsched\\fR starts the desktop program: the roster of "
        "employees, each weekday's shifts, and the weekly schedule workbook (.xls) with a picture that zooms, "
        "prints and saves. The commands do the same work from a terminal or a script, without a display. "
        "Options may stand before or after the command word.\n.SH COMMANDS\n");
    // One subsection per entry of commands(), in table order. A command added to the table appears
    // here without any change to this function.
    for (const CommandEntry &command : commands())
        page += commandSection(command);
    page += QStringLiteral(".SH OPTIONS\nEvery command takes:\n");
    // The page is read where the program is installed: its default is the user's folder.
    page += optionItem(QStringLiteral("--folder"), QStringLiteral("DIR"),
                       QStringLiteral("The folder of %1 (default: the user's own, see FILES).")
                           .arg(store::kDatabaseFileName));
    // Both spellings share one tag; roff escapes each dash in it.
    page += optionItem(QStringLiteral("-h, --help"), {}, QStringLiteral("What the command takes."));
    page += optionItem(QStringLiteral("--version"), {}, QStringLiteral("The program's version."));
    page += QStringLiteral(".SH EXIT STATUS\n");
    // Each exit code's number becomes a bold .TP tag, with its escaped meaning under it.
    for (const ExitCodeEntry &entry : exitCodes())
        page += QStringLiteral(".TP\n.B %1\n").arg(entry.code) + roff(QString::fromUtf8(entry.meaning)) + QLatin1Char('\n');
    // Not passed through roff: the text is already escaped, and escaping it again would turn each
    // \- into a literal backslash and minus.
    page += QString::fromUtf8(kDaysAndTimes);
    page += QString::fromUtf8(kFilesAndEnvironment).arg(store::kDatabaseFileName);
    return page;
}

} // namespace app::cli
