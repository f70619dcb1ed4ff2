// "Propose Shifts..." on the day list's menu: the search runs beside the event
// loop, the proposal dialog lists the shifts ticked, follows the ticks in its
// chart, and adds the ticked ones, or nothing when one no longer fits.
#include "AppFixture.h"

#include "app/CoverageChart.h"
#include "app/DayListMenu.h"
#include "app/ProposalDialog.h"
#include "app/ProposalRun.h"
#include "planning/Solver.h"
#include "planstore/WeekStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>

using apptest::AppFixture;

// Each test builds its own AppFixture, and initTestCase runs once before all of them.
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
        // Monday needs 2 cooks from 10:00 to 14:00, and Wednesday needs 1 cook from 12:00 to
        // 16:00.
        planning::addNeed(*data.db, {0, 0, "Cook", 10 * 60, 14 * 60, 2});
        planning::addNeed(*data.db, {0, 2, "Cook", 12 * 60, 16 * 60, 1});
        const auto form = data.load();
        QVERIFY(form);
        app::ProposalRun &run = *form->dayListMenu()->proposalRun();
        // The spy is attached before the search starts, so a quickly emitted finished signal is
        // still caught.
        QSignalSpy finished(&run, &app::ProposalRun::finished);
        // The menu handler returns while the search is still running instead of blocking the
        // window.
        form->dayListMenu()->mnuProposeShifts_Click();
        QVERIFY(run.running());
        // wait() spins the event loop for up to 30 seconds, so the window stays live while the
        // search runs.
        QVERIFY(finished.wait(30000)); // the window's event loop ran meanwhile
        app::ProposalDialog *dialog = run.dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->shifts()->topLevelItemCount(), 2); // Monday, Wednesday
        // By default all three proposed shifts are ticked: two 4-hour shifts on Monday and one on
        // Wednesday. Together they leave no shortfall.
        QCOMPARE(dialog->ticked().size(), std::size_t(3));
        QCOMPARE(dialog->chart()->coverage().shortHours, 0.0);
        // Unticking Wednesday's only shift brings back its 4 hours (12:00-16:00) of shortfall, and
        // the chart recomputes at once.
        dialog->shifts()->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(dialog->chart()->coverage().shortHours, 4.0);
        // The day's box follows its shifts, and ticks or unticks them all.
        QCOMPARE(dialog->shifts()->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Unticking a day's box unticks all of its shifts. With none ticked, Add is disabled.
        dialog->shifts()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(dialog->ticked().empty());
        QVERIFY(!dialog->addButton()->isEnabled());
        // Ticking Monday again restores its two shifts: 2 of 3 ticked, 2 × 4 = 8 hours, and
        // Wednesday's 4 hours of shortfall remain.
        dialog->shifts()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QVERIFY2(dialog->tickedSummary()->text().startsWith("Ticked: 2 shifts of 3, 8.00 hours; shortfall with them: 4.00"),
                 qPrintable(dialog->tickedSummary()->text()));
        QVERIFY(dialog->report()->toPlainText().contains("Optimal"));

        if (weekChangesMeanwhile)
            data.addShift(0, ann, "11:00", "12:00");
        const QStringList before = data.day(0) + data.day(2);
        // Adding is all or nothing. On a clash the dialog stays open, names the shift in its
        // outcome text, and neither day changes.
        dialog->addButton()->click();
        if (weekChangesMeanwhile) {
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->outcome()->text().contains("Monday, Ann"));
            QCOMPARE(data.day(0) + data.day(2), before);
        } else {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(data.day(0).size(), 2);
            // Wednesday's unticked shift is not added. The main list shows Monday, the day with
            // the two new shifts.
            QCOMPARE(data.day(2).size(), 0); // unticked
            QCOMPARE(form->listView1()->topLevelItemCount(), 2);
            QCOMPARE(data.fakes.messages.texts(), QStringList{"2 shifts added."});
        }
    }

    // A proposal without shifts says why, and offers nothing to add.
    void emptyProposalExplained_data()
    {
        QTest::addColumn<double>("shortBefore");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("why");
        // A proposal is built by hand with shortBefore equal to shortAfter. The reason shown
        // depends on whether anything was short and whether the search was cancelled.
        QTest::newRow("needs met") << 0.0 << false << "the stored shifts already meet every staffing need.";
        QTest::newRow("nobody fits") << 240.0 << false << "no employee can work a shift that lessens the shortfall";
        QTest::newRow("cancelled") << 240.0 << true << "the search was cancelled before it found one.";
    }

    void emptyProposalExplained()
    {
        QFETCH(double, shortBefore);
        QFETCH(bool, cancelled);
        QFETCH(QString, why);
        AppFixture data;
        const auto form = data.load();
        QVERIFY(form);
        planning::Proposal proposal;
        proposal.shortBefore = proposal.shortAfter = shortBefore;
        proposal.cancelled = cancelled;
        // Builds the dialog directly from the hand-made proposal, without running a search.
        app::ProposalDialog dialog(form->session(), planning::loadWeek(*data.db), proposal, planning::Interval::Hourly, form.get());
        QVERIFY2(dialog.report()->toPlainText().startsWith("No shift is proposed: " + why),
                 qPrintable(dialog.report()->toPlainText()));
        QVERIFY(!dialog.addButton()->isEnabled());
    }

    // The picture of the README: a café's week proposed and one shift unticked,
    // drawn offscreen into the file SHIFTSCHED_PROPOSAL_PICTURE names.
    void proposalPicture()
    {
        const QString path = qEnvironmentVariable("SHIFTSCHED_PROPOSAL_PICTURE");
        if (path.isEmpty())
            QSKIP("SHIFTSCHED_PROPOSAL_PICTURE names no file to draw into");
        AppFixture data;
        std::vector<qint64> ids;
        // Six employees: three cooks and three waiters.
        for (const auto &[name, position] : {std::pair{"Ana", "Cook"}, {"Bo", "Cook"}, {"Flo", "Cook"}, {"Cy", "Waiter"},
                                             {"Di", "Waiter"}, {"Ed", "Waiter"}})
            ids.push_back(data.addEmployee(name, position));
        for (int day = 0; day < 7; ++day) {
            planning::addNeed(*data.db, {0, day, "Cook", 10 * 60, 14 * 60, 2});
            // Every day needs 2 cooks from 10:00 to 14:00. Waiters are needed from 18:00 to 23:00:
            // 1 from Monday to Thursday, and 2 from day 4 (Friday) on.
            planning::addNeed(*data.db, {0, day, "Waiter", 18 * 60, 23 * 60, day >= 4 ? 2 : 1});
        }
        data.addShift(0, ids[0], "09:00", "15:00");
        data.addShift(1, ids[3], "18:00", "23:00");
        const auto form = data.load();
        QVERIFY(form);
        const planning::Week week = planning::loadWeek(*data.db);
        // The cancel flag is never set, so the solve runs to its end.
        const std::atomic<bool> cancel{false};
        // Solves on this thread and waits for the result, unlike the menu path, which runs the
        // search beside the event loop.
        const planning::Proposal proposal =
            planning::makeCbcSolver()->solve(week, planning::ProposalRequest{planning::Interval::Hourly}, {}, cancel);
        app::ProposalDialog dialog(form->session(), week, proposal, planning::Interval::Hourly, form.get());
        // Unticks the first shift of the second day listed, so that the picture shows an unticked
        // shift and its shortfall.
        dialog.shifts()->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
        dialog.resize(900, 980);
        QVERIFY(dialog.grab().save(path, "PNG"));
    }
};

QTEST_MAIN(TestProposeWindow)
#include "tst_proposewindow.moc"
