// Borders: a line between two cells is one line, kept on both cells' sides.

#include "platform/spreadsheet/RangeEdits.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace excel {

namespace {

// The object model's value for "no line"; fileLineStyle maps it to file style 0.
constexpr int xlLineStyleNone = -4142;

enum class Side { Left, Right, Top, Bottom };

// Any value outside the enum falls back to the left side.
const xls::BorderLine &sideOf(const xls::CellFormat &format, Side side)
{
    switch (side) {
    case Side::Left: return format.left;
    case Side::Right: return format.right;
    case Side::Top: return format.top;
    case Side::Bottom: return format.bottom;
    }
    return format.left;
}

xls::BorderLine &sideOf(xls::CellFormat &format, Side side)
{
    // The const_cast is sound because the format passed in is itself non-const.
    return const_cast<xls::BorderLine &>(sideOf(std::as_const(format), side));
}

Side opposite(Side side)
{
    switch (side) {
    case Side::Left: return Side::Right;
    case Side::Right: return Side::Left;
    case Side::Top: return Side::Bottom;
    case Side::Bottom: return Side::Top;
    }
    return side;
}

// Writes one side of many cells and mirrors each line onto the neighbour's facing side, so the
// shared line stays the same on both cells. It reuses one Restyler per distinct side and line.
// finish() must be called after the change() calls, because only it writes the neighbours.
class LineWriter {
public:
    explicit LineWriter(Target &t) : m_t(t) {}

    // Gives the line on `side` of (row, column) the result of change(current) and
    // puts the same line on the neighbour's facing side.
    template <class Change>
    void change(int row, int column, Side side, const Change &change)
    {
        const auto it = cellAt(row, column);
        // The current line is read through the cell's format index into the book's format table,
        // and change's result is given to both cells.
        const xls::BorderLine line = change(sideOf(m_t.book.model.formats.at(it->second.format), side));
        assign(it, side, line);
        int nRow = row, nColumn = column;
        switch (side) {
        case Side::Left: --nColumn; break;
        case Side::Right: ++nColumn; break;
        case Side::Top: --nRow; break;
        case Side::Bottom: ++nRow; break;
        }
        // Neighbours off the sheet are skipped, such as the left side of column 0. The write
        // itself is put off until finish(), so the pass over the range keeps reaching adjacent
        // cells in cellAt.
        if (nRow >= 0 && nRow < xls::kMaxRows && nColumn >= 0 && nColumn < xls::kMaxColumns)
            m_facing.push_back({xls::cellKey(nRow, nColumn), opposite(side), line});
    }

    // Puts the lines on the neighbours' facing sides, in sheet order so that
    // each cell is found next to the previous one.
    void finish()
    {
        // A stable sort keeps queued entries that share a key in their queued order, so the later
        // one is written last.
        std::stable_sort(m_facing.begin(), m_facing.end(),
                         [](const Facing &a, const Facing &b) { return a.key < b.key; });
        // Each key is read back as row = key >> 8 and column = key & 0xFF.
        for (const Facing &facing : m_facing)
            assign(cellAt(int(facing.key >> 8), int(facing.key & 0xFF)), facing.side, facing.line);
    }

private:
    using CellIterator = std::map<std::uint32_t, xls::Cell>::iterator;
    // One Restyler for each side-and-line pair met in the pass.
    struct Entry {
        Side side;
        xls::BorderLine line;
        Restyler restyler;
    };
    // A neighbour's side waiting for finish().
    struct Facing {
        std::uint32_t key;
        Side side;
        xls::BorderLine line;
    };

    // The cell's record, created when missing. Passes run along rows, so the
    // cell is most often the one after the last touched: no search for it.
    CellIterator cellAt(int row, int column)
    {
        auto &cells = m_t.sheet.cells;
        const std::uint32_t key = xls::cellKey(row, column);
        // The hinted cell and the one after it are checked before any search of the map.
        if (m_hint != cells.end()) {
            if (m_hint->first == key)
                return m_hint;
            if (const auto next = std::next(m_hint); next != cells.end() && next->first == key)
                return m_hint = next;
        }
        m_hint = cells.lower_bound(key);
        // A missing cell is created with the sheet's default format so that it can carry the line.
        if (m_hint == cells.end() || m_hint->first != key)
            m_hint = cells.emplace_hint(m_hint, key, xls::Cell{{}, m_t.sheet.defaultFormat});
        return m_hint;
    }

