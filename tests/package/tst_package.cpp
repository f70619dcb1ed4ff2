// The Debian package as a user gets it: built by cpack from this build, unpacked
// into a temporary root and run from there; its control data, menu entry,
// metadata, manual page and shell completion checked with the system's own tools.
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Run = testsupport::ProgramRun;

// Every test reads m_deb or m_root, so they all rely on initTestCase having built and unpacked the
// package first; Qt Test runs it before the other slots, and a skip or failure there stops the
// whole case.
class TestPackage : public QObject {
    Q_OBJECT

private:
    // The cpack output, the unpacked tree and the data folders of runsInstalled all live here, so
    // every run stays out of the real system. It is also the working directory of every tool run,
    // and it is removed with the object.
    QTemporaryDir m_dir;
    // m_deb is the path of the one built .deb. m_root is the unpacked tree that package paths such
    // as /usr/bin/shiftsched are appended to.
    QString m_deb, m_root;

    // Callers read code, out, err or lines() of the result. The environment is the system's unless
    // a test passes its own, as MANWIDTH and XDG_DATA_HOME are passed below.
    Run tool(const QString &program, const QStringList &args,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        return testsupport::runProgram(program, args, m_dir.path(), environment, 150000);
    }

private slots:
    // All tools are looked for before anything is built, so a missing one skips the whole case
    // instead of failing halfway.
    void initTestCase()
    {
        for (const char *program : {"dpkg-deb", "dpkg-shlibdeps", "lintian", "desktop-file-validate", "appstreamcli", "man"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps)").arg(QLatin1String(program))));
        }
        const QString out = m_dir.filePath(QStringLiteral("out"));
        const Run built = tool(QStringLiteral(CPACK_COMMAND), {"-G", "DEB", "-B", out, "--config",
                                qEnvironmentVariable("SHIFTSCHED_BINARY_DIR") + QStringLiteral("/CPackConfig.cmake")});
        // A stale or second .deb in the folder would make the choice ambiguous, so exactly one
        // match is required and cpack's output is shown otherwise.
        const QStringList debs = QDir(out).entryList({QStringLiteral("shiftsched_*.deb")});
        QVERIFY2(built.code == 0 && debs.size() == 1, qPrintable(built.out + built.err));
        m_deb = out + QLatin1Char('/') + debs.front();
        m_root = m_dir.filePath(QStringLiteral("root"));
        // Extracting only unpacks the files; nothing is installed or configured on the system.
        QCOMPARE(tool(QStringLiteral("dpkg-deb"), {"-x", m_deb, m_root}).code, 0);
    }

