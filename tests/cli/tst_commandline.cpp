// The command line, run as the built program: init, employee, shift and the
// week tools (copy, clear, hours, CSV export and import, calendars) with their
// outputs and exit codes.
#include "platform/TimeText.h"
#include "store/EmptyShift.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/PdfFile.h"
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Run = testsupport::ProgramRun;

// Every test starts the built program as a separate process and checks its exit code, standard
// output and standard error. init() gives each test function, and each data row, a fresh temporary
// directory with a newly initialised data folder, so no test sees another's employees or shifts.
class TestCommandLine : public QObject {
    Q_OBJECT

private:
    // Path of the program under test. It is read from SHIFTSCHED_EXE in initTestCase, and every
    // run() starts it.
    QString m_exe;
    // Replaced in init() before each test, so the previous directory object is destroyed and its
    // folder goes with it. Its path is also the working directory of every run, so relative
    // outputs such as "grid.pdf" or "w.html" land here, beside the data folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The "data" folder inside m_dir. init creates it, and run() passes it as --folder unless told
    // not to.
    QString m_folder;

    // Starts the program with args and returns its exit code and output. Tests that name their own
    // folder, or that test argument parsing, pass inFolder false. Callers pass a changed copy of
    // the environment when they need to strip the display variables, set a locale or redirect
    // temporary folders.
    Run run(QStringList args, bool inFolder = true,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        // The folder goes after everything else. This works because options may stand anywhere on
        // the line, as optionsAnywhere checks.
        if (inFolder)
            args << QStringLiteral("--folder") << m_folder;
        return testsupport::runProgram(m_exe, args, m_dir->path(), environment);
    }

    // Returns the id the program prints for the new employee, or -1 when the command fails. In a
    // fresh folder the first employee gets 1, which several tests assert before they use literal
    // ids such as "1" in shift steps.
    qint64 addEmployee(const QString &name, const QString &position = QStringLiteral("Cook"))
    {
        const Run added = run({"employee", "add", name, position});
        // trimmed() drops the trailing newline. A non-numeric output gives 0 from toLongLong, so a
        // caller's "> 0" check still fails.
        return added.code == 0 ? added.out.trimmed().toLongLong() : -1;
    }

    // Returns the rows of "shift list DAY". On failure it returns one "failed: " line carrying
    // stderr. An isEmpty() or size() check then fails and shows the error, instead of an error
    // passing for "no shifts".
    QStringList shifts(const QString &day)
    {
        const Run listed = run({"shift", "list", day});
        return listed.code == 0 ? listed.lines() : QStringList{QStringLiteral("failed: ") + listed.err};
    }

    // Builds the row that "shift list" prints: id, time in, time out and name, separated by tabs.
    // The times use the same long form as the program, so the expectation follows the machine's
    // locale.
    static QString shiftLine(qint64 id, QTime in, QTime out, const QString &name)
    {
        // The three strings go through one multi-argument arg(), which fills %2 to %4 in a single
        // pass. A name holding "%" is therefore not substituted again.
        return QStringLiteral("%1\t%2\t%3\t%4").arg(id).arg(platform::longTimeText(in), platform::longTimeText(out), name);
    }

    // A whole hour as the listings show times: the locale's long time form.
    static QString clock(int hour) { return platform::longTimeText(QTime(hour, 0)); }

private slots:
    // Runs once. If the variable is unset or names no file, QFile::exists is false and the whole
    // test case stops before any run.
    void initTestCase()
    {
        m_exe = qEnvironmentVariable("SHIFTSCHED_EXE");
        QVERIFY2(QFile::exists(m_exe), "SHIFTSCHED_EXE names no program");
    }