    void assign(CellIterator it, Side side, const xls::BorderLine &line)
    {
        // apply is given the cell's current format and the edit that sets this side, and its
        // result becomes the cell's format; the same Restyler is reused for every cell that gets
        // this side and line.
        it->second.format =
            restylerFor(side, line).apply(it->second.format, [&](xls::CellFormat &f) { sideOf(f, side) = line; });
        // An empty cell whose format is back to the default is erased, so clearing lines leaves no
        // blank records; the hint is reset first because erasing invalidates it.
        if (std::holds_alternative<std::monostate>(it->second.value) && it->second.format == m_t.sheet.defaultFormat) {
            if (it == m_hint)
                m_hint = m_t.sheet.cells.end();
            m_t.sheet.cells.erase(it);
        }
    }

    Restyler &restylerFor(Side side, const xls::BorderLine &line)
    {
        // The last entry used is tried first, then a linear search; entries live in a deque so
        // that m_last stays valid as more are added.
        if (m_last && m_last->side == side && m_last->line == line)
            return m_last->restyler;
        for (Entry &entry : m_entries)
            if (entry.side == side && entry.line == line)
                return (m_last = &entry)->restyler;
        return (m_last = &m_entries.emplace_back(Entry{side, line, Restyler(m_t.book.model.formats)}))->restyler;
    }

    Target &m_t;
    std::deque<Entry> m_entries; // stable addresses for m_last
    Entry *m_last = nullptr;
    // Initialised from m_t, which is declared before it and so is already bound.
    CellIterator m_hint = m_t.sheet.cells.end();
    std::vector<Facing> m_facing;
};

template <class Change>
void changeBorder(Target &t, const xls::CellRange &range, int index, const Change &change)
{
    // Nothing is done when workingArea gives no area.
    const auto area = workingArea(t.sheet, range);
    if (!area)
        return;
    const xls::CellRange &a = *area;
    LineWriter lines(t);
    switch (index) {
    case xlEdgeLeft:
        // The left edge is drawn only when the working area still starts at the range's first
        // column, and the other three edges follow the same rule.
        if (a.firstColumn == range.firstColumn)
            for (int row = a.firstRow; row <= a.lastRow; ++row)
                lines.change(row, a.firstColumn, Side::Left, change);
        break;
    case xlEdgeRight:
        if (a.lastColumn == range.lastColumn)
            for (int row = a.firstRow; row <= a.lastRow; ++row)
                lines.change(row, a.lastColumn, Side::Right, change);
        break;
    case xlEdgeTop:
        if (a.firstRow == range.firstRow)
            for (int column = a.firstColumn; column <= a.lastColumn; ++column)
                lines.change(a.firstRow, column, Side::Top, change);
        break;
    case xlEdgeBottom:
        if (a.lastRow == range.lastRow)
            for (int column = a.firstColumn; column <= a.lastColumn; ++column)
                lines.change(a.lastRow, column, Side::Bottom, change);
        break;
    // The right side of every cell except those in the last column; the mirroring gives the left
    // side of the next cell. A one-column range gets no line.
    case xlInsideVertical:
        for (int row = a.firstRow; row <= a.lastRow; ++row)
            for (int column = a.firstColumn; column < a.lastColumn; ++column)
                lines.change(row, column, Side::Right, change);
        break;
    case xlInsideHorizontal:
        for (int row = a.firstRow; row < a.lastRow; ++row)
            for (int column = a.firstColumn; column <= a.lastColumn; ++column)
                lines.change(row, column, Side::Bottom, change);
        break;
    }
    // Without this call the neighbours' facing sides would keep their old lines.
    lines.finish();
}

// The object model's line styles and the file's.
std::optional<std::uint8_t> fileLineStyle(int lineStyle)
{
    // An object-model style with no match gives nullopt, which makes setLineStyle fail.
    switch (lineStyle) {
    case xlLineStyleNone: return 0;
    case xlContinuous: return 1;
    case -4115: return 3;  // dash
    case -4118: return 4;  // dot
    case -4119: return 6;  // double
    case 4: return 9;      // dash dot
    case 5: return 11;     // dash dot dot
    case 13: return 13;    // slanted dash dot
    default: return std::nullopt;
    }
}

int modelLineStyle(std::uint8_t style)
{
    switch (style) {
    case 0: return xlLineStyleNone;
    // Several file styles fold into one model style. Each style that fileLineStyle accepts comes
    // back unchanged: xlContinuous becomes 1 and reads back as xlContinuous.
    case 1: case 2: case 5: return xlContinuous; // thin, medium and thick are weights of one style
    case 3: case 8: return -4115;
    case 4: case 7: return -4118;
    case 6: return -4119;
    case 9: case 10: return 4;
    case 11: case 12: return 5;
    case 13: return 13;
    // Any other file style reads as continuous.
    default: return xlContinuous;
    }
}

// The line a border index reads: the first cell's side on that edge.
xls::BorderLine borderLine(const Target &t, const xls::CellRange &r, int index)
{
    switch (index) {
    // Each edge is read at one corner: left and top from the first cell, bottom from the first
    // column of the last row, right from the last column of the first row.
    case xlEdgeLeft: return effectiveFormat(t, r.firstRow, r.firstColumn).left;
    case xlEdgeTop: return effectiveFormat(t, r.firstRow, r.firstColumn).top;
    case xlEdgeBottom: return effectiveFormat(t, r.lastRow, r.firstColumn).bottom;
    case xlEdgeRight: return effectiveFormat(t, r.firstRow, r.lastColumn).right;
    case xlInsideVertical:
        // A single column has no inside vertical line, so an empty line is returned.
        return r.lastColumn > r.firstColumn ? effectiveFormat(t, r.firstRow, r.firstColumn).right : xls::BorderLine{};
    case xlInsideHorizontal:
        return r.lastRow > r.firstRow ? effectiveFormat(t, r.firstRow, r.firstColumn).bottom : xls::BorderLine{};
    }
    return {};
}

} // namespace