    void controlData()
    {
        // dpkg-deb prints the fields as "Name: value" lines in the order asked for, which the
        // prefix check below depends on.
        const Run fields = tool(QStringLiteral("dpkg-deb"), {"-f", m_deb, "Package", "Version", "Depends"});
        QVERIFY(fields.out.startsWith(QStringLiteral("Package: shiftsched\nVersion: " SHIFTSCHED_VERSION "\n")));
        // Found from the program's libraries, not written by hand; and the fonts the
        // window and the sheet are measured with.
        for (const char *library : {"libqt6widgets6", "libsqlite3-0", "libgsf-1-114", "libc6", "fonts-liberation2",
                                    "fonts-urw-base35"})
            QVERIFY2(fields.out.contains(QLatin1String(library)), qPrintable(fields.out));
        // Each commit's package is newer than the last: the version names the commit.
        QVERIFY2(QStringLiteral(SHIFTSCHED_VERSION).contains(QRegularExpression(QStringLiteral("^1\\.0\\+git\\d{14}\\.[0-9a-f]+$"))),
                 SHIFTSCHED_VERSION);
        QVERIFY(QFile::exists(m_root + QStringLiteral("/usr/share/doc/shiftsched/README.md")));
        // Every picture the README shows is beside it.
        QFile readme(m_root + QStringLiteral("/usr/share/doc/shiftsched/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        // Markdown image syntax, with the link target captured. For example,
        // "![window](shots/main.png)" requires usr/share/doc/shiftsched/shots/main.png in the
        // unpacked tree.
        static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
        int pictures = 0;
        for (auto it = picture.globalMatch(QString::fromUtf8(readme.readAll())); it.hasNext(); ++pictures) {
            const QString link = it.next().captured(1);
            QVERIFY2(QFile::exists(m_root + QStringLiteral("/usr/share/doc/shiftsched/") + link), qPrintable(link));
        }
        // The count guards against the loop passing without checking anything, as it would if no
        // picture matched at all.
        QVERIFY(pictures > 0);
#if SHIFTSCHED_HARDENING
        // Only the two hardening tags are asked for, so any output naming a hardening tag means
        // the binary lacks that flag.
        const Run hardening = tool(QStringLiteral("lintian"), {"--tags", "hardening-no-bindnow,hardening-no-fortify-functions", m_deb});
        QVERIFY2(!hardening.out.contains(QLatin1String("hardening-")), qPrintable(hardening.out));
#endif
    }

    // What a user reads in a terminal of 80 columns: the manual page, the overview
    // and each command's help, also as "shiftsched help COMMAND".
    void textWithin80Columns_data()
    {
        QTest::addColumn<QStringList>("command"); // a path in the package, then the arguments
        QTest::addColumn<QString>("starts");
        QTest::newRow("manual page") << QStringList{"man", "-l", "/usr/share/man/man1/shiftsched.1.gz"} << "SHIFTSCHED(1)";
        QTest::newRow("overview") << QStringList{"/usr/bin/shiftsched", "--help"} << "Usage: shiftsched [init|";
        QTest::newRow("help COMMAND") << QStringList{"/usr/bin/shiftsched", "help", "sheet"} << "Usage: shiftsched sheet --out";
        QTest::newRow("command --help") << QStringList{"/usr/bin/shiftsched", "rules", "--help"} << "Usage: shiftsched rules set";
    }

    void textWithin80Columns()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, starts);
        // An absolute first word is a program inside the package. Otherwise the program is the
        // system's and the package path is the last argument. For example, the manual page row
        // becomes man -l ROOT/usr/share/man/man1/shiftsched.1.gz.
        QString program = command.takeFirst();
        if (program.startsWith(QLatin1Char('/')))
            program = m_root + program;
        else
            command.last() = m_root + command.last();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // man formats to the terminal's width, and there is none under a test run; MANWIDTH fixes
        // the width at 80, the limit checked below.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        const Run shown = tool(program, command, environment);
        QCOMPARE(shown.code, 0);
        // Trimming drops man's leading blank lines. Only the first 200 characters are printed on
        // failure to keep the message short.
        QVERIFY2(shown.out.trimmed().startsWith(starts), qPrintable(shown.out.left(200)));
        for (const QString &line : shown.lines())
            QVERIFY2(line.size() <= 80, qPrintable(line));
        // For "help sheet", command.last() is "sheet", so the output must equal "sheet --help"
        // exactly.
        if (command.first() == QLatin1String("help"))
            QCOMPARE(shown.out, tool(program, {command.last(), "--help"}).out);
        if (program == QLatin1String("man"))
            for (const char *section : {"DAYS AND TIMES", "EXAMPLES", "EXIT STATUS"})
                QVERIFY2(shown.out.contains(QLatin1String(section)), section);
    }

