// The formatting helpers, the page setup and the session object on their own.

#include "ReportFixture.h"

#include "platform/automation/Runtime.h"

#include <QTest>

using namespace reporttest;

// Each slot builds its own fixture or message stub, so no session or report carries over between
// tests.
class tst_FormatHelpers : public QObject {
    Q_OBJECT

private slots:
    void columnLetters_data();
    void columnLetters();
    void columnPastTheLastIsRefused();
    void drawBorderOnTheCurrentSelection();
    void drawBorderWithoutFlagsOnlySelects();
    void badBorderGivesThreeReports();
    void alignmentLeavesVerticalAlone();
    void helpersWithoutTrapStopAtTheFirstFailure();
    void pageSetup();
    void pageSetupWithoutSessionReportsEverySetting();
    void loadExcelReportsAMissingApplication();
};

// Rows sit on the letter-count boundaries: 26 is the last single letter, 27 and 53 start new first
// letters, and 256 is the highest column accepted.
void tst_FormatHelpers::columnLetters_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letters");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("256") << 256 << "IV";
}

void tst_FormatHelpers::columnLetters()
{
    QFETCH(int, number);
    QFETCH(QString, letters);
    // A fresh stub per row, so the empty check below covers only this call.
    testsupport::ScriptedMessageBoxes messages;
    QCOMPARE(report::ColumnNumberToLetter(messages, number), letters);
    QVERIFY(messages.shown.isEmpty());
}

void tst_FormatHelpers::columnPastTheLastIsRefused()
{
    testsupport::ScriptedMessageBoxes messages;
    // 257 is the first number refused: the result is empty and exactly one warning box with an OK
    // button is shown.
    QCOMPARE(report::ColumnNumberToLetter(messages, 257), QString());
    QCOMPARE(messages.shown.size(), 1);
    const platform::MessageRequest &box = messages.shown.first();
    QCOMPARE(box.text, QStringLiteral("Number is higher than number of columns."));
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, platform::MessageIcon::Warning);
    QCOMPARE(box.buttons, platform::MessageButtons::Ok);

    // No column below the first either, and no endless or out-of-range letters.
    QCOMPARE(report::ColumnNumberToLetter(messages, 0), QString());
}

void tst_FormatHelpers::drawBorderOnTheCurrentSelection()
{
    ScheduleFixture f;
    f.openSession();
    f.app().Range(QStringLiteral("C3:D4")).Select();
    // The empty range keeps the current selection, C3:D4. The one true flag draws only the block's
    // lower edge, so row 4 gets style 1 in colour 48 while C3's bottom, an inside line, and the
    // left edge stay unset.
    f.builder->DrawBorder0(QString(), false, false, false, false, true, false, 48);

    QCOMPARE(f.app().Selection().address(), f.app().Range(QStringLiteral("C3:D4")).address());
    QCOMPARE(f.format("C4").bottom.style, std::uint8_t(1));
    QCOMPARE(f.format("D4").bottom.colorIndex, 48);
    QCOMPARE(f.format("C3").bottom.style, std::uint8_t(0));
    QCOMPARE(f.format("C3").left.style, std::uint8_t(0));
    QVERIFY(f.services.messages.shown.isEmpty());
}

void tst_FormatHelpers::drawBorderWithoutFlagsOnlySelects()
{
    ScheduleFixture f;
    f.openSession();
    f.app().Range(QStringLiteral("A1")).Select();
    // The named range is still selected even though no flag is set. Border styles are unsigned, so
    // a sum of 0 means all four edges of every cell are unset.
    f.builder->DrawBorder0(QStringLiteral("E5:F6"), false, false, false, false, false, false, 48);

    QCOMPARE(f.app().Selection().address(), f.app().Range(QStringLiteral("E5:F6")).address());
    for (const char *cell : {"E5", "F5", "E6", "F6"}) {
        const xls::CellFormat &format = f.format(cell);
        QCOMPARE(format.left.style + format.right.style + format.top.style + format.bottom.style, 0);
    }
    QVERIFY(f.services.messages.shown.isEmpty());
}