// Removes the lines on the sides of outside cells that face the range's edges, using the same edge
// rule as changeBorder.
void clearFacingLines(Target &t, const xls::CellRange &range)
{
    const auto area = workingArea(t.sheet, range);
    if (!area)
        return;
    // One Restyler per side, each reused along the whole edge.
    Restyler left(t.book.model.formats), right(t.book.model.formats), top(t.book.model.formats),
        bottom(t.book.model.formats);
    auto clear = [&](int row, int column, Side side, Restyler &restyler) {
        // Neighbours off the sheet are skipped, and missing cells have no line to clear, so no
        // record is created.
        if (row < 0 || row >= xls::kMaxRows || column < 0 || column >= xls::kMaxColumns)
            return;
        auto it = t.sheet.cells.find(xls::cellKey(row, column));
        if (it == t.sheet.cells.end())
            return;
        it->second.format =
            restyler.apply(it->second.format, [side](xls::CellFormat &f) { sideOf(f, side) = xls::BorderLine{}; });
        dropIfPlain(t.sheet, it);
    };
    for (int row = area->firstRow; row <= area->lastRow; ++row) {
        if (area->firstColumn == range.firstColumn)
            clear(row, range.firstColumn - 1, Side::Right, right);
        if (area->lastColumn == range.lastColumn)
            clear(row, range.lastColumn + 1, Side::Left, left);
    }
    for (int column = area->firstColumn; column <= area->lastColumn; ++column) {
        if (area->firstRow == range.firstRow)
            clear(range.firstRow - 1, column, Side::Bottom, bottom);
        if (area->lastRow == range.lastRow)
            clear(range.lastRow + 1, column, Side::Top, top);
    }
}

// ---------------------------------------------------------------------------
// Border

void Border::setLineStyle(int lineStyle)
{
    Target t = resolve(m_sheet);
    const auto style = fileLineStyle(lineStyle);
    if (!style)
        fail(unableToSet("LineStyle", "Border", QStringLiteral("%1 is not a line style").arg(lineStyle)));
    // Setting no line also resets the colour to automatic.
    changeBorder(t, m_range, m_index, [&](xls::BorderLine line) {
        line.style = *style;
        if (*style == 0)
            line.colorIndex = xlColorIndexAutomatic;
        return line;
    });
}

int Border::LineStyle() const
{
    Target t = resolve(m_sheet);
    // Reads the line at the one corner that borderLine picks for this index.
    return modelLineStyle(borderLine(t, m_range, m_index).style);
}

void Border::setColorIndex(int colorIndex)
{
    Target t = resolve(m_sheet);
    checkColorIndex(colorIndex, "Border");
    changeBorder(t, m_range, m_index, [&](xls::BorderLine line) {
        // xlNone removes the whole line, its style as well as its colour.
        if (colorIndex == xlNone)
            return xls::BorderLine{};
        // Colouring a border that has no line draws a continuous one, as a spreadsheet does.
        if (line.style == 0)
            line.style = 1;
        line.colorIndex = colorIndex;
        return line;
    });
}

int Border::ColorIndex() const
{
    Target t = resolve(m_sheet);
    const xls::BorderLine line = borderLine(t, m_range, m_index);
    // A side with no line reads as xlNone, whatever colour is stored.
    return line.style == 0 ? xlNone : line.colorIndex;
}

} // namespace excel
