#pragma once
// Paints a range of a sheet as a spreadsheet shows it on screen: column widths
// and row heights in pixels computed from the Normal font, light gridlines,
// fills, borders, merged cells, fonts, alignment, wrapped text and times as
// displayed. It paints onto any QPainter, so the engine's CopyPicture and the
// command line share one drawing path.

#include "platform/xls/Model.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QSize>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace picture {
class PictureWriter;
}

namespace excel {

class SheetRenderer {
public:
    SheetRenderer(const xls::Workbook &workbook, const xls::Sheet &sheet);
    ~SheetRenderer();

    int columnPixels(int column) const; // 0-based column
    int rowPixels(int row) const;       // 0-based row
    QSize size(const xls::CellRange &range) const;

    // Paints the range with its top-left corner at the painter's origin.
    void paint(QPainter &painter, const xls::CellRange &range) const;
    // The same for what reaches picture rows [top, bottom) only (a part in view),
    // at whatever scale the painter has; the painter's clip keeps the rest out.
    void paint(QPainter &painter, const xls::CellRange &range, int top, int bottom) const;
    // A null image when the range is empty or too large to hold in memory.
    QImage render(const xls::CellRange &range) const;
    // The same pixels, drawn band by band into one reused image, each band
    // handed to the writer as soon as it is done; a picture of any size then
    // needs only a band's memory. A range with a dashed border line is drawn
    // whole (see drawsInBands). Raises platform::Error on failure.
    // bandHeight 0 takes bands of about a megabyte.
    void render(const xls::CellRange &range, picture::PictureWriter &writer, int bandHeight = 0) const;
    // False when a band edge would shift the pattern of a dashed border line.
    bool drawsInBands(const xls::CellRange &range) const;

    // The installed font that stands in for a workbook font name
    // ("Century Gothic" -> "URW Gothic", "Arial" -> a metric-compatible sans).
    static QFont screenFont(const xls::Font &font);

    // Maximum digit width of the workbook's Normal font, in pixels at 96 dpi.
    int maxDigitWidth() const { return m_maxDigitWidth; }

    // Pixel sizes for a width in characters and a height in points, given the
    // maximum digit width; the same integer arithmetic a spreadsheet uses.
    static int columnWidthToPixels(double characters, int maxDigitWidth);
    static int rowHeightToPixels(double points);

private:
    struct FontEntry {
        QFont font;
        QFontMetrics metrics;
        QColor color;
    };
    const FontEntry &fontFor(const xls::Font &font) const;
    struct Layout;
    struct TextCache;
    Layout layOut(const xls::CellRange &range) const;
    const xls::CellFormat &formatOf(const xls::Cell *cell) const;
    // Visits every cell of rows [firstRow, lastRow] of the layout's range that has
    // a width and a height, by row and then by column: (row, column, its pixels,
    // its format, the merged area that covers it or nullptr).
    template <class Visit>
    void forEachCell(const Layout &layout, int firstRow, int lastRow, Visit visit) const;
    // Paints what reaches picture rows [bandTop, bandBottom), in the painter's
    // picture coordinates; the painter's clip keeps the rest out.
    void paintBand(QPainter &painter, const Layout &layout, TextCache &texts, int bandTop, int bandBottom) const;

    const xls::Workbook &m_workbook;
    const xls::Sheet &m_sheet;
    int m_maxDigitWidth = 7;
    // Left edge of every column, from column A; the last entry is the right edge of IV.
    std::array<int, xls::kMaxColumns + 1> m_columnLeft{};
    int m_defaultRowPixels = 17;
    mutable std::map<xls::Font, std::unique_ptr<FontEntry>> m_fonts;
};

} // namespace excel