void tst_FormatHelpers::badBorderGivesThreeReports()
{
    ScheduleFixture f;
    f.openSession();
    f.app().Range(QStringLiteral("B2")).Select();
    // Edge 13 is not accepted, so each of the three border settings fails and is reported on its
    // own instead of the first failure stopping the rest.
    f.builder->DrawSingleBorder(13, 48);

    const auto reports = f.services.messages.errorReports();
    QCOMPARE(reports.size(), 3);
    QCOMPARE(f.reportsAt(QStringLiteral("EmployeeShiftSchedule.DrawSingleBorder")), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(reports.at(i).text.contains(QStringLiteral(" at line %1\r\r").arg(100 + i)));

    // A rejected colour fails only the last setting, under the same location.
    f.services.messages.clear();
    // With a valid edge the style still applies, as B2's top shows, and only the colour setting
    // (99) fails.
    f.builder->DrawSingleBorder(excel::xlEdgeTop, 99);
    QCOMPARE(f.reportsAt(QStringLiteral("EmployeeShiftSchedule.DrawSingleBorder")), 1);
    QCOMPARE(f.format("B2").top.style, std::uint8_t(1));
}

void tst_FormatHelpers::alignmentLeavesVerticalAlone()
{
    ScheduleFixture f;
    f.openSession();
    f.app().Range(QStringLiteral("D2:E2")).Select();
    // The vertical alignment is set directly first, so the checks below can tell whether
    // SetAlignment touches it.
    f.app().Selection().setVerticalAlignment(-4160); // top
    // The first and third flags set horizontal centring and wrapping; because the middle flag is
    // false, the top alignment set above stays.
    f.builder->SetAlignment(true, false, true);

    QCOMPARE(f.format("D2").horizontal, xls::HAlign::Center);
    QCOMPARE(f.format("D2").vertical, xls::VAlign::Top);
    QVERIFY(f.format("E2").wrap);

    // Turning on only the vertical centring leaves the earlier horizontal centring in place.
    f.builder->SetAlignment(false, true, false);
    QCOMPARE(f.format("E2").vertical, xls::VAlign::Center);
    QCOMPARE(f.format("E2").horizontal, xls::HAlign::Center);

    // The refused value gives one report and leaves the horizontal alignment as it was.
    f.builder->SetFontAlignment(12345);
    QCOMPARE(f.reportsAt(QStringLiteral("EmployeeShiftSchedule.SetFontAlignment")), 1);
    QCOMPARE(f.format("E2").horizontal, xls::HAlign::Center);
}

void tst_FormatHelpers::helpersWithoutTrapStopAtTheFirstFailure()
{
    ScheduleFixture f;
    f.openSession();
    f.builder->WriteCell(QStringLiteral("C3:D3"), QStringLiteral("x"), true);

    // A rejected style leaves size and colour unset and reaches the caller.
    QVERIFY_THROWS_EXCEPTION(platform::Error, f.builder->SetFont(QStringLiteral("Heavy"), 20, 3));
    // Size and colour keep their defaults, so the style is applied before them and its exception
    // ends the call.
    QCOMPARE(f.format("C3").font.size, 10.0);
    QCOMPARE(f.format("C3").font.colorIndex, xls::kAutomatic);

    // An empty range fills the current selection.
    f.builder->FillInterior(QString(), 6);
    // D3 gets the fill, which shows that WriteCell left C3:D3 selected.
    QCOMPARE(f.fill("D3"), 6);
    // Colour 57 is refused; the exception reaches the test and E3 keeps no fill.
    QVERIFY_THROWS_EXCEPTION(platform::Error, f.builder->FillInterior(QStringLiteral("E3:E3"), 57));
    QCOMPARE(f.fill("E3"), xls::kNone);
    // IW is column 257, one past the last accepted column, so the write throws.
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             f.builder->WriteCell(QStringLiteral("IW1:IW1"), QStringLiteral("y"), true));
    // These helpers raise exceptions rather than report, so no box appears, unlike
    // DrawSingleBorder and SetFontAlignment.
    QVERIFY(f.services.messages.shown.isEmpty());
}

void tst_FormatHelpers::pageSetup()
{
    ScheduleFixture f;
    f.openSession();
    // Runs on the fresh workbook from openSession, with no cells written.
    f.builder->PrinterSetup0();
    QVERIFY(f.services.messages.shown.isEmpty());

    const xls::PageSetup &page = f.sheet().pageSetup;
    QCOMPARE(page.printArea, std::string());
    QCOMPARE(page.leftMargin, f.app().InchesToPoints(0.7));
    QCOMPARE(page.rightMargin, f.app().InchesToPoints(0.7));
    QCOMPARE(page.topMargin, f.app().InchesToPoints(0.5));
    QCOMPARE(page.bottomMargin, f.app().InchesToPoints(0.5));
    // Margins are stored in points: 0.7 inch × 72 = 50.4 and 0.5 inch × 72 = 36.
    QCOMPARE(page.leftMargin, 50.4);
    QCOMPARE(page.topMargin, 36.0);
    QCOMPARE(page.headerMargin, 0.0);
    QCOMPARE(page.footerMargin, 0.0);
    QCOMPARE(page.printComments, xls::kNone);
    QCOMPARE(page.orientation, 2);
    QCOMPARE(page.paperSize, 9);
    QCOMPARE(page.zoom, 0);
    QCOMPARE(page.fitToPagesWide, 1);
    QCOMPARE(page.fitToPagesTall, 1);
}

void tst_FormatHelpers::pageSetupWithoutSessionReportsEverySetting()
{
    ScheduleFixture f;
    // No session was opened, so every step fails but is still attempted.
    f.builder->PrinterSetup0();
    // The print area, the page setup object, then each of its twelve settings.
    QCOMPARE(f.reportsAt(QStringLiteral("EmployeeShiftSchedule.PrinterSetup0")), 14);
    QVERIFY(f.services.messages.shown.last().text.contains(QStringLiteral(" at line 113\r\r")));
}

void tst_FormatHelpers::loadExcelReportsAMissingApplication()
{
    ScheduleFixture f;
    // With the class unregistered, object creation fails. It is registered again right after
    // LoadExcel so that the second load below works.
    automation::Runtime::instance().unregisterClass(excel::kClassName);
    f.builder->LoadExcel();
    excel::registerEngine();

    // A failed load leaves excelApp empty and gives one report instead of throwing.
    QVERIFY(!f.globals.excelApp);
    const auto reports = f.services.messages.errorReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().text.startsWith(QStringLiteral("ActiveX component can't create object\r\n"
                                                           "in Tarnwick11/7/2013.EmployeeShiftSchedule.LoadExcel "
                                                           "at line 100")));
    // globals.app() throws when no session is loaded, rather than handing back an empty object.
    QVERIFY_THROWS_EXCEPTION(platform::Error, f.globals.app());

    f.builder->LoadExcel();
    QVERIFY(f.globals.excelApp);
    f.app().Quit();
    // After Quit, ReleaseExcel clears excelApp, so the fixture's destructor does not call Quit a
    // second time.
    f.builder->ReleaseExcel();
    QVERIFY(!f.globals.excelApp);
}

QTEST_MAIN(tst_FormatHelpers)
#include "tst_formathelpers.moc"
