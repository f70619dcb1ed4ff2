#pragma once
// The workbook as the spreadsheet engine keeps it in memory: what the BIFF8 writer
// saves, what the reader loads and what the renderer paints. Plain data, no Qt.
//
// Rows and columns are 0-based here (row 0 = sheet row 1, column 0 = column A).
// Colours are palette ColorIndex values 1..56 as the object model uses them
// (BIFF colour = ColorIndex + 7); kAutomatic and kNone are the two special values.

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace xls {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

constexpr int kAutomatic = -4105; // automatic colour (fonts: black; borders: black)
constexpr int kNone = -4142;      // no fill

constexpr double kDefaultColumnWidth = 8.43; // characters
constexpr double kDefaultRowHeight = 12.75;  // points

// Built-in number formats the engine uses.
constexpr std::uint16_t kFormatGeneral = 0;
constexpr std::uint16_t kFormatTime = 19; // "h:mm:ss AM/PM"

enum class HAlign : std::uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };
enum class VAlign : std::uint8_t { Top = 0, Center = 1, Bottom = 2 };

struct Font {
    std::string name = "Arial";
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    int colorIndex = kAutomatic;
    auto operator<=>(const Font &) const = default;
};

struct BorderLine {
    std::uint8_t style = 0; // 0 none, 1 thin (continuous), other BIFF line styles as read
    int colorIndex = kAutomatic;
    auto operator<=>(const BorderLine &) const = default;
};

struct CellFormat {
    Font font;
    std::uint16_t numberFormat = kFormatGeneral;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    BorderLine left, right, top, bottom;
    int fillColorIndex = kNone; // solid fill with this palette colour, or none
    auto operator<=>(const CellFormat &) const = default;
};

// Formats are interned: cells refer to them by index into the workbook's table.
// Index 0 is always the workbook's default (Normal) format.
class FormatTable {
public:
    FormatTable();
    std::uint32_t intern(const CellFormat &format);
    const CellFormat &at(std::uint32_t index) const { return m_formats.at(index); }
    std::size_t size() const { return m_formats.size(); }
    const std::vector<CellFormat> &all() const { return m_formats; }

private:
    std::vector<CellFormat> m_formats;
    std::map<CellFormat, std::uint32_t> m_index;
};

// Empty, a number (times are numbers: fractions of a day, shown through the
// cell format's number format), or text.
using CellValue = std::variant<std::monostate, double, std::string>;

struct Cell {
    CellValue value;
    std::uint32_t format = 0;
};

struct CellRange { // inclusive, 0-based
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool overlaps(const CellRange &other) const
    {
        return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
               && other.firstColumn <= lastColumn;
    }
    auto operator<=>(const CellRange &) const = default;
};

struct PageSetup {
    std::string printArea;
    double leftMargin = 0.7 * 72, rightMargin = 0.7 * 72; // points
    double topMargin = 0.75 * 72, bottomMargin = 0.75 * 72;
    double headerMargin = 0.3 * 72, footerMargin = 0.3 * 72;
    int printComments = kNone; // -4142 none
    int orientation = 1;       // 1 portrait, 2 landscape
    int paperSize = 9;         // 9 = A4
    int zoom = 100;            // 0 = off (fit to pages governs)
    int fitToPagesWide = 1;
    int fitToPagesTall = 1;
    auto operator<=>(const PageSetup &) const = default;
};

inline std::uint32_t cellKey(int row, int column)
{
    return static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column);
}

struct Sheet {
    std::string name;
    // Keyed by cellKey(row, column), so iteration runs row by row, left to right.
    std::map<std::uint32_t, Cell> cells;
    std::vector<CellRange> merges;
    std::map<int, double> columnWidths; // column -> width in characters, when not default
    std::map<int, double> rowHeights;   // row -> height in points, when not default
    // Format of cells that hold no record of their own (set by formatting the whole sheet).
    std::uint32_t defaultFormat = 0;
    PageSetup pageSetup;
    // Where the sheet opens: the selected cells and the active cell among them.
    CellRange selection{};
    int activeRow = 0, activeColumn = 0;

    const Cell *find(int row, int column) const
    {
        auto it = cells.find(cellKey(row, column));
        return it == cells.end() ? nullptr : &it->second;
    }
    double columnWidth(int column) const
    {
        auto it = columnWidths.find(column);
        return it == columnWidths.end() ? kDefaultColumnWidth : it->second;
    }
    double rowHeight(int row) const
    {
        auto it = rowHeights.find(row);
        return it == rowHeights.end() ? kDefaultRowHeight : it->second;
    }
};

struct Workbook {
    FormatTable formats; // formats.at(0): Normal (Arial 10)
    std::vector<Sheet> sheets;
    int activeSheet = 0;
};

// The default palette, ColorIndex 1..56 -> 0xRRGGBB.
std::uint32_t paletteRgb(int colorIndex);

// Column letters "A".."IV" for a 0-based column.
std::string columnLetters(int column);

} // namespace xls
