#include "platform/picture/PictureWriter.h"
#include "platform/spreadsheet/Excel.h"
#include "platform/spreadsheet/SheetRenderer.h"
#include "platform/xls/Model.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

using excel::SheetRenderer;

// Formats are written with designated initializers that name only what differs from the default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A one-sheet workbook built by hand, as the engine keeps it.
struct Book {
    xls::Workbook workbook;
    Book() { workbook.sheets.emplace_back(); }
    xls::Sheet &sheet() { return workbook.sheets.front(); }
    void set(int row, int column, xls::CellValue value, const xls::CellFormat &format = {})
    {
        sheet().cells[xls::cellKey(row, column)] = xls::Cell{std::move(value), workbook.formats.intern(format)};
    }
};

xls::CellFormat filled(int colorIndex) { return {.fillColorIndex = colorIndex}; }

QRgb rgbAt(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Bounding box of the dark (text) pixels inside an area; null when there are none.
QRect darkBox(const QImage &image, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Number of separate horizontal bands of dark pixels (text lines) in an area.
int textLines(const QImage &image, const QRect &area)
{
    int lines = 0;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool dark = !darkBox(image, QRect(area.left(), y, area.width(), 1)).isNull();
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    return lines;
}

// Puts the bands a renderer hands over back together, in the writer's order.
class AssemblingWriter final : public picture::PictureWriter {
public:
    AssemblingWriter(QSize size, picture::RowOrder order) : m_image(size, QImage::Format_RGB32), m_order(order)
    {
        m_image.fill(Qt::magenta);
    }
    picture::RowOrder order() const override { return m_order; }
    void write(const QImage &band, int lines) override
    {
        m_next = m_order == picture::RowOrder::TopDown ? m_next : m_next - lines;
        QPainter(&m_image).drawImage(QPoint(0, m_next), band.copy(0, 0, band.width(), lines));
        m_next = m_order == picture::RowOrder::TopDown ? m_next + lines : m_next;
        ++m_bands;
    }
    void finish() override { m_finished = m_order == picture::RowOrder::TopDown ? m_next == m_image.height() : m_next == 0; }
    void startAtBottom() { m_next = m_image.height(); }
    const QImage &image() const { return m_image; }
    int bands() const { return m_bands; }
    bool finished() const { return m_finished; }

private:
    QImage m_image;
    picture::RowOrder m_order;
    int m_next = 0, m_bands = 0;
    bool m_finished = false;
};

// A schedule-like sheet: a merged title, wrapped and merged texts, times, a
// bordered grid with fills, an overflowing text, rows of several heights, and
// the given border style on its grid.
Book scheduleLike(int gridStyle)
{
    Book book;
    xls::Sheet &sheet = book.sheet();
    sheet.rowHeights = {{0, 29.25}, {1, 13.5}, {3, 5.0}, {30, 40.0}};
    sheet.columnWidths = {{0, 1.0}, {1, 14.0}, {14, 0.75}};
    const xls::BorderLine grid{static_cast<std::uint8_t>(gridStyle), 48};
    const xls::CellFormat title{.font = {.name = "Century Gothic", .size = 24, .bold = true},
                                .horizontal = xls::HAlign::Center};
    book.set(0, 1, std::string("Shift Schedule"), title);
    sheet.merges.push_back({0, 1, 1, 5});
    const xls::CellFormat week{.horizontal = xls::HAlign::Center, .vertical = xls::VAlign::Center, .wrap = true,
                               .bottom = grid};
    book.set(0, 11, std::string("Week of the seventh of December, two thousand and twenty-six"), week);
    sheet.merges.push_back({0, 0, 11, 12});
    for (int block = 0; block < 3; ++block) {
        const int axis = 4 + block * 10;
        book.set(axis - 1, 1, std::string("Monday"), {.font = {.size = 12, .bold = true, .colorIndex = 16}});
        sheet.merges.push_back({axis - 1, axis, 1, 1});
        for (int c = 2; c <= 13; ++c) {
            const xls::CellFormat cell{.numberFormat = 19, .left = grid, .right = grid, .bottom = grid};
            book.set(axis, c, (6 + c) / 24.0, cell);
            for (int r = axis + 1; r <= axis + 6; ++r) {
                const bool shift = (r + c) % 5 < 3;
                book.set(r, c, shift ? xls::CellValue(std::string("Crew lead")) : xls::CellValue(),
                         {.left = grid, .right = grid, .bottom = grid, .fillColorIndex = shift ? 34 + r % 20 : -1});
            }
        }
        book.set(axis + 1, 1, std::string("An employee with a long name"), {.right = grid, .bottom = grid});
        book.set(axis + 2, 1, std::string("Short"), {.wrap = true, .right = grid, .bottom = grid});
    }
    book.set(30, 2, std::string("one two three four five six seven eight"), {.wrap = true, .top = grid});
    return book;
}

} // namespace

class tst_SheetRenderer : public QObject {
    Q_OBJECT

private slots:
    void pixelSizes_data();
    void pixelSizes();
    void pictureSizeIsSumOfCells();
    void fillsCoverGridlines();
    void bordersDrawOnSharedLines();
    void mergedAreaIsOneCell();
    void horizontalAlignment();
    void verticalAlignment();
    void wrappedTextUsesSeveralLines();
    void unwrappedTextIsClippedOrOverflows();
    void fontColourAndTimes();
    void paintsOnAnyPainter();
    void paintsThroughAScaledPainter();
    void substitutesInstalledFonts();
    void bandsGiveTheWholePicture_data();
    void bandsGiveTheWholePicture();
};

void tst_SheetRenderer::pixelSizes_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("pixels");
    QTest::newRow("default width") << true << 8.43 << 64;
    QTest::newRow("axis 10.5") << true << 10.5 << 78;
    QTest::newRow("sick 7.43") << true << 7.43 << 57;
    QTest::newRow("total 6.14") << true << 6.14 << 48;
    QTest::newRow("edge 0.75") << true << 0.75 << 9;
    QTest::newRow("one char") << true << 1.0 << 12;
    QTest::newRow("names 14") << true << 14.0 << 103;
    QTest::newRow("hidden column") << true << 0.0 << 0;
    QTest::newRow("default height") << false << 12.75 << 17;
    QTest::newRow("title 29.25") << false << 29.25 << 39;
    QTest::newRow("13.5") << false << 13.5 << 18;
    QTest::newRow("13") << false << 13.0 << 17;
    QTest::newRow("12") << false << 12.0 << 16;
    QTest::newRow("spacer 5") << false << 5.0 << 7;
    QTest::newRow("hidden row") << false << 0.0 << 0;
}

