// The spreadsheet object model as the sheet builder drives it: selection, typed
// input, merges, borders, formats, sizes, addresses, rejected values, sheets,
// the used range and the application's life.

#include "platform/spreadsheet/Excel.h"

#include "FailureOf.h"

#include <QTemporaryDir>
#include <QTest>

// Tests one Application and workbook at a time through the handles the sheet builder uses. It
// checks the effects on the underlying xls model, and it checks the failure text that failureOf
// returns for rejected calls.
class TestExcelObjectModel : public QObject {
    Q_OBJECT

private:
    // Temporary folder set as the runtime's table folder for the whole run.
    QTemporaryDir m_table;
    std::shared_ptr<excel::Application> app;
    // init() recreates both members before each test. The optional lets cleanup() drop the
    // workbook handle before the application.
    std::optional<excel::Workbook> book;

    // Looks up the active sheet anew on each call, so a test sees the model as it is after its
    // latest change.
    const xls::Sheet &sheet() const { return book->model().sheets.at(std::size_t(book->model().activeSheet)); }
    // Resolves a zero-based row and column to its effective format. A cell without a record takes
    // the sheet's default format.
    const xls::CellFormat &format(int row, int column) const
    {
        const xls::Cell *cell = sheet().find(row, column);
        return book->model().formats.at(cell ? cell->format : sheet().defaultFormat);
    }
    // What the builder's WriteCell does.
    void writeCell(const QString &range, const QString &text, bool merge)
    {
        // ActiveCell is the selection's top-left cell, so the text goes there. Merge then joins
        // the whole selection.
        app->Range(range).Select();
        app->ActiveCell().setFormulaR1C1(text);
        if (merge)
            app->Selection().Merge();
    }
    // What the builder's DrawBorder0 + DrawSingleBorder do, for one border index.
    void drawBorder(const QString &range, int index, int colorIndex)
    {
        // Each call sets the line style and then the colour index of one border index, over the
        // freshly selected range.
        app->Range(range).Select();
        app->Selection().Borders(index).setLineStyle(excel::xlContinuous);
        app->Selection().Borders(index).setColorIndex(colorIndex);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_table.isValid());
        automation::Runtime::instance().setTableFolder(m_table.path());
    }

    void init()
    {
        app = excel::Application::create();
        book = app->Workbooks().Add();
    }

    void cleanup()
    {
        // Releases the workbook handle before the application that owns it.
        book.reset();
        app.reset();
    }

    void newWorkbookHasThreeSheetsAndArial10()
    {
        QCOMPARE(app->Workbooks().count(), 1);
        QCOMPARE(app->Sheets().count(), 3);
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(app->Sheets().Item(n).name(), QStringLiteral("Sheet%1").arg(n));
        QCOMPARE(book->model().formats.at(0).font.name, std::string("Arial"));
        QCOMPARE(book->model().formats.at(0).font.size, 10.0);
        QCOMPARE(app->ActiveSheet().name(), QStringLiteral("Sheet1"));
        QVERIFY(!app->Visible());
        QCOMPARE(app->defaultMember(), QStringLiteral("Microsoft Excel"));
    }

    void sheetsAreDeletedAndRenamedAsTheTemplateRunDoes()
    {
        // Always deletes Item(2), because deleting shifts the later sheets down. The loop stops
        // when one sheet is left.
        while (app->Sheets().count() > 1)
            app->Sheets().Item(2).Delete();
        QCOMPARE(app->Sheets().count(), 1);
        // Deleting the last remaining sheet is refused.
        QVERIFY(failureOf([&] { app->Sheets().Item(1).Delete(); }).contains(QStringLiteral("at least one")));
        app->Sheets().Item(app->Sheets().count()).setName(QStringLiteral("Shift Schedule"));
        QCOMPARE(app->ActiveSheet().name(), QStringLiteral("Shift Schedule"));
        // Asking for an index past the count raises the subscript message.
        QCOMPARE(failureOf([&] { app->Sheets().Item(2); }), QStringLiteral("Subscript out of range"));
    }

    void deletedSheetHandleAndActiveSheetFollow()
    {
        excel::Worksheet third = app->Sheets().Item(3);
        // Makes Sheet3 active, so deleting it below must move the active sheet to Sheet2.
        third.Select();
        excel::Worksheet second = app->Sheets().Item(2);
        third.Delete();
        QCOMPARE(app->ActiveSheet().name(), QStringLiteral("Sheet2"));
        // A handle to a deleted sheet raises on use.
        QVERIFY(failureOf([&] { third.name(); }).contains(QStringLiteral("deleted")));
        app->Sheets().Item(1).Delete();
        QCOMPARE(second.name(), QStringLiteral("Sheet2")); // a handle follows its sheet, not its position
        QCOMPARE(app->Sheets().Item(1).name(), QStringLiteral("Sheet2"));
    }

    void badSheetNamesAreRejected()
    {
        excel::Worksheet first = app->Sheets().Item(1);
        // Rejects an empty name, a case-insensitive clash with another sheet, the characters '/'
        // and '[]', a leading quote, and a 32-character name.
        for (const QString &name : {QString(), QStringLiteral("sheet2"), QStringLiteral("a/b"), QStringLiteral("x[1]"),
                                    QStringLiteral("'quoted"), QString(32, QLatin1Char('n'))})
            QVERIFY2(failureOf([&] { first.setName(name); }).startsWith(QStringLiteral("Unable to set the Name")),
                     qPrintable(name));
        // None of the failed attempts changed the name.
        QCOMPARE(first.name(), QStringLiteral("Sheet1"));
        first.setName(QStringLiteral("SHEET1")); // its own name in another case is fine
        QCOMPARE(first.name(), QStringLiteral("SHEET1"));
    }

    void writeCellThenSetFontFormatsTheSelection()
    {
        writeCell(QStringLiteral("B1:F2"), QStringLiteral("Shift Schedule"), true);
        excel::Font font = app->Selection().Font();
        font.setFontStyle(QStringLiteral("bold"));
        font.setSize(24);
        // The font calls act on the whole merged selection B1:F2, not only on its active cell.
        font.setColorIndex(excel::xlColorIndexAutomatic);

        QCOMPARE(app->Range(QStringLiteral("B1")).Text(), QStringLiteral("Shift Schedule"));
        QCOMPARE(sheet().merges.size(), std::size_t(1));
        // B1:F2 in zero-based {firstRow, lastRow, firstColumn, lastColumn} form is rows 0 to 1 and
        // columns 1 to 5.
        QCOMPARE(sheet().merges.front(), (xls::CellRange{0, 1, 1, 5}));
        for (int row = 0; row <= 1; ++row)
            for (int column = 1; column <= 5; ++column) {
                QVERIFY(format(row, column).font.bold);
                QCOMPARE(format(row, column).font.size, 24.0);
            }
        QVERIFY(!format(0, 6).font.bold); // G1 is outside
        // "bold" is written in lower case and read back as "Bold".
        QCOMPARE(app->Range(QStringLiteral("B1")).Font().FontStyle(), QStringLiteral("Bold"));

        // The next WriteCell moves the selection; SetFont then acts on the new cell only.
        writeCell(QStringLiteral("K1:K1"), QStringLiteral("For the Week of:"), true);
        // After the second writeCell the selection is only K1, so this style and the alignment
        // change K1 and leave the title's bold alone.
        app->Selection().Font().setFontStyle(QStringLiteral("GENERAL"));
        app->Selection().setHorizontalAlignment(excel::xlRight);
        QVERIFY(!format(0, 10).font.bold);
        QCOMPARE(format(0, 10).horizontal, xls::HAlign::Right);
        QCOMPARE(sheet().merges.size(), std::size_t(1)); // a single-cell merge is no merge
        QVERIFY(format(0, 1).font.bold);
    }

    void typedInputBecomesTimesNumbersOrText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isTime");
        // Times are stored as a fraction of a day. 7:00 AM is 7/24, about 0.2917, and 10:15 PM is
        // 22.25/24. A leading zero in the input is dropped from the displayed text.
        QTest::newRow("time am") << "7:00:00 AM" << QVariant(7.0 / 24) << "7:00:00 AM" << true;
        QTest::newRow("time pm, two digits") << "07:00:00 PM" << QVariant(19.0 / 24) << "7:00:00 PM" << true;
        QTest::newRow("24-hour") << "19:00" << QVariant(19.0 / 24) << "7:00:00 PM" << true;
        QTest::newRow("quarter") << "10:15:00 PM" << QVariant((22.0 + 0.25) / 24) << "10:15:00 PM" << true;
        QTest::newRow("count") << "3" << QVariant(3.0) << "3" << false;
        QTest::newRow("zero") << "0" << QVariant(0.0) << "0" << false;
        QTest::newRow("fraction") << "0.5" << QVariant(0.5) << "0.5" << false;
        QTest::newRow("text") << "Cashier" << QVariant(QStringLiteral("Cashier")) << "Cashier" << false;
        // Input starting with '=' is kept as a text value and is never evaluated.
        QTest::newRow("formula stays text") << "=1+2" << QVariant(QStringLiteral("=1+2")) << "=1+2" << false;
        QTest::newRow("injection stays text") << "=HYPERLINK(\"x\")" << QVariant(QStringLiteral("=HYPERLINK(\"x\")"))
                                              << "=HYPERLINK(\"x\")" << false;
    }

    void typedInputBecomesTimesNumbersOrText()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, isTime);
        // Merging a single cell creates no merge, so each row tests only the typed input.
        writeCell(QStringLiteral("C5:C5"), typed, true);
        // Cells is 1-based, so (5, 3) is C5; the model's zero-based coordinates for it are (4, 2).
        const excel::Range cell = app->ActiveSheet().Cells(5, 3);
        QCOMPARE(cell.Text(), text);
        const QVariant stored = cell.Value2();
        // Numbers and times must come back as doubles within 1e-9; text must come back as an equal
        // string.
        if (value.typeId() == QMetaType::Double) {
            QCOMPARE(stored.typeId(), int(QMetaType::Double));
            QVERIFY(qAbs(stored.toDouble() - value.toDouble()) < 1e-9);
        } else {
            QCOMPARE(stored, value);
        }
        // Only time input gets the time number format.
        QCOMPARE(format(4, 2).numberFormat == xls::kFormatTime, isTime);
    }

    void emptyInputEmptiesTheCell()
    {
        writeCell(QStringLiteral("D4:D4"), QStringLiteral("x"), false);
        writeCell(QStringLiteral("D4:D4"), QString(), false);
        QCOMPARE(app->Range(QStringLiteral("D4")).Text(), QString());
        QVERIFY(!app->Range(QStringLiteral("D4")).Value2().isValid());
        // Writing empty text removes the cell's record, not only its value.
        QVERIFY(sheet().cells.empty());
    }

    void mergeKeepsOnlyTheTopLeftValue()
    {
        writeCell(QStringLiteral("C3"), QStringLiteral("kept"), false);
        writeCell(QStringLiteral("D3"), QStringLiteral("lost"), false);
        writeCell(QStringLiteral("C4"), QStringLiteral("5"), false);
        // Merging keeps the top-left value (C3) and empties the other cells of the block.
        app->Range(QStringLiteral("C3:D4")).Merge();
        QCOMPARE(app->Range(QStringLiteral("C3")).Text(), QStringLiteral("kept"));
        QCOMPARE(app->Range(QStringLiteral("D3")).Text(), QString());
        QCOMPARE(app->Range(QStringLiteral("C4")).Text(), QString());
        // Writing into the middle of a merged cell is refused, as in a spreadsheet.
        QVERIFY(failureOf([&] { app->Range(QStringLiteral("D4")).setFormulaR1C1(QStringLiteral("x")); })
                    .contains(QStringLiteral("merged")));
        // A merge that touches another swallows it.
        app->Range(QStringLiteral("D4:E5")).Merge();
        QCOMPARE(sheet().merges.size(), std::size_t(1));
        QCOMPARE(sheet().merges.front(), (xls::CellRange{2, 4, 2, 4}));
        QCOMPARE(app->Range(QStringLiteral("C3")).Text(), QStringLiteral("kept"));
    }

    void selectingPartOfAMergedCellSelectsAllOfIt()
    {
        writeCell(QStringLiteral("L1:M1"), QStringLiteral("Week 50"), true);
        writeCell(QStringLiteral("B4:B5"), QStringLiteral("Monday"), true);
        // Selecting L1 alone widens to the whole merged L1:M1, so the border is drawn under both
        // cells.
        drawBorder(QStringLiteral("L1:L1"), excel::xlEdgeBottom, 48);
        QCOMPARE(app->Selection().address(), (xls::CellRange{0, 0, 11, 12}));
        // ActiveCell stays the top-left cell L1, even though the selection was widened.
        QCOMPARE(app->ActiveCell().address(), (xls::CellRange{0, 0, 11, 11}));
        QCOMPARE(format(0, 11).bottom, (xls::BorderLine{1, 48}));
        QCOMPARE(format(0, 12).bottom, (xls::BorderLine{1, 48})); // the line runs under the whole text

        // A range reaching into a merged area takes all of it; whole rows keep their extent.
        app->Range(QStringLiteral("B5:C6")).Select();
        // B5:C6 reaches into the merged B4:B5, so it grows upward to B4:C6, which is {3, 5, 1, 2}.
        QCOMPARE(app->Selection().address(), (xls::CellRange{3, 5, 1, 2}));
        app->Rows(QStringLiteral("5:6")).Select();
        // Selecting whole rows keeps all 256 columns, 0 to 255, and is not widened or cut down.
        QCOMPARE(app->Selection().address(), (xls::CellRange{4, 5, 0, 255}));
    }

    void edgeAndInsideBordersBecomeTheCellsEdges()
    {
        // The grid of a day block: every flag but the top.
        for (int index : {excel::xlEdgeLeft, excel::xlEdgeBottom, excel::xlEdgeRight, excel::xlInsideHorizontal,
                          excel::xlInsideVertical})
            drawBorder(QStringLiteral("C5:E7"), index, 48);
        // A drawn line has style 1 and the given colour. A default BorderLine means no line.
        const xls::BorderLine grey{1, 48};
        const xls::BorderLine none{};
        for (int row = 4; row <= 6; ++row) {
            QCOMPARE(format(row, 2).left, grey);
            // Each line is stored on both cells that share it. The left edge of C is also the
            // right edge of B.
            QCOMPARE(format(row, 1).right, grey); // the same line seen from B
            QCOMPARE(format(row, 4).right, grey);
            QCOMPARE(format(row, 5).left, grey);
            for (int column = 2; column <= 3; ++column) { // inside vertical lines
                QCOMPARE(format(row, column).right, grey);
                QCOMPARE(format(row, column + 1).left, grey);
            }
        }
        for (int column = 2; column <= 4; ++column) {
            // No top flag was drawn, so neither C5's top nor C4's bottom has a line.
            QCOMPARE(format(4, column).top, none); // no top flag
            QCOMPARE(format(3, column).bottom, none);
            QCOMPARE(format(4, column).bottom, grey); // inside horizontal
            QCOMPARE(format(5, column).top, grey);
            QCOMPARE(format(6, column).bottom, grey);
            QCOMPARE(format(7, column).top, grey);
        }
        QCOMPARE(format(4, 0).right, none); // column A untouched
        QCOMPARE(app->Range(QStringLiteral("C5:E7")).Borders(excel::xlEdgeLeft).LineStyle(), int(excel::xlContinuous));
        QCOMPARE(app->Range(QStringLiteral("C5:E7")).Borders(excel::xlInsideVertical).ColorIndex(), 48);
        // An edge without a line reads back as this value from LineStyle.
        QCOMPARE(app->Range(QStringLiteral("C5:E7")).Borders(excel::xlEdgeTop).LineStyle(), -4142);

        // Inside horizontal on a single column (the name column).
        drawBorder(QStringLiteral("B6:B7"), excel::xlInsideHorizontal, 48);
        QCOMPARE(format(5, 1).bottom, grey);
        QCOMPARE(format(6, 1).top, grey);
        QCOMPARE(format(6, 1).bottom, none);
    }

    void neighboursAlwaysAgreeOnTheLineBetweenThem()
    {
        for (int row = 5; row <= 12; row += 2)
            app->Range(QStringLiteral("C%1:F%1").arg(row)).Interior().setColorIndex(34 + row);
        for (int index : {excel::xlEdgeLeft, excel::xlEdgeTop, excel::xlEdgeBottom, excel::xlEdgeRight,
                          excel::xlInsideHorizontal, excel::xlInsideVertical})
            drawBorder(QStringLiteral("C5:H12"), index, 48);
        for (int index : {excel::xlEdgeLeft, excel::xlEdgeBottom, excel::xlInsideVertical})
            drawBorder(QStringLiteral("E7:F9"), index, 3);
        app->Range(QStringLiteral("F8:F8")).Borders(excel::xlEdgeTop).setLineStyle(-4142);
        app->Range(QStringLiteral("D6")).Clear();
        app->Range(QStringLiteral("G10:G11")).Borders(excel::xlEdgeRight).setColorIndex(10);

        // The scan covers one row and one column beyond the C5:H12 grid on every side. The full
        // grid, the colour-3 overdraw, the removed top, the cleared cell and the recoloured edge
        // must all leave each pair of neighbours agreeing on the edge they share.
        for (int row = 2; row <= 13; ++row)
            for (int column = 1; column <= 9; ++column) {
                const QByteArray where = QStringLiteral("row %1 column %2").arg(row).arg(column).toLatin1();
                QVERIFY2(format(row, column).right == format(row, column + 1).left, where.constData());
                QVERIFY2(format(row, column).bottom == format(row + 1, column).top, where.constData());
            }
        QCOMPARE(format(7, 4).left, (xls::BorderLine{1, 3}));   // E8's left edge in red
        // E7:F9 had no top flag, so the grid's colour-48 line above F7 stays.
        QCOMPARE(format(6, 5).top, (xls::BorderLine{1, 48}));   // F7 keeps the grid line above it
        QCOMPARE(format(7, 5).top, xls::BorderLine{});          // F8's top line removed
        QCOMPARE(format(5, 3).left, xls::BorderLine{});         // D6 cleared, and its neighbours' facing sides
        QCOMPARE(format(5, 2).right, xls::BorderLine{});
        // Changing only the colour keeps the existing line style 1 on G10's right edge.
        QCOMPARE(format(9, 6).right, (xls::BorderLine{1, 10}));
        QCOMPARE(format(4, 2).fillColorIndex, 39);              // fills survive the borders
    }

    void borderColourAloneDrawsALineAndNoneRemovesIt()
    {
        // Setting a colour on an edge that has no line draws it with style 1, on both L1's bottom
        // and L2's top.
        app->Range(QStringLiteral("L1:L1")).Borders(excel::xlEdgeBottom).setColorIndex(48);
        QCOMPARE(format(0, 11).bottom, (xls::BorderLine{1, 48}));
        QCOMPARE(format(1, 11).top, (xls::BorderLine{1, 48}));
        // Removing the line through L2's top also clears L1's bottom. No record then differs from
        // the default, so the cell map empties.
        app->Range(QStringLiteral("L2")).Borders(excel::xlEdgeTop).setLineStyle(-4142);
        QCOMPARE(format(0, 11).bottom, xls::BorderLine{});
        QVERIFY(sheet().cells.empty()); // nothing is left that differs from the default
    }

    void wholeSheetFontChangesTheDefaultAndEveryCell()
    {
        writeCell(QStringLiteral("B2"), QStringLiteral("before"), false);
        app->Range(QStringLiteral("C3")).Interior().setColorIndex(15);
        // Clear on every cell removes all content and formats, including C3's fill.
        app->Cells().Select();
        app->Cells().Clear();
        QVERIFY(sheet().cells.empty());
        writeCell(QStringLiteral("B2"), QStringLiteral("before"), false);
        app->Cells().Select();
        app->Selection().Font().setName(QStringLiteral("Century Gothic"));
        app->Selection().Font().setSize(8);

        QCOMPARE(format(1, 1).font.name, std::string("Century Gothic"));
        QCOMPARE(format(1, 1).font.size, 8.0);
        QCOMPARE(book->model().formats.at(sheet().defaultFormat).font.name, std::string("Century Gothic"));
        // The whole-sheet font goes to the default format, so only B2 keeps a record.
        QCOMPARE(sheet().cells.size(), std::size_t(1)); // no record per cell of the sheet
        writeCell(QStringLiteral("Z100"), QStringLiteral("after"), false);
        // A cell written afterwards, far away at Z100, inherits the new default font.
        QCOMPARE(format(99, 25).font.name, std::string("Century Gothic"));
        QCOMPARE(format(99, 25).font.size, 8.0);
        // A later font change of one cell keeps the rest of its inherited font.
        app->Range(QStringLiteral("Z100")).Font().setFontStyle(QStringLiteral("bold"));
        QCOMPARE(format(99, 25).font.name, std::string("Century Gothic"));
    }

    void rowHeightsAndColumnWidthsCoverWholeRowsAndColumns()
    {
        app->Rows(QStringLiteral("1:1")).Select();
        app->Selection().setRowHeight(29.25);
        app->Rows(QStringLiteral("5:12")).Select();
        app->Selection().setRowHeight(13);
        app->Columns(QStringLiteral("A:A")).Select();
        app->Selection().setColumnWidth(1);
        // A width set through a single cell applies to the cell's whole column C.
        app->Range(QStringLiteral("C5:C5")).setColumnWidth(10.5); // a cell's whole column
        QCOMPARE(sheet().rowHeight(0), 29.25);
        QCOMPARE(sheet().rowHeight(1), xls::kDefaultRowHeight);
        for (int row = 4; row <= 11; ++row)
            QCOMPARE(sheet().rowHeight(row), 13.0);
        QCOMPARE(sheet().rowHeight(12), xls::kDefaultRowHeight);
        QCOMPARE(sheet().columnWidth(0), 1.0);
        QCOMPARE(sheet().columnWidth(2), 10.5);
        QCOMPARE(sheet().columnWidth(1), xls::kDefaultColumnWidth);
        QCOMPARE(app->Selection().ColumnWidth(), 1.0);
        QCOMPARE(app->Rows(QStringLiteral("5:5")).RowHeight(), 13.0);
        // Row heights and column widths are kept apart from cell records, so no cell record is
        // created.
        QVERIFY(sheet().cells.empty());
        // The selection is still Columns("A:A"), and its count is one column.
        QCOMPARE(app->Selection().count(), 1); // Columns("A:A") counts columns
        QCOMPARE(app->Rows(QStringLiteral("5:12")).count(), 8);
    }

    void formattingWholeRowsStaysInsideTheUsedArea()
    {
        writeCell(QStringLiteral("B5"), QStringLiteral("a"), false);
        writeCell(QStringLiteral("F6"), QStringLiteral("b"), false);
        // Whole-row and whole-column formats are cut down to the used area B5:F6. Row 5 gets fill
        // only in columns B to F.
        app->Rows(QStringLiteral("5:5")).Interior().setColorIndex(15);
        app->Columns(QStringLiteral("F:F")).Font().setFontStyle(QStringLiteral("bold"));
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(format(4, column).fillColorIndex, 15);
        QVERIFY(format(5, 5).font.bold);
        QVERIFY(format(4, 5).font.bold);
        // The used area holds 10 cells, so at most a few records exist rather than one for every
        // cell of a row or column.
        QVERIFY(sheet().cells.size() <= 12);
    }

    void clearRemovesContentsFormatsMergesAndFacingLines()
    {
        writeCell(QStringLiteral("B2:C2"), QStringLiteral("x"), true);
        app->Range(QStringLiteral("B2:C3")).Interior().setColorIndex(15);
        drawBorder(QStringLiteral("B2:C3"), excel::xlEdgeLeft, 48);
        drawBorder(QStringLiteral("B2:C3"), excel::xlEdgeBottom, 48);
        writeCell(QStringLiteral("E2"), QStringLiteral("stays"), false);
        // Clear also removes the merge, the fill and both sides of any line touching the block,
        // but leaves E2 untouched.
        app->Range(QStringLiteral("B2:C3")).Clear();
        QVERIFY(sheet().merges.empty());
        QCOMPARE(app->Range(QStringLiteral("B2")).Text(), QString());
        QCOMPARE(format(1, 1).fillColorIndex, xls::kNone);
        // B2's drawn left edge also sat on A2's right edge, and Clear removes that side too.
        QCOMPARE(format(1, 0).right, xls::BorderLine{}); // A2's side of the cleared line
        QCOMPARE(format(3, 1).top, xls::BorderLine{});
        QCOMPARE(app->Range(QStringLiteral("E2")).Text(), QStringLiteral("stays"));
        // Only E2's record remains.
        QCOMPARE(sheet().cells.size(), std::size_t(1));
    }

    void addressesAreReadAsASpreadsheetReadsThem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastColumn");
        // Columns: row, last row, first column, last column, all zero-based. Corners given in
        // reverse are sorted, and lower-case letters are accepted.
        QTest::newRow("cell") << "B6" << 5 << 5 << 1 << 1;
        QTest::newRow("single cell range") << "C5:C5" << 4 << 4 << 2 << 2;
        QTest::newRow("block") << "B1:F2" << 0 << 1 << 1 << 5;
        QTest::newRow("absolute") << "$B$2" << 1 << 1 << 1 << 1;
        QTest::newRow("reversed corners") << "d4:b2" << 1 << 3 << 1 << 3;
        QTest::newRow("rows") << "5:12" << 4 << 11 << 0 << 255;
        QTest::newRow("column") << "C:C" << 0 << 65535 << 2 << 2;
        QTest::newRow("first column") << "A:A" << 0 << 65535 << 0 << 0;
        // IV65536 is the last cell, row 65535 and column 255.
        QTest::newRow("last cell") << "IV65536" << 65535 << 65535 << 255 << 255;
        // Two-letter columns continue after Z: A to Z are 0 to 25, so AZ is 26 + 25 = 51.
        QTest::newRow("two letters") << "AZ10" << 9 << 9 << 51 << 51;
    }

    void addressesAreReadAsASpreadsheetReadsThem()
    {
        QFETCH(QString, address);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, firstColumn);
        QFETCH(int, lastColumn);
        QCOMPARE(app->Range(address).address(), (xls::CellRange{firstRow, lastRow, firstColumn, lastColumn}));
    }

    void badAddressesRaise_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("why");
        // Each row gives a text the failure message must contain, so the test sees which part of
        // the address was rejected.
        QTest::newRow("empty") << "" << "empty";
        QTest::newRow("beyond IV") << "ZZ1" << "ZZ";
        // IW is one column past IV, and A65537 is one row past the last.
        QTest::newRow("IW") << "IW1" << "IW";
        QTest::newRow("three letters") << "AAA1" << "AAA";
        QTest::newRow("row 0") << "A0" << "row 0";
        QTest::newRow("row too far") << "A65537" << "65537";
        QTest::newRow("open end") << "C5:" << "C5:";
        QTest::newRow("open start") << ":C5" << ":C5";
        QTest::newRow("three parts") << "A1:B2:C3" << "A1:B2:C3";
        QTest::newRow("mixed") << "A1:5" << "mixes";
        QTest::newRow("bare row") << "5" << "'5'";
        QTest::newRow("bare column") << "C" << "'C'";
        QTest::newRow("blank inside") << "B 2" << "B 2";
        QTest::newRow("stray dollar") << "B$" << "B$";
        QTest::newRow("sheet name") << "Sheet1!A1" << "Sheet1!A1";
    }

    void badAddressesRaise()
    {
        QFETCH(QString, address);
        QFETCH(QString, why);
        // Merely building the Range must raise; the call itself is the whole test.
        const QString failure = failureOf([&] { app->Range(address); });
        QVERIFY2(failure.startsWith(QStringLiteral("Method 'Range' of object '_Global' failed: ")), qPrintable(failure));
        QVERIFY2(failure.contains(why), qPrintable(failure));
    }

    void rowsAndColumnsTakeOnlyTheirKind()
    {
        QVERIFY(failureOf([&] { app->Rows(QStringLiteral("C:C")); }).startsWith(QStringLiteral("Method 'Rows'")));
        QVERIFY(failureOf([&] { app->Columns(QStringLiteral("5:12")); }).startsWith(QStringLiteral("Method 'Columns'")));
        QVERIFY(failureOf([&] { app->Rows(QStringLiteral("B2")); }).startsWith(QStringLiteral("Method 'Rows'")));
        // Rows and Columns accept a bare row number or column letter, which Range rejects.
        QCOMPARE(app->Rows(QStringLiteral("7")).address(), (xls::CellRange{6, 6, 0, 255}));
        QCOMPARE(app->Columns(QStringLiteral("B")).address(), (xls::CellRange{0, 65535, 1, 1}));
    }

    void rejectedValuesRaiseAndChangeNothing()
    {
        excel::Range cell = app->Range(QStringLiteral("B2"));
        const auto rejected = [&](const std::function<void()> &call) {
            return failureOf(call).startsWith(QStringLiteral("Unable to set the "));
        };
        // Every one of these fill colour indexes is rejected.
        for (int index : {0, 57, -1, 100, -4100})
            QVERIFY2(rejected([&] { cell.Interior().setColorIndex(index); }), qPrintable(QString::number(index)));
        // Each call must fail with "Unable to set the ". Row height 409.5 and column width 255.5
        // fail here, while 409, 255 and 0 are accepted at the end of the test.
        const std::vector<std::function<void()>> calls{
            [&] { cell.Font().setColorIndex(57); }, [&] { cell.Borders(excel::xlEdgeLeft).setColorIndex(0); },
            [&] { cell.setRowHeight(-1); }, [&] { cell.setRowHeight(409.5); }, [&] { cell.setColumnWidth(-0.5); },
            [&] { cell.setColumnWidth(255.5); }, [&] { cell.setRowHeight(std::nan("")); },
            [&] { cell.Font().setFontStyle(QStringLiteral("Heavy")); }, [&] { cell.Font().setSize(0); },
            [&] { cell.Font().setName(QString()); }, [&] { cell.setHorizontalAlignment(99); },
            [&] { cell.setVerticalAlignment(4); }, [&] { cell.Borders(excel::xlEdgeTop).setLineStyle(77); },
            [&] { app->setEnableCancelKey(5); }, [&] { app->setCursor(99); }};
        for (std::size_t n = 0; n < calls.size(); ++n)
            QVERIFY2(rejected(calls[n]), qPrintable(QStringLiteral("call %1 in the list").arg(n + 1)));
        // Border indexes 6 and 13 lie just outside the accepted 7 to 12.
        for (int index : {6, 13})
            QVERIFY(failureOf([&] { cell.Borders(index); }).contains(QStringLiteral("7 to 12")));
        // The rejected calls left no cell record, row height or column width behind.
        QVERIFY(sheet().cells.empty());
        QVERIFY(sheet().rowHeights.empty());
        QVERIFY(sheet().columnWidths.empty());

        // The special values are taken: none for fills, automatic for fonts.
        cell.Interior().setColorIndex(15);
        cell.Interior().setColorIndex(excel::xlNone);
        QCOMPARE(cell.Interior().ColorIndex(), xls::kNone);
        cell.Font().setColorIndex(excel::xlColorIndexAutomatic);
        QCOMPARE(cell.Font().ColorIndex(), xls::kAutomatic);
        cell.setRowHeight(409);
        cell.setColumnWidth(255);
        cell.setColumnWidth(0);
    }

    void selectingOffTheActiveSheetRaises()
    {
        excel::Range onSecond = app->Sheets().Item(2).Cells(1, 1);
        // A range on a sheet that is not active cannot be selected; once that sheet is active, the
        // same handle works.
        QVERIFY(failureOf([&] { onSecond.Select(); }).contains(QStringLiteral("active sheet")));
        app->Sheets().Item(2).Select();
        onSecond.Select();
        QCOMPARE(app->Selection().address(), (xls::CellRange{0, 0, 0, 0}));
        QCOMPARE(app->ActiveSheet().name(), QStringLiteral("Sheet2"));
    }

    void activeCellIsTheSelectionsTopLeft()
    {
        app->Range(QStringLiteral("D4:F9")).Select();
        QCOMPARE(app->ActiveCell().address(), (xls::CellRange{3, 3, 3, 3}));
        app->Rows(QStringLiteral("5:12")).Select();
        // Whole rows 5:12 start at A5, and their count is 8 rows.
        QCOMPARE(app->ActiveCell().address(), (xls::CellRange{4, 4, 0, 0}));
        QCOMPARE(app->Selection().count(), 8);
    }

    void usedRangeCoversValuesFormatsAndMerges()
    {
        excel::Range used = app->ActiveSheet().UsedRange();
        // An empty sheet reports A1 as its used range, with a count of 1.
        QCOMPARE(used.Rows().Item(used.Rows().count()).Row(), 1); // an empty sheet answers A1
        QCOMPARE(used.count(), 1);

        // A font set on every cell only changes the default, so it does not widen the used range.
        app->Cells().Font().setName(QStringLiteral("Century Gothic")); // the default: not "used"
        writeCell(QStringLiteral("C3"), QStringLiteral("x"), false);
        app->Range(QStringLiteral("F9")).Interior().setColorIndex(34);
        writeCell(QStringLiteral("B4:B5"), QStringLiteral("Monday"), true);
        used = app->ActiveSheet().UsedRange();
        // C3 at (2, 2), F9 at (8, 5) and B4:B5 at rows 3 to 4, column 1 give rows 2 to 8 and
        // columns 1 to 5. That is 7 rows; the last is row 9 and the last column is F, numbered 6.
        QCOMPARE(used.address(), (xls::CellRange{2, 8, 1, 5}));
        QCOMPARE(used.Rows().count(), 7);
        QCOMPARE(used.Rows().Item(used.Rows().count()).Row(), 9);
        QCOMPARE(used.Columns().Item(used.Columns().count()).Column(), 6);
        // Item counts across each row first: Item(1) is B3 and Item(2) is C3, which is {2, 2, 2,
        // 2}.
        QCOMPARE(used.Item(2).address(), (xls::CellRange{2, 2, 2, 2}));
        // Item(8) lies past the used range's 7 rows.
        QVERIFY(failureOf([&] { used.Rows().Item(8); }).contains(QStringLiteral("Item")));

        app->Range(QStringLiteral("F9")).Interior().setColorIndex(excel::xlNone);
        // Without F9's fill, only C3 and B4:B5 remain, giving rows 2 to 4 and columns 1 to 2.
        QCOMPARE(app->ActiveSheet().UsedRange().address(), (xls::CellRange{2, 4, 1, 2}));
    }

    void pageSetupKeepsWhatIsWritten()
    {
        excel::PageSetup setup = app->ActiveSheet().PageSetup();
        setup.setPrintArea(QString());
        setup.setLeftMargin(app->InchesToPoints(0.7));
        setup.setRightMargin(app->InchesToPoints(0.7));
        setup.setTopMargin(app->InchesToPoints(0.5));
        setup.setBottomMargin(app->InchesToPoints(0.5));
        setup.setHeaderMargin(app->InchesToPoints(0));
        setup.setFooterMargin(app->InchesToPoints(0));
        setup.setPrintComments(excel::xlNone);
        setup.setOrientation(excel::xlLandscape);
        setup.setPaperSize(excel::xlPaperA4);
        setup.setZoom(false);
        setup.setFitToPagesWide(1);
        setup.setFitToPagesTall(1);
        const xls::PageSetup values = setup.values();
        QCOMPARE(values.printArea, std::string());
        // At 72 points per inch, 0.7 inch is 50.4 points and 0.5 inch is 36.
        QCOMPARE(values.leftMargin, 50.4);
        QCOMPARE(values.topMargin, 36.0);
        QCOMPARE(values.headerMargin, 0.0);
        QCOMPARE(values.footerMargin, 0.0);
        QCOMPARE(values.orientation, 2);
        QCOMPARE(values.paperSize, 9);
        QCOMPARE(values.zoom, 0);
        QCOMPARE(values.fitToPagesWide, 1);
        QCOMPARE(values.fitToPagesTall, 1);
        QCOMPARE(values.printComments, xls::kNone);
        // Rejected page values raise and leave the stored orientation unchanged.
        QVERIFY(failureOf([&] { setup.setOrientation(3); }).startsWith(QStringLiteral("Unable to set")));
        QVERIFY(failureOf([&] { setup.setLeftMargin(-1); }).startsWith(QStringLiteral("Unable to set")));
        QVERIFY(failureOf([&] { setup.setPrintArea(QStringLiteral("A0")); }).startsWith(QStringLiteral("Unable to set")));
        QCOMPARE(setup.values().orientation, 2);
    }

    void switchesAreKept()
    {
        app->setScreenUpdating(false);
        app->setDisplayAlerts(false);
        app->setEnableEvents(false);
        app->setEnableCancelKey(excel::xlDisabled);
        app->setCursor(excel::xlWait);
        // Each switch reads back the value last written.
        QVERIFY(!app->ScreenUpdating() && !app->DisplayAlerts() && !app->EnableEvents());
        QCOMPARE(app->EnableCancelKey(), 0);
        QCOMPARE(app->Cursor(), 2);
        app->setCursor(excel::xlDefault);
        app->setEnableCancelKey(excel::xlInterrupt);
        QCOMPARE(app->Cursor(), -4143);
        QCOMPARE(app->EnableCancelKey(), 1);
    }

    void closedWorkbookAndQuitApplicationRaise()
    {
        excel::Workbook second = app->Workbooks().Add();
        QCOMPARE(app->Workbooks().count(), 2);
        // Add made the second workbook active, so this range belongs to it.
        excel::Range onSecond = app->Range(QStringLiteral("A1")); // the new workbook is active
        second.Close();
        QCOMPARE(app->Workbooks().count(), 1);
        // After Close, both the range and the workbook handle raise "closed", and the first
        // workbook becomes active again.
        QVERIFY(failureOf([&] { onSecond.Text(); }).contains(QStringLiteral("closed")));
        QVERIFY(failureOf([&] { second.ActiveSheet(); }).contains(QStringLiteral("closed")));
        QCOMPARE(app->ActiveSheet().name(), QStringLiteral("Sheet1")); // back to the first workbook

        excel::Range cell = app->Range(QStringLiteral("B2"));
        // After Quit, every use of the application or of handles taken from it raises, including a
        // second Quit.
        app->Quit();
        for (const auto &use : std::vector<std::function<void()>>{
                 [&] { app->Range(QStringLiteral("A1")); }, [&] { app->Workbooks().Add(); },
                 [&] { cell.setFormulaR1C1(QStringLiteral("x")); }, [&] { book->model(); },
                 [&] { app->setVisible(true); }, [&] { app->Quit(); }})
            QVERIFY(failureOf(use).contains(QStringLiteral("disconnected")));
    }

    void noWorkbookMeansNoActiveSheet()
    {
        book->Close();
        QVERIFY(failureOf([&] { app->ActiveSheet(); }).contains(QStringLiteral("no workbook")));
        QVERIFY(failureOf([&] { app->Range(QStringLiteral("A1")); }).contains(QStringLiteral("no workbook")));
        // With no workbook open, Item(1) is out of range just like any other index.
        QCOMPARE(failureOf([&] { app->Workbooks().Item(1); }), QStringLiteral("Subscript out of range"));
    }

    void defaultHandlesRaiseInsteadOfCrashing()
    {
        // Default-constructed handles point at nothing and must raise "not set" on use.
        for (const auto &use : std::vector<std::function<void()>>{
                 [] { excel::Range().Select(); }, [] { excel::Worksheet().name(); }, [] { excel::Workbooks().Add(); },
                 [] { excel::Workbook().SaveAs(QStringLiteral("x.xls")); }, [] { excel::Sheets().count(); }}) {
            const QString failure = failureOf(use);
            QVERIFY2(failure.contains(QStringLiteral("not set")), qPrintable(failure));
        }
    }

    void overlongTextIsRefused()
    {
        // 32768 characters are refused with a message naming 32767; exactly 32767 characters are
        // stored in full.
        const QString text(32768, QLatin1Char('x'));
        QVERIFY(failureOf([&] { app->Range(QStringLiteral("A1")).setFormulaR1C1(text); })
                    .contains(QStringLiteral("32767")));
        app->Range(QStringLiteral("A1")).setFormulaR1C1(text.left(32767));
        QCOMPARE(app->Range(QStringLiteral("A1")).Text().size(), 32767);
    }
};

// No clipboard or window is used here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestExcelObjectModel)
#include "tst_excelobjectmodel.moc"
