// The weekly schedule sheet as GenerateReport lays it out on a real session.

#include "ReportFixture.h"

#include <QTest>

using namespace reporttest;

namespace {
// The location shown in reports raised by GenerateReport itself.
const QString kGenerateReport = QStringLiteral("EmployeeShiftSchedule.GenerateReport");
}

// Each slot fills its own database, runs build and reads the finished sheet. Each weekday gets a
// block: label row, axis row, one row per employee, and gap rows.
class tst_SheetBuilder : public QObject {
    Q_OBJECT

private slots:
    void workedLayoutForMonday();
    void noShiftsAtAll();
    void marksFollowTheAxisGrid_data();
    void marksFollowTheAxisGrid();
    void walksEndAtMidnight();
    void shiftsPastMidnightRunToTheEndOfTheirDay_data();
    void shiftsPastMidnightRunToTheEndOfTheirDay();
    void narrowerAxisKeepsEarlierWidths();
    void emptyRosterSkipsGridButWritesTheRest();
    void nullPositionIsReportedAndCellKeepsItsFill();
    void largeRosterTakesLightColoursInTurnAndWhiteTextOnDarkFills();
    void intervalOptionsSetTheAxisStep();
    void missingDayQueryIsReportedWithoutLooping();
    void withoutSessionEveryStepReportsAndTheRunEnds();
};

void tst_SheetBuilder::workedLayoutForMonday()
{
    ScheduleFixture f;
    // Monday's axis spans from the earliest time in to the latest time out: 7 AM to 3 PM.
    f.addEmployeeWithShift("Alice", "Cook", Monday, "07:00:00 AM", "11:00:00 AM");
    f.addEmployeeWithShift("Bob", "Waiter", Monday, "11:00:00 AM", "03:00:00 PM");
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // Title block.
    QCOMPARE(f.columnWidth("A"), 1.0);
    QCOMPARE(f.columnWidth("B"), 14.0);
    for (const auto &[row, height] : {std::pair{1, 29.25}, {2, 13.5}, {3, 12.0}, {4, 5.0}})
        QCOMPARE(f.rowHeight(row), height);
    // B4:B5 and B8:B9 join each day label with its axis row.
    for (const char *range : {"B1:F2", "L1:M1", "L2:M2", "B4:B5", "B8:B9"})
        QVERIFY2(f.merged(range), range);
    f.expectTexts({{"B1", "Shift Schedule"}, {"K1", "For the Week of:"}, {"K2", "Department Name:"},
                   {"L1", "12/7/2026"}, {"L2", "Kitchen"}});
    QCOMPARE(f.format("B1").font.bold, true);
    QCOMPARE(f.format("B1").font.size, 24.0);
    QCOMPARE(f.format("B1").font.colorIndex, xls::kAutomatic);
    QCOMPARE(f.format("B1").font.name, std::string("Century Gothic"));
    QCOMPARE(f.format("K1").horizontal, xls::HAlign::Right);
    QCOMPARE(f.format("K2").horizontal, xls::HAlign::Right);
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
    QCOMPARE(f.format("B4").font.bold, true);
    QCOMPARE(f.format("B4").font.size, 12.0);
    QCOMPARE(f.format("B4").font.colorIndex, 16);
    // Hourly steps from 7 AM to 3 PM inclusive give 9 columns, C to K (3 to 11), each 10.5 wide.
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
    QCOMPARE(f.format("M5").font.colorIndex, 16);
    // Sick?, TOTAL and the narrow end column keep fixed widths; O, past the layout, keeps the
    // default.
    for (const auto &[column, width] : {std::pair{"L", 7.43}, {"M", 6.14}, {"N", 0.75}})
        QVERIFY2(qAbs(f.columnWidth(column) - width) < 0.01, column);
    QCOMPARE(f.columnWidth("O"), xls::kDefaultColumnWidth);

    // Employees in name order, their marks, counts and the grid; then Tuesday's block
    // starts in the gap row and, nobody working, everyone is sick; each block takes its
    // axis row, two employee rows and the gap rows.
    f.expectTexts({{"B4", "Monday"}, {"L5", "Sick?"}, {"M5", "TOTAL"}, {"B6", "Alice"}, {"B7", "Bob"},
                   {"L6", ""}, {"L7", ""}, {"M6", "1"}, {"M7", "1"}, {"B8", "Tuesday"}, {"C9", "7:00:00 AM"},
                   {"L10", "Sick"}, {"M10", "0"}, {"B28", "Sunday"}, {"B30", "Alice"}});
    // Each shift marks from its time-in column to its time-out column inclusive: Alice 7 to 11 is
    // C to G (3 to 7), and Bob 11 to 3 is G to K (7 to 11).
    for (int column = 3; column <= 11; ++column) {
        const QString c = columnLetter(column);
        const bool alice = column <= 7, bob = column >= 7;
        QCOMPARE(f.text(c + "6"), alice ? QStringLiteral("Cook") : QString());
        // Fills follow name order: the first employee gets 34 and the second 35.
        QCOMPARE(f.fill(c + "6"), alice ? 34 : xls::kNone);
        QCOMPARE(f.text(c + "7"), bob ? QStringLiteral("Waiter") : QString());
        QCOMPARE(f.fill(c + "7"), bob ? 35 : xls::kNone);
    }
    // TOTAL cells on employee rows are filled 15; the TOTAL heading in M5 is not.
    QCOMPARE(f.fill("M6"), 15);
    QCOMPARE(f.fill("M7"), 15);
    QCOMPARE(f.fill("M5"), xls::kNone);
    // An employee row with no shift that day is filled 15 across the grid, as in noShiftsAtAll.
    QCOMPARE(f.fill("C10"), 15);
    // Monday leaves row 9 at 5 points; Tuesday's axis and employee rows then
    // take 13 (only the last block keeps its 5-point row).
    for (const auto &[row, height] : {std::pair{5, 13.0}, {6, 13.0}, {7, 13.0}, {8, 12.0}, {9, 13.0},
                                      {32, 12.0}, {33, 5.0}})
        QCOMPARE(f.rowHeight(row), height);

    // A thin line in colour 48, the same pair that DrawBorder0 draws in the helper tests.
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
    // Nothing is drawn outside the grid: O lies past the end column, and row 8 is the gap row.
    QCOMPARE(f.format("O6").right.style, std::uint8_t(0));
    QCOMPARE(f.format("D8").bottom.style, std::uint8_t(0));

    // Every text keeps the sheet's font unless a step changed it.
    QCOMPARE(f.format("B6").font.name, std::string("Century Gothic"));
    // 8 points is the body size; the axis uses 9 and the day label 12.
    QCOMPARE(f.format("B6").font.size, 8.0);
    QCOMPARE(f.format("D6").font.size, 8.0);
}

