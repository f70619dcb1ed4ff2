// Workbooks through files and pictures: SaveAs and Open in a second instance
// give back what the renderer paints; CopyPicture puts the range on the clipboard.

#include "platform/spreadsheet/Excel.h"
#include "platform/spreadsheet/SheetRenderer.h"

#include "FailureOf.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Tests the round trip from one application instance to a saved file and then to a second
// instance, plus CopyPicture's clipboard image. It compares against the xls model and the
// SheetRenderer rather than against fixed bytes.
class TestExcelFiles : public QObject {
    Q_OBJECT

private:
    // Holds the saved workbooks and serves as the runtime's table folder. QTemporaryDir deletes
    // it, with its files, when the test object is destroyed.
    QTemporaryDir m_dir;

    // A small sheet in the builder's style: whole-sheet font, merged title,
    // axis times, a bordered grid with fills, widths and heights, page setup.
    static void buildSchedule(excel::Application &app)
    {
        // Selecting every cell first means the Selection().Font() calls below act on the whole
        // sheet. The other test file shows that this changes the sheet's default format rather
        // than adding one record per cell.
        app.Cells().Select();
        app.Cells().Clear();
        app.Selection().Font().setName(QStringLiteral("Century Gothic"));
        app.Selection().Font().setSize(8);
        app.Columns(QStringLiteral("B:B")).setColumnWidth(14);
        app.Rows(QStringLiteral("1:1")).setRowHeight(29.25);
        // ActiveCell after selecting B1:F2 is its top-left cell B1, so the title lands there
        // before the block is merged.
        app.Range(QStringLiteral("B1:F2")).Select();
        app.ActiveCell().setFormulaR1C1(QStringLiteral("Shift Schedule"));
        app.Selection().Merge();
        app.Selection().Font().setFontStyle(QStringLiteral("bold"));
        app.Selection().Font().setSize(24);
        app.Range(QStringLiteral("L1:M1")).Select();
        // Text starting with '=' is stored as typed text, not evaluated; the reader checks it
        // comes back unchanged.
        app.ActiveCell().setFormulaR1C1(QStringLiteral("=week text"));
        app.Selection().Merge();
        app.Selection().setHorizontalAlignment(excel::xlCenter);
        app.Selection().setWrapText(true);
        const QStringList times{QStringLiteral("7:00:00 AM"), QStringLiteral("8:00:00 AM"), QStringLiteral("9:00:00 AM")};
        for (int i = 0; i < times.size(); ++i) {
            // Builds the column letter from the loop index: i = 0, 1, 2 gives C, D, E, so the
            // three times go into C5, D5 and E5.
            const QString letter = QString(QChar(u'C' + i));
            app.Columns(letter + u':' + letter).setColumnWidth(10.5);
            app.Range(letter + u'5').Select();
            app.ActiveCell().setFormulaR1C1(times[i]);
            app.Selection().Font().setSize(9);
            app.Selection().Font().setColorIndex(16);
        }
        app.Range(QStringLiteral("B6")).setFormulaR1C1(QStringLiteral("Alice"));
        app.Range(QStringLiteral("C6:D6")).Select();
        app.ActiveCell().setFormulaR1C1(QStringLiteral("Cashier"));
        app.Selection().Interior().setColorIndex(34);
        app.Range(QStringLiteral("F6")).setFormulaR1C1(QStringLiteral("1"));
        // Five border indexes and no xlEdgeTop, so the grid has no line above row 5.
        for (int index : {excel::xlEdgeLeft, excel::xlEdgeBottom, excel::xlEdgeRight, excel::xlInsideHorizontal,
                          excel::xlInsideVertical}) {
            // Sets the borders through Range directly, not through Select and Selection, so the
            // active selection stays where the loop above left it.
            app.Range(QStringLiteral("C5:F6")).Borders(index).setLineStyle(excel::xlContinuous);
            app.Range(QStringLiteral("C5:F6")).Borders(index).setColorIndex(48);
        }
        app.Rows(QStringLiteral("5:6")).setRowHeight(13);
        // The PageSetup handle writes through to the active sheet; the reader test checks these
        // values after SaveAs and Open.
        excel::PageSetup setup = app.ActiveSheet().PageSetup();
        setup.setOrientation(excel::xlLandscape);
        setup.setZoom(false);
        // InchesToPoints uses 72 points per inch, so 0.7 inch becomes 50.4 points, the value
        // checked after reopening.
        setup.setLeftMargin(app.InchesToPoints(0.7));
        setup.setHeaderMargin(0);
    }

