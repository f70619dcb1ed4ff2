// The Weeks and Time Off dialogs over the main window: saving and opening weeks
// as undo steps, the unsaved mark, time off added and deleted as undo steps.
// The Weeks dialog's picture is written where SHIFTSCHED_PICTURE_DIR names (for
// the README), else into the test's own folder.
#include "AppFixture.h"

#include "app/DayListMenu.h"
#include "app/TimeOffDialog.h"
#include "app/WeeksDialog.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "store/WeekTools.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>

using apptest::AppFixture;
using platform::MessageAnswer;

namespace {

int shiftsOfWeek(platform::db::Connection &db)
{
    int count = 0;
    for (int day = 0; day < store::kDays; ++day)
        count += int(store::dayShifts(db, day).size());
    return count;
}

} // namespace

class TestWeeksWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    // Each row: what the user does after saving this week (3 shifts) and adding a
    // Friday shift, with the answer to the discard question, and then how many
    // shifts the working week holds, after an undo and after a redo.
    void openingIsOneUndoStep_data()
    {
        QTest::addColumn<bool>("asNextWeek");
        QTest::addColumn<MessageAnswer>("discard");
        QTest::addColumn<QString>("state"); // the dialog's line about the working week afterwards
        QTest::addColumn<QList<int>>("shifts");
        QTest::newRow("open, discarding") << false << MessageAnswer::Yes << "Week of 2026-12-07"
                                          << QList<int>{3, 4, 3};
        QTest::newRow("open as next week") << true << MessageAnswer::Yes << "Week of 2026-12-14"
                                           << QList<int>{3, 4, 3};
        QTest::newRow("changes kept") << false << MessageAnswer::No << "Week of 2026-12-07 (unsaved changes)"
                                      << QList<int>{4, 4, 4};
    }

    void openingIsOneUndoStep()
    {
        QFETCH(bool, asNextWeek);
        QFETCH(MessageAnswer, discard);
        QFETCH(QString, state);
        QFETCH(QList<int>, shifts);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bo = data.addEmployee("Bo", "Waiter");
        data.addShift(0, ann, "09:00", "17:00");
        data.addShift(1, bo, "10:00", "14:00");
        data.addShift(2, ann, "22:00", "06:00");
        planning::addTimeOff(*data.db, {0, bo, QDate(2026, 12, 8), QDate(2026, 12, 8), {}});
        // Two earlier weeks, Bo with a Thursday shift in the second; Ann below her minimum and paid.
        planning::saveRules(*data.db, ann, {40, 20, 4, 8, 11, 6, 15.0});
        planning::saveWeek(*data.db, QDate(2026, 11, 23), {"Week 48", "Kitchen", planning::Interval::Hourly}, false);
        data.addShift(3, bo, "16:00", "20:00");
        planning::saveWeek(*data.db, QDate(2026, 11, 30), {"Week 49", "Kitchen", planning::Interval::Hourly}, false);
        store::clearDay(*data.db, 3);
        const auto form = data.load();
        QVERIFY(form);
        form->txtForAWeek()->setText("Week 50");
        app::WeeksDialog dialog(form->session(), form.get());
        dialog.saveAs(QDate(2026, 12, 9));
        QCOMPARE(dialog.stateLabel()->text(), QStringLiteral("Week of 2026-12-07"));
        QCOMPARE(dialog.weeksTable()->item(0, 1)->text(), QStringLiteral("Week 50"));
        QCOMPARE(dialog.historyTable()->item(1, 2)->text(), QStringLiteral("8.00")); // Bo's hours, 30 November
        QCOMPARE(dialog.historyTable()->item(1, 4)->text(), QStringLiteral("16.00")); // his total
        data.addShift(4, ann, "08:00", "12:00");
        form->txtForAWeek()->setText("changed");
        dialog.refresh();
        QVERIFY(dialog.stateLabel()->text().endsWith(QStringLiteral("(unsaved changes)")));
        form->dayListMenu()->prepare();
        QCOMPARE(form->dayListMenu()->weekStateAction()->text(), dialog.stateLabel()->text());

        data.fakes.messages.setNextAnswer(discard);
        dialog.weeksTable()->selectRow(0);
        dialog.openSelected(asNextWeek);
        QCOMPARE(dialog.stateLabel()->text(), state);
        QCOMPARE(shiftsOfWeek(*data.db), shifts[0]);
        QCOMPARE(form->txtForAWeek()->text(), discard == MessageAnswer::Yes ? "Week 50" : "changed");
        // The time off of Tuesday 8 December holds in that week only.
        QCOMPARE(planning::loadWeek(*data.db).timeOff.size(), std::size_t(state.startsWith("Week of 2026-12-07") ? 1 : 0));
        form->mnuUndo_Click();
        QCOMPARE(shiftsOfWeek(*data.db), shifts[1]);
        form->mnuRedo_Click();
        QCOMPARE(shiftsOfWeek(*data.db), shifts[2]);

        // A save under a saved date asks before replacing.
        data.fakes.messages.setNextAnswer(MessageAnswer::No);
        dialog.saveAs(QDate(2026, 12, 7));
        QCOMPARE(dialog.weeksTable()->rowCount(), 3);

        dialog.show();
        const QByteArray target = qgetenv("SHIFTSCHED_PICTURE_DIR");
        const QTemporaryDir own;
        const QString folder = target.isEmpty() ? own.path() : QString::fromLocal8Bit(target);
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/weeks-dialog.png"), "PNG"));
    }

    // Adding and deleting a period are undo steps; a period ending before it
    // starts is refused with a message and adds nothing.
    void timeOffSteps_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("added");
        QTest::newRow("a period") << QDate(2026, 12, 24) << QDate(2026, 12, 31) << 1;
        QTest::newRow("one day") << QDate(2026, 12, 24) << QDate(2026, 12, 24) << 1;
        QTest::newRow("ends before it starts") << QDate(2026, 12, 24) << QDate(2026, 12, 23) << 0;
    }

    void timeOffSteps()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, added);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann");
        const auto form = data.load();
        QVERIFY(form);
        app::TimeOffDialog dialog(form->session(), ann, "Ann", form.get());
        dialog.fromEdit()->setDate(from);
        dialog.toEdit()->setDate(to);
        dialog.reasonBox()->setEditText("Holiday");
        dialog.addPeriod();
        QCOMPARE(dialog.periods()->rowCount(), added);
        QCOMPARE(data.fakes.messages.shown.size(), qsizetype(1 - added));
        if (!added)
            return;
        QCOMPARE(dialog.periods()->item(0, 2)->text(), QStringLiteral("Holiday"));
        dialog.periods()->selectRow(0);
        dialog.deleteSelected();
        QVERIFY(planning::loadTimeOff(*data.db).empty());
        form->mnuUndo_Click(); // back
        QCOMPARE(planning::loadTimeOff(*data.db).size(), std::size_t(1));
        form->mnuUndo_Click(); // the addition taken back
        QVERIFY(planning::loadTimeOff(*data.db).empty());
        form->mnuRedo_Click();
        QCOMPARE(planning::loadTimeOff(*data.db).front().to, to);
    }
};

QTEST_MAIN(TestWeeksWindow)
#include "tst_weekswindow.moc"