void tst_SheetBuilder::noShiftsAtAll()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Carol"), QStringLiteral("Host"));
    f.addEmployee(QStringLiteral("Dan"), QStringLiteral("Cook"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    for (int day = 0; day < store::kDays; ++day) {
        // With two employees each block takes four rows, so the axis row is 5 + day × 4: Monday 5,
        // Sunday 29.
        const int axisRow = 5 + day * 4;
        QCOMPARE(f.text(QStringLiteral("B%1").arg(axisRow - 1)), store::dayName(day));
        // With no shifts at all, every axis falls back to 7 AM to 3 PM hourly.
        for (const auto &[column, shown] : {std::pair{"C", "7:00:00 AM"}, {"K", "3:00:00 PM"}, {"L", "Sick?"},
                                            {"M", "TOTAL"}})
            QCOMPARE(f.text(column + QString::number(axisRow)), QString::fromLatin1(shown));
        for (int row = axisRow + 1; row <= axisRow + 2; ++row) {
            QCOMPARE(f.text(QStringLiteral("L%1").arg(row)), QStringLiteral("Sick"));
            QCOMPARE(f.text(QStringLiteral("M%1").arg(row)), QStringLiteral("0"));
            // Columns 3 to 12, C to L, cover the axis and the Sick? column.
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

    // Anna's 7 AM to 3 PM shift fixes the axis at C = 7, D = 8, E = 9, F = 10, G = 11. A mark runs
    // from the step at or before time in to the step at or before time out, inclusive: 9:15 falls
    // on 9 (E) and 10:45 on 10 (F).
    QTest::newRow("equal times mark their column") << QStringList{"09:00:00 AM", "09:00:00 AM"} << "E" << "1";
    QTest::newRow("off the grid from the axis time before") << QStringList{"07:30:00 AM", "09:30:00 AM"} << "CDE" << "1";
    QTest::newRow("9:15 to 10:45 marks 9 and 10") << QStringList{"09:15:00 AM", "10:45:00 AM"} << "EF" << "1";
    QTest::newRow("within one step marks it") << QStringList{"09:15:00 AM", "09:45:00 AM"} << "E" << "1";
    QTest::newRow("on-grid start, off-grid end") << QStringList{"08:00:00 AM", "09:30:00 AM"} << "DE" << "1";
    QTest::newRow("end time included") << QStringList{"08:00:00 AM", "10:00:00 AM"} << "DEF" << "1";
    // The count is the number of shifts, not of marked columns: two overlapping shifts give 2,
    // while D to G are each marked once.
    QTest::newRow("overlapping shifts count twice")
        << QStringList{"08:00:00 AM", "10:00:00 AM", "09:00:00 AM", "11:00:00 AM"} << "DEFG" << "2";
}

void tst_SheetBuilder::marksFollowTheAxisGrid()
{
    QFETCH(QStringList, shifts);
    QFETCH(QString, marked);
    QFETCH(QString, count);

    ScheduleFixture f;
    f.addEmployeeWithShift("Anna", "Lead", Monday, "07:00:00 AM", "03:00:00 PM");
    const qint64 tested = f.addEmployee(QStringLiteral("Ben"), QStringLiteral("Runner"));
    // Shifts are read in pairs, and a trailing odd entry would be skipped.
    for (int i = 0; i + 1 < shifts.size(); i += 2)
        f.addShift(Monday, tested, shifts.at(i), shifts.at(i + 1));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // K5 showing 3 PM confirms that Anna's shift set the axis these columns are checked against.
    QCOMPARE(f.text("K5"), QStringLiteral("3:00:00 PM"));
    for (int column = 3; column <= 11; ++column) {
        const QString c = columnLetter(column);
        const bool expected = marked.contains(c);
        QCOMPARE(f.text(c + "7"), expected ? QStringLiteral("Runner") : QString());
        QCOMPARE(f.fill(c + "7"), expected ? 35 : xls::kNone);
    }
    QCOMPARE(f.text("L7"), QString()); // a shift, even one that marks nothing, is no sick day
    // Ben has one or two shifts, so his count comes from the row data.
    QCOMPARE(f.text("M7"), count);
}

void tst_SheetBuilder::walksEndAtMidnight()
{
    ScheduleFixture f;
    f.addEmployeeWithShift("Early", "Baker", Monday, "12:00:00 AM", "01:00:00 AM");
    f.addEmployeeWithShift("Late", "Guard", Monday, "11:00:00 PM", "11:59:00 PM");
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // The axis holds the day's 24 hours in C to Z and stops at midnight; the late
    // shift marks 11 PM only, never the midnight at the axis' start.
    f.expectTexts({{"C5", "12:00:00 AM"}, {"Z5", "11:00:00 PM"}, {"C6", "Baker"}, {"D6", "Baker"},
                   {"Z7", "Guard"}, {"C7", ""}});
    // 24 hourly columns starting at column 3 end at 26 (Z), so Sick? is column 27. The numeric
    // form reaches past Z, which columnLetter cannot.
    QCOMPARE(f.text(5, 27), QStringLiteral("Sick?"));
    QCOMPARE(f.fill("C7"), xls::kNone);
    // Column 28 is TOTAL; the late shift counts once.
    QCOMPARE(f.text(7, 28), QStringLiteral("1"));
}

void tst_SheetBuilder::shiftsPastMidnightRunToTheEndOfTheirDay_data()
{
    QTest::addColumn<int>("stepMinutes");
    QTest::addColumn<QStringList>("shifts"); // time in, time out pairs of the one employee on Monday
    QTest::addColumn<QStringList>("axis");   // first and last axis times
    QTest::addColumn<QList<int>>("marked");  // first and last axis positions (0 = column C) of each mark
    QTest::addColumn<int>("count");

    // A time out before or equal to midnight runs to the day's last step: 4 PM to 11 PM hourly is
    // 8 columns, positions 0 to 7.
    QTest::newRow("4 PM to 12 AM hourly marks 4 PM to 11 PM")
        << 60 << QStringList{"04:00:00 PM", "12:00:00 AM"} << QStringList{"4:00:00 PM", "11:00:00 PM"} << QList<int>{0, 7}
        << 1;
    QTest::newRow("10 PM to 6 AM at 15 minutes marks 10 PM to 11:45 PM")
        << 15 << QStringList{"10:00:00 PM", "06:00:00 AM"} << QStringList{"10:00:00 PM", "11:45:00 PM"} << QList<int>{0, 7}
        << 1;
    QTest::newRow("a day of one 6 PM to 12 AM shift has the axis 6 PM to 11 PM")
        << 60 << QStringList{"06:00:00 PM", "12:00:00 AM"} << QStringList{"6:00:00 PM", "11:00:00 PM"} << QList<int>{0, 5}
        << 1;
    // Half-hour steps from 9 AM to 11:30 PM give 30 columns (0 to 29). 9 to 11 AM covers 0 to 4,
    // and 6 PM is (18 − 9) × 2 = 18, running to 29.
    QTest::newRow("6 PM to 12 AM half-hourly beside a day shift")
        << 30 << QStringList{"09:00:00 AM", "11:00:00 AM", "06:00:00 PM", "12:00:00 AM"}
        << QStringList{"9:00:00 AM", "11:30:00 PM"} << QList<int>{0, 4, 18, 29} << 2;
    // Both times at midnight give a one-column axis, and the mark sits on it.
    QTest::newRow("equal times at midnight stay one step")
        << 60 << QStringList{"12:00:00 AM", "12:00:00 AM"} << QStringList{"12:00:00 AM", "12:00:00 AM"}
        << QList<int>{0, 0} << 1;
}

void tst_SheetBuilder::shiftsPastMidnightRunToTheEndOfTheirDay()
{
    QFETCH(int, stepMinutes);
    QFETCH(QStringList, shifts);
    QFETCH(QStringList, axis);
    QFETCH(QList<int>, marked);
    QFETCH(int, count);

    ScheduleFixture f;
    // Exactly one step option is set for each row.
    f.inputs.optionHourly = stepMinutes == 60;
    f.inputs.optionHalfHour = stepMinutes == 30;
    f.inputs.optionQuarterHour = stepMinutes == 15;
    const qint64 night = f.addEmployee(QStringLiteral("Nia"), QStringLiteral("Guard"));
    for (int i = 0; i + 1 < shifts.size(); i += 2)
        f.addShift(Monday, night, shifts.at(i), shifts.at(i + 1));
    // Tess sorts after Nia and so takes row 7; her only shift is on Tuesday, so her Monday count
    // must stay 0.
    f.addEmployeeWithShift("Tess", "Cook", Tuesday, "10:00:00 PM", "06:00:00 AM");
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // Monday's axis runs from the earliest start to the last step before midnight.
    const int axisColumns = [&] {
        int columns = 0;
        while (f.text(5, 3 + columns) != QStringLiteral("Sick?"))
            ++columns;
        return columns;
    }();
    QCOMPARE(f.text(5, 3), axis.first());
    QCOMPARE(f.text(5, 3 + axisColumns - 1), axis.last());
    for (int i = 0; i < axisColumns; ++i) {
        bool isMarked = false;
        // marked holds inclusive start and end positions in pairs.
        for (int m = 0; m + 1 < marked.size(); m += 2)
            isMarked = isMarked || (i >= marked.at(m) && i <= marked.at(m + 1));
        QCOMPARE(f.text(6, 3 + i), isMarked ? QStringLiteral("Guard") : QString());
        // columnLetters takes a 0-based column, so 2 + i names the same cell as text(6, 3 + i).
        QCOMPARE(f.fill(QString::fromStdString(xls::columnLetters(2 + i)) + "6"), isMarked ? 34 : xls::kNone);
    }
    // 3 + axisColumns is the Sick? column, and the next one is TOTAL.
    QCOMPARE(f.text(6, 3 + axisColumns + 1), QString::number(count));

    // The part after midnight is not drawn on the next day: Tuesday's night shift
    // is drawn on Tuesday only, from 10 PM to the end of its axis.
    QCOMPARE(f.text("B8"), QStringLiteral("Tuesday"));
    // Monday's block has two employees, so Tuesday's label is row 8 and its axis row 9, which
    // starts at Tess's 10 PM.
    QCOMPARE(f.text(9, 3), QStringLiteral("10:00:00 PM"));
    QCOMPARE(f.text(7, 3 + axisColumns + 1), QStringLiteral("0"));
}

void tst_SheetBuilder::narrowerAxisKeepsEarlierWidths()
{
    ScheduleFixture f;
    const qint64 eve = f.addEmployeeWithShift("Eve", "Cook", Monday, "07:00:00 AM", "03:00:00 PM");
    f.addShift(Tuesday, eve, QStringLiteral("09:00:00 AM"), QStringLiteral("11:00:00 AM"));
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // Monday: rows 4..6, gap rows 7 and 8; Tuesday's axis is row 8.
    f.expectTexts({{"B7", "Tuesday"}, {"C8", "9:00:00 AM"}, {"E8", "11:00:00 AM"}, {"F8", "Sick?"},
                   {"G8", "TOTAL"}, {"C9", "Cook"}, {"E9", "Cook"}, {"G9", "1"}});
    QCOMPARE(f.fill("G9"), 15);
    // Tuesday puts Sick? and TOTAL in F and G, yet those columns keep the 10.5 width from Monday's
    // wider axis.
    QCOMPARE(f.columnWidth("F"), 10.5);
    QCOMPARE(f.columnWidth("G"), 10.5);
    // L, M and N keep the widths set for Monday's Sick?, TOTAL and end columns.
    for (const auto &[column, width] : {std::pair{"L", 7.43}, {"M", 6.14}, {"N", 0.75}})
        QVERIFY2(qAbs(f.columnWidth(column) - width) < 0.01, column);
}

void tst_SheetBuilder::emptyRosterSkipsGridButWritesTheRest()
{
    ScheduleFixture f;
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    f.expectTexts({{"B4", "Monday"}, {"C5", "7:00:00 AM"}, {"L5", "Sick?"}, {"M5", "TOTAL"},
                   {"B6", "Tuesday"}, {"C7", "7:00:00 AM"}});
    // With no employees each block has just its label and axis rows. Row 5 keeps the default
    // height and gets no grid borders.
    QCOMPARE(f.rowHeight(5), xls::kDefaultRowHeight);
    QCOMPARE(f.rowHeight(6), 12.0);
    QCOMPARE(f.rowHeight(7), 5.0);
    QCOMPARE(f.format("B5").bottom.style, std::uint8_t(0));
    QCOMPARE(f.format("C5").left.style, std::uint8_t(0));
    QCOMPARE(f.format("M5").right.style, std::uint8_t(0));
    // Tuesday starts at row 6, and its label still merges with its axis row.
    QVERIFY(f.merged("B6:B7"));
}

void tst_SheetBuilder::nullPositionIsReportedAndCellKeepsItsFill()
{
    ScheduleFixture f;
    const qint64 gus = f.addEmployeeWithShift("Gus", "Porter", Monday, "09:00:00 AM", "09:00:00 AM");
    // The id is bound to the ? parameter, so only Gus's position becomes null.
    f.db.Execute({QStringLiteral("update tblEmployee set fldposition = null where fldid = ?"), {gus}});
    f.build();

    const auto reports = f.services.messages.errorReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().text.startsWith(QStringLiteral("Invalid use of Null\r\nin Tarnwick11/7/2013.")
                                            + kGenerateReport + QStringLiteral(" at line ")));
    // A 9 AM to 9 AM shift gives a one-column axis, with Sick? in D and TOTAL in E. Only the text
    // write fails: the mark's fill and the count still go through.
    f.expectTexts({{"C5", "9:00:00 AM"}, {"C6", ""}, {"E6", "1"}});
    QCOMPARE(f.fill("C6"), 34);
}

void tst_SheetBuilder::largeRosterTakesLightColoursInTurnAndWhiteTextOnDarkFills()
{
    ScheduleFixture f;
    for (int i = 0; i < 25; ++i) {
        // Two-digit padding makes name order match i, so employee i is on row 6 + i.
        f.addEmployeeWithShift(QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0')), "Crew", Monday,
                               "07:00:00 AM", "07:00:00 AM");
    }
    f.build();
    QCOMPARE(f.services.messages.shown.size(), 0);

    // One column axis (7:00 only): each employee's mark is in column C.
    QCOMPARE(f.fill("C6"), 34);
    // Row 28 holds employee 22, counting from 0.
    QCOMPARE(f.fill("C28"), 56);  // the 23rd employee, the palette's last entry
    QCOMPARE(f.fill("C29"), 19);  // then the light colours
    QCOMPARE(f.fill("C30"), 20);
    QCOMPARE(f.text("C30"), QStringLiteral("Crew"));

    // Positions are white on the dark fills 47, 49 and 51 to 56, and keep the
    // sheet's black everywhere else.
    const QList<int> dark{47, 49, 51, 52, 53, 54, 55, 56};
    for (int row = 6; row <= 30; ++row) {
        const QString mark = QStringLiteral("C%1").arg(row);
        // A position is shown in colour 2 only on a dark fill; on any other fill it keeps the
        // automatic colour.
        QCOMPARE(f.format(mark).font.colorIndex, dark.contains(f.fill(mark)) ? 2 : xls::kAutomatic);
        QCOMPARE(f.format(mark).font.size, 8.0);
    }
    // The name cell beside a mark keeps the automatic colour whatever the mark's fill.
    QCOMPARE(f.format("B19").font.colorIndex, xls::kAutomatic); // the name beside a white position
}

void tst_SheetBuilder::intervalOptionsSetTheAxisStep()
{
    ScheduleFixture f;
    f.addEmployeeWithShift("Ida", "Cook", Monday, "08:00:00 AM", "09:00:00 AM");

    f.inputs.optionHourly = false;
    f.inputs.optionQuarterHour = true;
    f.build();
    // Quarter-hour steps from 8:00 to 9:00 give 5 columns, C to G, so Sick? is H and TOTAL is I;
    // the mark reaches G, the 9:00 step.
    f.expectTexts({{"C5", "8:00:00 AM"}, {"D5", "8:15:00 AM"}, {"G5", "9:00:00 AM"}, {"H5", "Sick?"},
                   {"G6", "Cook"}, {"I6", "1"}});

    // With no option selected the axis walks by the hour instead of standing still.
    ScheduleFixture g;
    g.inputs.optionHourly = false;
    g.build();
    g.expectTexts({{"K5", "3:00:00 PM"}, {"L5", "Sick?"}});
}

void tst_SheetBuilder::missingDayQueryIsReportedWithoutLooping()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Jo"), QStringLiteral("Cook"));
    f.addEmployee(QStringLiteral("Kim"), QStringLiteral("Host"));
    // Removing the view makes Tuesday's query fail inside GenerateReport.
    f.db.Execute({QStringLiteral("drop view qryTuesday"), {}});
    f.build();

    // S9 and S10 fail to open, then S12 once per employee; nothing else.
    QCOMPARE(f.reportsAt(kGenerateReport), 4);
    QCOMPARE(f.services.messages.shown.size(), 4);
    // Tuesday's block is still drawn with the default axis and both employees marked Sick with 0,
    // and Wednesday follows at row 12.
    f.expectTexts({{"C9", "7:00:00 AM"}, {"L10", "Sick"}, {"M11", "0"}, {"B12", "Wednesday"}});
}

void tst_SheetBuilder::withoutSessionEveryStepReportsAndTheRunEnds()
{
    ScheduleFixture f;
    f.addEmployee(QStringLiteral("Lu"), QStringLiteral("Cook"));
    // Called without openSession, so there is no session and no report book.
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