    // Resolves a cell's effective format. A cell without a record falls back to the sheet's
    // default format. The result refers into book.formats, so the workbook must outlive it.
    static const xls::CellFormat &formatAt(const xls::Workbook &book, const xls::Sheet &sheet, int row, int column)
    {
        const xls::Cell *cell = sheet.find(row, column);
        // at() throws if the format index is outside the table.
        return book.formats.at(cell ? cell->format : sheet.defaultFormat);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the runtime at the temporary folder before any Application is created in the test
        // slots below.
        automation::Runtime::instance().setTableFolder(m_dir.path());
    }

    void savedWorkbookOpensWithEverythingThePictureUses()
    {
        auto writer = excel::Application::create();
        excel::Workbook written = writer->Workbooks().Add();
        written.Sheets().Item(1).setName(QStringLiteral("Shift Schedule"));
        buildSchedule(*writer);
        const QString path = m_dir.filePath(QStringLiteral("Velmar12345678.xls"));
        // SaveAs must run before Close. The model is copied into a value next, so the comparison
        // no longer depends on the closed workbook or the instance that quits.
        written.SaveAs(path);
        const xls::Workbook original = written.model();
        written.Close();
        writer->Quit();

        // A separate instance reads the file, so nothing can come from the writer's memory.
        auto reader = excel::Application::create();
        excel::Workbook opened = reader->Workbooks().Open(path);
        QCOMPARE(reader->Workbooks().count(), 1);
        // Item(count) is the last workbook; with exactly one open it is the file just read.
        QCOMPARE(reader->Workbooks().Item(reader->Workbooks().count()).ActiveSheet().name(),
                 QStringLiteral("Shift Schedule"));
        const xls::Workbook &copy = opened.model();
        const xls::Sheet &before = original.sheets.front();
        const xls::Sheet &after = copy.sheets.at(std::size_t(copy.activeSheet));
        QCOMPARE(copy.sheets.size(), original.sheets.size());

        // Walks every cell record the writer had and demands the same value and effective format
        // after reading.
        for (const auto &[key, cell] : before.cells) {
            // The map key packs the row above the low 8 bits and the column into them. For
            // example, key 1026 gives row 1026 >> 8 = 4 and column 1026 & 0xFF = 2, which is C5.
            const int row = int(key >> 8), column = int(key & 0xFF);
            const xls::Cell *read = after.find(row, column);
            QVERIFY2(read, qPrintable(QStringLiteral("cell %1,%2 lost").arg(row).arg(column)));
            QCOMPARE(read->value, cell.value);
            // Compares the resolved formats rather than the format indexes, so a reordered format
            // table after reading still passes.
            QVERIFY2(formatAt(copy, after, row, column) == formatAt(original, before, row, column),
                     qPrintable(QStringLiteral("format of %1,%2").arg(row).arg(column)));
        }
        QCOMPARE(after.merges.size(), before.merges.size());
        for (const auto &merge : before.merges)
            QVERIFY(std::find(after.merges.begin(), after.merges.end(), merge) != after.merges.end());
        // The first eight columns and rows cover every column width (B to E) and every row height
        // (rows 1, 5, 6) that buildSchedule sets. Widths may differ by less than 1/256, which
        // allows rounding on save.
        for (int column = 0; column < 8; ++column)
            QVERIFY(qAbs(after.columnWidth(column) - before.columnWidth(column)) < 1.0 / 256);
        for (int row = 0; row < 8; ++row)
            QCOMPARE(after.rowHeight(row), before.rowHeight(row));
        // After reading, landscape orientation is held as 2 and setZoom(false) as zoom 0.
        QCOMPARE(after.pageSetup.orientation, 2);
        QCOMPARE(after.pageSetup.zoom, 0);
        QCOMPARE(after.pageSetup.headerMargin, 0.0);
        QVERIFY(qAbs(after.pageSetup.leftMargin - 50.4) < 1e-9);

        // The displayed texts read back as they were written.
        excel::Worksheet sheet = opened.ActiveSheet();
        // Cells takes 1-based row and column, so (5, 3) is C5, the first time written by
        // buildSchedule.
        QCOMPARE(sheet.Cells(5, 3).Text(), QStringLiteral("7:00:00 AM"));
        QCOMPARE(sheet.Cells(1, 12).Text(), QStringLiteral("=week text"));
        QCOMPARE(sheet.Cells(6, 6).Text(), QStringLiteral("1"));
        const excel::Range used = sheet.UsedRange();
        // Rows().Item(count).Row() is the 1-based number of the used range's last row. The bottom
        // border of row 6 also sets row 7's top edge, which makes row 7 count as used.
        QCOMPARE(used.Rows().Item(used.Rows().count()).Row(), 7); // the grid's bottom line lies on row 7's top
        reader->Quit();
    }