    // QtTest calls this before each test function and each data row. A new QTemporaryDir means
    // every test starts with an empty, just-initialised database.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->filePath(QStringLiteral("data"));
        // init takes the folder as a positional argument, so the automatic --folder is left off.
        // Every later step would fail without a database, so this must succeed.
        QCOMPARE(run({"init", m_folder}, false).code, 0);
    }

    void initRefusesToOverwrite()
    {
        addEmployee(QStringLiteral("Ann"));
        // run() appends --folder m_folder, so this init targets the existing folder. It is refused
        // with exit 1, and the roster keeps its one employee.
        const Run again = run({"init", "--demo"});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(QStringLiteral("already exists")));
        QCOMPARE(run({"employee", "list"}).lines().size(), 1);

        // A positional folder and --folder together count as bad arguments, exit 2.
        QCOMPARE(run({"init", m_dir->filePath("other")}).code, 2); // a folder twice
        // --demo into a new folder succeeds. The output names the database path exactly as
        // store::databasePath builds it.
        const Run demo = run({"init", m_dir->filePath("demo"), "--demo"}, false);
        QCOMPARE(demo.code, 0);
        QCOMPARE(demo.out.trimmed(), "Created " + store::databasePath(m_dir->filePath("demo")));
        const Run roster = run({"employee", "list", "--folder", m_dir->filePath("demo")}, false);
        // The demo data fills the roster. Only a lower bound is checked, so the demo's exact size
        // is free to change.
        QVERIFY(roster.lines().size() >= 8);
    }

    void missingOrBrokenDatabase()
    {
        // "empty" is never created by init, so no database exists there.
        const QString empty = m_dir->filePath(QStringLiteral("empty"));
        // Reading and writing commands alike must exit 3. Each prints the not-found message with a
        // hint that names the init command and the same folder, and writes nothing to stdout.
        for (const QStringList &args : {QStringList{"employee", "list"}, QStringList{"shift", "list", "monday"},
                                        QStringList{"employee", "add", "Ann", "Cook"}}) {
            const Run result = run(args + QStringList{"--folder", empty}, false);
            QCOMPARE(result.code, 3);
            QCOMPARE(result.err, store::notFoundMessage(empty) + QStringLiteral(" (make one with: shiftsched init %1)\n").arg(empty));
            QVERIFY(result.out.isEmpty());
        }
        // Even the failed "employee add" must not have created a database file in the missing
        // folder.
        QVERIFY(!QFile::exists(store::databasePath(empty)));

        // Overwrites the real database with 4096 'z' bytes. Truncate makes sure no old bytes
        // remain to be read.
        QFile file(store::databasePath(m_folder));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'z'));
        file.close();
        // A file that is there but unreadable is also a database error, exit 3. The database
        // library's own error text reaches stderr.
        const Run broken = run({"employee", "list"});
        QCOMPARE(broken.code, 3);
        QVERIFY(broken.err.contains(QStringLiteral("file is not a database")));
    }

    // Every row must be refused as bad arguments: exit 2, usage text on stderr, nothing on stdout.
    // The rows run without --folder, so the expected 2 comes from the arguments and not from a
    // database lookup, which would give 3.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no action") << QStringList{"employee"};
        QTest::newRow("unknown action") << QStringList{"shift", "move", "monday"};
        QTest::newRow("add without position") << QStringList{"employee", "add", "Ann"};
        // "7x" is refused as an id even though it begins with digits.
        QTest::newRow("id not a number") << QStringList{"employee", "delete", "7x"};
        QTest::newRow("no such day") << QStringList{"shift", "list", "someday"};
        // Minutes out of range make a bad time.
        QTest::newRow("bad time") << QStringList{"shift", "add", "monday", "1", "9:75", "10:00"};
        QTest::newRow("unknown option") << QStringList{"shift", "list", "monday", "--fast"};
        QTest::newRow("empty folder") << QStringList{"employee", "list", "--folder", ""};
        QTest::newRow("unknown command") << QStringList{"employe", "list"};
        // Day names ignore case, so MONDAY is the same day as monday, and copying a day onto
        // itself is refused.
        QTest::newRow("copy onto itself") << QStringList{"shift", "copy", "monday", "MONDAY"};
        QTest::newRow("clear without day") << QStringList{"shift", "clear"};
        QTest::newRow("hours with a word") << QStringList{"hours", "week"};
        QTest::newRow("export without folder") << QStringList{"export"};
        QTest::newRow("import with empty folder") << QStringList{"import", "--csv", ""};
        // 2026-12-08 is a Tuesday. weekCalendars checks the full message for this case.
        QTest::newRow("calendar week not a Monday") << QStringList{"ical", "--week-of", "2026-12-08", "--out", "x"};
        // February has no 30th, so the date is refused.
        QTest::newRow("calendar week no date") << QStringList{"ical", "--week-of", "2026-02-30", "--out", "x"};
        QTest::newRow("calendar without folder") << QStringList{"ical", "--week-of", "2026-12-07"};
        QTest::newRow("edit, employee no id") << QStringList{"shift", "edit", "monday", "1", "9:00", "10:00", "--employee", "x"};
        // --employee belongs to "shift edit" only. On "shift add" the employee is the positional
        // argument.
        QTest::newRow("employee given to add") << QStringList{"shift", "add", "monday", "1", "9:00", "10:00", "--employee", "1"};
        QTest::newRow("edit without times") << QStringList{"shift", "edit", "monday", "1"};
        // A weekly interval leaves no slots to plan on, unlike the 15-minutes interval that
        // proposingTheWeek accepts.
        QTest::newRow("propose on no grid") << QStringList{"propose", "--interval", "weekly"};
        QTest::newRow("propose without time") << QStringList{"propose", "--time-limit", "0"};
        QTest::newRow("propose with a word") << QStringList{"propose", "monday"};
        // The grid is refused as a workbook file.
        QTest::newRow("grid to a workbook") << QStringList{"grid", "--out", "week.xls"};
        QTest::newRow("grid on no grid") << QStringList{"grid", "--out", "week.png", "--interval", "weekly"};
        QTest::newRow("table to a workbook") << QStringList{"table", "--out", "week.xls"};
        // --per-employee cannot go with a CSV table. The HTML and PDF forms accept it in
        // weekTable.
        QTest::newRow("table, a person's CSV") << QStringList{"table", "--out", "week.csv", "--per-employee"};
        QTest::newRow("table, employee no id") << QStringList{"table", "--out", "week.pdf", "--employee", "Ann"};
    }

    // QVERIFY2 prints stderr when the usage text is missing, so the failure shows what the program
    // actually said.
    void badArguments()
    {
        QFETCH(QStringList, args);
        const Run result = run(args, false);
        QCOMPARE(result.code, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Usage: shiftsched ")), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    void folderForms()
    {
        addEmployee(QStringLiteral("Ann"));
        // The "--folder=VALUE" form works like the two-argument form.
        QCOMPARE(run({"employee", "list", "--folder=" + m_folder}, false).lines().size(), 1);
        // A relative folder is taken from the current one and reported in full.
        QCOMPARE(run({"employee", "list", "--folder", "data"}, false).lines().size(), 1);
        // The folder does not exist. The message must report it resolved against the working
        // directory, with "./" and the trailing slash dropped.
        const Run missing = run({"employee", "list", "--folder", "./elsewhere/"}, false);
        QVERIFY(missing.err.startsWith(store::notFoundMessage(m_dir->filePath("elsewhere")) + QStringLiteral(" (make one")));
    }

    void helpGoesToStandardOutput()
    {
        // Help asked for on a command goes to stdout with exit 0, and stderr stays empty.
        const Run help = run({"employee", "--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: shiftsched employee add NAME POSITION")));
        QVERIFY(help.out.contains(QStringLiteral("--folder")));
        QVERIFY(help.out.contains(QStringLiteral("Exit codes: 0 done")));
        QVERIFY(help.err.isEmpty());

        // The overview names every command with its actions, arguments, options and exit codes.
        const Run overview = run({"--help"}, false);
        // Help with no command gives the overview of every command. Its first line lists the
        // commands and wraps with "|\n".
        QCOMPARE(overview.code, 0);
        // QVERIFY2 prints the whole overview on failure, so a changed wording is easy to spot.
        QVERIFY2(overview.out.startsWith(QStringLiteral("Usage: shiftsched [init|employee|shift|sheet|hours|export|import|ical|need|\n")),
                 qPrintable(overview.out));
        // Each phrase must appear in the overview. The replace below joins a wrapped line with its
        // indented continuation, so a phrase split across a break still matches.
        for (const char *part :
             {"init [FOLDER] [--demo]", "--demo", "employee add NAME POSITION", "employee list", "employee delete ID",
              "shift add DAY EMPLOYEE-ID TIME-IN TIME-OUT", "shift list DAY", "shift delete DAY SHIFT-ID",
              "shift copy FROM-DAY TO-DAY", "shift clear DAY", "hours [--csv]", "export --csv DIR", "import --csv DIR",
              "ical --week-of YYYY-MM-DD --out DIR", "--week-of YYYY-MM-DD", "sheet --out FILE.xls", "--picture FILE",
              "--interval STEP", "--folder DIR", "--version",
              "Exit codes: 0 done, 1 refused by a rule or a file that cannot be read or written, 2 bad arguments, "
              "3 database error, 4 the sheet job"})
            QVERIFY2(QString(overview.out).replace(QRegularExpression(QStringLiteral("\n +")), QStringLiteral(" ")).contains(QLatin1String(part)),
                     part); // lines are broken at 80 columns
    }

    // Options stand anywhere; an option or --version never starts the window, which
    // (with no display, as here) could not even start.
    void optionsAnywhere_data()
    {
        // Each row gives the arguments, the expected exit code, and prefixes that stdout and
        // stderr must start with. An empty prefix means that stream must be empty.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The version line is built from SHIFTSCHED_VERSION given to the test's build, so it
        // matches the program built with the same definition.
        const QString ann = QStringLiteral("1\tAnn\tCook\n"), version = QStringLiteral("shiftsched " SHIFTSCHED_VERSION "\n");
        // FOLDER is a placeholder. optionsAnywhere replaces it with m_folder when the row runs,
        // because init() makes a new folder for each row after this data function has run.
        QTest::newRow("folder first") << QStringList{"--folder", "FOLDER", "employee", "list"} << 0 << ann << "";
        QTest::newRow("folder between") << QStringList{"employee", "--folder", "FOLDER", "list"} << 0 << ann << "";
        QTest::newRow("folder= first") << QStringList{"--folder=FOLDER", "employee", "list"} << 0 << ann << "";
        // --week takes a value, so "employee" is read as that value and "sheet" becomes the
        // command. The output is the sheet's help.
        QTest::newRow("value like a command") << QStringList{"--week", "employee", "sheet", "--help"} << 0
                                              << "Usage: shiftsched sheet" << "";
        // --csv is a switch that takes no value, so "hours" stays the command.
        QTest::newRow("a switch before the command") << QStringList{"--csv", "hours", "--folder", "FOLDER"} << 0
                                                     << "id,name,monday" << "";
        QTest::newRow("a switch before command and action") << QStringList{"--csv", "week", "list", "--folder", "FOLDER"} << 0
                                                            << "date,week,shifts" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << version << "";
        QTest::newRow("version after options") << QStringList{"--folder", "FOLDER", "--version"} << 0 << version << "";
        QTest::newRow("version after a command") << QStringList{"employee", "list", "--version"} << 0 << version << "";
        // -platform and its value are a window option. With --version the program still only
        // prints the version.
        QTest::newRow("window option, version") << QStringList{"-platform", "offscreen", "--version"} << 0 << version
                                                << "";
        // A folder and no command would start the window. With the display variables removed it
        // stops with exit 2 and says so.
        QTest::newRow("folder, no command: the window") << QStringList{"--folder", "FOLDER"} << 2 << ""
                                                        << "shiftsched: there is no display";
        // Options with no command give a usage error, not the window.
        QTest::newRow("options, no command") << QStringList{"--folder", "FOLDER", "--csv", "x"} << 2 << ""
                                             << "shiftsched: name a command.\nUsage: shiftsched [";
        QTest::newRow("unknown option, no command") << QStringList{"--fast"} << 2 << ""
                                                    << "shiftsched: name a command.";
        // No arguments at all means the window, which cannot start here.
        QTest::newRow("no display") << QStringList{} << 2 << "" << "shiftsched: there is no display";
        // -style and its value are window options only, so this is still the window case.
        QTest::newRow("no display, window option") << QStringList{"-style", "fusion"} << 2 << ""
                                                   << "shiftsched: there is no display";
    }

    // Ann must get id 1 so the listing "1\tAnn\tCook" holds. The display variables and
    // QT_QPA_PLATFORM are removed, so any path that tries to start the window shows up as the "no
    // display" error instead of opening one.
    void optionsAnywhere()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QCOMPARE(addEmployee(QStringLiteral("Ann")), 1);
        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            noDisplay.remove(QLatin1String(name));
        args.replaceInStrings(QStringLiteral("FOLDER"), m_folder);
        const Run result = run(args, false, noDisplay);
        QCOMPARE(result.code, code);
        // QVERIFY2 prints the actual stream when the prefix check fails.
        QVERIFY2(out.isEmpty() ? result.out.isEmpty() : result.out.startsWith(out), qPrintable(result.out));
        QVERIFY2(err.isEmpty() ? result.err.isEmpty() : result.err.startsWith(err), qPrintable(result.err));
    }

    void employeesRoundTripInNameOrder()
    {
        // An apostrophe in a name or position is stored and listed as given.
        const qint64 james = addEmployee(QStringLiteral("James O'Brien"), QStringLiteral("Cook's mate"));
        const qint64 zoe = addEmployee(QStringLiteral("zoë"), QStringLiteral("Host"));
        // A real tab in the name is listed as "\t", so each row keeps exactly three tab-separated
        // columns.
        const qint64 anna = addEmployee(QStringLiteral("anna\tmaria"), QStringLiteral("Server"));
        QVERIFY(james > 0 && zoe > 0 && anna > 0);
        // Rows are sorted by name ignoring case: anna, James, zoë. By plain code points "James"
        // would come before "anna".
        QCOMPARE(run({"employee", "list"}).lines(),
                 QStringList({QString::number(anna) + "\tanna\\tmaria\tServer",
                              QString::number(james) + "\tJames O'Brien\tCook's mate",
                              QString::number(zoe) + "\tzoë\tHost"}));

        // An empty name is refused with exit 1, and the roster still has three rows.
        const Run empty = run({"employee", "add", "", "Cook"});
        QCOMPARE(empty.code, 1);
        QCOMPARE(run({"employee", "list"}).lines().size(), 3);
        // A name that is already there adds a second entry.
        QVERIFY(addEmployee(QStringLiteral("Zoë"), QStringLiteral("Cook")) > zoe);
        // The filter ignores case, so "zoë" and "Zoë" both match. Two rows prove the duplicate was
        // added, and its id is larger than the first one's.
        QCOMPARE(run({"employee", "list"}).lines().filter(QStringLiteral("\tZoë\t"), Qt::CaseInsensitive).size(), 2);
    }

    // Stored texts come back one line per row with control characters escaped, in
    // both lists; a name or position longer than a cell can hold is refused.
    void storedTextsListedSafely_data()
    {
        // A row with an empty listed text is expected to be refused with exit 1 and the given
        // stderr. Other rows must add the employee with exit 0 and an empty stderr.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("listed"); // name and position as listed; empty when refused
        QTest::addColumn<QString>("err");
        // ESC and BEL come back as \x and two hex digits. The literal is split before "Ann" so the
        // \x07 escape stops there: 'A' is a hex digit and would otherwise become part of the
        // escape.
        QTest::newRow("escape sequences") << QStringLiteral("\x1b[2J\x1b]0;pwned\x07" "Ann") << QStringLiteral("Cook\x1b[0m")
                                          << QStringLiteral("\\x1b[2J\\x1b]0;pwned\\x07Ann\tCook\\x1b[0m") << "";
        // DEL (0x7f), U+009B and 0x01 are escaped the same way. A lone backslash is doubled
        // ("\\"), so escaped and literal text cannot be confused.
        QTest::newRow("delete and C1 characters") << QStringLiteral("a\x7f" "b\u009b" "c\x01") << QStringLiteral("\\")
                                              << QStringLiteral("a\\x7fb\\x9bc\\x01\t\\\\") << "";
        // 32767 characters, the most a cell holds, is accepted and listed in full.
        QTest::newRow("longest name") << QString(32767, QLatin1Char('n')) << QStringLiteral("Cook")
                                      << QString(32767, QLatin1Char('n')) + "\tCook" << "";
        // One character more is refused. The message gives the count with thousands separators.
        QTest::newRow("name too long")
            << QString(32768, QLatin1Char('n')) << QStringLiteral("Cook") << ""
            << "The name is too long: it has 32,768 characters, and a cell of the schedule holds at most 32,767.\n";
        QTest::newRow("position too long")
            << QStringLiteral("Ann") << QString(40000, QLatin1Char('p')) << ""
            << "The position is too long: it has 40,000 characters, and a cell of the schedule holds at most 32,767.\n";
    }

    // Refused rows must list nothing. Accepted rows go on to add a Monday shift and check that the
    // shift listing ends with the same escaped name, the part of listed before its first real tab.
    void storedTextsListedSafely()
    {
        QFETCH(QString, name);
        QFETCH(QString, position);
        QFETCH(QString, listed);
        QFETCH(QString, err);
        const Run added = run({"employee", "add", name, position});
        QCOMPARE(added.code, listed.isEmpty() ? 1 : 0);
        QCOMPARE(added.err, err);
        const QString id = added.out.trimmed();
        QCOMPARE(run({"employee", "list"}).lines(), listed.isEmpty() ? QStringList{} : QStringList{id + '\t' + listed});
        if (listed.isEmpty())
            return;
        QCOMPARE(run({"shift", "add", "monday", id, "09:00", "10:00"}).code, 0);
        const QStringList shifts = this->shifts(QStringLiteral("monday"));
        QCOMPARE(shifts.size(), 1);
        QVERIFY(shifts.front().endsWith('\t' + listed.section('\t', 0, 0)));
    }

    void deletingAnEmployeeClearsEveryDay()
    {
        // Each of the two gets one shift on each of the seven days.
        const qint64 ann = addEmployee(QStringLiteral("Ann")), bob = addEmployee(QStringLiteral("Bob"));
        const QStringList days{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
        for (const QString &day : days) {
            QCOMPARE(run({"shift", "add", day, QString::number(ann), "08:00", "12:00"}).code, 0);
            QCOMPARE(run({"shift", "add", day, QString::number(bob), "08:00", "12:00"}).code, 0);
        }
        // Deleting Ann must remove her shifts on every day and leave only Bob's.
        QCOMPARE(run({"employee", "delete", QString::number(ann)}).code, 0);
        for (const QString &day : days) {
            const QStringList left = shifts(day);
            QCOMPARE(left.size(), 1);
            QVERIFY(left.front().endsWith(QStringLiteral("\tBob")));
        }
        // Deleting the same id again is a rule refusal, exit 1, not a bad argument.
        const Run again = run({"employee", "delete", QString::number(ann)});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(QStringLiteral("No employee has the id")));
    }

    void addingShifts()
    {
        const qint64 ann = addEmployee(QStringLiteral("Ann")), bob = addEmployee(QStringLiteral("Bob"));
        const QString a = QString::number(ann), b = QString::number(bob);
        // 12-hour times with seconds and AM/PM are accepted.
        QCOMPARE(run({"shift", "add", "monday", a, "09:00:00 AM", "05:00:00 PM"}).code, 0);

        // 5 PM to 9 PM starts exactly when the 9-to-5 shift ends, yet it is refused: shifts that
        // only touch count as overlapping. The message names the times in short form and keeps the
        // space after "exists.".
        const Run backToBack = run({"shift", "add", "monday", a, "05:00:00 PM", "09:00:00 PM"});
        QCOMPARE(backToBack.code, 1);
        QCOMPARE(backToBack.err, QStringLiteral("Schedule already exists. \nAnn already works Monday %1 to %2.\n")
                                     .arg(platform::shortTimeText(QTime(9, 0)), platform::shortTimeText(QTime(17, 0))));
        // Both add and edit refuse a zero-length shift with the same text. Edit uses id 1, Ann's
        // Monday shift, the first one added in this folder.
        for (const char *action : {"add", "edit"}) {
            const Run empty = run({"shift", action, "monday", action == QLatin1String("add") ? a : "1", "10:00", "10:00"});
            QCOMPARE(empty.code, 1);
            QCOMPARE(empty.err, store::kEmptyShiftRefusal + QLatin1Char('\n'));
        }
        // Overlap is checked per employee, so Bob may work the same hours as Ann.
        QCOMPARE(run({"shift", "add", "monday", b, "09:00", "17:00"}).code, 0);
        QCOMPARE(run({"shift", "add", "tuesday", a, "09:00", "17:00"}).code, 0);
        // No order check: a shift may end before it starts.
        QCOMPARE(run({"shift", "add", "wednesday", a, "22:00", "06:00"}).code, 0);
        // The times are 12-hour with quarter-hour minutes. The id it prints is used for the
        // Wednesday checks below.
        const Run quarter = run({"shift", "add", "wednesday", b, "09:15:00 AM", "10:45:00 AM"});
        QCOMPARE(quarter.code, 0);
        // No employee has id 999, so the shift is refused with exit 1.
        const Run nobody = run({"shift", "add", "monday", "999", "01:00", "02:00"});
        QCOMPARE(nobody.code, 1);

        QCOMPARE(shifts("tuesday").size(), 1);
        const QStringList monday = shifts("monday");
        QCOMPARE(monday.size(), 2);
        QVERIFY(monday[0].endsWith("\tAnn") && monday[1].endsWith("\tBob"));
        // Bob's 9:15 shift is listed before Ann's 22:00 one although it was added later, so
        // Wednesday is ordered by start time. Ann's id is one below Bob's because hers was added
        // just before.
        QCOMPARE(shifts("wednesday"), QStringList({shiftLine(quarter.out.trimmed().toLongLong(), QTime(9, 15),
                                                             QTime(10, 45), "Bob"),
                                                   shiftLine(quarter.out.trimmed().toLongLong() - 1, QTime(22, 0),
                                                             QTime(6, 0), "Ann")}));

        // shift edit: through the overlap rule (Ann's night runs to 6 AM Thursday),
        // the shift itself not counted, its employee kept unless given.
        const QString quarterId = quarter.out.trimmed();
        // Moving Bob's shift to Ann at 21:00 to 23:00 runs into her 22:00 start and is refused.
        // The message marks that her shift runs into Thursday.
        const Run intoHerNight = run({"shift", "edit", "wednesday", quarterId, "21:00", "23:00", "--employee", a});
        QCOMPARE(intoHerNight.code, 1);
        QCOMPARE(intoHerNight.err, QStringLiteral("Schedule already exists. \nAnn already works Wednesday %1 to %2 (into Thursday).\n")
                                       .arg(platform::shortTimeText(QTime(22, 0)), platform::shortTimeText(QTime(6, 0))));
        // Without --employee the edit keeps Bob.
        QCOMPARE(run({"shift", "edit", "wednesday", quarterId, "09:00", "11:00"}).code, 0);
        // 20:00 to 21:59 ends a minute before Ann's 22:00 start and is accepted. Compare 5 PM
        // after 5 PM above, which was refused.
        QCOMPARE(run({"shift", "edit", "wednesday", quarterId, "20:00", "21:59", "--employee", a}).code, 0);
        QCOMPARE(shifts("wednesday").first(), shiftLine(quarterId.toLongLong(), QTime(20, 0), QTime(21, 59), "Ann"));
        // Thursday 05:00 falls inside Ann's Wednesday night, which runs to 06:00, so her night
        // shift counts against the next day too.
        QCOMPARE(run({"shift", "add", "thursday", a, "05:00", "07:00"}).code, 1);
        // The id is looked up on the day given only. The shift exists on Wednesday, so asking for
        // Friday is exit 1.
        const Run gone = run({"shift", "edit", "friday", quarterId, "09:00", "10:00"});
        QCOMPARE(gone.code, 1);
        QCOMPARE(gone.err, QStringLiteral("No shift has the id %1 on Friday.\n").arg(quarterId));
    }

    // A stored shift's newly broken rules go to stderr a line each, in the
    // windows' words, and the shift stays stored (exit 0). steps: all but the
    // last succeed; warnings: what the last one prints on stderr.
    void shiftWarnings_data()
    {
        // Each step is a "|"-separated argument list run with the test's folder, and employee 1 is
        // Ann.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("warnings");
        const QStringList mondayAndTuesday{"shift|add|monday|1|09:00|17:00", "shift|add|tuesday|1|09:00|17:00"};
        QTest::newRow("a clean shift") << QStringList{"shift|add|monday|1|09:00|17:00"} << QStringList{};
        // Two 8-hour shifts make 16 h against a maximum of 10. Only the second add crosses the
        // limit, and that is the step whose stderr is compared.
        QTest::newRow("above the maximum hours") << QStringList{"rules|set|1|--max-hours|10"} + mondayAndTuesday
                                                 << QStringList{"Works 16 h, above the maximum of 10 h."};
        // Monday ends at 17:00 and the edited Tuesday starts at 02:00, which leaves 9 h of rest,
        // below the 11 h default shown in the rules listing.
        QTest::newRow("edited into too little rest") << mondayAndTuesday + QStringList{"shift|edit|tuesday|1|02:00|10:00"}
                                                     << QStringList{"Only 9 h of rest between Monday's and Tuesday's shifts."};
    }

    // Every step must exit 0 even when it warns. The final count of stored shifts must equal the
    // number of add steps, which shows a warning never keeps a shift out. The edit step is not
    // counted.
    void shiftWarnings()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, warnings);
        QCOMPARE(addEmployee("Ann"), 1);
        Run last;
        for (const QString &step : steps) {
            last = run(step.split('|'));
            QVERIFY2(last.code == 0, qPrintable(step + ": " + last.err));
        }
        // Splitting on "\r?\n" with empty parts skipped turns an empty stderr into an empty list
        // and accepts either line ending.
        QCOMPARE(last.err.split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts), warnings);
        QCOMPARE(shifts("monday").size() + shifts("tuesday").size(), steps.filter("|add|").size());
    }

    // Spanish designators hold blanks ("a. m.") and its long time form brackets the
    // zone ("H:mm:ss (t)"); Taiwan's names a day period ("Bh:mm:ss"), which is
    // listed with the morning or afternoon designator.
    void timesInTheSystemsOwnForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("listed");
        // The Spanish 12-hour input with blanks in the designator is read, and the listing shows
        // the 24-hour long form, 7:00:00 and 15:30:00.
        QTest::newRow("es_ES") << "es_ES.UTF-8" << "07:00:00 a. m." << "03:30:00 p. m." << "7:00:00\t15:30:00";
        // 24-hour input is accepted under this locale too. The listing puts the period designator
        // before each time.
        QTest::newRow("zh_TW") << "zh_TW.UTF-8" << "07:00" << "15:30" << "上午7:00:00\t下午3:30:00";
    }

    // LANG, LC_ALL and LC_TIME all get the locale, so the child uses it whichever of them it
    // reads. The same environment is passed to both the add and the list.
    void timesInTheSystemsOwnForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, listed);
        QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANG", "LC_ALL", "LC_TIME"})
            system.insert(QLatin1String(name), locale);
        const QString ann = QString::number(addEmployee(QStringLiteral("Ann")));
        const Run added = run({"shift", "add", "monday", ann, in, out}, true, system);
        QCOMPARE(added.code, 0);
        QCOMPARE(run({"shift", "list", "monday"}, true, system).lines(),
                 QStringList{added.out.trimmed() + '\t' + listed + QStringLiteral("\tAnn")});
    }

    void deletingOneDaysShift()
    {
        const QString ann = QString::number(addEmployee(QStringLiteral("Ann")));
        const Run monday = run({"shift", "add", "monday", ann, "07:00", "15:00"});
        const Run friday = run({"shift", "add", "friday", ann, "07:00", "15:00"});
        QCOMPARE(monday.code + friday.code, 0);
        // Deleting an unknown id on Monday is refused with exit 1, and the message names the day.
        const Run unknown = run({"shift", "delete", "monday", "999"});
        QCOMPARE(unknown.code, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("No shift has the id 999 on Monday")));
        // Only Monday's shift goes. Friday's keeps its id and times.
        QCOMPARE(run({"shift", "delete", "monday", monday.out.trimmed()}).code, 0);
        QVERIFY(shifts("monday").isEmpty());
        QCOMPARE(shifts("friday"),
                 QStringList({shiftLine(friday.out.trimmed().toLongLong(), QTime(7, 0), QTime(15, 0), "Ann")}));
    }

    void copyingAndClearingDays()
    {
        const QString ann = QString::number(addEmployee(QStringLiteral("Ann"))), bob = QString::number(addEmployee("Bob"));
        // Ann and Bob both work Monday 9 to 5. Ann also has Tuesday 17:00 to 20:00.
        for (const QStringList &shift : {QStringList{"monday", ann, "09:00", "17:00"}, {"monday", bob, "09:00", "17:00"},
                                         {"tuesday", ann, "17:00", "20:00"}})
            QCOMPARE(run(QStringList{"shift", "add"} + shift).code, 0);
        // "Monday" with a capital is accepted. Ann's copy would end at 17:00, exactly where her
        // Tuesday shift starts, so it is skipped as touching, while Bob's is copied. The summary
        // names each skipped shift.
        const Run copied = run({"shift", "copy", "Monday", "tuesday"});
        QCOMPARE(copied.code, 0);
        QCOMPARE(copied.out, QStringLiteral("1 shift copied from Monday to Tuesday, 1 skipped as overlapping. Skipped: Ann 09:00:00 AM to 05:00:00 PM.\n"));
        QCOMPARE(shifts("tuesday").size(), 2);
        // Clearing reports the count: Ann's own Tuesday shift plus Bob's copy makes 2. Monday is
        // left untouched.
        const Run cleared = run({"shift", "clear", "tuesday"});
        QCOMPARE(cleared.out, QStringLiteral("2 shifts of Tuesday deleted.\n"));
        QVERIFY(shifts("tuesday").isEmpty());
        QCOMPARE(shifts("monday").size(), 2);
    }

    void weeklyHours()
    {
        const qint64 ann = addEmployee(QStringLiteral("Ann")), bob = addEmployee(QStringLiteral("Bob\tB"));
        // The night shift counts 8.00 h on Monday, the day it starts.
        QCOMPARE(run({"shift", "add", "monday", QString::number(ann), "22:00", "06:00"}).code, 0);
        for (const char *day : {"tuesday", "wednesday", "thursday", "friday"})
            QCOMPARE(run({"shift", "add", day, QString::number(ann), "08:00", "17:15"}).code, 0);
        { // refused when entered, a zero-length shift of an older file counts 0 h
            // Writes straight to the database through the store layer, because the command line
            // refuses an empty shift. The connection lives only in this block, which ends before
            // the next run. Day 6 is Sunday.
            platform::db::Connection db;
            db.Open(store::connectionString(m_folder));
            store::addSchedule(db, 6, bob, QStringLiteral("09:00"), QStringLiteral("09:00"));
        }

        // Ann's total is 8 + 4 × 9.25 = 45.00, above the default 40 h, hence the "over 40 h" mark.
        // Bob's empty shift adds 0.00, and the tab in his name is escaped in the text table.
        QCOMPARE(run({"hours"}).lines(),
                 QStringList({"Employee  Monday  Tuesday  Wednesday  Thursday  Friday  Saturday  Sunday  Total",
                              "Ann         8.00     9.25       9.25      9.25    9.25      0.00    0.00  45.00  over 40 h",
                              "Bob\\tB      0.00     0.00       0.00      0.00    0.00      0.00    0.00   0.00"}));
        // The CSV form adds the id, drops the over mark, ends rows with \r\n and keeps the raw tab
        // in Bob's name.
        const Run csv = run({"hours", "--csv"});
        QCOMPARE(csv.code, 0);
        QCOMPARE(csv.out, QStringLiteral("id,name,monday,tuesday,wednesday,thursday,friday,saturday,sunday,total\r\n"
                                         "%1,Ann,8.00,9.25,9.25,9.25,9.25,0.00,0.00,45.00\r\n"
                                         "%2,Bob\tB,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n")
                              .arg(ann)
                              .arg(bob));
    }

    // No needs: refused; then the proposal as CSV on standard output, the summary
    // on standard error, and --apply adds it.
    void proposingTheWeek()
    {
        // With no staffing needs the proposal is refused with exit 1.
        const qint64 ann = addEmployee(QStringLiteral("Ann"));
        const Run none = run({"propose"});
        QCOMPARE(none.code, 1);
        QVERIFY(none.err.contains(QStringLiteral("no staffing needs")));
        // One cook needed from 22:00 to 2:00 across midnight, which is 4 person-hours. Ann, a
        // Cook, is the only candidate.
        QCOMPARE(run({"need", "add", "tuesday", "cook", "22:00", "2:00", "1"}).code, 0);
        // --csv puts the proposal on stdout and the summary on stderr. --apply stores the proposed
        // shift.
        const Run csv = run({"propose", "--csv", "--interval", "15-minutes", "--apply"});
        QCOMPARE(csv.code, 0);
        QCOMPARE(csv.out, QStringLiteral("day,employee_id,name,time_in,time_out\r\nTuesday,%1,Ann,22:00,02:00\r\n").arg(ann));
        QVERIFY2(csv.err.contains(QStringLiteral("Shortfall after: 0.00 person-hours\nHours added: 4.00\nOptimal")),
                 qPrintable(csv.err));
        // The applied shift is there, so a second proposal starts with no shortfall. Without --csv
        // the summary goes to stdout.
        QCOMPARE(shifts("tuesday").size(), 1);
        const Run again = run({"propose"});
        QCOMPARE(again.code, 0);
        QCOMPARE(again.lines().first(), QStringLiteral("Shortfall before: 0.00 person-hours"));
    }

    void csvExportAndImport()
    {
        // The name holds a quote, a comma and a newline, and the position starts with "=". Both
        // must survive the round trip.
        const QString zoe = QString::number(addEmployee(QStringLiteral("Zoë \"Z\", the\nsecond"), QStringLiteral("=Host")));
        const QString ann = QString::number(addEmployee(QStringLiteral("Ann")));
        QCOMPARE(run({"shift", "add", "sunday", zoe, "22:00", "06:00"}).code, 0);
        QCOMPARE(run({"shift", "add", "monday", ann, "09:15", "10:45"}).code, 0);
        // The export folder does not exist yet. The message names both files in it and their
        // counts.
        const QString csv = m_dir->filePath(QStringLiteral("csv"));
        const Run exported = run({"export", "--csv", csv});
        QCOMPARE(exported.code, 0);
        QCOMPARE(exported.out, QStringLiteral("2 employees written to %1/employees.csv, 2 shifts to %1/shifts.csv.\n").arg(csv));

        const QString other = m_dir->filePath(QStringLiteral("other"));
        QCOMPARE(run({"init", other}, false).code, 0);
        // Imports into a new, empty folder "other". Ids may differ there, so the checks below drop
        // the first column.
        const Run imported = run({"import", "--csv", csv, "--folder", other}, false);
        QCOMPARE(imported.code, 0);
        QCOMPARE(imported.out, QStringLiteral("2 employees and 2 shifts imported.\n"));
        // Appends --folder other, so the lambda lists from the imported folder while shifts()
        // lists from the original.
        const auto withoutIds = [&](QStringList args) {
            QStringList rows = run(args << "--folder" << other, false).lines();
            for (QString &row : rows)
                row = row.section(QLatin1Char('\t'), 1);
            return rows;
        };
        // The newline in the name comes back escaped in the listing, and "=Host" is unchanged.
        QCOMPARE(withoutIds({"employee", "list"}), QStringList({"Ann\tCook", "Zoë \"Z\", the\\nsecond\t=Host"}));
        for (const char *day : {"monday", "sunday"}) {
            QStringList expected = shifts(day);
            for (QString &row : expected)
                row = row.section(QLatin1Char('\t'), 1);
            QCOMPARE(withoutIds({"shift", "list", day}), expected);
        }

        // Appends a shift row whose time is "noon" to the exported shifts file.
        QFile shiftsFile(csv + QStringLiteral("/shifts.csv"));
        QVERIFY(shiftsFile.open(QIODevice::Append));
        shiftsFile.write("Monday,1,,09:00,noon\r\n");
        shiftsFile.close();
        // Importing into the test's own folder, which already holds two employees, must fail as a
        // whole. The error names the file, the line and the bad time, and nothing is added: the
        // roster still has two rows, not four.
        const Run refused = run({"import", "--csv", csv});
        QCOMPARE(refused.code, 1);
        QCOMPARE(refused.err, QStringLiteral("%1/shifts.csv, line 5: bad time \"noon\" (write HH:MM)\nNothing was imported.\n").arg(csv));
        QCOMPARE(run({"employee", "list"}).lines().size(), 2);
        // With no such folder the employees file is reported as unreadable, exit 1.
        const Run missing = run({"import", "--csv", m_dir->filePath("nowhere")});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.startsWith(QStringLiteral("Cannot read %1/employees.csv").arg(m_dir->filePath("nowhere"))));
    }

    void weekCalendars()
    {
        // Bob has no shifts, so only Ann's calendar is written.
        const qint64 ann = addEmployee(QStringLiteral("Ann"));
        addEmployee(QStringLiteral("Bob"));
        // Saturday of the week starting Monday 2026-12-07 is 12 December. The shift runs to 02:00
        // on the 13th.
        QCOMPARE(run({"shift", "add", "saturday", QString::number(ann), "20:00", "02:00"}).code, 0);
        const QString folder = m_dir->filePath(QStringLiteral("ics"));
        const Run written = run({"ical", "--week-of", "2026-12-07", "--out", folder});
        QCOMPARE(written.code, 0);
        // The file is named by the employee's id and name.
        QCOMPARE(written.out, QStringLiteral("1 shift of Ann written to %1/%2-Ann.ics\n").arg(folder).arg(ann));
        QFile file(QStringLiteral("%1/%2-Ann.ics").arg(folder).arg(ann));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
        // The times carry no trailing Z, and the end date moves to the next day for the shift past
        // midnight.
        QVERIFY(text.contains("DTSTART:20261212T200000\r\nDTEND:20261213T020000\r\n"));

        // A Tuesday is refused. The first line of stderr names the Monday that starts that week,
        // and only that line is compared.
        const Run tuesday = run({"ical", "--week-of", "2026-12-08", "--out", folder});
        QCOMPARE(tuesday.err.section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("shiftsched: 2026-12-08 is a Tuesday: give the Monday that starts the week (2026-12-07)."));
    }

    // Without a runtime folder or TEMP, a drawing command says nothing of the
    // toolkit's and leaves the temporary folder as it found it.
    // (with a TMPDIR that is missing: the sheet's picture says so, the grid is drawn,
    // and nothing is made at the root or left in the cache).
    void leavesNothingBehind_data()
    {
        // The flag makes TMPDIR name a folder that does not exist. The code is the expected exit
        // status.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("missingTemporary");
        QTest::addColumn<int>("code");
        QTest::newRow("grid") << QStringList{"grid", "--out", "g.png"} << false << 0;
        QTest::newRow("sheet with its picture") << QStringList{"sheet", "--out", "s.xls", "--picture", "s.png"} << false << 0;
        QTest::newRow("table") << QStringList{"table", "--out", "t.pdf"} << false << 0;
        QTest::newRow("grid, TMPDIR missing") << QStringList{"grid", "--out", "g.png"} << true << 0;
        // Here the sheet's picture cannot be made and the run exits with 1, while the grid row
        // above still exits with 0.
        QTest::newRow("sheet's picture, TMPDIR missing") << QStringList{"sheet", "--out", "s.xls", "--picture", "s.png"}
                                                         << true << 1;
    }

    void leavesNothingBehind()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, missingTemporary);
        QFETCH(int, code);
        // The first employee is expected to get id 1. The drawing commands below then have an
        // employee to draw.
        QCOMPARE(addEmployee("Ann"), 1);
        QTemporaryDir temporary, cache;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removes the runtime folder and TEMP settings, points TMPDIR at a fresh empty folder (or
        // a missing one inside it) and the cache at another empty folder. Afterwards both must
        // still hold no entries, hidden ones included.
        for (const char *name : {"XDG_RUNTIME_DIR", "TEMP", "temp"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("TMPDIR"), missingTemporary ? temporary.filePath("missing") : temporary.path());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        // Records whether "/runtime-<user>" existed before the run, so the check afterwards
        // catches only a folder this run made. "root" stands in when USER is unset.
        const bool rootHadRuntime = QFileInfo::exists(QStringLiteral("/runtime-") + qEnvironmentVariable("USER", "root"));
        const Run drawn = run(args, true, environment);
        QCOMPARE(drawn.code, code);
        // Successful runs must keep stderr empty. The failing run must say that TMPDIR is the
        // problem.
        QVERIFY2(code ? drawn.err.contains("TMPDIR") : drawn.err.isEmpty(), qPrintable(drawn.err));
        // No warning from Qt's standard-paths code may reach stderr.
        QVERIFY(!drawn.err.contains("QStandardPaths"));
        for (const QString &folder : {temporary.path(), cache.path()})
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/runtime-") + qEnvironmentVariable("USER", "root")), rootHadRuntime);
    }

    // The printed grid gives every bar its times, those of a narrow bar under it, at 7 pt or more.
    void printedGridBarTimes()
    {
        const qint64 ann = addEmployee("Ann");
        const qint64 bo = addEmployee("Bo");
        // Ann (1) works two Tuesday shifts; Bo (2) works a night over Sunday's end and a one-hour
        // Wednesday shift, the narrow bars.
        const QStringList shifts{"monday|1|09:00|17:00", "tuesday|1|09:00|11:00", "tuesday|1|12:00|13:30",
                                 "sunday|2|22:00|02:00", "wednesday|2|06:00|07:00"};
        // The shift steps use literal ids 1 and 2, so the ids are checked first.
        QVERIFY(ann == 1 && bo == 2);
        for (const QString &shift : shifts)
            QCOMPARE(run(QStringList{"shift", "add"} + shift.split(u'|')).code, 0);
        // The relative output path lands in m_dir, the working directory.
        QCOMPARE(run({"grid", "--out", "grid.pdf"}).code, 0);
        const QString path = m_dir->filePath(QStringLiteral("grid.pdf"));
        const testsupport::PdfFile pdf = testsupport::readPdf(path);
        // Whole hours print without ":00", minutes only when needed, with an en dash between. The
        // night shift reads 22–2.
        for (const char *times : {"9–17", "9–11", "12–13:30", "22–2", "6–7"})
            QVERIFY2(pdf.text.contains(QString::fromUtf8(times)), times);
        // The smallest font anywhere in the PDF must be at least 7 pt.
        QVERIFY(testsupport::smallestFontSize(path) >= 7);
    }

    // The week table: the files each form writes (and prints), or why it writes none.
    void weekTable_data()
    {
        // files lists the names the run prints on stdout, one per line, and also the exact set of
        // files left in m_dir. Failing rows print none and write none.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("PDF") << QStringList{"--out", "week.pdf"} << 0 << QStringList{"week.pdf"};
        // An upper-case extension is recognised and kept in the name written.
        QTest::newRow("picture") << QStringList{"--out", "week.PNG"} << 0 << QStringList{"week.PNG"};
        // Only cooks are shown, and the position matches "cook" with a lower-case c.
        QTest::newRow("one position") << QStringList{"--out", "cooks.html", "--position", "cook"} << 0 << QStringList{"cooks.html"};
        QTest::newRow("a page each") << QStringList{"--out", "people.pdf", "--per-employee"} << 0 << QStringList{"people.pdf"};
        // HTML per employee writes one file each, named from the output name plus "-" and the
        // name. "Bo/Bo" becomes "Bo_Bo", so the slash makes no folder, and Bo gets a file without
        // any shift.
        QTest::newRow("a file each") << QStringList{"--out", "w.html", "--per-employee"} << 0
                                     << QStringList{"w-Ann.html", "w-Bo_Bo.html"};
        // --employee 2 limits the per-person output to Bo.
        QTest::newRow("one person's picture") << QStringList{"--out", "w.png", "--per-employee", "--employee", "2"} << 0
                                              << QStringList{"w-Bo_Bo.png"};
        QTest::newRow("no such employee") << QStringList{"--out", "w.csv", "--employee", "9"} << 1 << QStringList{};
        QTest::newRow("no such position") << QStringList{"--out", "w.csv", "--position", "Baker"} << 1 << QStringList{};
        // The folder "none" does not exist, so writing fails with exit 1.
        QTest::newRow("a folder that is none") << QStringList{"--out", "none/w.csv"} << 1 << QStringList{};
    }

    // Ann (Cook) has a Monday shift; Bo/Bo (Server) has none.
    void weekTable()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QStringList, files);
        QCOMPARE(addEmployee("Ann", "Cook"), 1);
        QCOMPARE(addEmployee("Bo/Bo", "Server"), 2);
        QCOMPARE(run({"shift", "add", "monday", "1", "09:00", "17:00"}).code, 0);
        const Run table = run(QStringList{"table"} + args);
        QVERIFY2(table.code == code, qPrintable(table.err));
        // The program may print full paths, so only the file names are compared.
        QStringList printed;
        for (const QString &line : table.lines())
            printed << QFileInfo(line).fileName();
        QCOMPARE(printed, files);
        // Only files are listed, so the "data" folder does not count.
        QStringList written = QDir(m_dir->path()).entryList(QDir::Files);
        QCOMPARE(written, files);
    }

    // need, availability, rules, preference and coverage, and hours with costs: each row runs
    // its steps ("CODE args|args...") in a fresh folder with Ann (1, Cook) and Bo
    // (2, Server), then compares the last step's output.
    void planningCommands_data()
    {
        // The first character is the expected exit code, the second a space, the rest
        // "|"-separated arguments. output is the last step's stdout split into lines.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("output");
        // "2:00 PM" is read as 14:00 and " Server " is trimmed. Deleting need 1 again exits 1.
        // SUNDAY matches case-insensitively, leaving need 2 from 22:00 to 02:00.
        QTest::newRow("needs") << QStringList{"0 need|add|monday|cook|11:00|2:00 PM|2", "0 need|add|sunday| Server |22:00|02:00|1",
                                              "0 need|delete|1", "1 need|delete|1", "0 need|list|SUNDAY"}
                               << QStringList{"2\tSunday\tServer\t" + clock(22) + "\t" + clock(2) + "\t1"};
        // A bad day, a bad time, a non-numeric count and a zero count are bad arguments, exit 2.
        // Equal start and end is a rule refusal, exit 1. No need is stored, so the last listing is
        // empty.
        QTest::newRow("bad needs store nothing")
            << QStringList{"2 need|add|funday|cook|11:00|12:00|1", "2 need|add|monday|cook|25:00|12:00|1",
                           "2 need|add|monday|cook|11:00|12:00|x", "2 need|add|monday|cook|11:00|12:00|0",
                           "1 need|add|monday|cook|11:00|11:00|1", "2 need|list|x", "0 need|list"}
            << QStringList{};
        // mon-wed makes needs 1 to 3. Sat-Mon,thu wraps past Sunday and makes 4 to 7 in week
        // order: Monday 4, Thursday 5, Saturday 6, Sunday 7, not in the order written. The list is
        // sorted by day, then start.
        QTest::newRow("needs over several days")
            << QStringList{"0 need|add|mon-wed|cook|09:00|17:00|2", "0 need|add|Sat-Mon,thu|cook|22:00|02:00|1",
                           "2 need|add|mon-funday|cook|09:00|10:00|1", "2 need|add|mon--wed|cook|09:00|10:00|1",
                           "1 need|add|weekdays|cook|09:00|09:00|1", "0 need|list"}
            << QStringList{"1\tMonday\tcook\t" + clock(9) + "\t" + clock(17) + "\t2",
                           "4\tMonday\tcook\t" + clock(22) + "\t" + clock(2) + "\t1",
                           "2\tTuesday\tcook\t" + clock(9) + "\t" + clock(17) + "\t2",
                           "3\tWednesday\tcook\t" + clock(9) + "\t" + clock(17) + "\t2",
                           "5\tThursday\tcook\t" + clock(22) + "\t" + clock(2) + "\t1",
                           "6\tSaturday\tcook\t" + clock(22) + "\t" + clock(2) + "\t1",
                           "7\tSunday\tcook\t" + clock(22) + "\t" + clock(2) + "\t1"};
        // weekend makes ids 1 and 2, WEEKDAYS 3 to 7 (Friday is 7), and all 8 to 14 (Friday is
        // 12). So Friday lists 7 and 12.
        QTest::newRow("weekend, weekdays and all")
            << QStringList{"0 need|add|weekend|Server|10:00|11:00|1", "0 need|add|WEEKDAYS|Server|12:00|13:00|1",
                           "0 need|add|all|Server|14:00|15:00|1", "0 need|list|friday"}
            << QStringList{"7\tFriday\tServer\t" + clock(12) + "\t" + clock(13) + "\t1",
                           "12\tFriday\tServer\t" + clock(14) + "\t" + clock(15) + "\t1"};
        // A Monday window ending "12:00 AM" runs to midnight. A second window is added, and the
        // listing sorts both by start. 13:00 to 9:00 is refused with exit 1, employee 9 with 1, id
        // x with 2. Friday is set off and then cleared back to "whole day".
        QTest::newRow("availability")
            << QStringList{"0 availability|set|1|monday|17:00|12:00 AM", "0 availability|set|1|monday|9:00|13:00",
                           "1 availability|set|1|monday|13:00|9:00", "1 availability|set|9|monday|9:00|10:00",
                           "2 availability|set|x|monday|9:00|10:00", "0 availability|off|1|tuesday",
                           "0 availability|off|1|friday", "0 availability|clear|1|friday", "2 availability|off|1|tuesday|x",
                           "0 availability|list|1"}
            << QStringList{"1\tAnn\tMonday\t" + clock(9) + " - " + clock(13) + ", " + clock(17) + " - " + clock(0),
                           "1\tAnn\tTuesday\toff",
                           "1\tAnn\tWednesday\twhole day", "1\tAnn\tThursday\twhole day", "1\tAnn\tFriday\twhole day",
                           "1\tAnn\tSaturday\twhole day", "1\tAnn\tSunday\twhole day"};
        // 30 h and a 12.5 wage are stored. min-shift 9 is above the default max-shift 8 and
        // min-hours 31 is above max-hours 30, so both are refused with exit 1. Negative or
        // non-numeric values are exit 2, an unknown employee exit 1. Bo keeps the defaults, with
        // no wage.
        QTest::newRow("rules")
            << QStringList{"0 rules|set|1|--max-hours|30|--wage|12.5", "1 rules|set|1|--min-shift|9",
                           "1 rules|set|1|--min-hours|31", "2 rules|set|1|--min-hours|-1", "2 rules|set|1|--max-days|x",
                           "1 rules|set|7|--max-days|5", "0 rules|list"}
            << QStringList{"1\tAnn\tmax-hours 30\tmin-hours 0\tmin-shift 4\tmax-shift 8\tmin-rest 11\tmax-days 6\twage 12.5",
                           "2\tBo\tmax-hours 40\tmin-hours 0\tmin-shift 4\tmax-shift 8\tmin-rest 11\tmax-days 6\twage none"};
        // Shared first steps: a wish with no times covers the whole day, and Friday's avoid is
        // cleared again.
        const QStringList wishes{"0 preference|set|1|monday|avoid|06:00|12:00",
                                 "0 preference|set|1|monday|prefer|17:00|12:00 AM", "0 preference|set|2|saturday|prefer",
                                 "0 preference|set|1|friday|avoid", "0 preference|clear|1|friday"};
        // An unknown wish, an unknown day or a single time is exit 2. An end before the start or
        // an unknown employee is exit 1. Only the first rows' wishes remain.
        QTest::newRow("preferences")
            << wishes + QStringList{"2 preference|set|1|monday|maybe", "1 preference|set|1|monday|avoid|12:00|09:00",
                                    "2 preference|set|1|funday|avoid", "2 preference|set|1|monday|avoid|06:00",
                                    "1 preference|set|9|monday|avoid", "2 preference|list|x", "0 preference|list"}
            << QStringList{"1\tAnn\tMonday\tavoid\t" + clock(6) + " - " + clock(12),
                           "1\tAnn\tMonday\tprefer\t" + clock(17) + " - " + clock(0), "2\tBo\tSaturday\tprefer\twhole day"};
        // The new 11:00 to 13:00 prefer cuts Ann's 06:00 to 12:00 avoid down to 06:00 to 11:00.
        // CSV uses 24-hour HH:MM, and midnight as an end is written 00:00.
        QTest::newRow("preferences as CSV")
            << wishes + QStringList{"0 preference|set|1|monday|prefer|11:00|13:00", "0 preference|list|1|--csv"}
            << QStringList{"employee_id,name,day,wish,from,to", "1,Ann,Monday,avoid,06:00,11:00",
                           "1,Ann,Monday,prefer,11:00,13:00", "1,Ann,Monday,prefer,17:00,00:00"};
        // Fairness off and no wishes: the proposal as it always was, no line of fairness.
        QTest::newRow("propose without fairness")
            << QStringList{"0 need|add|saturday|cook|10:00|14:00|1", "2 propose|--fairness-weeks|521",
                           "2 propose|--fairness-weeks|1.5", "0 propose|--fairness-weeks|0"}
            << QStringList{"Saturday\t1\tAnn\t10:00\t14:00", "Shortfall before: 4.00 person-hours",
                           "Shortfall after: 0.00 person-hours", "Hours added: 4.00", "Optimal"};
        // Ann's weekend and late shift of the saved week before hand the Saturday to Cy.
        QTest::newRow("propose where fairness decides")
            << QStringList{"0 employee|add|Cy|Cook", "0 shift|add|saturday|1|10:00|14:00", "0 shift|add|friday|1|18:00|23:00",
                           "0 week|save|2026-11-30", "0 week|open|2026-11-30|--as|2026-12-07|--discard",
                           "0 shift|clear|saturday", "0 shift|clear|friday", "0 need|add|saturday|cook|10:00|14:00|1",
                           "0 propose"}
            << QStringList{"Saturday\t3\tCy\t10:00\t14:00", "Shortfall before: 4.00 person-hours",
                           "Shortfall after: 0.00 person-hours", "Hours added: 4.00", "Optimal",
                           "Fairness: Ann: weekend 0 this week, 1 in 2 weeks (fair share 0.5); late 0 this week, 1 in 2 weeks (fair share 0.5)",
                           "Fairness: Bo: weekend 0 this week, 0 in 2 weeks (fair share 0.0); late 0 this week, 0 in 2 weeks (fair share 0.0)",
                           "Fairness: Cy: weekend 1 this week, 1 in 2 weeks (fair share 0.5); late 0 this week, 0 in 2 weeks (fair share 0.5)"};
        // Two cooks are needed Monday 11:00 to 13:00. Ann covers 11 to 12, and Bo, a Server, works
        // Sunday 23:00 to 01:00.
        const QStringList week{"0 need|add|monday|COOK|11:00|13:00|2", "0 shift|add|monday|1|11:00|12:00",
                               "0 shift|add|sunday|2|23:00|01:00"};
        // The daily interval is refused with exit 2. Hourly, Monday is short 1 at 11:00 and 2 at
        // 12:00, 3 person-hours in all. Bo's night appears at Sunday 23:00 and Monday 00:00, and
        // "COOK" is listed as "Cook".
        QTest::newRow("coverage") << week + QStringList{"2 coverage|--interval|daily", "0 coverage"}
                                  << QStringList{"Monday\tCook\t11:00\t2\t1\t1\t0", "Monday\tCook\t12:00\t2\t0\t2\t0",
                                                 "Monday\tServer\t00:00\t0\t1\t0\t0", "Sunday\tServer\t23:00\t0\t1\t0\t0",
                                                 "Short 3.00 person-hours, over 0.00 person-hours."}; // no need: never over
        // Half-hour slots short 1, 1, 2 and 2 each count half an hour, so (1+1+2+2) × 0.5 = 3.00
        // again.
        QTest::newRow("coverage as CSV") << week + QStringList{"0 coverage|--csv|--interval|half-hour"}
                                         << QStringList{"day,position,slot,need,staffed,short,over", "Monday,Cook,11:00,2,1,1,0",
                                                        "Monday,Cook,11:30,2,1,1,0", "Monday,Cook,12:00,2,0,2,0",
                                                        "Monday,Cook,12:30,2,0,2,0", "Monday,Server,00:00,0,1,0,0",
                                                        "Monday,Server,00:30,0,1,0,0", "Sunday,Server,23:00,0,1,0,0",
                                                        "Sunday,Server,23:30,0,1,0,0", "total,,,,,3.00,0.00"};
        // 09:00 to 17:30 is 8.50 h, and 8.50 × 10 = 85.00. Bo has no wage, so his cost field is
        // empty rather than 0.
        QTest::newRow("hours with cost") << QStringList{"0 rules|set|1|--wage|10", "0 shift|add|monday|1|09:00|17:30", "0 hours|--csv"}
                                         << QStringList{"id,name,monday,tuesday,wednesday,thursday,friday,saturday,sunday,total,cost",
                                                        "1,Ann,8.50,0.00,0.00,0.00,0.00,0.00,0.00,8.50,85.00",
                                                        "2,Bo,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,"};
    }

    // The two employees get ids 1 and 2, which the steps use literally.
    void planningCommands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, output);
        QCOMPARE(addEmployee("Ann", "Cook"), 1);
        QCOMPARE(addEmployee("Bo", "Server"), 2);
        Run last;
        for (const QString &step : steps) {
            // mid(2) drops the code and the space, and left(1) reads the expected code.
            last = run(step.mid(2).split('|'));
            QVERIFY2(last.code == step.left(1).toInt(), qPrintable(step + ": " + last.err));
            // Every refused step must say why on stderr.
            QVERIFY2(last.code == 0 || !last.err.isEmpty(), qPrintable(step));
        }
        // Empty lines are dropped, so an empty listing equals an empty expected list.
        QCOMPARE(last.out.split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts), output);
    }
};

// The test itself needs no GUI; it only starts processes, so this main makes no GUI application.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