void tst_SheetRenderer::pixelSizes()
{
    QFETCH(bool, column);
    QFETCH(double, size);
    QFETCH(int, pixels);
    Book book;
    if (column)
        book.sheet().columnWidths[3] = size;
    else
        book.sheet().rowHeights[3] = size;
    const SheetRenderer renderer(book.workbook, book.sheet());
    QCOMPARE(renderer.maxDigitWidth(), 7); // Arial 10 (or its metric twin) at 96 dpi
    QCOMPARE(column ? renderer.columnPixels(3) : renderer.rowPixels(3), pixels);
    QCOMPARE(renderer.columnPixels(4), 64);
    QCOMPARE(renderer.rowPixels(4), 17);
}

void tst_SheetRenderer::pictureSizeIsSumOfCells()
{
    Book book;
    book.sheet().columnWidths = {{0, 1.0}, {1, 14.0}, {2, 10.5}};
    book.sheet().rowHeights = {{0, 29.25}, {3, 5.0}};
    const SheetRenderer renderer(book.workbook, book.sheet());
    const xls::CellRange range{0, 4, 0, 3};
    QCOMPARE(renderer.size(range), QSize(12 + 103 + 78 + 64, 39 + 17 + 17 + 7 + 17));
    const QImage image = renderer.render(range);
    QCOMPARE(image.size(), renderer.size(range));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(excel::renderRange(book.workbook, book.sheet(), range), image);

    // A range that starts below and right of A1 counts only its own cells.
    QCOMPARE(renderer.size({3, 3, 2, 2}), QSize(78, 7));
    // Inverted ranges are empty; ranges past the sheet's end are cut to it.
    QCOMPARE(renderer.size({5, 4, 0, 0}), QSize(0, 0));
    QVERIFY(renderer.render({5, 4, 0, 0}).isNull());
    QCOMPARE(renderer.size({xls::kMaxRows - 1, xls::kMaxRows + 10, xls::kMaxColumns - 1, 300}), QSize(64, 17));
}

