// The work session without a window: the working week's settings (one default
// and one place each), the week text that follows the week's date, and the
// roster's undo steps with their change.

#include "planstore/WeekStore.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "tests/support/ProgramFolder.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The Monday the tests save under; every other week here is this date plus 7 or 14 days.
const QDate kMonday(2026, 12, 14);

// A program folder whose session already has its database open.
struct Opened : testsupport::ProgramFolder {
    session::WorkSession session{services};
    Opened() { session.db().Open(store::connectionString(folder())); }
};

} // namespace

class TestWorkSession : public QObject {
    Q_OBJECT

private slots:
    // Each stored entry is "key=value" in the fake settings. The rows show that "True", "1" and
    // "-1" select an option, that the last of several selected wins, and that "yes" selects
    // nothing, leaving Hourly.
    void interval_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("interval");
        QTest::newRow("nothing stored") << QStringList{} << int(planning::Interval::Hourly);
        QTest::newRow("half-hour") << QStringList{"Option3=False", "Option4=True"} << int(planning::Interval::HalfHour);
        QTest::newRow("the last selected wins") << QStringList{"Option3=1", "Option5=-1"} << int(planning::Interval::QuarterHour);
        QTest::newRow("an unreadable value selects nothing") << QStringList{"Option4=yes"} << int(planning::Interval::Hourly);
    }

    void interval()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, interval);
        Opened week;
        // Each pair is split at its first '=' into key and value.
        for (const QString &pair : stored)
            week.fakes.settings.values.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QCOMPARE(int(week.session.interval()), interval);
        // Stored back, it reads the same and selects one option alone.
        week.session.setInterval(planning::Interval(interval));
        QCOMPARE(int(week.session.interval()), interval);
        QCOMPARE(week.fakes.settings.values.values().count(QStringLiteral("True")), 1);
    }

    // A dated week gives the default text; a typed text is kept. "opened": the
    // week saved under kMonday with that text, opened as the next week.
    void weekTextFollowsTheDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("expected");
        // The default text is the date in the system locale's short format, so the expectations
        // follow the machine's locale.
        const auto dated = [](QDate date) { return QLocale::system().toString(date, QLocale::ShortFormat); };
        QTest::newRow("saved, text by default") << QString() << false << dated(kMonday);
        QTest::newRow("saved, text typed") << QStringLiteral("Week 51") << false << QStringLiteral("Week 51");
        QTest::newRow("opened as next week, text by date") << QString() << true << dated(kMonday.addDays(7));
        QTest::newRow("opened as next week, text typed") << QStringLiteral("Week 51") << true << QStringLiteral("Week 51");
    }

    void weekTextFollowsTheDate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opened);
        QFETCH(QString, expected);
        Opened week;
        // An empty typed text leaves the default in place.
        if (!typed.isEmpty())
            week.session.setWeekText(typed);
        // Before any save, the session has no week date.
        QCOMPARE(week.session.weekDate(), std::nullopt);
        // Saving as the windows and `week save` do.
        const planning::WeekSettings saved = week.session.settingsSavedAs(kMonday);
        planning::saveWeek(week.session.db(), kMonday, saved, false);
        week.session.takeWeek(saved, kMonday, kMonday);
        QCOMPARE(week.session.weekDate(), std::optional(kMonday));
        if (opened) {
            QSignalSpy changed(&week.session, &session::WorkSession::changed);
            // Reads the week saved under kMonday so it becomes the week of kMonday + 7.
            const planning::OpenedWeek next = planning::openWeek(week.session.db(), kMonday, kMonday.addDays(7), true);
            week.session.takeWeek(next.week.settings, next.week.monday, next.as);
            QCOMPARE(week.session.weekDate(), std::optional(kMonday.addDays(7)));
            // Taking the opened week announces exactly one change, and that change is
            // Change::Week.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().at(0).value<session::Changes>(), session::Changes(session::Change::Week));
        }
        // Both the session's text and its settings carry it: a default text follows the new date,
        // while a typed one is kept as typed.
        QCOMPARE(week.session.weekText(), expected);
        QCOMPARE(week.session.weekSettings().weekText, expected);
    }

    // Undoing "Open" or "Open As Next Week" brings back, in its one step, the
    // shifts, date and settings of the week it replaced (saved under kMonday +
    // 14: Bar, quarter-hour); redo opens again the one saved under kMonday.
    void undoOpenWeekBringsBackTheWeek_data()
    {
        QTest::addColumn<QString>("typed"); // the replaced week's text, when typed
        QTest::addColumn<bool>("asNext");
        QTest::addColumn<QString>("openedText");
        QTest::addColumn<QString>("restoredText");
        // Formats kMonday + days the way the session forms its default week text.
        const auto dated = [](int days) { return QLocale::system().toString(kMonday.addDays(days), QLocale::ShortFormat); };
        QTest::newRow("open, a typed text back") << QStringLiteral("Week B") << false << dated(0) << QStringLiteral("Week B");
        QTest::newRow("open as next week, texts by date") << QString() << true << dated(7) << dated(14);
    }

    void undoOpenWeekBringsBackTheWeek()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asNext);
        QFETCH(QString, openedText);
        QFETCH(QString, restoredText);
        Opened week;
        session::WorkSession &work = week.session;
        const qint64 ann = work.addEmployee(QStringLiteral("Ann"), QStringLiteral("Cook"));
        // Gives Ann a single 08-12 shift on day 0 or 2. clearDay(2 - day) first empties the other
        // of the two days, so the kMonday week holds only Monday and the kMonday + 14 week only
        // Wednesday.
        const auto saveAs = [&](int day, const QString &department, planning::Interval interval, QDate monday) {
            work.shifts().clearDay(2 - day);
            work.shifts().add({day, 0, ann, QTime(8, 0), QTime(12, 0)});
            work.setDepartment(department);
            work.setInterval(interval);
            const planning::WeekSettings settings = work.settingsSavedAs(monday);
            planning::saveWeek(work.db(), monday, settings, false);
            work.takeWeek(settings, monday, monday);
        };
        saveAs(0, QStringLiteral("Kitchen"), planning::Interval::HalfHour, kMonday);
        // Set between the two saves, so only the week saved under kMonday + 14 carries the typed
        // text; the kMonday week keeps its date text.
        if (!typed.isEmpty())
            work.setWeekText(typed);
        saveAs(2, QStringLiteral("Bar"), planning::Interval::QuarterHour, kMonday.addDays(14));
        const QDate opened = kMonday.addDays(asNext ? 7 : 0);
        // Everything the undo must bring back: date, text, department, interval, and the Monday
        // and Wednesday lines.
        const auto state = [&] {
            return QStringList{work.weekDate()->toString(Qt::ISODate), work.weekText(), work.department(),
                               QString::number(int(work.interval())), week.day(0).join(','), week.day(2).join(',')};
        };
        // The kMonday + 14 week, current since the second save.
        const QStringList replaced = state();
        work.openWeek(kMonday, asNext ? std::optional(opened) : std::nullopt, false);
        // The opened week keeps kMonday's department, interval and Monday shift. Only the date and
        // the default text follow the date it was opened as.
        const QStringList openedWeek{opened.toString(Qt::ISODate), openedText, "Kitchen",
                                     QString::number(int(planning::Interval::HalfHour)), "Ann 08:00-12:00", ""};
        QCOMPARE(state(), openedWeek);
        // One undo restores the whole replaced state at once.
        QCOMPARE(work.undo().action, QStringLiteral("Open Week"));
        QCOMPARE(state(), replaced);
        QCOMPARE(replaced.at(1), restoredText);
        // Below the open lies the last shift edit from the second saveAs, so opening the week took
        // exactly one step.
        QCOMPARE(work.undoHistory().undoAction(), QStringLiteral("Add Schedule"));
        // An empty refusal means the redo succeeded.
        QCOMPARE(work.redo().refusal, QString());
        QCOMPARE(state(), openedWeek);
    }

    // Delete Employee takes the employee's rules along and its undo brings them
    // back, with nothing registered beforehand; each step tells the views.
    void deleteEmployeeKeepsTheirRulesForUndo()
    {
        Opened week;
        QSignalSpy changed(&week.session, &session::WorkSession::changed);
        // Adding through the session announces Roster, the first expected change. The rules and
        // shift below are written through the database and the folder helper and announce nothing.
        const qint64 ann = week.session.addEmployee(QStringLiteral("Ann"), QStringLiteral("Cook"));
        planning::Rules rules;
        rules.maxHours = 20;
        planning::saveRules(week.session.db(), ann, rules);
        week.addShift(0, ann, QStringLiteral("08:00:00"), QStringLiteral("12:00:00"));

        // A second delete of the same id returns false and announces nothing.
        QVERIFY(week.session.deleteEmployee(ann));
        QVERIFY(!week.session.deleteEmployee(ann));
        QVERIFY(week.day(0).isEmpty());
        QCOMPARE(week.session.undo().action, QStringLiteral("Delete Employee"));
        // After the undo, her rules come back with their 20 h and her shift reappears.
        QCOMPARE(planning::loadRules(week.session.db(), ann).maxHours, 20.0);
        QCOMPARE(week.day(0), QStringList{"Ann 08:00-12:00"});
        // Three announcements: the add, the delete (which also removed her shift), and the undo,
        // which announces Everything.
        const QList<session::Changes> expected{session::Change::Roster, session::Change::Roster | session::Change::Shifts,
                                               session::Change::Everything};
        QList<session::Changes> told;
        for (const QList<QVariant> &signal : changed)
            told << signal.at(0).value<session::Changes>();
        QCOMPARE(told, expected);
    }
};

QTEST_GUILESS_MAIN(TestWorkSession)
#include "tst_worksession.moc"
