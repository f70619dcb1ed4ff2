// The weekly schedule sheet as GenerateReport lays it out on a real session.

#include "ReportFixture.h"

#include <QTest>

using namespace reporttest;

namespace {
const QString kGenerateReport = QStringLiteral("EmployeeShiftSchedule.GenerateReport");
}

class tst_SheetBuilder : public QObject {
    Q_OBJECT

private slots:
    void workedLayoutForMonday();
    void noShiftsAtAll();
    void marksFollowTheAxisGrid_data();
    void marksFollowTheAxisGrid();
    void walksEndAtMidnight();
    void narrowerAxisKeepsEarlierWidths();
    void emptyRosterSkipsGridButWritesTheRest();
    void nullPositionIsReportedAndCellKeepsItsFill();
    void largeRosterTakesLightColoursInTurn();
    void intervalOptionsSetTheAxisStep();
    void missingDayQueryIsReportedWithoutLooping();
    void withoutSessionEveryStepReportsAndTheRunEnds();
};

void tst_SheetBuilder::workedLayoutForMonday()
{
    ScheduleFixture f;
    const qint64 alice = f.addEmployee(QStringLiteral("Alice"), QStringLiteral("Cook"));
    const qint64 bob = f.addEmployee(QStringLiteral("Bob"), QStringLiteral("Waiter"));
    f.addShift(Monday, alice, QStringLiteral("07:00:00 AM"), QStringLiteral("11:00:00 AM"));
    f.addShift(Monday, bob, QStringLiteral("11:00:00 AM"), QStringLiteral("03:00:00 PM"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // Title block.
    QCOMPARE(f.columnWidth("A"), 1.0);
    QCOMPARE(f.columnWidth("B"), 14.0);
    QCOMPARE(f.rowHeight(1), 29.25);
    QCOMPARE(f.rowHeight(2), 13.5);
    QCOMPARE(f.rowHeight(3), 12.0);
    QCOMPARE(f.rowHeight(4), 5.0);
    QVERIFY(f.merged("B1:F2"));
    QCOMPARE(f.text("B1"), QStringLiteral("Shift Schedule"));
    QCOMPARE(f.format("B1").font.bold, true);
    QCOMPARE(f.format("B1").font.size, 24.0);
    QCOMPARE(f.format("B1").font.colorIndex, xls::kAutomatic);
    QCOMPARE(f.format("B1").font.name, std::string("Century Gothic"));
    QCOMPARE(f.text("K1"), QStringLiteral("For the Week of:"));
    QCOMPARE(f.format("K1").horizontal, xls::HAlign::Right);
    QCOMPARE(f.text("K2"), QStringLiteral("Department Name:"));
    QCOMPARE(f.format("K2").horizontal, xls::HAlign::Right);
    QVERIFY(f.merged("L1:M1"));
    QVERIFY(f.merged("L2:M2"));
    QCOMPARE(f.text("L1"), QStringLiteral("12/7/2026"));
    QCOMPARE(f.text("L2"), QStringLiteral("Kitchen"));
    for (const char *cell : {"L1", "L2"}) {
        QCOMPARE(f.format(cell).horizontal, xls::HAlign::Center);
        QCOMPARE(f.format(cell).vertical, xls::VAlign::Bottom);
        QVERIFY(f.format(cell).wrap);
    }
    // "L1:L1" selects the merged week text whole: the grey line runs under all of it.
    for (const char *cell : {"L1", "M1", "L2", "M2"}) {
        QCOMPARE(f.format(cell).bottom.style, std::uint8_t(1));
        QCOMPARE(f.format(cell).bottom.colorIndex, 48);
    }
    QCOMPARE(f.format("N1").bottom.style, std::uint8_t(0));

    // Monday's label and axis.
    QVERIFY(f.merged("B4:B5"));
    QCOMPARE(f.text("B4"), QStringLiteral("Monday"));
    QCOMPARE(f.format("B4").font.bold, true);
    QCOMPARE(f.format("B4").font.size, 12.0);
    QCOMPARE(f.format("B4").font.colorIndex, 16);
    const QStringList axis{"7:00:00 AM", "8:00:00 AM", "9:00:00 AM", "10:00:00 AM", "11:00:00 AM",
                           "12:00:00 PM", "1:00:00 PM", "2:00:00 PM", "3:00:00 PM"};
    for (int i = 0; i < axis.size(); ++i) {
        const QString column = columnLetter(3 + i);
        QCOMPARE(f.text(column + "5"), axis.at(i));
        QCOMPARE(f.columnWidth(column), 10.5);
        QCOMPARE(f.format(column + "5").font.size, 9.0);
        QCOMPARE(f.format(column + "5").font.bold, false);
        QCOMPARE(f.format(column + "5").font.colorIndex, 16);
    }
    QCOMPARE(f.text("L5"), QStringLiteral("Sick?"));
    QCOMPARE(f.text("M5"), QStringLiteral("TOTAL"));
    QCOMPARE(f.format("M5").font.colorIndex, 16);
    QVERIFY(qAbs(f.columnWidth("L") - 7.43) < 0.01);
    QVERIFY(qAbs(f.columnWidth("M") - 6.14) < 0.01);
    QVERIFY(qAbs(f.columnWidth("N") - 0.75) < 0.01);
    QCOMPARE(f.columnWidth("O"), xls::kDefaultColumnWidth);

    // Employees in name order, their marks, counts and the grid.
    QCOMPARE(f.text("B6"), QStringLiteral("Alice"));
    QCOMPARE(f.text("B7"), QStringLiteral("Bob"));
    for (int column = 3; column <= 11; ++column) {
        const QString c = columnLetter(column);
        const bool alice = column <= 7, bob = column >= 7;
        QCOMPARE(f.text(c + "6"), alice ? QStringLiteral("Cook") : QString());
        QCOMPARE(f.fill(c + "6"), alice ? 34 : xls::kNone);
        QCOMPARE(f.text(c + "7"), bob ? QStringLiteral("Waiter") : QString());
        QCOMPARE(f.fill(c + "7"), bob ? 35 : xls::kNone);
    }
    QCOMPARE(f.text("L6"), QString());
    QCOMPARE(f.text("L7"), QString());
    QCOMPARE(f.text("M6"), QStringLiteral("1"));
    QCOMPARE(f.text("M7"), QStringLiteral("1"));
    QCOMPARE(f.fill("M6"), 15);
    QCOMPARE(f.fill("M7"), 15);
    QCOMPARE(f.fill("M5"), xls::kNone);
    for (int row = 5; row <= 7; ++row)
        QCOMPARE(f.rowHeight(row), 13.0);
    QCOMPARE(f.rowHeight(8), 12.0);
    // Monday leaves row 9 at 5 points; Tuesday's axis and employee rows then
    // take 13 (only the last block keeps its 5-point row).
    QCOMPARE(f.rowHeight(9), 13.0);

    const auto thinGrey = [&](const xls::BorderLine &line) { return line.style == 1 && line.colorIndex == 48; };
    QVERIFY(thinGrey(f.format("B5").bottom));   // under the day label
    QVERIFY(thinGrey(f.format("B6").right));    // the name column
    QVERIFY(thinGrey(f.format("B6").bottom));
    QVERIFY(thinGrey(f.format("B7").bottom));
    QVERIFY(thinGrey(f.format("B7").right));
    QCOMPARE(f.format("B6").left.style, std::uint8_t(0));
    QVERIFY(thinGrey(f.format("C5").left));     // the grid up to TOTAL
    QVERIFY(thinGrey(f.format("C5").right));
    QVERIFY(thinGrey(f.format("C5").bottom));
    QVERIFY(thinGrey(f.format("M5").right));
    QVERIFY(thinGrey(f.format("M7").bottom));
    QVERIFY(thinGrey(f.format("H6").bottom));
    QCOMPARE(f.format("O6").right.style, std::uint8_t(0));
    QCOMPARE(f.format("D8").bottom.style, std::uint8_t(0));

    // Every text keeps the sheet's font unless a step changed it.
    QCOMPARE(f.format("B6").font.name, std::string("Century Gothic"));
    QCOMPARE(f.format("B6").font.size, 8.0);
    QCOMPARE(f.format("D6").font.size, 8.0);

    // Tuesday's block starts in the gap row; nobody works, so everyone is sick.
    QVERIFY(f.merged("B8:B9"));
    QCOMPARE(f.text("B8"), QStringLiteral("Tuesday"));
    QCOMPARE(f.text("C9"), QStringLiteral("7:00:00 AM"));
    QCOMPARE(f.text("L10"), QStringLiteral("Sick"));
    QCOMPARE(f.text("M10"), QStringLiteral("0"));
    QCOMPARE(f.fill("C10"), 15);

    // Each block takes its axis row, two employee rows and the gap rows.
    QCOMPARE(f.text("B28"), QStringLiteral("Sunday"));
    QCOMPARE(f.text("B30"), QStringLiteral("Alice"));
    QCOMPARE(f.rowHeight(32), 12.0);
    QCOMPARE(f.rowHeight(33), 5.0);
}

void tst_SheetBuilder::noShiftsAtAll()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Carol"), QStringLiteral("Host"));
    f.addEmployee(QStringLiteral("Dan"), QStringLiteral("Cook"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    for (int day = 0; day < store::kDays; ++day) {
        const int axisRow = 5 + day * 4;
        QCOMPARE(f.text(QStringLiteral("B%1").arg(axisRow - 1)), store::dayName(day));
        QCOMPARE(f.text(QStringLiteral("C%1").arg(axisRow)), QStringLiteral("7:00:00 AM"));
        QCOMPARE(f.text(QStringLiteral("K%1").arg(axisRow)), QStringLiteral("3:00:00 PM"));
        QCOMPARE(f.text(QStringLiteral("L%1").arg(axisRow)), QStringLiteral("Sick?"));
        QCOMPARE(f.text(QStringLiteral("M%1").arg(axisRow)), QStringLiteral("TOTAL"));
        for (int row = axisRow + 1; row <= axisRow + 2; ++row) {
            QCOMPARE(f.text(QStringLiteral("L%1").arg(row)), QStringLiteral("Sick"));
            QCOMPARE(f.text(QStringLiteral("M%1").arg(row)), QStringLiteral("0"));
            for (int column = 3; column <= 12; ++column)
                QCOMPARE(f.fill(columnLetter(column) + QString::number(row)), 15);
            QCOMPARE(f.fill(QStringLiteral("M%1").arg(row)), 15);
        }
    }
}

void tst_SheetBuilder::marksFollowTheAxisGrid_data()
{
    QTest::addColumn<QStringList>("shifts"); // pairs of time in, time out for the second employee
    QTest::addColumn<QString>("marked");     // columns of row 7 that show the position
    QTest::addColumn<QString>("count");

    QTest::newRow("equal times mark their column") << QStringList{"09:00:00 AM", "09:00:00 AM"} << "E" << "1";
    QTest::newRow("off the grid marks nothing") << QStringList{"07:30:00 AM", "09:30:00 AM"} << "" << "1";
    QTest::newRow("time out before time in") << QStringList{"10:00:00 AM", "08:00:00 AM"} << "" << "1";
    QTest::newRow("end time included") << QStringList{"08:00:00 AM", "10:00:00 AM"} << "DEF" << "1";
    QTest::newRow("overlapping shifts count twice")
        << QStringList{"08:00:00 AM", "10:00:00 AM", "09:00:00 AM", "11:00:00 AM"} << "DEFG" << "2";
}

void tst_SheetBuilder::marksFollowTheAxisGrid()
{
    QFETCH(QStringList, shifts);
    QFETCH(QString, marked);
    QFETCH(QString, count);

    ScheduleFixture f;
    const qint64 anchor = f.addEmployee(QStringLiteral("Anna"), QStringLiteral("Lead"));
    const qint64 tested = f.addEmployee(QStringLiteral("Ben"), QStringLiteral("Runner"));
    f.addShift(Monday, anchor, QStringLiteral("07:00:00 AM"), QStringLiteral("03:00:00 PM"));
    for (int i = 0; i + 1 < shifts.size(); i += 2)
        f.addShift(Monday, tested, shifts.at(i), shifts.at(i + 1));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    QCOMPARE(f.text("K5"), QStringLiteral("3:00:00 PM"));
    for (int column = 3; column <= 11; ++column) {
        const QString c = columnLetter(column);
        const bool expected = marked.contains(c);
        QCOMPARE(f.text(c + "7"), expected ? QStringLiteral("Runner") : QString());
        QCOMPARE(f.fill(c + "7"), expected ? 35 : xls::kNone);
    }
    QCOMPARE(f.text("L7"), QString()); // a shift, even one that marks nothing, is no sick day
    QCOMPARE(f.text("M7"), count);
}

void tst_SheetBuilder::walksEndAtMidnight()
{
    ScheduleFixture f;
    const qint64 early = f.addEmployee(QStringLiteral("Early"), QStringLiteral("Baker"));
    const qint64 late = f.addEmployee(QStringLiteral("Late"), QStringLiteral("Guard"));
    f.addShift(Monday, early, QStringLiteral("12:00:00 AM"), QStringLiteral("01:00:00 AM"));
    f.addShift(Monday, late, QStringLiteral("11:00:00 PM"), QStringLiteral("11:59:00 PM"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // The axis holds the day's 24 hours in C to Z and stops at midnight.
    QCOMPARE(f.text("C5"), QStringLiteral("12:00:00 AM"));
    QCOMPARE(f.text("Z5"), QStringLiteral("11:00:00 PM"));
    QCOMPARE(f.text(5, 27), QStringLiteral("Sick?"));
    // The late shift marks 11 PM only, never the midnight at the axis' start.
    QCOMPARE(f.text("C6"), QStringLiteral("Baker"));
    QCOMPARE(f.text("D6"), QStringLiteral("Baker"));
    QCOMPARE(f.text("Z7"), QStringLiteral("Guard"));
    QCOMPARE(f.text("C7"), QString());
    QCOMPARE(f.fill("C7"), xls::kNone);
    QCOMPARE(f.text(7, 28), QStringLiteral("1"));
}

void tst_SheetBuilder::narrowerAxisKeepsEarlierWidths()
{
    ScheduleFixture f;
    const qint64 eve = f.addEmployee(QStringLiteral("Eve"), QStringLiteral("Cook"));
    f.addShift(Monday, eve, QStringLiteral("07:00:00 AM"), QStringLiteral("03:00:00 PM"));
    f.addShift(Tuesday, eve, QStringLiteral("09:00:00 AM"), QStringLiteral("11:00:00 AM"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // Monday: rows 4..6, gap rows 7 and 8; Tuesday's axis is row 8.
    QCOMPARE(f.text("B7"), QStringLiteral("Tuesday"));
    QCOMPARE(f.text("C8"), QStringLiteral("9:00:00 AM"));
    QCOMPARE(f.text("E8"), QStringLiteral("11:00:00 AM"));
    QCOMPARE(f.text("F8"), QStringLiteral("Sick?"));
    QCOMPARE(f.text("G8"), QStringLiteral("TOTAL"));
    QCOMPARE(f.text("C9"), QStringLiteral("Cook"));
    QCOMPARE(f.text("E9"), QStringLiteral("Cook"));
    QCOMPARE(f.text("G9"), QStringLiteral("1"));
    QCOMPARE(f.fill("G9"), 15);
    QCOMPARE(f.columnWidth("F"), 10.5);
    QCOMPARE(f.columnWidth("G"), 10.5);
    QVERIFY(qAbs(f.columnWidth("L") - 7.43) < 0.01);
    QVERIFY(qAbs(f.columnWidth("M") - 6.14) < 0.01);
    QVERIFY(qAbs(f.columnWidth("N") - 0.75) < 0.01);
}

void tst_SheetBuilder::emptyRosterSkipsGridButWritesTheRest()
{
    ScheduleFixture f;
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    QCOMPARE(f.text("B4"), QStringLiteral("Monday"));
    QCOMPARE(f.text("C5"), QStringLiteral("7:00:00 AM"));
    QCOMPARE(f.text("L5"), QStringLiteral("Sick?"));
    QCOMPARE(f.text("M5"), QStringLiteral("TOTAL"));
    QCOMPARE(f.rowHeight(5), xls::kDefaultRowHeight);
    QCOMPARE(f.rowHeight(6), 12.0);
    QCOMPARE(f.rowHeight(7), 5.0);
    QCOMPARE(f.format("B5").bottom.style, std::uint8_t(0));
    QCOMPARE(f.format("C5").left.style, std::uint8_t(0));
    QCOMPARE(f.format("M5").right.style, std::uint8_t(0));
    QVERIFY(f.merged("B6:B7"));
    QCOMPARE(f.text("B6"), QStringLiteral("Tuesday"));
    QCOMPARE(f.text("C7"), QStringLiteral("7:00:00 AM"));
}

void tst_SheetBuilder::nullPositionIsReportedAndCellKeepsItsFill()
{
    ScheduleFixture f;
    const qint64 gus = f.addEmployee(QStringLiteral("Gus"), QStringLiteral("Porter"));
    f.addShift(Monday, gus, QStringLiteral("09:00:00 AM"), QStringLiteral("09:00:00 AM"));
    f.db.Execute({QStringLiteral("update tblEmployee set fldposition = null where fldid = ?"), {gus}});
    f.build();

    const auto reports = f.services.messages.errorReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().text.startsWith(QStringLiteral("Invalid use of Null\r\nin Tarnwick11/7/2013.")
                                            + kGenerateReport + QStringLiteral(" at line ")));
    QCOMPARE(f.text("C5"), QStringLiteral("9:00:00 AM"));
    QCOMPARE(f.text("C6"), QString());
    QCOMPARE(f.fill("C6"), 34);
    QCOMPARE(f.text("E6"), QStringLiteral("1"));
}

void tst_SheetBuilder::largeRosterTakesLightColoursInTurn()
{
    ScheduleFixture f;
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0'));
        const qint64 id = f.addEmployee(name, QStringLiteral("Crew"));
        f.addShift(Monday, id, QStringLiteral("07:00:00 AM"), QStringLiteral("07:00:00 AM"));
    }
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // One column axis (7:00 only): each employee's mark is in column C.
    QCOMPARE(f.fill("C6"), 34);
    QCOMPARE(f.fill("C28"), 56);  // the 23rd employee, the palette's last entry
    QCOMPARE(f.fill("C29"), 19);  // then the light colours
    QCOMPARE(f.fill("C30"), 20);
    QCOMPARE(f.text("C30"), QStringLiteral("Crew"));
}

void tst_SheetBuilder::intervalOptionsSetTheAxisStep()
{
    ScheduleFixture f;
    const qint64 ida = f.addEmployee(QStringLiteral("Ida"), QStringLiteral("Cook"));
    f.addShift(Monday, ida, QStringLiteral("08:00:00 AM"), QStringLiteral("09:00:00 AM"));

    f.inputs.optionHourly = false;
    f.inputs.optionQuarterHour = true;
    f.build();
    QCOMPARE(f.text("C5"), QStringLiteral("8:00:00 AM"));
    QCOMPARE(f.text("D5"), QStringLiteral("8:15:00 AM"));
    QCOMPARE(f.text("G5"), QStringLiteral("9:00:00 AM"));
    QCOMPARE(f.text("H5"), QStringLiteral("Sick?"));
    QCOMPARE(f.text("G6"), QStringLiteral("Cook"));
    QCOMPARE(f.text("I6"), QStringLiteral("1"));

    // With no option selected the axis walks by the hour instead of standing still.
    ScheduleFixture g;
    g.inputs.optionHourly = false;
    g.build();
    QCOMPARE(g.text("K5"), QStringLiteral("3:00:00 PM"));
    QCOMPARE(g.text("L5"), QStringLiteral("Sick?"));
}

void tst_SheetBuilder::missingDayQueryIsReportedWithoutLooping()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Jo"), QStringLiteral("Cook"));
    f.addEmployee(QStringLiteral("Kim"), QStringLiteral("Host"));
    f.db.Execute({QStringLiteral("drop view qryTuesday"), {}});
    f.build();

    // S9 and S10 fail to open, then S12 once per employee; nothing else.
    QCOMPARE(f.reportsAt(kGenerateReport), 4);
    QCOMPARE(f.services.messages.shown.size(), 4);
    QCOMPARE(f.text("C9"), QStringLiteral("7:00:00 AM"));
    QCOMPARE(f.text("L10"), QStringLiteral("Sick"));
    QCOMPARE(f.text("M11"), QStringLiteral("0"));
    QCOMPARE(f.text("B12"), QStringLiteral("Wednesday"));
}

void tst_SheetBuilder::withoutSessionEveryStepReportsAndTheRunEnds()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Lu"), QStringLiteral("Cook"));
    f.builder->GenerateReport();

    const auto reports = f.services.messages.errorReports();
    QVERIFY(reports.size() > 20);
    QVERIFY(reports.first().text.startsWith(QStringLiteral("Object variable or With block variable not set\r\n"
                                                           "in Tarnwick11/7/2013.")
                                            + kGenerateReport + QStringLiteral(" at line 100")));
    QVERIFY(reports.last().text.contains(QStringLiteral("EmployeeShiftSchedule.PrinterSetup0 at line 113")));
}

QTEST_MAIN(tst_SheetBuilder)
#include "tst_sheetbuilder.moc"