void tst_SheetRenderer::fillsCoverGridlines()
{
    Book book;
    book.set(1, 1, std::monostate{}, filled(15)); // B2 grey
    book.set(3, 1, std::monostate{}, filled(34)); // B4 light turquoise
    book.set(3, 2, std::monostate{}, filled(34)); // C4
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 4, 0, 3});
    QCOMPARE(image.size(), QSize(4 * 64, 5 * 17));

    QCOMPARE(rgbAt(image, 64 + 30, 17 + 8), 0xC0C0C0u);
    QCOMPARE(rgbAt(image, 64 + 30, 3 * 17 + 8), 0xCCFFFFu);
    // Gridlines of unfilled cells, on the last pixel of each column and row.
    QCOMPARE(rgbAt(image, 63, 8), 0xD4D4D4u);
    QCOMPARE(rgbAt(image, 30, 16), 0xD4D4D4u);
    QCOMPARE(rgbAt(image, 30, 15), 0xFFFFFFu);
    // The fill hides the gridlines on all four sides of its cell...
    QCOMPARE(rgbAt(image, 63, 17 + 8), 0xC0C0C0u);      // left
    QCOMPARE(rgbAt(image, 127, 17 + 8), 0xC0C0C0u);     // right
    QCOMPARE(rgbAt(image, 64 + 30, 16), 0xC0C0C0u);     // top
    QCOMPARE(rgbAt(image, 64 + 30, 33), 0xC0C0C0u);     // bottom
    // ...and between two filled neighbours there is no seam.
    QCOMPARE(rgbAt(image, 127, 3 * 17 + 8), 0xCCFFFFu);
    // Other gridlines stay.
    QCOMPARE(rgbAt(image, 191, 17 + 8), 0xD4D4D4u);
}

void tst_SheetRenderer::bordersDrawOnSharedLines()
{
    Book book;
    book.set(1, 1, std::monostate{}, {.right = {1, 48}, .bottom = {1, 48}}); // B2: grey bottom and right edges
    book.set(1, 3, std::monostate{}, {.left = {1, xls::kAutomatic}});        // D2: automatic left edge
    book.set(3, 1, std::monostate{}, {.top = {1, 48}, .fillColorIndex = 15}); // B4: border over its own fill
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 4, 0, 4});

    QCOMPARE(rgbAt(image, 64 + 30, 33), 0x969696u);  // bottom of B2 on the shared line
    QCOMPARE(rgbAt(image, 127, 17 + 8), 0x969696u);  // right of B2 on the shared line
    QCOMPARE(rgbAt(image, 64 + 30, 32), 0xFFFFFFu);  // one line only
    QCOMPARE(rgbAt(image, 191, 17 + 8), 0x000000u);  // left of D2 on C's right gridline
    QCOMPARE(rgbAt(image, 191, 3 * 17 + 8), 0xD4D4D4u); // where no border, the gridline
    QCOMPARE(rgbAt(image, 64 + 30, 3 * 17 - 1), 0x969696u); // border drawn over the fill
    QCOMPARE(rgbAt(image, 64 + 30, 3 * 17 + 8), 0xC0C0C0u);

    // A left border of the picture's first column is kept on its first pixel.
    const QImage fromD = renderer.render({1, 1, 3, 4});
    QCOMPARE(rgbAt(fromD, 0, 8), 0x000000u);
}

