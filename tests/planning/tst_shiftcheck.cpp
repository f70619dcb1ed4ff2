// What a shift about to be dropped in the week grid would break: refusals that
// block it (no length, touching another shift of the employee, across midnight)
// and warnings of the rules it newly breaks, not those broken before.
#include "planning/ShiftCheck.h"

#include <QTest>

class TestShiftCheck : public QObject {
    Q_OBJECT

private slots:
    // Ana: Tuesday off, Monday 18-22 (id 1) and Sunday 22-6 (id 2).
    void verdict_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("in"); // hours
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("replaces"); // the stored shift's id on its day, 0 for none
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("warning");
        QTest::newRow("fits") << 3 << 9 << 17 << 0 << "" << "";
        QTest::newRow("no length") << 3 << 9 << 9 << 0 << "needs a length" << "";
        QTest::newRow("touches Monday's shift") << 0 << 22 << 23 << 0 << "touches Monday's shift 18:00 to 22:00" << "";
        QTest::newRow("Monday morning after Sunday night") << 0 << 5 << 8 << 0 << "touches Sunday's shift 22:00 to 06:00"
                                                           << "";
        QTest::newRow("moved over itself") << 0 << 17 << 21 << 1 << "" << "";
        QTest::newRow("too long") << 3 << 8 << 18 << 0 << "" << "lasts 10 h";
        QTest::newRow("on a day off") << 1 << 9 << 17 << 0 << "" << "outside the availability";
        QTest::newRow("too little rest") << 1 << 1 << 5 << 0 << "" << "of rest";
    }

    void verdict()
    {
        QFETCH(int, day);
        QFETCH(int, in);
        QFETCH(int, out);
        QFETCH(int, replaces);
        QFETCH(QString, refusal);
        QFETCH(QString, warning);
        planning::EmployeePlan ana{{7, "Ana", "Cook"}, {}, {}};
        ana.availability[1].kind = planning::DayAvailability::Kind::Off;
        planning::Week week;
        week.employees = {ana};
        week.shifts = {{1, 7, 0, 18 * 60, 22 * 60}, {2, 7, 6, 22 * 60, 6 * 60}};
        std::optional<std::pair<int, qint64>> replaced;
        if (replaces)
            replaced = std::pair{day, qint64(replaces)};
        const planning::ShiftVerdict verdict = planning::checkShift(week, {0, 7, day, in * 60, out * 60}, replaced);
        QVERIFY2(refusal.isEmpty() ? verdict.refusal.isEmpty() : verdict.refusal.contains(refusal), qPrintable(verdict.refusal));
        const QString warnings = planning::warningTexts(verdict.warnings).join(' ');
        QVERIFY2(warning.isEmpty() ? warnings.isEmpty() : warnings.contains(warning), qPrintable(warnings));
    }
};

QTEST_MAIN(TestShiftCheck)
#include "tst_shiftcheck.moc"
