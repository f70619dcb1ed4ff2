// Time off in a dated working week (the proposal, the coverage and the sheet),
// and the saved weeks and time off through a CSV export and import.
#include "planning/Coverage.h"
#include "planstore/PlanningCsv.h"
#include "planstore/SavedWeeks.h"
#include "planning/Solver.h"
#include "planstore/TimeOff.h"
#include "planning/TimeOffReasons.h"
#include "planstore/WeekStore.h"
#include "store/Csv.h"
#include "tests/report/ReportFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace planning;

// Each test builds its own database (the report fixture's sheet, or fresh program folders), so no
// state passes from one data row to the next.
class TestWeeksAndTimeOff : public QObject {
    Q_OBJECT

private slots:
    // Ann (Cook) works Tuesday 9 to 5 and is off Tuesday and Wednesday; Wednesday
    // needs a cook from 9 to 1.
    void timeOffOfADatedWeek_data()
    {
        QTest::addColumn<QString>("savedAs");  // the working week's date; empty: none
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("wednesday"); // what Ann's Wednesday row says on the sheet
        QTest::addColumn<bool>("away");
        // Time off counts only once the working week is saved with a date whose week holds it:
        // undated, or dated 2026-12-14, Ann's 8 and 9 December are ignored, while 2026-12-09, a
        // Wednesday, still dates the week of Monday 7 December.
        QTest::newRow("undated week") << QString() << "Holiday" << "Sick" << false;
        QTest::newRow("dated, with a reason") << "2026-12-09" << "Holiday" << "Holiday" << true;
        // With an empty reason the sheet is expected to show Leave instead.
        QTest::newRow("dated, without one") << "2026-12-07" << QString() << "Leave" << true;
        QTest::newRow("another week") << "2026-12-14" << "Holiday" << "Sick" << false;
    }

    void timeOffOfADatedWeek()
    {
        QFETCH(QString, savedAs);
        QFETCH(QString, reason);
        QFETCH(QString, wednesday);
        QFETCH(bool, away);
        reporttest::ScheduleFixture sheet;
        const qint64 ann = sheet.addEmployeeWithShift("Ann", "Cook", reporttest::Tuesday, "09:00", "17:00");
        // Day 2 is Wednesday: one cook from minute 540 to 780, and Ann is the only employee who
        // could fill it.
        addNeed(sheet.db, {0, 2, "Cook", 9 * 60, 13 * 60, 1});
        // Tuesday 8 and Wednesday 9 December, so the loaded week holds two time-off entries when
        // they apply.
        addTimeOff(sheet.db, {0, ann, QDate(2026, 12, 8), QDate(2026, 12, 9), reason});
        if (!savedAs.isEmpty())
            saveWeek(sheet.db, *dateFromText(savedAs), {}, false);

        const Week week = loadWeek(sheet.db);
        QCOMPARE(week.timeOff.size(), std::size_t(away ? 2 : 0));
        const Coverage coverage = computeCoverage(week, Interval::Hourly);
        int staffedTuesday = 0;
        // Only Tuesday rows add their slot 10; Ann's shift there counts as staffed only when no
        // time off covers Tuesday.
        for (const CoverageRow &row : coverage.rows)
            staffedTuesday += row.day == 1 ? row.staffed[10] : 0;
        QCOMPARE(staffedTuesday, away ? 0 : 1);

        // Never set, so the solve is not cancelled.
        const std::atomic<bool> cancel{false};
        Proposal proposal = makeCbcSolver()->solve(week, {Interval::Hourly, 20}, {}, cancel);
        explainTimeOff(proposal, week);
        // With Ann away on Wednesday nobody can cover the need, so the proposal holds no shift and
        // explainTimeOff gives a reason ending in on leave.
        QCOMPARE(proposal.shifts.empty(), away);
        QCOMPARE(!proposal.reasons.empty() && stretchText(proposal.reasons.front()).endsWith(": on leave"), away);
        QCOMPARE(proposal.ruleBreaks.size(), std::size_t(away ? 1 : 0));

        // The sheet gets time off only through its inputs, which must be set before build.
        sheet.inputs.timeOff = workingWeekTimeOff(sheet.db);
        sheet.build();
        QStringList annRows; // Ann's row of each day, Monday first
        // Scans rows 1 to 150 and keeps those whose second column names Ann, each joined from
        // columns 3 to 40.
        for (int row = 1; row <= 150; ++row) {
            if (sheet.text(row, 2) != QLatin1String("Ann"))
                continue;
            QStringList texts;
            for (int column = 3; column <= 40; ++column)
                texts << sheet.text(row, column);
            annRows << texts.join(QLatin1Char('|'));
        }
        // One row for Ann per day of the week.
        QCOMPARE(annRows.size(), 7);
        // Where no time off applies the expected text is Sick, which Thursday's row is checked to
        // carry in every case.
        QVERIFY2(annRows[2].contains(wednesday), qPrintable(annRows[2]));
        QVERIFY(annRows[1].contains(QStringLiteral("Cook"))); // a shift on a day off still shows
        // Tuesday is also within the time off, yet its row shows the shift and not the reason
        // text.
        QVERIFY(!annRows[1].contains(wednesday));
        QCOMPARE(annRows[3].contains(QStringLiteral("Sick")), true);
    }