void tst_SheetRenderer::mergedAreaIsOneCell()
{
    Book book;
    // B2:D3 merged, grey from B2, with an edge inside the area that is not drawn.
    book.set(1, 1, std::string("Shift Schedule"), {.right = {1, 48}, .fillColorIndex = 15});
    book.set(2, 3, std::monostate{}, filled(3));                  // D3 red, hidden by the merge
    book.set(5, 1, std::string("x"));
    book.set(5, 2, std::string("hidden"), filled(3));             // C6 inside B6:C6, never shown
    book.sheet().merges = {{1, 2, 1, 3}, {5, 5, 1, 2}};
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 7, 0, 4});

    // Inner gridlines are gone and the top-left fill covers the whole area.
    for (const QPoint p : {QPoint(127, 17 + 3), QPoint(191, 17 + 3), QPoint(140, 33), QPoint(64 + 180, 2 * 17 + 8)})
        QCOMPARE(rgbAt(image, p.x(), p.y()), 0xC0C0C0u);
    QCOMPARE(rgbAt(image, 255, 17 + 8), 0xC0C0C0u); // its outer right edge as well
    QCOMPARE(rgbAt(image, 319, 17 + 8), 0xD4D4D4u);

    // An unfilled merge: no gridline between its cells, but its outer gridline stays.
    QCOMPARE(rgbAt(image, 127, 5 * 17 + 3), 0xFFFFFFu);
    QCOMPARE(rgbAt(image, 128 + 30, 5 * 17 + 3), 0xFFFFFFu); // C6's own fill is not shown
    QCOMPARE(rgbAt(image, 128 + 30, 5 * 17 - 1), 0xD4D4D4u); // not even on its edge
    QCOMPARE(rgbAt(image, 191, 5 * 17 + 3), 0xD4D4D4u);
    // Only the top-left cell's text is drawn, over the whole merged width.
    const QRect text = darkBox(image, QRect(64, 5 * 17, 128, 16));
    QVERIFY(!text.isNull());
    QVERIFY(text.right() < 64 + 20); // "x" only, not "hidden" in C6

    // The title sits at the bottom of the two-row area, across its columns.
    const QRect title = darkBox(image, QRect(64, 17, 192, 34));
    QVERIFY(!title.isNull());
    QVERIFY(title.top() >= 17 + 17 - 14); // in the lower row of the area
    QVERIFY(title.width() > 64);          // runs across the merged columns

    // A range that starts inside the merge shows the same fill and text as the whole picture.
    const QImage part = renderer.render({2, 2, 2, 3});
    QCOMPARE(part.size(), QSize(128, 17));
    QCOMPARE(part, image.copy(128, 34, 128, 17));
}

void tst_SheetRenderer::horizontalAlignment()
{
    Book book;
    book.sheet().columnWidths[1] = 30.0;
    const int cellLeft = 64, cellRight = 64 + SheetRenderer::columnWidthToPixels(30.0, 7) - 1;
    book.set(0, 1, std::string("WWW")); // general text: left
    book.set(1, 1, 12345.0);            // general number: right
    book.set(2, 1, std::string("WWW"), {.horizontal = xls::HAlign::Center});
    book.set(3, 1, std::string("WWW"), {.horizontal = xls::HAlign::Right});
    book.set(4, 1, 12345.0, {.horizontal = xls::HAlign::Left});
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 4, 0, 2});

    auto box = [&](int row) { return darkBox(image, QRect(cellLeft, row * 17, cellRight - cellLeft, 16)); };
    const int middle = (cellLeft + cellRight) / 2;
    QVERIFY(box(0).left() <= cellLeft + 4 && box(0).right() < middle);
    QVERIFY(box(1).right() >= cellRight - 5 && box(1).left() > middle);
    QVERIFY(qAbs(box(2).center().x() - middle) <= 2);
    QVERIFY(box(3).right() >= cellRight - 5 && box(3).left() > middle);
    QVERIFY(box(4).left() <= cellLeft + 4 && box(4).right() < middle);
    // Text keeps its padding off the gridlines.
    QVERIFY(box(0).left() >= cellLeft + 1);
    QVERIFY(box(3).right() <= cellRight - 2);
}

