// The week commands as the built program runs them: save, replace, open as next
// week, an open refused while the working week has unsaved changes, and a week
// whose employee was deleted since.
#include "tests/support/ProgramRun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestWeekCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcessEnvironment m_environment;

    testsupport::ProgramRun run(const QString &command)
    {
        QStringList args = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        args.replaceInStrings(QStringLiteral("_"), QStringLiteral(" "));
        args << QStringLiteral("--folder") << m_dir->filePath(QStringLiteral("data"));
        return testsupport::runProgram(qEnvironmentVariable("SHIFTSCHED_EXE"), args, m_dir->path(), m_environment);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The window's settings, which week save and week open read and write, stay in the test's folder.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        QCOMPARE(run(QStringLiteral("init")).code, 0);
        QCOMPARE(run(QStringLiteral("employee add Ann Cook")).out.trimmed(), QStringLiteral("1"));
        QCOMPARE(run(QStringLiteral("employee add Bo Waiter")).out.trimmed(), QStringLiteral("2"));
        QCOMPARE(run(QStringLiteral("shift add monday 1 09:00 17:00")).code, 0);
        QCOMPARE(run(QStringLiteral("shift add tuesday 2 10:00 14:00")).code, 0);
    }

    // Each step: a command (an underscore stands for a blank inside a word), its
    // exit code, and a text its output must hold ("!text": must not hold).
    void weekCommands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("save under the Monday, list, show") << QStringList{
            "week save 2026-12-09 --week Week_50 --department Kitchen --interval half-hour|0|2026-12-07",
            "week list|0|2026-12-07\tWeek 50\t2\t12.00",
            "week list --csv|0|date,week,shifts,hours,cost",
            "grid --out saved.png --week-of 2026-12-09|0|saved.png", "grid --out bad.png --week-of 2026-13-01|2|no date",
            "week show 2026-12-07|0|Tuesday\n2\t10:00:00", // times as the locale writes them
            "week save 2026-12-07|1|saved already",
            "week save 2026-12-07 --replace --week Other|0|2026-12-07",
            "week list|0|2026-12-07\tOther\t2",
            "week hours --last 1 --csv|0|1,Ann,8.00,8.00,8.00,0,40"};
        QTest::newRow("open as next week copies the week forward") << QStringList{
            "week save 2026-12-07|0|", "shift clear monday|0|", "week save 2026-12-14|0|",
            "week open 2026-12-07 --as 2026-12-16|0|opened as the week of 2026-12-14: 2 shifts",
            "shift list monday|0|Ann", "week open 2026-12-14|0|as the week of 2026-12-14: 1 shift",
            "shift list monday|0|!Ann", "week delete 2026-12-14|0|", "week list|0|!2026-12-14",
            "week delete 2026-12-14|1|No week of 2026-12-14"};
        QTest::newRow("open refused with unsaved changes") << QStringList{
            "week open 2026-12-07|1|No week of 2026-12-07", "week save 2026-12-07|0|",
            "shift add friday 1 08:00 12:00|0|", "week open 2026-12-07|1|changes that are in no saved week",
            "shift list friday|0|Ann", "week open 2026-12-07 --discard|0|2 shifts", "shift list friday|0|!Ann",
            "week open 2026-12-07|0|2 shifts"};
        QTest::newRow("a deleted employee is left out and kept") << QStringList{
            "week save 2026-12-07|0|", "employee delete 2|0|", "week open 2026-12-07 --discard|0|Left out, deleted since: Bo (Waiter), Tuesday",
            "shift list tuesday|0|!Bo", "week show 2026-12-07|0|Bo", "week hours|0|Bo", "week list|0|\t2\t12.00"};
        QTest::newRow("bad input") << QStringList{
            "week save 2026-02-30|2|no date", "week open 2026-12-07 --as tomorrow|2|no date", "week list extra|2|",
            "week hours --last 0|2|1 or more", "week save 2026-12-07 --interval weekly|2|hourly, half-hour",
            "timeoff add 1 2026-12-09 2026-12-08|2|before", "timeoff add 9 2026-12-08 2026-12-09|1|No employee",
            "week list|0|!2026"};
    }

    void weekCommands()
    {
        QFETCH(QStringList, steps);
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char('|'));
            const testsupport::ProgramRun result = run(parts[0]);
            const QString output = result.out + result.err;
            QVERIFY2(result.code == parts[1].toInt(), qPrintable(parts[0] + QStringLiteral(": ") + output));
            const bool absent = parts[2].startsWith(QLatin1Char('!'));
            const QString text = absent ? parts[2].mid(1) : parts[2];
            QVERIFY2(output.contains(text) != absent, qPrintable(parts[0] + QStringLiteral(" gave: ") + output));
        }
    }

    // A saved week's grid is the week as it was saved, whatever the working week
    // became since; the working week's grid shows the change.
    void gridDrawsTheSavedWeek()
    {
        for (const char *step : {"week save 2026-12-07 --week Week_50 --interval half-hour", "grid --out before.png",
                                 "shift clear monday", "grid --out saved.png --week-of 2026-12-09", "grid --out now.png"})
            QVERIFY2(run(QString::fromLatin1(step)).code == 0, step);
        const QImage before(m_dir->filePath(QStringLiteral("before.png")));
        const QImage saved(m_dir->filePath(QStringLiteral("saved.png")));
        const QImage now(m_dir->filePath(QStringLiteral("now.png")));
        QVERIFY(!before.isNull() && before.width() > 200);
        QCOMPARE(saved, before);
        QVERIFY(now != saved);
    }
};

QTEST_GUILESS_MAIN(TestWeekCommands)
#include "tst_weekcommands.moc"