    void runsInstalled()
    {
        const QString program = m_root + QStringLiteral("/usr/bin/shiftsched");
        QCOMPARE(tool(program, {"--version"}).out, QStringLiteral("shiftsched " SHIFTSCHED_VERSION "\n"));
        const QString named = m_dir.filePath(QStringLiteral("named"));
        // A named folder is created and given a database file.
        QCOMPARE(tool(program, {"init", named}).code, 0);
        QVERIFY(QFile::exists(named + QStringLiteral("/dbShiftSchedule.mdb")));
        // Without a folder, init and every command use the user's own, never the bin folder (even as root).
        QProcessEnvironment user = QProcessEnvironment::systemEnvironment();
        // Redirecting XDG_DATA_HOME into the temporary folder keeps the run away from the real
        // user's data and lets the default location be checked under it.
        user.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        QCOMPARE(tool(program, {"init"}, user).code, 0);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("data/Quillfen/shiftsched/dbShiftSchedule.mdb"))));
        QCOMPARE(tool(program, {"employee", "add", "Ann", "Cook"}, user).code, 0);
        // A single line shows that init and employee found the same default folder, since the
        // employee added by one command is listed by the next.
        QCOMPARE(tool(program, {"employee", "list"}, user).lines().size(), 1);
        // Nothing may be written beside the binary, even where the folder is writable.
        QVERIFY(!QFile::exists(m_root + QStringLiteral("/usr/bin/dbShiftSchedule.mdb")));
    }

    void checkers_data()
    {
        QTest::addColumn<QStringList>("command"); // "" stands for the package, other paths are in it
        QTest::newRow("menu entry") << QStringList{"desktop-file-validate", "/usr/share/applications/shiftsched.desktop"};
        QTest::newRow("metadata") << QStringList{"appstreamcli", "validate", "--pedantic",
                                                 "/usr/share/metainfo/io.github.brenmoor.shiftsched.metainfo.xml"};
        QTest::newRow("manual page") << QStringList{"man", "--warnings", "-l", "/usr/share/man/man1/shiftsched.1.gz"};
        QTest::newRow("policy") << QStringList{"lintian", "--fail-on", "error", "--tag-display-limit", "0", ""};
    }

    void checkers()
    {
        QFETCH(QStringList, command);
        const QString program = command.takeFirst();
        // An empty last argument is replaced by the .deb path, so only the policy row checks the
        // package itself; every other path is taken inside m_root.
        command.last() = command.last().isEmpty() ? m_deb : m_root + command.last();
        const Run checked = tool(program, command);
        // Both streams are shown, since the tools report problems on either.
        QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
        // Errors, warnings and pedantic notes fail; lintian's warnings are only listed.
        static const QRegularExpression problem(QStringLiteral("^([EWP]: |.*: (warning|error): )"));
        // Lines from both streams are checked. Lintian's "W: " lines are only logged, and any
        // other E:, W:, P: or "…: warning:"/"…: error:" line fails. For example, "W: shiftsched:
        // …" from lintian is printed, while the same line from appstreamcli fails.
        for (const QString &line : (checked.out + checked.err).split(QLatin1Char('\n'))) {
            if (program == QLatin1String("lintian") && line.startsWith(QLatin1String("W: ")))
                qInfo("%s", qPrintable(line));
            else
                QVERIFY2(!problem.match(line).hasMatch(), qPrintable(line));
        }
    }

    void completion_data()
    {
        // The text typed after "shiftsched", and the sorted words the completion must offer. A
        // trailing space means a new, empty word is being completed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("actions") << "shift " << QStringList{"add", "clear", "copy", "delete", "edit", "list"};
        QTest::newRow("day after the action") << "shift copy mon" << QStringList{"monday"};
        QTest::newRow("second day") << "shift copy monday s" << QStringList{"saturday", "sunday"};
        QTest::newRow("after --folder's value") << "--folder /tmp shift list tu" << QStringList{"tuesday"};
        QTest::newRow("no day where an id goes") << "shift delete friday " << QStringList{};
        QTest::newRow("option values") << "sheet --interval h" << QStringList{"half-hour", "hourly"};
        QTest::newRow("options") << "ical --w" << QStringList{"--week-of"};
        QTest::newRow("value after --option=") << "coverage --interval=h" << QStringList{"half-hour", "hourly"};
        QTest::newRow("commands") << "sh" << QStringList{"sheet", "shift"};
        QTest::newRow("commands after help") << "help sh" << QStringList{"sheet", "shift"};
        QTest::newRow("a switch before the command") << "--csv week l" << QStringList{"list"};
        QTest::newRow("one action's options") << "week save --" << QStringList{"--department", "--folder", "--help", "--interval", "--replace", "--week"};
        QTest::newRow("another action's") << "week list --" << QStringList{"--csv", "--folder", "--help"};
        QTest::newRow("several days") << "need add we" << QStringList{"wednesday", "weekdays", "weekend"};
        QTest::newRow("the table's options") << "table --p" << QStringList{"--per-employee", "--position"};
        QTest::newRow("a wish's word") << "preference set 1 monday " << QStringList{"avoid", "prefer"};
        QTest::newRow("the wish list's options") << "preference list --" << QStringList{"--csv", "--folder", "--help"};
    }

    void completion()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        // The completion file is sourced after the bash-completion framework, so without the
        // framework there is nothing to run it in.
        if (!QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion")))
            QSKIP("bash-completion is missing (scripts/install-deps)");
        // Inside the script, $0 is "bash", $1 the packaged completion file and $2 the typed text.
        // The words are split on blanks, and a trailing space adds an empty current word. For
        // example, "shift copy mon" gives COMP_WORDS {shiftsched, shift, copy, mon} with
        // COMP_CWORD 3. _shiftsched is then called directly and COMPREPLY is printed one word per
        // line.
        const Run run = tool(QStringLiteral("bash"),
                             {"-c",
                              "source /usr/share/bash-completion/bash_completion; source \"$1\"\n"
                              "COMP_LINE=\"shiftsched $2\"; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<< \"$COMP_LINE\"\n"
                              "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                              "_shiftsched; printf '%s\\n' \"${COMPREPLY[@]}\"",
                              "bash", m_root + QStringLiteral("/usr/share/bash-completion/completions/shiftsched"), typed});
        QStringList words = run.lines();
        // The comparison does not depend on the order the script offers words in; the expected
        // lists are written sorted.
        words.sort();
        QCOMPARE(words, offered);
    }
};

// The tests start programs and need no GUI, so a plain core application suffices.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
