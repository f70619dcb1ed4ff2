// "Propose Shifts..." on the day list's menu: the search runs beside the event
// loop, the proposal dialog lists the shifts ticked, follows the ticks in its
// chart, and adds the ticked ones, or nothing when one no longer fits.
#include "AppFixture.h"

#include "app/CoverageChart.h"
#include "app/DayListMenu.h"
#include "app/ProposalDialog.h"
#include "app/ProposalRun.h"
#include "planning/WeekStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>

using apptest::AppFixture;

class TestProposeWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    void proposeAndAdd_data()
    {
        QTest::addColumn<bool>("weekChangesMeanwhile");
        QTest::newRow("added") << false;
        QTest::newRow("no longer fits") << true;
    }

    void proposeAndAdd()
    {
        QFETCH(bool, weekChangesMeanwhile);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann");
        data.addEmployee("Bob");
        planning::addNeed(*data.db, {0, 0, "Cook", 10 * 60, 14 * 60, 2});
        planning::addNeed(*data.db, {0, 2, "Cook", 12 * 60, 16 * 60, 1});
        const auto form = data.load();
        QVERIFY(form);
        app::ProposalRun &run = *form->dayListMenu()->proposalRun();
        QSignalSpy finished(&run, &app::ProposalRun::finished);
        form->dayListMenu()->mnuProposeShifts_Click();
        QVERIFY(run.running());
        QVERIFY(finished.wait(30000)); // the window's event loop ran meanwhile
        app::ProposalDialog *dialog = run.dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->shifts()->topLevelItemCount(), 2); // Monday, Wednesday
        QCOMPARE(dialog->ticked().size(), std::size_t(3));
        QCOMPARE(dialog->chart()->coverage().shortHours, 0.0);
        dialog->shifts()->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(dialog->chart()->coverage().shortHours, 4.0);
        // The day's box follows its shifts, and ticks or unticks them all.
        QCOMPARE(dialog->shifts()->topLevelItem(1)->checkState(0), Qt::Unchecked);
        dialog->shifts()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(dialog->ticked().empty());
        QVERIFY(!dialog->addButton()->isEnabled());
        dialog->shifts()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QVERIFY2(dialog->tickedSummary()->text().startsWith("Ticked: 2 shifts of 3, 8.00 hours; shortfall with them: 4.00"),
                 qPrintable(dialog->tickedSummary()->text()));
        QVERIFY(dialog->report()->toPlainText().contains("Optimal"));

        if (weekChangesMeanwhile)
            data.addShift(0, ann, "11:00", "12:00");
        const QStringList before = data.day(0) + data.day(2);
        dialog->addButton()->click();
        if (weekChangesMeanwhile) {
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->outcome()->text().contains("Monday, Ann"));
            QCOMPARE(data.day(0) + data.day(2), before);
        } else {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(data.day(0).size(), 2);
            QCOMPARE(data.day(2).size(), 0); // unticked
            QCOMPARE(form->listView1()->topLevelItemCount(), 2);
            QCOMPARE(data.fakes.messages.texts(), QStringList{"2 shifts added."});
        }
    }
};

QTEST_MAIN(TestProposeWindow)
#include "tst_proposewindow.moc"