    void unreadableFilesRaiseClearly()
    {
        auto app = excel::Application::create();
        QFile junk(m_dir.filePath(QStringLiteral("junk.xls")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a workbook");
        junk.close();
        // Both a missing file and a file with no workbook content must fail with the
        // Workbooks.Open message prefix.
        for (const QString &path : {m_dir.filePath(QStringLiteral("missing.xls")), junk.fileName()})
            QVERIFY(failureOf([&] { app->Workbooks().Open(path); })
                        .startsWith(QStringLiteral("Method 'Open' of object 'Workbooks' failed: ")));
        // A failed Open must not leave a workbook in the collection.
        QCOMPARE(app->Workbooks().count(), 0);

        app->Workbooks().Add();
        // Saving into a folder that does not exist fails with the _Workbook.SaveAs prefix; an
        // empty file name fails with its own message.
        QVERIFY(failureOf([&] { app->Workbooks().Item(1).SaveAs(m_dir.filePath(QStringLiteral("no/such/dir.xls"))); })
                    .startsWith(QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: ")));
        QVERIFY(failureOf([&] { app->Workbooks().Item(1).SaveAs(QString()); }).contains(QStringLiteral("no file name")));
        app->Quit();
    }

    void filesOfOtherProgramsOpen()
    {
        const QString fixtures = qEnvironmentVariable("SHIFTSCHED_FIXTURES");
        // Runs only when the environment variable names a folder that holds the fixture files;
        // otherwise the test is skipped rather than failed.
        if (fixtures.isEmpty() || !QFile::exists(fixtures + QStringLiteral("/foreign-libreoffice.xls")))
            QSKIP("SHIFTSCHED_FIXTURES does not name the fixture folder");
        auto app = excel::Application::create();
        for (const QString &name : {QStringLiteral("foreign-libreoffice.xls"), QStringLiteral("foreign-gnumeric.xls")}) {
            excel::Workbook opened = app->Workbooks().Open(fixtures + u'/' + name);
            QVERIFY(opened.Sheets().count() >= 1);
            // The returned text is discarded; the check is only that reading the used range
            // through the object model does not raise.
            opened.ActiveSheet().UsedRange().Text(); // readable through the object model
            opened.Close();
        }
        app->Quit();
    }

    void copyPicturePutsTheRangeOnTheClipboard()
    {
        auto app = excel::Application::create();
        excel::Workbook book = app->Workbooks().Add();
        buildSchedule(*app);
        excel::Range used = app->ActiveSheet().UsedRange();
        // Clearing first ensures an image left by an earlier test cannot satisfy the check below.
        QGuiApplication::clipboard()->clear();
        used.Rows().Item(1).CopyPicture();
        used.CopyPicture(); // the last copy wins
        const QImage onClipboard = QGuiApplication::clipboard()->image();
        QVERIFY(!onClipboard.isNull());
        const xls::Workbook &model = book.model();
        // The renderer paints the same model, so its size for the used range's address must equal
        // the clipboard image's size.
        const excel::SheetRenderer renderer(model, model.sheets.front());
        QCOMPARE(onClipboard.size(), renderer.size(used.address()));
        app->Quit();
    }

    void copyPictureOfWholeRowsTakesTheCellsInUse()
    {
        auto app = excel::Application::create();
        excel::Workbook book = app->Workbooks().Add();
        app->Range(QStringLiteral("B2")).setFormulaR1C1(QStringLiteral("x"));
        app->Range(QStringLiteral("D3")).setFormulaR1C1(QStringLiteral("y"));
        // Whole rows 2:3 are cut down to the columns in use, B to D. In zero-based terms that is
        // rows 1 to 2 and columns 1 to 3, the CellRange compared below.
        app->Rows(QStringLiteral("2:3")).CopyPicture();
        const excel::SheetRenderer renderer(book.model(), book.model().sheets.front());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), renderer.size(xls::CellRange{1, 2, 1, 3}));
        // Row 9 holds nothing in use, so copying it fails instead of putting an empty picture on
        // the clipboard.
        QVERIFY(failureOf([&] { app->Rows(QStringLiteral("9:9")).CopyPicture(); }).contains(QStringLiteral("nothing")));
        app->Quit();
    }
};

// QTEST_MAIN creates a full GUI application, which QGuiApplication::clipboard() needs; the
// object-model tests make do with QTEST_GUILESS_MAIN.
QTEST_MAIN(TestExcelFiles)
#include "tst_excelfiles.moc"