void tst_SheetRenderer::verticalAlignment()
{
    Book book;
    book.sheet().rowHeights = {{0, 45.0}, {1, 45.0}, {2, 45.0}};
    book.set(0, 0, std::string("Top"), {.vertical = xls::VAlign::Top});
    book.set(1, 0, std::string("Top"), {.vertical = xls::VAlign::Center});
    book.set(2, 0, std::string("Top"), {.vertical = xls::VAlign::Bottom});
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 2, 0, 0});
    const int rowHeight = renderer.rowPixels(0);
    QCOMPARE(rowHeight, 60);

    auto box = [&](int row) { return darkBox(image, QRect(0, row * rowHeight, 63, rowHeight - 1)); };
    QVERIFY(box(0).top() < 6);
    QVERIFY(qAbs(box(1).center().y() - (rowHeight + rowHeight / 2)) <= 3);
    QVERIFY(box(2).bottom() > 3 * rowHeight - 8);
}

void tst_SheetRenderer::wrappedTextUsesSeveralLines()
{
    Book book;
    book.sheet().rowHeights = {{0, 60.0}};
    book.set(0, 0, std::string("Front desk and kitchen"), {.horizontal = xls::HAlign::Center, .wrap = true});
    book.set(0, 1, std::string("Front desk and kitchen"), {.horizontal = xls::HAlign::Center});
    book.set(0, 2, std::string("full"));
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 0, 0, 2});

    const QRect wrappedCell(0, 0, 63, 79);
    QVERIFY(textLines(image, wrappedCell) >= 2);
    const QRect wrapped = darkBox(image, wrappedCell);
    QVERIFY(wrapped.right() < 63 && wrapped.left() > 0); // kept inside its cell
    QVERIFY(wrapped.bottom() > 79 - 8);                  // the block sits at the bottom
    QVERIFY(wrapped.top() > 10);
    QCOMPARE(textLines(image, QRect(64, 0, 63, 79)), 1);

    // Wrapped lines that do not fit the height are cut at the cell's edge.
    Book low;
    low.set(0, 0, std::string("one two three four five six seven eight nine ten"), {.wrap = true});
    low.set(1, 0, std::string("below"));
    const SheetRenderer lowRenderer(low.workbook, low.sheet());
    const QImage lowImage = lowRenderer.render({0, 1, 0, 0});
    QCOMPARE(rgbAt(lowImage, 30, 16), 0xD4D4D4u);
    const QRect belowText = darkBox(lowImage, QRect(0, 17, 63, 16));
    const QRect belowAlone = darkBox(SheetRenderer(low.workbook, low.sheet()).render({1, 1, 0, 0}), QRect(0, 0, 63, 16));
    QCOMPARE(belowText.translated(0, -17), belowAlone);
}

void tst_SheetRenderer::unwrappedTextIsClippedOrOverflows()
{
    const std::string longText = "Wednesday afternoon shift";
    Book book;
    book.set(0, 0, longText);      // A1 overflows into the empty B1 and C1
    book.set(1, 0, longText);      // A2 stops at the text in B2
    book.set(1, 1, std::string("x"));
    book.set(2, 0, 123456789012.0); // numbers never spill
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 2, 0, 3});

    QVERIFY(darkBox(image, QRect(0, 0, 256, 16)).right() > 64 + 10);
    const QRect clipped = darkBox(image, QRect(0, 17, 256, 16));
    const QRect ownX = darkBox(image, QRect(64, 17, 63, 16));
    QVERIFY(clipped.left() < 10);
    QVERIFY(!ownX.isNull() && ownX.width() < 12); // B2 shows only its own "x"
    QVERIFY(darkBox(image, QRect(0, 17, 63, 16)).right() <= 62);
    QVERIFY(darkBox(image, QRect(64, 34, 192, 16)).isNull());
    QCOMPARE(rgbAt(image, 63, 17 + 2), 0xD4D4D4u);

    // A right-aligned text spills to the left when that side is empty.
    Book right;
    right.set(0, 2, longText, {.horizontal = xls::HAlign::Right});
    const QImage rightImage = SheetRenderer(right.workbook, right.sheet()).render({0, 0, 0, 2});
    const QRect spilled = darkBox(rightImage, QRect(0, 0, 192, 16));
    QVERIFY(spilled.left() < 128 - 10);
    QVERIFY(spilled.right() > 128 + 40);
}

