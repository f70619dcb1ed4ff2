#include "platform/spreadsheet/SheetRenderer.h"

#include "platform/ErrorTrap.h"
#include "platform/picture/PictureWriter.h"
#include "platform/xls/Display.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QHash>
#include <QGlyphRun>
#include <QStaticText>
#include <QTextLayout>
#include <QStringList>
#include <QTextOption>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace excel {

namespace {

constexpr QRgb kGridlineColor = 0xFFD4D4D4;
constexpr int kPadding = 2; // text keeps this far from the left and right cell edges
constexpr int kStampMargin = 3;

struct LaidOutText {
    QStaticText text;
    int width = 0; // advance in pixels
    QImage stamp;  // the text drawn once, blended wherever it recurs
    // The shaped glyphs, for vector devices (a PDF, a printer), which would lay
    // a static text out again at every drawing.
    QList<QGlyphRun> glyphs;
    bool shaped = false;
};

// Metric-compatible or look-alike families for fonts that spreadsheets use
// but a Linux desktop rarely has.
QStringList familiesFor(const std::string &name)
{
    static const std::pair<std::string_view, const char *> substitutes[] = {
        {"century gothic", "URW Gothic"},
        {"arial", "Liberation Sans"},
        {"arial narrow", "Liberation Sans Narrow"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    };
    const QString family = QString::fromStdString(name);
    QStringList families{family};
    const std::string lower = family.toLower().toStdString();
    for (const auto &[from, to] : substitutes) {
        if (lower == from)
            families << QString::fromLatin1(to);
    }
    return families;
}

QColor paletteColor(int colorIndex)
{
    if (colorIndex < 1 || colorIndex > 56)
        return Qt::black; // automatic
    return QColor::fromRgb(0xFF000000u | xls::paletteRgb(colorIndex));
}

bool hasFill(const xls::CellFormat &format)
{
    return format.fillColorIndex >= 1 && format.fillColorIndex <= 56;
}

QPen borderPen(const xls::BorderLine &line)
{
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
    switch (line.style) {
    case 2: width = 2; break;                                   // medium
    case 3: style = Qt::DashLine; break;                        // dashed
    case 4: case 7: style = Qt::DotLine; break;                 // dotted, hair
    case 5: case 6: width = 3; break;                           // thick, double
    case 8: width = 2; style = Qt::DashLine; break;             // medium dashed
    case 9: style = Qt::DashDotLine; break;                     // dash-dot
    case 10: case 13: width = 2; style = Qt::DashDotLine; break; // medium / slanted dash-dot
    case 11: style = Qt::DashDotDotLine; break;                 // dash-dot-dot
    case 12: width = 2; style = Qt::DashDotDotLine; break;      // medium dash-dot-dot
    default: break;                                             // thin
    }
    QPen pen(paletteColor(line.colorIndex), width, style, Qt::SquareCap);
    pen.setCosmetic(true);
    return pen;
}

bool isEmptyValue(const xls::CellValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

// The range limited to the sheet; firstRow > lastRow marks an empty range.
xls::CellRange clamped(const xls::CellRange &range)
{
    xls::CellRange r = range;
    r.firstRow = std::max(r.firstRow, 0);
    r.firstColumn = std::max(r.firstColumn, 0);
    r.lastRow = std::min(r.lastRow, xls::kMaxRows - 1);
    r.lastColumn = std::min(r.lastColumn, xls::kMaxColumns - 1);
    if (r.firstColumn > r.lastColumn)
        r.lastRow = r.firstRow - 1;
    return r;
}

bool isEmptyRange(const xls::CellRange &r) { return r.firstRow > r.lastRow || r.firstColumn > r.lastColumn; }

bool isSolid(const xls::BorderLine &line) { return borderPen(line).style() == Qt::SolidLine; }

// Border segments grouped by pen, so each colour and style is one drawLines
// call. The groups keep the order in which a walk over the whole range meets
// their pens, whichever rows a band holds, so lines of different pens cross
// alike in every band. Touching segments of a solid pen are joined into one
// line; dashed pens keep their segments, whose patterns start at each cell.
class BorderBatch {
public:
    explicit BorderBatch(const std::vector<xls::BorderLine> &pens)
    {
        for (const auto &pen : pens)
            m_groups.push_back({pen, {}});
    }
    void add(const xls::BorderLine &line, const QLine &segment)
    {
        for (auto &group : m_groups) {
            if (group.line == line) {
                group.segments.append(segment);
                return;
            }
        }
    }
    void draw(QPainter &painter)
    {
        for (auto &group : m_groups) {
            if (group.segments.isEmpty())
                continue;
            if (isSolid(group.line))
                joinTouching(group.segments);
            painter.setPen(borderPen(group.line));
            painter.drawLines(group.segments);
        }
    }

private:
    // Horizontal runs along each row of pixels and vertical ones along each column.
    static void joinTouching(QVector<QLine> &segments)
    {
        QVector<QLine> horizontal, vertical;
        for (const QLine &s : segments) {
            if (s.y1() == s.y2())
                horizontal.append(QLine(std::min(s.x1(), s.x2()), s.y1(), std::max(s.x1(), s.x2()), s.y1()));
            else
                vertical.append(QLine(s.x1(), std::min(s.y1(), s.y2()), s.x1(), std::max(s.y1(), s.y2())));
        }
        const auto byRow = [](const QLine &a, const QLine &b) { return std::pair(a.y1(), a.x1()) < std::pair(b.y1(), b.x1()); };
        const auto byColumn = [](const QLine &a, const QLine &b) { return std::pair(a.x1(), a.y1()) < std::pair(b.x1(), b.y1()); };
        std::sort(horizontal.begin(), horizontal.end(), byRow);
        std::sort(vertical.begin(), vertical.end(), byColumn);
        segments.clear();
        for (const QLine &s : horizontal) {
            if (!segments.isEmpty() && segments.last().y1() == s.y1() && segments.last().x2() >= s.x1())
                segments.last().setP2(QPoint(std::max(segments.last().x2(), s.x2()), s.y1()));
            else
                segments.append(s);
        }
        const qsizetype horizontals = segments.size();
        for (const QLine &s : vertical) {
            if (segments.size() > horizontals && segments.last().x1() == s.x1() && segments.last().y2() >= s.y1())
                segments.last().setP2(QPoint(s.x1(), std::max(segments.last().y2(), s.y2())));
            else
                segments.append(s);
        }
    }

    struct Group {
        xls::BorderLine line;
        QVector<QLine> segments;
    };
    std::vector<Group> m_groups;
};

// The border lines a cell draws, as segments on the gridlines around it: its
// own edges, but none inside a merged area.
template <class Add>
void cellBorders(const xls::CellFormat &format, const xls::CellRange *merge, int row, int column, QRect cell, Add add)
{
    const int x0 = cell.left(), x1 = cell.right() + 1, y0 = cell.top(), y1 = cell.bottom() + 1;
    const int xl = std::max(x0 - 1, 0), yt = std::max(y0 - 1, 0);
    if (format.left.style && (!merge || column == merge->firstColumn))
        add(format.left, QLine(xl, y0 - 1, xl, y1 - 1));
    if (format.right.style && (!merge || column == merge->lastColumn))
        add(format.right, QLine(x1 - 1, y0 - 1, x1 - 1, y1 - 1));
    if (format.top.style && (!merge || row == merge->firstRow))
        add(format.top, QLine(x0 - 1, yt, x1 - 1, yt));
    if (format.bottom.style && (!merge || row == merge->lastRow))
        add(format.bottom, QLine(x0 - 1, y1 - 1, x1 - 1, y1 - 1));
}

} // namespace

SheetRenderer::SheetRenderer(const xls::Workbook &workbook, const xls::Sheet &sheet)
    : m_workbook(workbook), m_sheet(sheet)
{
    const QFontMetrics &normal = fontFor(workbook.formats.at(0).font).metrics;
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, normal.horizontalAdvance(QLatin1Char(digit)));
    if (widest > 0)
        m_maxDigitWidth = widest;

    m_columnLeft[0] = 0;
    for (int column = 0; column < xls::kMaxColumns; ++column)
        m_columnLeft[column + 1] = m_columnLeft[column] + columnWidthToPixels(sheet.columnWidth(column), m_maxDigitWidth);
}

SheetRenderer::~SheetRenderer() = default;

int SheetRenderer::columnWidthToPixels(double characters, int maxDigitWidth)
{
    if (!(characters > 0) || maxDigitWidth <= 0)
        return 0; // hidden, or nonsense read from a file
    const long long hundredths = std::llround(std::min(characters, 255.0) * 100);
    const long long mdw = maxDigitWidth;
    if (hundredths < 100)
        return static_cast<int>((hundredths * (mdw + 5) + 50) / 100);
    // The width as the file stores it (1/256 character, padding included),
    // then back to whole pixels.
    const long long fileWidth256 = (hundredths * mdw + 500) * 256 / (100 * mdw);
    return static_cast<int>((fileWidth256 + 128 / mdw) * mdw / 256);
}

int SheetRenderer::rowHeightToPixels(double points)
{
    if (!(points > 0))
        return 0;
    const long long twips = std::llround(std::min(points, 409.5) * 20);
    return static_cast<int>((twips + 7) / 15); // round(points * 4 / 3)
}

int SheetRenderer::columnPixels(int column) const
{
    if (column < 0 || column >= xls::kMaxColumns)
        return 0;
    return m_columnLeft[column + 1] - m_columnLeft[column];
}

int SheetRenderer::rowPixels(int row) const
{
    if (row < 0 || row >= xls::kMaxRows)
        return 0;
    return rowHeightToPixels(m_sheet.rowHeight(row));
}

QSize SheetRenderer::size(const xls::CellRange &requested) const
{
    const xls::CellRange range = clamped(requested);
    if (isEmptyRange(range))
        return {0, 0};
    const int width = m_columnLeft[range.lastColumn + 1] - m_columnLeft[range.firstColumn];
    // Default rows times their count, corrected by the rows of their own height.
    long long height = static_cast<long long>(range.lastRow - range.firstRow + 1) * rowHeightToPixels(xls::kDefaultRowHeight);
    for (auto it = m_sheet.rowHeights.lower_bound(range.firstRow);
         it != m_sheet.rowHeights.end() && it->first <= range.lastRow; ++it)
        height += rowHeightToPixels(it->second) - rowHeightToPixels(xls::kDefaultRowHeight);
    return {width, static_cast<int>(height)};
}

QFont SheetRenderer::screenFont(const xls::Font &font)
{
    QFont result;
    result.setFamilies(familiesFor(font.name));
    // Pixel sizes at 96 dpi, so the picture does not depend on the screen.
    result.setPixelSize(std::max(1, rowHeightToPixels(font.size)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setKerning(false);
    // Cells show text glyph by glyph, without ligatures: "fi" stays two letters,
    // also as the text of a printed page.
    result.setStyleStrategy(QFont::PreferNoShaping);
    return result;
}

const SheetRenderer::FontEntry &SheetRenderer::fontFor(const xls::Font &font) const
{
    auto it = m_fonts.find(font);
    if (it == m_fonts.end()) {
        QFont qfont = screenFont(font);
        auto entry = std::make_unique<FontEntry>(FontEntry{qfont, QFontMetrics(qfont), paletteColor(font.colorIndex)});
        it = m_fonts.emplace(font, std::move(entry)).first;
    }
    return *it->second;
}

// What painting a range needs beyond the sheet itself, worked out once for the
// whole picture and shared by its bands.
struct SheetRenderer::Layout {
    xls::CellRange range{};
    std::vector<int> rowTop; // top edge of every row of the range, and the bottom of the last
    int width = 0, height = 0;
    std::vector<xls::CellRange> merges; // merged areas that meet the range
    std::vector<int> mergeAt;           // which of them covers each cell, -1 for none
    std::vector<xls::BorderLine> pens;  // border pens in the order a walk over the range meets them
    bool empty() const { return width <= 0 || height <= 0; }
    // A dashed line's pattern starts where its clipped piece starts, so a band
    // edge would shift it: such pictures are drawn whole.
    bool drawsInBands() const { return std::all_of(pens.begin(), pens.end(), isSolid); }
};

// Laid-out texts and their stamps, kept from band to band.
struct SheetRenderer::TextCache {
    std::unordered_map<const FontEntry *, QHash<QString, LaidOutText>> laidOut;
};

template <class Visit>
void SheetRenderer::forEachCell(const Layout &layout, int firstRow, int lastRow, Visit visit) const
{
    const xls::CellRange &range = layout.range;
    const int columns = range.lastColumn - range.firstColumn + 1;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y0 = layout.rowTop[r - range.firstRow];
        const int y1 = layout.rowTop[r - range.firstRow + 1];
        if (y1 == y0)
            continue;
        auto it = m_sheet.cells.lower_bound(xls::cellKey(r, range.firstColumn));
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const xls::Cell *cell = nullptr;
            if (it != m_sheet.cells.end() && it->first == xls::cellKey(r, c))
                cell = &(it++)->second;
            const int x0 = m_columnLeft[c] - m_columnLeft[range.firstColumn];
            const int x1 = m_columnLeft[c + 1] - m_columnLeft[range.firstColumn];
            if (x1 == x0)
                continue;
            const int m = layout.mergeAt.empty()
                              ? -1
                              : layout.mergeAt[static_cast<std::size_t>(r - range.firstRow) * columns
                                               + (c - range.firstColumn)];
            visit(r, c, QRect(x0, y0, x1 - x0, y1 - y0), formatOf(cell), m < 0 ? nullptr : &layout.merges[m]);
        }
    }
}

SheetRenderer::Layout SheetRenderer::layOut(const xls::CellRange &requested) const
{
    Layout layout;
    const xls::CellRange range = clamped(requested);
    layout.range = range;
    if (isEmptyRange(range))
        return layout;
    const int rows = range.lastRow - range.firstRow + 1;
    const int columns = range.lastColumn - range.firstColumn + 1;

    layout.rowTop.assign(static_cast<std::size_t>(rows) + 1, 0);
    auto heights = m_sheet.rowHeights.lower_bound(range.firstRow);
    const int defaultPixels = rowHeightToPixels(xls::kDefaultRowHeight);
    for (int i = 0; i < rows; ++i) {
        int pixels = defaultPixels;
        if (heights != m_sheet.rowHeights.end() && heights->first == range.firstRow + i)
            pixels = rowHeightToPixels((heights++)->second);
        layout.rowTop[i + 1] = layout.rowTop[i] + pixels;
    }
    layout.width = m_columnLeft[range.lastColumn + 1] - m_columnLeft[range.firstColumn];
    layout.height = layout.rowTop[rows];
    if (layout.empty())
        return layout;

    for (const auto &merge : m_sheet.merges) {
        if (merge.firstRow > merge.lastRow || merge.firstColumn > merge.lastColumn)
            continue;
        if (merge.lastRow < range.firstRow || merge.firstRow > range.lastRow
            || merge.lastColumn < range.firstColumn || merge.firstColumn > range.lastColumn)
            continue;
        layout.merges.push_back(clamped(merge));
    }
    if (!layout.merges.empty()) {
        layout.mergeAt.assign(static_cast<std::size_t>(rows) * columns, -1);
        for (int m = 0; m < static_cast<int>(layout.merges.size()); ++m) {
            const auto &merge = layout.merges[m];
            for (int r = std::max(merge.firstRow, range.firstRow); r <= std::min(merge.lastRow, range.lastRow); ++r)
                for (int c = std::max(merge.firstColumn, range.firstColumn);
                     c <= std::min(merge.lastColumn, range.lastColumn); ++c)
                    layout.mergeAt[static_cast<std::size_t>(r - range.firstRow) * columns + (c - range.firstColumn)] = m;
        }
    }

    // Pens by first use in the walk of paintBand, so every band groups its lines alike.
    forEachCell(layout, range.firstRow, range.lastRow,
                [&](int r, int c, QRect cell, const xls::CellFormat &format, const xls::CellRange *merge) {
                    cellBorders(format, merge, r, c, cell, [&](const xls::BorderLine &line, const QLine &) {
                        if (std::find(layout.pens.begin(), layout.pens.end(), line) == layout.pens.end())
                            layout.pens.push_back(line);
                    });
                });
    return layout;
}

const xls::CellFormat &SheetRenderer::formatOf(const xls::Cell *cell) const
{
    const std::uint32_t index = cell ? cell->format : m_sheet.defaultFormat;
    return m_workbook.formats.at(index < m_workbook.formats.size() ? index : 0);
}

QImage SheetRenderer::render(const xls::CellRange &range) const
{
    const QSize pictureSize = size(range);
    if (pictureSize.isEmpty())
        return {};
    QImage image(pictureSize, QImage::Format_RGB32);
    if (image.isNull())
        return {}; // too large to allocate
    QPainter painter(&image); // paint() clears the whole picture first
    paint(painter, range);
    return image;
}

bool SheetRenderer::drawsInBands(const xls::CellRange &range) const
{
    return layOut(range).drawsInBands();
}

void SheetRenderer::render(const xls::CellRange &range, picture::PictureWriter &writer, int bandHeight) const
{
    const Layout layout = layOut(range);
    if (layout.empty())
        throw platform::Error(QStringLiteral("The range holds nothing to picture."));
    if (!layout.drawsInBands()) {
        const QImage whole = render(range);
        if (whole.isNull())
            throw platform::Error(QStringLiteral("The sheet is too large to draw as a picture."));
        picture::writeImage(writer, whole);
        return;
    }
    // Bands of about a megabyte: small enough to stay in the processor's
    // caches, large enough that each costs little beyond its pixels.
    constexpr int kBandBytes = 1 << 20;
    if (bandHeight <= 0)
        bandHeight = std::max(kBandBytes / (layout.width * 4), 16);
    bandHeight = std::min(bandHeight, layout.height);
    QImage band(layout.width, bandHeight, QImage::Format_RGB32);
    if (band.isNull())
        throw platform::Error(QStringLiteral("The sheet is too large to draw as a picture."));
    TextCache texts;
    const bool bottomUp = writer.order() == picture::RowOrder::BottomUp;
    const int bands = (layout.height + bandHeight - 1) / bandHeight;
    for (int i = 0; i < bands; ++i) {
        const int top = (bottomUp ? bands - 1 - i : i) * bandHeight;
        const int lines = std::min(bandHeight, layout.height - top);
        {
            QPainter painter(&band);
            painter.setClipRect(QRect(0, 0, layout.width, lines));
            painter.translate(0, -top);
            paintBand(painter, layout, texts, top, top + lines);
        }
        writer.write(band, lines);
    }
    writer.finish();
}

void SheetRenderer::paint(QPainter &painter, const xls::CellRange &range) const
{
    const Layout layout = layOut(range);
    if (layout.empty())
        return;
    TextCache texts;
    paintBand(painter, layout, texts, 0, layout.height);
}

void SheetRenderer::paint(QPainter &painter, const xls::CellRange &range, int top, int bottom) const
{
    const Layout layout = layOut(range);
    if (layout.empty())
        return;
    TextCache texts;
    paintBand(painter, layout, texts, std::max(0, top), std::min(layout.height, bottom));
}

void SheetRenderer::paintBand(QPainter &painter, const Layout &layout, TextCache &texts, int bandTop,
                              int bandBottom) const
{
    const xls::CellRange &range = layout.range;
    const std::vector<int> &rowTop = layout.rowTop;
    const std::vector<xls::CellRange> &merges = layout.merges;
    const int columns = range.lastColumn - range.firstColumn + 1;
    const int width = layout.width;
    const int height = layout.height;

    // Pixel edges of any column or row, also outside the range (merged areas reach out).
    auto left = [&](int column) { return m_columnLeft[column] - m_columnLeft[range.firstColumn]; };
    auto top = [&](int row) {
        if (row >= range.firstRow && row <= range.lastRow + 1)
            return rowTop[row - range.firstRow];
        int y = 0;
        if (row < range.firstRow) {
            for (int r = row; r < range.firstRow; ++r)
                y -= rowPixels(r);
        } else {
            y = height;
            for (int r = range.lastRow + 1; r < row; ++r)
                y += rowPixels(r);
        }
        return y;
    };
    auto mergeIndex = [&](int row, int column) {
        if (layout.mergeAt.empty())
            return -1;
        return layout.mergeAt[static_cast<std::size_t>(row - range.firstRow) * columns + (column - range.firstColumn)];
    };
    // What a row or merged area draws stays within its own pixels, but for the
    // fills and borders that cover the gridline above it and the stamps' margins.
    constexpr int kReach = kStampMargin + 1;
    auto reaches = [&](int y0, int y1) { return y1 + kReach > bandTop && y0 - kReach < bandBottom; };
    int firstRow = range.firstRow;
    while (firstRow < range.lastRow && !reaches(rowTop[firstRow - range.firstRow], rowTop[firstRow - range.firstRow + 1]))
        ++firstRow;
    int lastRow = firstRow;
    while (lastRow < range.lastRow && reaches(rowTop[lastRow + 1 - range.firstRow], rowTop[lastRow + 2 - range.firstRow]))
        ++lastRow;
    std::vector<const xls::CellRange *> bandMerges;
    for (const auto &merge : merges) {
        if (reaches(top(merge.firstRow), top(merge.lastRow + 1)))
            bandMerges.push_back(&merge);
    }

    painter.save();
    const QRect picture(0, 0, width, height);
    painter.setClipRect(picture, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(picture, Qt::white);

    // Gridlines on the last pixel of every column and row; fills, merges and
    // borders are painted over them.
    {
        QVector<QLine> grid;
        grid.reserve(lastRow - firstRow + 1 + columns);
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            if (columnPixels(c) > 0)
                grid.append(QLine(left(c + 1) - 1, 0, left(c + 1) - 1, height - 1));
        }
        for (int i = firstRow - range.firstRow; i <= lastRow - range.firstRow; ++i) {
            if (rowTop[i + 1] > rowTop[i])
                grid.append(QLine(0, rowTop[i + 1] - 1, width - 1, rowTop[i + 1] - 1));
        }
        QPen pen(QColor::fromRgb(kGridlineColor), 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLines(grid);
    }

    // One walk over every cell of the band's rows: fills now, borders collected for later.
    BorderBatch borders(layout.pens);
    forEachCell(layout, firstRow, lastRow,
                [&](int r, int c, QRect cell, const xls::CellFormat &format, const xls::CellRange *merge) {
                    // A fill covers the gridlines on all four sides of its cell.
                    if (!merge && hasFill(format))
                        painter.fillRect(cell.adjusted(-1, -1, 0, 0), paletteColor(format.fillColorIndex));
                    cellBorders(format, merge, r, c, cell,
                                [&](const xls::BorderLine &line, const QLine &segment) { borders.add(line, segment); });
                });

    // A merged area shows as one cell: the top-left cell's fill over all of it,
    // and no gridlines inside.
    for (const xls::CellRange *merge : bandMerges) {
        const QRect area(QPoint(left(merge->firstColumn), top(merge->firstRow)),
                         QPoint(left(merge->lastColumn + 1) - 1, top(merge->lastRow + 1) - 1));
        if (area.isEmpty())
            continue;
        const xls::CellFormat &format = formatOf(m_sheet.find(merge->firstRow, merge->firstColumn));
        if (hasFill(format))
            painter.fillRect(area.adjusted(-1, -1, 0, 0), paletteColor(format.fillColorIndex));
        else if (area.width() > 1 && area.height() > 1)
            painter.fillRect(area.adjusted(0, 0, -1, -1), Qt::white);
    }

    // Text. An unwrapped text of a cell may run on into empty neighbours, as in a spreadsheet.
    const FontEntry *currentFont = nullptr;
    auto useFont = [&](const FontEntry &font) {
        if (&font != currentFont) {
            painter.setFont(font.font);
            painter.setPen(font.color);
            currentFont = &font;
        }
    };
    // Shaping and glyph blending dominate the cost of text, and a schedule repeats
    // the same few texts (times, positions, counts) thousands of times: each is laid
    // out once and, on an unscaled raster device, drawn once into a stamp that is
    // then only blended in place.
    const bool useStamps = painter.deviceTransform().type() <= QTransform::TxTranslate && painter.paintEngine()
                           && painter.paintEngine()->type() == QPaintEngine::Raster;
    auto layoutOf = [&](const FontEntry &font, const QString &text) -> LaidOutText & {
        auto &known = texts.laidOut[&font];
        auto it = known.find(text);
        if (it == known.end()) {
            QStaticText staticText(text);
            staticText.setTextFormat(Qt::PlainText);
            staticText.prepare(QTransform(), font.font);
            it = known.insert(text, {staticText, static_cast<int>(std::ceil(staticText.size().width())), {}, {}, false});
        }
        return *it;
    };
    auto drawLaidOut = [&](const FontEntry &font, LaidOutText &laid, QPoint topLeft) {
        if (!useStamps) {
            if (!laid.shaped) {
                QTextLayout layout(laid.text.text(), font.font);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                laid.glyphs = layout.glyphRuns();
                laid.shaped = true;
            }
            useFont(font);
            for (const QGlyphRun &run : laid.glyphs)
                painter.drawGlyphRun(topLeft, run);
            return;
        }
        if (laid.stamp.isNull()) {
            // Room for glyphs that reach past their advance (italics, bearings).
            laid.stamp = QImage(laid.width + 2 * kStampMargin, font.metrics.height() + 2 * kStampMargin,
                                QImage::Format_ARGB32_Premultiplied);
            laid.stamp.fill(Qt::transparent);
            QPainter stamp(&laid.stamp);
            stamp.setRenderHint(QPainter::TextAntialiasing, true);
            stamp.setFont(font.font);
            stamp.setPen(font.color);
            stamp.drawStaticText(QPoint(kStampMargin, kStampMargin), laid.text);
        }
        painter.drawImage(topLeft - QPoint(kStampMargin, kStampMargin), laid.stamp);
    };
    auto emptyNeighbour = [&](int r, int c) {
        if (c < range.firstColumn || c > range.lastColumn || mergeIndex(r, c) >= 0)
            return false;
        const xls::Cell *cell = m_sheet.find(r, c);
        return !cell || isEmptyValue(cell->value);
    };
    auto drawText = [&](const xls::Cell &cell, int row, int column, const QRect &area, bool mayOverflow) {
        const xls::CellFormat &format = formatOf(&cell);
        const std::string shown = xls::displayText(cell.value, format.numberFormat);
        if (shown.empty())
            return;
        QRect clip = area.adjusted(0, 0, -1, -1); // the cell without its own gridlines
        if (clip.isEmpty())
            return;
        // Descents may reach down to the gridline: tall fonts keep the tops of their capitals.
        const QRect inner = clip.adjusted(kPadding, 1, -kPadding, 0);
        const bool number = std::holds_alternative<double>(cell.value);
        xls::HAlign horizontal = format.horizontal;
        if (horizontal == xls::HAlign::General)
            horizontal = number ? xls::HAlign::Right : xls::HAlign::Left;

        const FontEntry &font = fontFor(format.font);
        const QString text = QString::fromStdString(shown);

        if (format.wrap) {
            Qt::Alignment alignment = horizontal == xls::HAlign::Center ? Qt::AlignHCenter
                                      : horizontal == xls::HAlign::Right ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
            alignment |= format.vertical == xls::VAlign::Top      ? Qt::AlignTop
                         : format.vertical == xls::VAlign::Center ? Qt::AlignVCenter
                                                                  : Qt::AlignBottom;
            QTextOption option(alignment);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            useFont(font);
            painter.save();
            painter.setClipRect(clip, Qt::IntersectClip);
            painter.drawText(QRectF(inner), text, option);
            painter.restore();
            return;
        }

        LaidOutText &laid = layoutOf(font, text);
        const int textWidth = laid.width;
        int x = inner.left();
        if (horizontal == xls::HAlign::Right)
            x = inner.right() + 1 - textWidth;
        else if (horizontal == xls::HAlign::Center)
            x = inner.left() + (inner.width() - textWidth) / 2;
        const int ascent = font.metrics.ascent();
        const int descent = font.metrics.descent();
        int baseline = inner.bottom() + 1 - descent;
        if (format.vertical == xls::VAlign::Top)
            baseline = inner.top() + ascent;
        else if (format.vertical == xls::VAlign::Center)
            baseline = inner.top() + (inner.height() - ascent - descent) / 2 + ascent;

        if (mayOverflow && !number) {
            // Widen the clip over empty cells on the side(s) the text spills to.
            if (x < clip.left() && horizontal != xls::HAlign::Left) {
                for (int c = column - 1; x < clip.left() && emptyNeighbour(row, c); --c)
                    clip.setLeft(left(c));
            }
            if (x + textWidth > clip.right() + 1 && horizontal != xls::HAlign::Right) {
                for (int c = column + 1; x + textWidth > clip.right() + 1 && emptyNeighbour(row, c); ++c)
                    clip.setRight(left(c + 1) - 2);
            }
        }
        const bool fits = x >= clip.left() && x + textWidth <= clip.right() + 1
                          && baseline - ascent >= clip.top() && baseline + descent <= clip.bottom() + 1;
        // A static text is placed by its top-left corner; its baseline lies one ascent lower.
        const QPoint origin(x, baseline - ascent);
        if (fits) {
            drawLaidOut(font, laid, origin);
            return;
        }
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        drawLaidOut(font, laid, origin);
        painter.restore();
    };

    for (auto it = m_sheet.cells.lower_bound(xls::cellKey(firstRow, 0));
         it != m_sheet.cells.end() && (it->first >> 8) <= static_cast<std::uint32_t>(lastRow); ++it) {
        const int r = static_cast<int>(it->first >> 8);
        const int c = static_cast<int>(it->first & 0xFF);
        if (c < range.firstColumn || c > range.lastColumn || isEmptyValue(it->second.value) || mergeIndex(r, c) >= 0)
            continue;
        const QRect area(QPoint(left(c), rowTop[r - range.firstRow]),
                         QPoint(left(c + 1) - 1, rowTop[r - range.firstRow + 1] - 1));
        drawText(it->second, r, c, area, true);
    }
    for (const xls::CellRange *merge : bandMerges) {
        const xls::Cell *anchor = m_sheet.find(merge->firstRow, merge->firstColumn);
        if (!anchor || isEmptyValue(anchor->value))
            continue;
        const QRect area(QPoint(left(merge->firstColumn), top(merge->firstRow)),
                         QPoint(left(merge->lastColumn + 1) - 1, top(merge->lastRow + 1) - 1));
        drawText(*anchor, merge->firstRow, merge->firstColumn, area, false);
    }

    borders.draw(painter);
    painter.restore();
}

} // namespace excel
