// The printed page of a sheet: the page its page setup describes, the part that
// prints, and the scale that fits it on one page.

#include "platform/spreadsheet/SheetPrinter.h"
#include "platform/spreadsheet/SheetRenderer.h"

#include <QtTest>

namespace {

// The page setup the schedule builder writes: A4 landscape, 0.7 and 0.5 inch
// margins, no header or footer space, fitted to one page.
xls::PageSetup schedulePage()
{
    // Margins are in points: 0.7 inch × 72 = 50.4 and 0.5 inch × 72 = 36, which gives the origin
    // of the expected printable rectangles below.
    xls::PageSetup setup;
    setup.leftMargin = setup.rightMargin = 0.7 * 72;
    setup.topMargin = setup.bottomMargin = 0.5 * 72;
    setup.headerMargin = setup.footerMargin = 0;
    setup.orientation = 2;
    setup.paperSize = 9;
    // A zoom of 0 sets no fixed zoom, so pageAndScale expects a scale of 1.0 unless the sheet must
    // shrink to fit.
    setup.zoom = 0;
    return setup;
}

// Builds the range from A1 as {first row, last row, first column, last column}, with inclusive
// ends; for example, cells(3, 3) is {0, 2, 0, 2}.
xls::CellRange cells(int rows, int columns) { return {0, rows - 1, 0, columns - 1}; }

} // namespace

class tst_SheetPrinter : public QObject {
    Q_OBJECT

private slots:
    void pageAndScale_data();
    void pageAndScale();
    void printedRange();
};

void tst_SheetPrinter::pageAndScale_data()
{
    QTest::addColumn<xls::PageSetup>("setup");
    QTest::addColumn<xls::CellRange>("range");
    QTest::addColumn<QSizeF>("paper");     // points
    QTest::addColumn<QRectF>("printable"); // points
    QTest::addColumn<QString>("fit");      // "none": printed at its zoom; "width"/"height": fills that side

    // The printable area is 842 − 100.8 = 741.2 points wide and 595 − 72 = 523 points high,
    // starting at the left and top margins.
    const QRectF a4Printable(50.4, 36, 842 - 2 * 50.4, 595 - 2 * 36);
    QTest::newRow("small sheet: not enlarged") << schedulePage() << cells(3, 3) << QSizeF(842, 595) << a4Printable << "none";
    QTest::newRow("wide sheet: shrunk to the width") << schedulePage() << cells(10, 256) << QSizeF(842, 595) << a4Printable
                                                    << "width";
    QTest::newRow("tall sheet: shrunk to the height") << schedulePage() << cells(2000, 5) << QSizeF(842, 595)
                                                     << a4Printable << "height";
    xls::PageSetup zoomed = schedulePage();
    zoomed.zoom = 50;
    QTest::newRow("fixed zoom") << zoomed << cells(3, 3) << QSizeF(842, 595) << a4Printable << "none";
    // The fitting overrides the zoom: 256 default columns of 64 pixels, at 0.75 × 0.5, still need
    // 6144 points, far more than 741.2.
    QTest::newRow("fixed zoom too large for the page") << zoomed << cells(10, 256) << QSizeF(842, 595) << a4Printable
                                                      << "width";
    xls::PageSetup letter = schedulePage();
    letter.orientation = 1;
    letter.paperSize = 1;
    QTest::newRow("letter, portrait") << letter << cells(3, 3) << QSizeF(612, 792)
                                      << QRectF(50.4, 36, 612 - 2 * 50.4, 792 - 2 * 36) << "none";
    xls::PageSetup unknown = schedulePage();
    unknown.paperSize = 99;
    unknown.leftMargin = unknown.rightMargin = 500; // more than the paper holds
    // The expected layout for this row is the whole 842 × 595 sheet with no margins.
    QTest::newRow("unknown paper, impossible margins") << unknown << cells(3, 3) << QSizeF(842, 595)
                                                       << QRectF(0, 0, 842, 595) << "none";
}

void tst_SheetPrinter::pageAndScale()
{
    QFETCH(xls::PageSetup, setup);
    QFETCH(xls::CellRange, range);
    QFETCH(QSizeF, paper);
    QFETCH(QRectF, printable);
    QFETCH(QString, fit);

    const QPageLayout layout = excel::pageLayout(setup);
    QCOMPARE(layout.fullRect(QPageLayout::Point).size(), paper);
    QCOMPARE(layout.paintRect(QPageLayout::Point), printable);

    xls::Workbook workbook;
    workbook.sheets.emplace_back();
    workbook.sheets.front().pageSetup = setup;
    // The scale uses both the sheet's page setup and the layout, so the setup is stored on the
    // sheet before the call.
    const double scale = excel::printScale(workbook, workbook.sheets.front(), range, layout);
    // On the page, in points: the renderer's 96-dpi pixels at that scale.
    const QSizeF printed = QSizeF(excel::SheetRenderer(workbook, workbook.sheets.front()).size(range)) * (0.75 * scale);
    // The 1e-6 slack lets a fitted side equal the printable side despite floating-point rounding.
    QVERIFY(printed.width() <= printable.width() + 1e-6 && printed.height() <= printable.height() + 1e-6);
    if (fit == QLatin1String("none"))
        QCOMPARE(scale, setup.zoom > 0 ? setup.zoom / 100.0 : 1.0);
    else
        QCOMPARE(fit == QLatin1String("width") ? printed.width() : printed.height(),
                 fit == QLatin1String("width") ? printable.width() : printable.height());
}

void tst_SheetPrinter::printedRange()
{
    xls::Sheet sheet;
    const xls::CellRange used = cells(10, 4);
    // Without a print area the used range prints. A readable A1-style area replaces it, and one
    // that cannot be read falls back to the used range.
    QCOMPARE(excel::printedRange(sheet, used), used);
    sheet.pageSetup.printArea = "B2:C3";
    QCOMPARE(excel::printedRange(sheet, used), (xls::CellRange{1, 2, 1, 2}));
    sheet.pageSetup.printArea = "not an area";
    QCOMPARE(excel::printedRange(sheet, used), used);
}

QTEST_MAIN(tst_SheetPrinter)
#include "tst_sheetprinter.moc"