void tst_SheetRenderer::fontColourAndTimes()
{
    Book book;
    book.set(0, 0, std::string("RED"), {.font = {.size = 14, .bold = true, .colorIndex = 3}});
    book.sheet().columnWidths[1] = 14.0;
    book.set(0, 1, 7.0 / 24, {.numberFormat = xls::kFormatTime});
    book.sheet().rowHeights[0] = 20;
    const SheetRenderer renderer(book.workbook, book.sheet());
    const QImage image = renderer.render({0, 0, 0, 1});

    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 63; ++x) {
            const QColor c = image.pixelColor(x, y);
            redPixels += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            QVERIFY(c.red() > 100); // no black text
        }
    QVERIFY(redPixels > 20);

    // The time shows as "7:00:00 AM", right-aligned like every number.
    const int timeRight = 64 + renderer.columnPixels(1) - 1;
    const QRect shown = darkBox(image, QRect(64, 0, renderer.columnPixels(1) - 1, 26));
    QVERIFY(shown.right() >= timeRight - 6);
    QVERIFY(shown.width() > 40); // the whole text, not "0.29166"
}

void tst_SheetRenderer::paintsOnAnyPainter()
{
    Book book;
    book.sheet().columnWidths = {{1, 14.0}};
    book.set(1, 1, std::string("Monday"), filled(34));
    book.set(0, 3, std::string("Spills far out of the range to the right"));
    book.set(2, 2, 3.0, {.bottom = {1, 48}});
    book.set(4, 0, std::string("merged"));
    book.sheet().merges = {{4, 6, 0, 5}}; // reaches beyond the range below and to the right
    const SheetRenderer renderer(book.workbook, book.sheet());
    const xls::CellRange range{0, 5, 0, 3};
    const QImage alone = renderer.render(range);

    QImage canvas(alone.width() + 40, alone.height() + 30, QImage::Format_RGB32);
    canvas.fill(QColor(0x12, 0x34, 0x56));
    {
        QPainter painter(&canvas);
        painter.setFont(QFont(QStringLiteral("Liberation Serif"), 30));
        painter.translate(25, 10);
        renderer.paint(painter, range);
        // The painter comes back as it was given.
        QCOMPARE(painter.font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(painter.transform().dx(), 25.0);
        QVERIFY(!painter.hasClipping());
    }
    QCOMPARE(canvas.copy(25, 10, alone.width(), alone.height()), alone);
    // Nothing outside the range's rectangle is touched.
    const QRgb untouched = QColor(0x12, 0x34, 0x56).rgb();
    for (int x = 0; x < canvas.width(); ++x) {
        QCOMPARE(canvas.pixel(x, 9), untouched);
        QCOMPARE(canvas.pixel(x, 10 + alone.height()), untouched);
    }
    for (int y = 0; y < canvas.height(); ++y) {
        QCOMPARE(canvas.pixel(24, y), untouched);
        QCOMPARE(canvas.pixel(25 + alone.width(), y), untouched);
    }
}

void tst_SheetRenderer::paintsThroughAScaledPainter()
{
    // A zoomed view or a printer scales the painter; text is then drawn as
    // glyphs rather than from cached bitmaps, and must land in the same places.
    Book book;
    book.set(0, 0, std::string("Cook"));
    book.set(1, 1, std::string("Cook"), {.horizontal = xls::HAlign::Right});
    book.set(2, 0, std::string("Two words"), filled(36));
    const SheetRenderer renderer(book.workbook, book.sheet());
    const xls::CellRange range{0, 2, 0, 1};
    const QImage plain = renderer.render(range);

    QImage zoomed(plain.size() * 2, QImage::Format_RGB32);
    zoomed.fill(Qt::black);
    {
        QPainter painter(&zoomed);
        painter.scale(2, 2);
        renderer.paint(painter, range);
    }
    QCOMPARE(rgbAt(zoomed, 2 * 30, 2 * (34 + 8)), 0xFFFF99u);
    QCOMPARE(rgbAt(zoomed, 2 * 63, 2 * 8), 0xD4D4D4u);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRect small = darkBox(plain, QRect(column * 64, row * 17, 63, 16));
            const QRect large = darkBox(zoomed, QRect(column * 128, row * 34, 126, 32));
            QCOMPARE(small.isNull(), large.isNull());
            if (small.isNull())
                continue;
            QVERIFY2(qAbs(large.center().x() - 2 * small.center().x()) <= 4
                         && qAbs(large.center().y() - 2 * small.center().y()) <= 4,
                     qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(column)));
        }
    }
}