    // The days of a week that a period covers, also in the last week the dates hold.
    void timeOffDaysOfAWeek_data()
    {
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("within") << QDate(2026, 12, 7) << QDate(2026, 12, 9) << QDate(2026, 12, 10) << QList<int>{2, 3};
        // Saturday 12 to Tuesday 15: only days 5 and 6 fall in the week of 7 December.
        QTest::newRow("across two weeks") << QDate(2026, 12, 7) << QDate(2026, 12, 12) << QDate(2026, 12, 15)
                                          << QList<int>{5, 6};
        // Wednesday 30 is day 3 and Thursday 31 is day 4 of the week of Monday 9999-12-27, whose
        // Sunday lies in the year after.
        QTest::newRow("last week of 9999") << QDate(9999, 12, 27) << QDate(9999, 12, 30) << QDate(9999, 12, 31)
                                           << QList<int>{3, 4};
        QTest::newRow("another week") << QDate(2026, 12, 14) << QDate(2026, 12, 9) << QDate(2026, 12, 10) << QList<int>{};
    }

    void timeOffDaysOfAWeek()
    {
        QFETCH(QDate, monday);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, days);
        testsupport::ProgramFolder folder;
        const qint64 ann = folder.addEmployee("Ann");
        addTimeOff(*folder.db, {0, ann, from, to, {}});
        QList<int> off;
        for (const TimeOffDay &day : timeOffDays(*folder.db, monday))
            off << day.day;
        QCOMPARE(off, days);
    }

    // An export read back into an empty database gives the same saved weeks and
    // time off, a deleted employee's shifts by name; a bad row imports nothing.
    void csvRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("badRow"); // appended to the file; empty: none
        QTest::addColumn<QString>("error");
        QTest::newRow("whole") << QString() << QString() << QString();
        QTest::newRow("bad time") << "week_shifts.csv" << "2026-12-07,Monday,,X,Cook,9 am,10:00"
                                  << "week_shifts.csv, line 5";
        QTest::newRow("week not listed") << "week_needs.csv" << "2026-12-21,Monday,Cook,09:00,10:00,1"
                                         << "is not in weeks.csv";
        QTest::newRow("no Monday") << "weeks.csv" << "2026-12-22,W,D,hourly" << "is no Monday";
        QTest::newRow("ends before it starts") << "timeoff.csv" << "1,2026-12-09,2026-12-08," << "before";
    }

    void csvRoundTrip()
    {
        QFETCH(QString, file);
        QFETCH(QString, badRow);
        QFETCH(QString, error);
        testsupport::ProgramFolder from, to;
        // The name starts with '=' and must come back unchanged through export and import.
        const qint64 ann = from.addEmployee("Ann"), bo = from.addEmployee("=Bo");
        from.addShift(0, ann, "09:00", "17:00");
        from.addShift(6, bo, "22:00", "06:00");
        addNeed(*from.db, {0, 0, "Cook", 9 * 60, 12 * 60, 2});
        saveWeek(*from.db, QDate(2026, 12, 7), {"Week 50", "Kitchen", Interval::HalfHour}, false);
        // Bo is deleted after the first save, so week 50 keeps his Sunday shift by name only.
        store::deleteEmployee(*from.db, bo);
        saveWeek(*from.db, QDate(2026, 12, 14), {"Week 51", QString(), Interval::Hourly}, false);
        addTimeOff(*from.db, {0, ann, QDate(2026, 12, 24), QDate(2026, 12, 31), "Holiday"});
        QTemporaryDir dir;
        store::exportCsv(*from.db, dir.path(), planningCsv());
        // The bad row goes after the rows the export wrote, ending in CR LF.
        if (!badRow.isEmpty()) {
            QFile bad(dir.filePath(file));
            QVERIFY(bad.open(QIODevice::Append));
            bad.write(badRow.toUtf8() + "\r\n");
        }
        try {
            store::importCsv(*to.db, dir.path(), planningCsv());
            QVERIFY2(error.isEmpty(), "the bad row was imported");
        } catch (const store::CsvError &refused) {
            QVERIFY2(refused.description().contains(error) && !error.isEmpty(), qPrintable(refused.description()));
            QCOMPARE(listWeeks(*to.db).size(), std::size_t(0));
            QVERIFY(store::loadRoster(*to.db).empty());
            return;
        }
        // Compares dates, settings, needs and each shift's name, day, position and times, but not
        // ids, which the import assigns anew.
        const auto same = [](const SavedWeek &a, const SavedWeek &b) {
            bool equal = a.monday == b.monday && a.settings.weekText == b.settings.weekText
                         && a.settings.department == b.settings.department && a.settings.interval == b.settings.interval
                         && a.needs == b.needs && a.shifts.size() == b.shifts.size();
            for (std::size_t index = 0; equal && index < a.shifts.size(); ++index)
                equal = a.shifts[index].name == b.shifts[index].name && a.shifts[index].day == b.shifts[index].day
                        && a.shifts[index].position == b.shifts[index].position
                        && a.shifts[index].timeIn == b.shifts[index].timeIn
                        && a.shifts[index].timeOut == b.shifts[index].timeOut;
            return equal;
        };
        const std::vector<SavedWeek> exported = loadSavedWeeks(*from.db), imported = loadSavedWeeks(*to.db);
        QCOMPARE(imported.size(), std::size_t(2));
        // Saved weeks are compared in order, so both lists must come back in the same order.
        for (std::size_t index = 0; index < exported.size(); ++index)
            QVERIFY(same(exported[index], imported[index]));
        // Ann is on the new roster under a new id; Bo, deleted before the export, by name only.
        QCOMPARE(imported[0].shifts.front().employeeId, store::loadRoster(*to.db).front().id);
        QCOMPARE(imported[0].shifts.back().name, QStringLiteral("=Bo"));
        // Id 0 marks a shift whose employee is on no roster.
        QCOMPARE(imported[0].shifts.back().employeeId, 0);
        const std::vector<TimeOff> periods = loadTimeOff(*to.db);
        QCOMPARE(periods.size(), std::size_t(1));
        // Reason and end date survive the round trip.
        QCOMPARE(periods[0].reason, QStringLiteral("Holiday"));
        QCOMPARE(periods[0].to, QDate(2026, 12, 31));
    }
};

QTEST_MAIN(TestWeeksAndTimeOff)
#include "tst_weeksandtimeoff.moc"