void tst_SheetRenderer::substitutesInstalledFonts()
{
    xls::Font gothic;
    gothic.name = "Century Gothic";
    gothic.size = 8;
    if (!QFontDatabase::hasFamily(QStringLiteral("Century Gothic"))) {
        if (!QFontDatabase::hasFamily(QStringLiteral("URW Gothic")))
            QSKIP("neither Century Gothic nor URW Gothic is installed");
        // Several foundries may offer it, e.g. "URW Gothic [UKWN]".
        QVERIFY(QFontInfo(SheetRenderer::screenFont(gothic)).family().startsWith(QStringLiteral("URW Gothic")));
    }
    QCOMPARE(SheetRenderer::screenFont(gothic).pixelSize(), 11); // 8 pt at 96 dpi

    xls::Font arial;
    arial.bold = true;
    const QFont screen = SheetRenderer::screenFont(arial);
    QCOMPARE(screen.pixelSize(), 13);
    QVERIFY(screen.bold());
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial"))) {
        if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
            QSKIP("no metric-compatible sans installed");
        QVERIFY(QFontInfo(screen).family().startsWith(QStringLiteral("Liberation Sans")));
    }

    // A font the table does not know keeps its own name for Qt's usual matching.
    xls::Font other;
    other.name = "DejaVu Sans";
    QCOMPARE(SheetRenderer::screenFont(other).families().first(), QStringLiteral("DejaVu Sans"));
}

void tst_SheetRenderer::bandsGiveTheWholePicture_data()
{
    QTest::addColumn<int>("gridStyle");
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<bool>("inBands");
    // Band edges through texts, merged areas, fills and lines, down to single rows.
    for (const int height : {1, 7, 16, 33, 0}) {
        QTest::addRow("thin, bands of %d", height) << 1 << height << true;
        QTest::addRow("medium, bands of %d", height) << 2 << height << true;
    }
    QTest::newRow("thick") << 5 << 9 << true;
    QTest::newRow("double") << 6 << 9 << true;
    // A dashed line's pattern would shift at a band edge: drawn whole.
    QTest::newRow("dashed") << 3 << 9 << false;
    QTest::newRow("dotted") << 4 << 9 << false;
}

void tst_SheetRenderer::bandsGiveTheWholePicture()
{
    QFETCH(int, gridStyle);
    QFETCH(int, bandHeight);
    QFETCH(bool, inBands);
    const Book book = scheduleLike(gridStyle);
    const SheetRenderer renderer(book.workbook, book.workbook.sheets.front());
    const xls::CellRange range{0, 31, 0, 14};
    QCOMPARE(renderer.drawsInBands(range), inBands);
    const QImage whole = renderer.render(range);
    for (const auto order : {picture::RowOrder::TopDown, picture::RowOrder::BottomUp}) {
        AssemblingWriter writer(whole.size(), order);
        if (order == picture::RowOrder::BottomUp)
            writer.startAtBottom();
        renderer.render(range, writer, bandHeight);
        QVERIFY(writer.finished());
        QCOMPARE(writer.bands() > 1, inBands);
        QVERIFY(writer.image() == whole);
    }
}

QTEST_MAIN(tst_SheetRenderer)
#include "tst_sheetrenderer.moc"
