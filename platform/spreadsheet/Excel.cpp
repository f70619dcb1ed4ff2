/*
 * Implements the spreadsheet automation object model over an in-memory xls workbook: application
 * state, open books, sheets, ranges and their font, fill, border and page settings. Handles carry
 * only a shared reference (a sheet reference, or the state plus a book) and resolve it again on
 * each call, so getters read the model directly and setters check their argument before changing
 * it. A format change never edits a format in place; it copies the cell's format, edits the copy
 * and interns the result in the workbook's format table, reusing one result per distinct old
 * format. Border changes keep each line on both adjoining cells, and whole-row or whole-column
 * work is clipped to the cells holding records, so the full grid is never filled with records.
 */
#include "platform/spreadsheet/Excel.h"

#include "platform/spreadsheet/Address.h"
#include "platform/spreadsheet/EngineState.h"
#include "platform/spreadsheet/WorkbookFile.h"
#include "platform/xls/Display.h"
#include "platform/xls/XlsFile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

namespace excel {

namespace {

// Message used when a 1-based collection index falls outside the collection.
const QString kSubscript = QStringLiteral("Subscript out of range");
// Longest text a cell takes, counted in QString (UTF-16) units by setFormulaR1C1.
constexpr int kMaxCellText = 32767;
// Upper limits checked by setRowHeight (points) and setColumnWidth (characters); both accept zero.
constexpr double kMaxRowHeight = 409.0;
constexpr double kMaxColumnWidth = 255.0;
// The model's "no line" style, which fileLineStyle maps to file style 0.
constexpr int xlLineStyleNone = -4142;

// Builds the common setter error text, e.g. ("Size", "Font", why) gives "Unable to set the Size
// property of the Font class: why".
QString unableToSet(const char *property, const char *className, const QString &why)
{
    return QStringLiteral("Unable to set the %1 property of the %2 class: %3")
        .arg(QLatin1String(property), QLatin1String(className), why);
}

// A palette index, or the two special values every colour property takes.
void checkColorIndex(int value, const char *className)
{
    // Accepts palette indexes 1 to 56 and the two special values; 0 and 57 are rejected.
    if ((value >= 1 && value <= 56) || value == xlColorIndexAutomatic || value == xlNone)
        return;
    fail(unableToSet("ColorIndex", className,
                     QStringLiteral("%1 is not a colour index (1 to 56, -4105 automatic or -4142 none)").arg(value)));
}

// Ranges are 0-based and inclusive, so a full span runs from 0 to the maximum minus one; the whole
// sheet needs both spans.
bool spansAllColumns(const xls::CellRange &r) { return r.firstColumn == 0 && r.lastColumn == xls::kMaxColumns - 1; }
bool spansAllRows(const xls::CellRange &r) { return r.firstRow == 0 && r.lastRow == xls::kMaxRows - 1; }
bool isWholeSheet(const xls::CellRange &r) { return spansAllColumns(r) && spansAllRows(r); }

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Cells and formats

const xls::CellFormat &effectiveFormat(const Target &t, int row, int column)
{
    // A cell without a record shows the sheet's default format; the getters below read only the
    // first cell of a range this way.
    const xls::Cell *cell = t.sheet.find(row, column);
    return t.book.model.formats.at(cell ? cell->format : t.sheet.defaultFormat);
}

// Maps old format indexes to edited ones, interning each result once per edit.
class Restyler {
public:
    // The cache is only right if apply is always given the same edit on one Restyler; callers with
    // different edits keep separate instances.
    explicit Restyler(xls::FormatTable &table) : m_table(table) {}
    template <class Edit>
    std::uint32_t apply(std::uint32_t old, const Edit &edit)
    {
        // Linear search: a range usually holds few distinct formats, so the list stays short.
        for (const auto &[from, to] : m_cache)
            if (from == old)
                return to;
        xls::CellFormat format = m_table.at(old);
        edit(format);
        // The edited copy goes into the table and its index becomes the cell's new format; the old
        // format entry is left as it is.
        const std::uint32_t result = m_table.intern(format);
        m_cache.emplace_back(old, result);
        return result;
    }

private:
    xls::FormatTable &m_table;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_cache;
};

// The box of cells that hold a record, plus merges; nullopt for an empty sheet.
// In use are only the records that differ from the sheet's default look.
std::optional<xls::CellRange> recordBounds(const xls::Sheet &sheet, bool inUseOnly = false)
{
    // Stays empty until the first record or merge, which is how an empty sheet yields nullopt.
    std::optional<xls::CellRange> box;
    auto include = [&box](const xls::CellRange &r) {
        if (!box) {
            box = r;
            return;
        }
        box->firstRow = std::min(box->firstRow, r.firstRow);
        box->lastRow = std::max(box->lastRow, r.lastRow);
        box->firstColumn = std::min(box->firstColumn, r.firstColumn);
        box->lastColumn = std::max(box->lastColumn, r.lastColumn);
    };
    for (const auto &[key, cell] : sheet.cells) {
        // With inUseOnly, a record with no value and the default format is skipped, but merges are
        // always counted.
        if (inUseOnly && std::holds_alternative<std::monostate>(cell.value) && cell.format == sheet.defaultFormat)
            continue;
        // Keys hold the row above the low 8 bits and the column in them, so map order runs row by
        // row, left to right.
        const int row = int(key >> 8), column = int(key & 0xFF);
        include({row, row, column, column});
    }
    for (const auto &merge : sheet.merges)
        include(merge);
    return box;
}

std::optional<xls::CellRange> intersect(const xls::CellRange &a, const xls::CellRange &b)
{
    xls::CellRange r{std::max(a.firstRow, b.firstRow), std::min(a.lastRow, b.lastRow),
                     std::max(a.firstColumn, b.firstColumn), std::min(a.lastColumn, b.lastColumn)};
    if (r.firstRow > r.lastRow || r.firstColumn > r.lastColumn)
        return std::nullopt;
    return r;
}

// Whole rows or columns reach only as far as the cells in use, so formatting
// them never creates records for the sheet's 65536 rows or 256 columns.
std::optional<xls::CellRange> workingArea(const xls::Sheet &sheet, const xls::CellRange &range)
{
    // A plain block is used unchanged; only a range covering every row or every column is clipped.
    if (!spansAllColumns(range) && !spansAllRows(range))
        return range;
    // Clipping uses every record, not only those in use, so formatted empty cells widen the area.
    const auto bounds = recordBounds(sheet);
    if (!bounds)
        return std::nullopt;
    // A range lying wholly outside the records gives nullopt, so callers do nothing.
    return intersect(range, *bounds);
}

// Calls edit(cell) for every cell of the area, creating missing records with the
// sheet's default format; walks the map row by row with a hint.
template <class Visit>
void forEachCell(xls::Sheet &sheet, const xls::CellRange &area, const Visit &visit)
{
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        // One lower_bound per row; within the row keys are consecutive, so the iterator only has
        // to step forward.
        auto it = sheet.cells.lower_bound(xls::cellKey(row, area.firstColumn));
        for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
            const std::uint32_t key = xls::cellKey(row, column);
            // A missing record is inserted right at the iterator, which then points at it, so
            // after ++it it is again at the first key not yet visited.
            if (it == sheet.cells.end() || it->first != key)
                it = sheet.cells.emplace_hint(it, key, xls::Cell{{}, sheet.defaultFormat});
            visit(it->second);
            ++it;
        }
    }
}

template <class Edit>
void formatRange(Target &t, const xls::CellRange &range, const Edit &edit)
{
    // One Restyler for the whole call: every cell sharing a format gets the same new index.
    Restyler restyle(t.book.model.formats);
    if (isWholeSheet(range)) {
        // For the whole sheet the default format and every existing record change, but no record
        // is created; cells without records follow the new default.
        t.sheet.defaultFormat = restyle.apply(t.sheet.defaultFormat, edit);
        for (auto &[key, cell] : t.sheet.cells)
            cell.format = restyle.apply(cell.format, edit);
        return;
    }
    // Other ranges create records for every cell of the working area, since a cell's format lives
    // in its record.
    if (const auto area = workingArea(t.sheet, range))
        forEachCell(t.sheet, *area, [&](xls::Cell &cell) { cell.format = restyle.apply(cell.format, edit); });
}

// Drops records that hold nothing but the sheet's default look.
void dropIfPlain(xls::Sheet &sheet, std::map<std::uint32_t, xls::Cell>::iterator it)
{
    // Erasing invalidates the iterator, so callers must have moved off it before calling.
    if (std::holds_alternative<std::monostate>(it->second.value) && it->second.format == sheet.defaultFormat)
        sheet.cells.erase(it);
}

// ---------------------------------------------------------------------------
// Borders: a line between two cells is one line, kept on both cells' sides.

enum class Side { Left, Right, Top, Bottom };

// Read-only twin of the overload below; the trailing returns only satisfy the compiler after a
// switch over every enumerator.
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
    switch (side) {
    case Side::Left: return format.left;
    case Side::Right: return format.right;
    case Side::Top: return format.top;
    case Side::Bottom: return format.bottom;
    }
    return format.left;
}

// Used to find the neighbour's facing side, e.g. a cell's Right line is the next cell's Left.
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

// Writes border lines along passes of a border change: the cell's own side at once, the
// neighbour's facing side queued until finish.
class LineWriter {
public:
    explicit LineWriter(Target &t) : m_t(t) {}

    // Gives the line on `side` of (row, column) the result of change(current) and
    // puts the same line on the neighbour's facing side.
    template <class Change>
    void change(int row, int column, Side side, const Change &change)
    {
        // The record is created if missing so the line has somewhere to live; assign may erase it
        // again if the change leaves it plain.
        const auto it = cellAt(row, column);
        // The current line comes from the cell's own side only; the neighbour's copy is
        // overwritten with this result.
        const xls::BorderLine line = change(sideOf(m_t.book.model.formats.at(it->second.format), side));
        assign(it, side, line);
        int nRow = row, nColumn = column;
        switch (side) {
        case Side::Left: --nColumn; break;
        case Side::Right: ++nColumn; break;
        case Side::Top: --nRow; break;
        case Side::Bottom: ++nRow; break;
        }
        // Cells on the sheet's outer edge have no neighbour there, so nothing is queued.
        if (nRow >= 0 && nRow < xls::kMaxRows && nColumn >= 0 && nColumn < xls::kMaxColumns)
            m_facing.push_back({xls::cellKey(nRow, nColumn), opposite(side), line});
    }

    // Puts the lines on the neighbours' facing sides, in sheet order so that
    // each cell is found next to the previous one.
    void finish()
    {
        // Stable, so when one neighbour side is queued twice the later write still wins; sorted
        // keys also keep cellAt on its cheap next-record path.
        std::stable_sort(m_facing.begin(), m_facing.end(),
                         [](const Facing &a, const Facing &b) { return a.key < b.key; });
        for (const Facing &facing : m_facing)
            assign(cellAt(int(facing.key >> 8), int(facing.key & 0xFF)), facing.side, facing.line);
    }

private:
    using CellIterator = std::map<std::uint32_t, xls::Cell>::iterator;
    // One Restyler per side and line pair, because each pair is a different edit and Restyler's
    // cache holds only for one edit.
    struct Entry {
        Side side;
        xls::BorderLine line;
        Restyler restyler;
    };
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
        // m_hint is end when nothing was touched yet or the hinted record was erased.
        if (m_hint != cells.end()) {
            if (m_hint->first == key)
                return m_hint;
            if (const auto next = std::next(m_hint); next != cells.end() && next->first == key)
                return m_hint = next;
        }
        // Falls back to a search, then inserts at the found position so the new record becomes the
        // hint.
        m_hint = cells.lower_bound(key);
        if (m_hint == cells.end() || m_hint->first != key)
            m_hint = cells.emplace_hint(m_hint, key, xls::Cell{{}, m_t.sheet.defaultFormat});
        return m_hint;
    }

    void assign(CellIterator it, Side side, const xls::BorderLine &line)
    {
        it->second.format =
            restylerFor(side, line).apply(it->second.format, [&](xls::CellFormat &f) { sideOf(f, side) = line; });
        // A border removal can bring a cell back to the plain default; such records are dropped to
        // keep the map small.
        if (std::holds_alternative<std::monostate>(it->second.value) && it->second.format == m_t.sheet.defaultFormat) {
            // The hint must not point at the erased record, so it is reset to end.
            if (it == m_hint)
                m_hint = m_t.sheet.cells.end();
            m_t.sheet.cells.erase(it);
        }
    }

    Restyler &restylerFor(Side side, const xls::BorderLine &line)
    {
        // Consecutive cells of a pass mostly write the same line, so the last entry is tried
        // before the search.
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
    // Initialised from m_t, which works only because m_t is declared before it.
    CellIterator m_hint = m_t.sheet.cells.end();
    std::vector<Facing> m_facing;
};

template <class Change>
void changeBorder(Target &t, const xls::CellRange &range, int index, const Change &change)
{
    // Whole rows or columns are clipped to the records; with no records there is nothing to draw
    // on.
    const auto area = workingArea(t.sheet, range);
    if (!area)
        return;
    const xls::CellRange &a = *area;
    LineWriter lines(t);
    switch (index) {
    // An edge is drawn only if the clipped area still reaches the range's own edge; e.g. the right
    // edge of whole rows lies at column 255, which the records rarely reach, so it is skipped.
    case xlEdgeLeft:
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
    // Each cell but the last column gets its Right line and the writer mirrors it to the next
    // cell's Left; for columns 2 to 4, Right goes on 2 and 3, Left on 3 and 4.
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
    // Must run after the passes, or the neighbours' facing sides never get the lines.
    lines.finish();
}

// The object model's line styles and the file's.
std::optional<std::uint8_t> fileLineStyle(int lineStyle)
{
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

// Several file styles read back as one model style, so a read returns the family, not the exact
// weight; unknown file codes read as continuous.
int modelLineStyle(std::uint8_t style)
{
    switch (style) {
    case 0: return xlLineStyleNone;
    case 1: case 2: case 5: return xlContinuous; // thin, medium and thick are weights of one style
    case 3: case 8: return -4115;
    case 4: case 7: return -4118;
    case 6: return -4119;
    case 9: case 10: return 4;
    case 11: case 12: return 5;
    case 13: return 13;
    default: return xlContinuous;
    }
}

// The line a border index reads: the first cell's side on that edge.
xls::BorderLine borderLine(const Target &t, const xls::CellRange &r, int index)
{
    // Only one cell is read for each index: the bottom edge from the first column of the last row,
    // the right edge from the last column of the first row.
    switch (index) {
    case xlEdgeLeft: return effectiveFormat(t, r.firstRow, r.firstColumn).left;
    case xlEdgeTop: return effectiveFormat(t, r.firstRow, r.firstColumn).top;
    case xlEdgeBottom: return effectiveFormat(t, r.lastRow, r.firstColumn).bottom;
    case xlEdgeRight: return effectiveFormat(t, r.firstRow, r.lastColumn).right;
    case xlInsideVertical:
        // A range one column wide has no inside vertical line, so an empty line is returned.
        return r.lastColumn > r.firstColumn ? effectiveFormat(t, r.firstRow, r.firstColumn).right : xls::BorderLine{};
    case xlInsideHorizontal:
        return r.lastRow > r.firstRow ? effectiveFormat(t, r.firstRow, r.firstColumn).bottom : xls::BorderLine{};
    }
    return {};
}

// ---------------------------------------------------------------------------
// Clearing and merging

void eraseRecords(xls::Sheet &sheet, const xls::CellRange &range)
{
    // Whole columns are handled by one scan over all records filtered by column, instead of a
    // per-row erase over every row of the sheet.
    if (spansAllRows(range) && !spansAllColumns(range)) {
        for (auto it = sheet.cells.begin(); it != sheet.cells.end();) {
            const int column = int(it->first & 0xFF);
            it = column >= range.firstColumn && column <= range.lastColumn ? sheet.cells.erase(it) : std::next(it);
        }
        return;
    }
    // Other ranges are clipped to the records first, then each row's keys from first to last
    // column are erased as one span of the map.
    const auto bounds = recordBounds(sheet);
    if (!bounds)
        return;
    const auto area = intersect(range, *bounds);
    if (!area)
        return;
    for (int row = area->firstRow; row <= area->lastRow; ++row)
        sheet.cells.erase(sheet.cells.lower_bound(xls::cellKey(row, area->firstColumn)),
                          sheet.cells.upper_bound(xls::cellKey(row, area->lastColumn)));
}

// After a range lost its formats, the neighbours' sides facing it lose their lines too.
void clearFacingLines(Target &t, const xls::CellRange &range)
{
    // Lines on the range's own cells are already gone with their records; here only the
    // neighbours' copies are cleared.
    const auto area = workingArea(t.sheet, range);
    if (!area)
        return;
    // One Restyler per side, since each side's clear is a different edit.
    Restyler left(t.book.model.formats), right(t.book.model.formats), top(t.book.model.formats),
        bottom(t.book.model.formats);
    auto clear = [&](int row, int column, Side side, Restyler &restyler) {
        // The neighbour may lie before column 0, row 0 or past the last row or column.
        if (row < 0 || row >= xls::kMaxRows || column < 0 || column >= xls::kMaxColumns)
            return;
        // Only existing records are changed; a neighbour without a record is left alone.
        auto it = t.sheet.cells.find(xls::cellKey(row, column));
        if (it == t.sheet.cells.end())
            return;
        it->second.format =
            restyler.apply(it->second.format, [side](xls::CellFormat &f) { sideOf(f, side) = xls::BorderLine{}; });
        dropIfPlain(t.sheet, it);
    };
    for (int row = area->firstRow; row <= area->lastRow; ++row) {
        // As with edges in changeBorder, a side is cleared only where the clipped area still
        // reaches the range's edge.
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

// Returns the first merge holding the cell, or null; merges are scanned in order.
const xls::CellRange *mergeAt(const xls::Sheet &sheet, int row, int column)
{
    for (const auto &merge : sheet.merges)
        if (merge.contains(row, column))
            return &merge;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Font

void Font::setName(const QString &name)
{
    // The sheet is resolved before the argument is checked.
    Target t = resolve(m_sheet);
    const QString trimmed = name.trimmed();
    // After trimming, a name must have 1 to 31 characters; the trimmed text is what gets stored.
    if (trimmed.isEmpty() || trimmed.size() > 31)
        fail(unableToSet("Name", "Font", QStringLiteral("'%1' is not a font name").arg(name)));
    const std::string value = trimmed.toStdString();
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.font.name = value; });
}

QString Font::name() const
{
    Target t = resolve(m_sheet);
    return QString::fromStdString(effectiveFormat(t, m_range.firstRow, m_range.firstColumn).font.name);
}

void Font::setSize(double points)
{
    Target t = resolve(m_sheet);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(points >= 1.0 && points <= 409.0))
        fail(unableToSet("Size", "Font", QStringLiteral("%1 is not a size from 1 to 409 points").arg(points)));
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.font.size = points; });
}

double Font::Size() const
{
    Target t = resolve(m_sheet);
    return effectiveFormat(t, m_range.firstRow, m_range.firstColumn).font.size;
}

void Font::setFontStyle(const QString &style)
{
    Target t = resolve(m_sheet);
    // Matching ignores case and outer spaces; "general", "regular" and "normal" all clear both
    // bold and italic.
    const QString key = style.trimmed().toLower();
    bool bold = false, italic = false;
    if (key == QLatin1String("bold"))
        bold = true;
    else if (key == QLatin1String("italic"))
        italic = true;
    else if (key == QLatin1String("bold italic"))
        bold = italic = true;
    else if (key != QLatin1String("general") && key != QLatin1String("regular") && key != QLatin1String("normal"))
        fail(unableToSet("FontStyle", "Font", QStringLiteral("'%1' is not a font style").arg(style)));
    formatRange(t, m_range, [&](xls::CellFormat &f) {
        f.font.bold = bold;
        f.font.italic = italic;
    });
}

QString Font::FontStyle() const
{
    Target t = resolve(m_sheet);
    const xls::Font &font = effectiveFormat(t, m_range.firstRow, m_range.firstColumn).font;
    if (font.bold && font.italic)
        return QStringLiteral("Bold Italic");
    if (font.bold)
        return QStringLiteral("Bold");
    // A font neither bold nor italic reads back as "Regular", whichever word set it.
    return font.italic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

void Font::setColorIndex(int colorIndex)
{
    Target t = resolve(m_sheet);
    checkColorIndex(colorIndex, "Font");
    // A font has no "none" colour: both special values mean automatic.
    const int value = colorIndex == xlNone ? xlColorIndexAutomatic : colorIndex;
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.font.colorIndex = value; });
}

int Font::ColorIndex() const
{
    Target t = resolve(m_sheet);
    return effectiveFormat(t, m_range.firstRow, m_range.firstColumn).font.colorIndex;
}

// ---------------------------------------------------------------------------
// Interior

void Interior::setColorIndex(int colorIndex)
{
    Target t = resolve(m_sheet);
    checkColorIndex(colorIndex, "Interior");
    // Automatic on a fill is no fill, as in a spreadsheet.
    const int value = colorIndex == xlColorIndexAutomatic ? xlNone : colorIndex;
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.fillColorIndex = value; });
}

int Interior::ColorIndex() const
{
    Target t = resolve(m_sheet);
    return effectiveFormat(t, m_range.firstRow, m_range.firstColumn).fillColorIndex;
}

// ---------------------------------------------------------------------------
// Border

void Border::setLineStyle(int lineStyle)
{
    Target t = resolve(m_sheet);
    const auto style = fileLineStyle(lineStyle);
    if (!style)
        fail(unableToSet("LineStyle", "Border", QStringLiteral("%1 is not a line style").arg(lineStyle)));
    // The edit starts from each cell's current line, so other fields of the line are kept.
    changeBorder(t, m_range, m_index, [&](xls::BorderLine line) {
        line.style = *style;
        // Removing the line also resets its colour, so a later colour change draws a line with the
        // new colour only.
        if (*style == 0)
            line.colorIndex = xlColorIndexAutomatic;
        return line;
    });
}

int Border::LineStyle() const
{
    Target t = resolve(m_sheet);
    return modelLineStyle(borderLine(t, m_range, m_index).style);
}

void Border::setColorIndex(int colorIndex)
{
    Target t = resolve(m_sheet);
    checkColorIndex(colorIndex, "Border");
    changeBorder(t, m_range, m_index, [&](xls::BorderLine line) {
        // Setting the colour to none removes the line entirely.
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
    // A cell side without a line reads as no colour, whatever colour is stored on it.
    return line.style == 0 ? xlNone : line.colorIndex;
}

// ---------------------------------------------------------------------------
// Range

void Range::Merge()
{
    Target t = resolve(m_sheet);
    // A single cell is never merged.
    if (m_range.firstRow == m_range.lastRow && m_range.firstColumn == m_range.lastColumn)
        return;
    // A merge swallows every merged area it touches.
    const xls::CellRange area = withWholeMerges(t.sheet, m_range);
    // Old merges overlapping the grown area go away; the new one replaces them all.
    std::erase_if(t.sheet.merges, [&](const xls::CellRange &merge) { return merge.overlaps(area); });
    // Only the top-left value survives.
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        auto it = t.sheet.cells.lower_bound(xls::cellKey(row, area.firstColumn));
        const auto end = t.sheet.cells.upper_bound(xls::cellKey(row, area.lastColumn));
        while (it != end) {
            // The iterator moves on before dropIfPlain may erase the current record; the row's end
            // iterator stays valid because that record is never erased here.
            auto current = it++;
            if (current->first == xls::cellKey(area.firstRow, area.firstColumn))
                continue;
            // Formats of the swallowed cells are kept; only their values go.
            current->second.value = std::monostate{};
            dropIfPlain(t.sheet, current);
        }
    }
    // Added after the old merges are removed, so merges never overlap.
    t.sheet.merges.push_back(area);
}

void Range::Clear()
{
    Target t = resolve(m_sheet);
    // The whole sheet is reset at once, including the default format, which goes back to table
    // index 0; row heights and column widths are kept.
    if (isWholeSheet(m_range)) {
        t.sheet.cells.clear();
        t.sheet.merges.clear();
        t.sheet.defaultFormat = 0;
        return;
    }
    // Records, overlapping merges and the neighbours' facing lines are cleared in turn; a merge
    // that only partly overlaps is removed whole.
    eraseRecords(t.sheet, m_range);
    std::erase_if(t.sheet.merges, [&](const xls::CellRange &merge) { return merge.overlaps(m_range); });
    clearFacingLines(t, m_range);
}

void Range::setFormulaR1C1(const QString &typed)
{
    Target t = resolve(m_sheet);
    // Only the range's first cell is written.
    const int row = m_range.firstRow, column = m_range.firstColumn;
    // A cell inside a merge may be written only if it is the merge's top-left cell.
    if (const xls::CellRange *merge = mergeAt(t.sheet, row, column);
        merge && (merge->firstRow != row || merge->firstColumn != column))
        fail(unableToSet("FormulaR1C1", "Range", QStringLiteral("cannot change part of a merged cell")));
    if (typed.size() > kMaxCellText)
        fail(unableToSet("FormulaR1C1", "Range",
                         QStringLiteral("a cell holds at most %1 characters").arg(kMaxCellText)));
    const xls::TypedInput input = xls::parseTypedInput(typed.toStdString());
    // try_emplace keeps an existing record and its format; a new one gets the sheet's default
    // format.
    auto it = t.sheet.cells.try_emplace(xls::cellKey(row, column), xls::Cell{{}, t.sheet.defaultFormat}).first;
    it->second.value = input.value;
    // A time typed into a cell of general format gives the cell the time format;
    // any other number format the cell has stays.
    if (input.numberFormat != xls::kFormatGeneral
        && t.book.model.formats.at(it->second.format).numberFormat == xls::kFormatGeneral) {
        xls::CellFormat format = t.book.model.formats.at(it->second.format);
        format.numberFormat = input.numberFormat;
        it->second.format = t.book.model.formats.intern(format);
    }
    // If the input left the cell with no value and the default format, the record goes again.
    dropIfPlain(t.sheet, it);
}

QString Range::Text() const
{
    Target t = resolve(m_sheet);
    const xls::Cell *cell = t.sheet.find(m_range.firstRow, m_range.firstColumn);
    // A cell without a record has no text, so an empty string is returned.
    if (!cell)
        return {};
    return QString::fromStdString(
        xls::displayText(cell->value, t.book.model.formats.at(cell->format).numberFormat));
}

QVariant Range::Value2() const
{
    Target t = resolve(m_sheet);
    const xls::Cell *cell = t.sheet.find(m_range.firstRow, m_range.firstColumn);
    if (!cell)
        return {};
    // Numbers come back as double and text as QString; any other value gives a null QVariant.
    if (const double *number = std::get_if<double>(&cell->value))
        return *number;
    if (const std::string *text = std::get_if<std::string>(&cell->value))
        return QString::fromStdString(*text);
    return {};
}

void Range::setWrapText(bool wrap)
{
    Target t = resolve(m_sheet);
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.wrap = wrap; });
}

void Range::setHorizontalAlignment(int alignment)
{
    Target t = resolve(m_sheet);
    xls::HAlign value;
    // Several codes name the same alignment; any other code is rejected before any cell changes.
    switch (alignment) {
    case 1: value = xls::HAlign::General; break;
    case 2: case -4131: value = xls::HAlign::Left; break;
    case 3: case xlCenter: value = xls::HAlign::Center; break;
    case xlRight: case -4152: value = xls::HAlign::Right; break;
    default:
        fail(unableToSet("HorizontalAlignment", "Range", QStringLiteral("%1 is not an alignment").arg(alignment)));
    }
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.horizontal = value; });
}

void Range::setVerticalAlignment(int alignment)
{
    Target t = resolve(m_sheet);
    xls::VAlign value;
    switch (alignment) {
    case -4160: value = xls::VAlign::Top; break;
    case xlCenter: value = xls::VAlign::Center; break;
    case -4107: value = xls::VAlign::Bottom; break;
    default:
        fail(unableToSet("VerticalAlignment", "Range", QStringLiteral("%1 is not an alignment").arg(alignment)));
    }
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.vertical = value; });
}

Font Range::Font() const
{
    // Only checks the reference; the handle shares the sheet reference and range, so later changes
    // to the sheet show through it.
    resolve(m_sheet);
    excel::Font font;
    font.m_sheet = m_sheet;
    font.m_range = m_range;
    return font;
}

Interior Range::Interior() const
{
    resolve(m_sheet);
    excel::Interior interior;
    interior.m_sheet = m_sheet;
    interior.m_range = m_range;
    return interior;
}

Border Range::Borders(int index) const
{
    resolve(m_sheet);
    // Indexes outside the edge and inside range are rejected here, so Border methods only ever see
    // known indexes.
    if (index < xlEdgeLeft || index > xlInsideHorizontal)
        fail(QStringLiteral("Unable to get the Item property of the Borders class: %1 is not a border index (7 to 12)")
                 .arg(index));
    Border border;
    border.m_sheet = m_sheet;
    border.m_range = m_range;
    border.m_index = index;
    return border;
}

void Range::setRowHeight(double points)
{
    Target t = resolve(m_sheet);
    // Zero is allowed; the negated test also rejects NaN.
    if (!(points >= 0.0 && points <= kMaxRowHeight))
        fail(unableToSet("RowHeight", "Range", QStringLiteral("%1 is not a height from 0 to 409 points").arg(points)));
    // One entry per row is written, so a range spanning every row stores a height for each of
    // them.
    for (int row = m_range.firstRow; row <= m_range.lastRow; ++row)
        t.sheet.rowHeights[row] = points;
}

double Range::RowHeight() const
{
    Target t = resolve(m_sheet);
    // A range with many rows reads only the first row's height.
    return t.sheet.rowHeight(m_range.firstRow);
}

void Range::setColumnWidth(double characters)
{
    Target t = resolve(m_sheet);
    if (!(characters >= 0.0 && characters <= kMaxColumnWidth))
        fail(unableToSet("ColumnWidth", "Range",
                         QStringLiteral("%1 is not a width from 0 to 255 characters").arg(characters)));
    for (int column = m_range.firstColumn; column <= m_range.lastColumn; ++column)
        t.sheet.columnWidths[column] = characters;
}

double Range::ColumnWidth() const
{
    Target t = resolve(m_sheet);
    return t.sheet.columnWidth(m_range.firstColumn);
}

Range Range::Rows() const
{
    resolve(m_sheet);
    // A copy with another kind: the same cells, but count and Item go by row or by column.
    Range rows = *this;
    rows.m_kind = Kind::Rows;
    return rows;
}

Range Range::Columns() const
{
    resolve(m_sheet);
    Range columns = *this;
    columns.m_kind = Kind::Columns;
    return columns;
}

int Range::count() const
{
    resolve(m_sheet);
    const int rows = m_range.lastRow - m_range.firstRow + 1;
    const int columns = m_range.lastColumn - m_range.firstColumn + 1;
    switch (m_kind) {
    case Kind::Rows: return rows;
    case Kind::Columns: return columns;
    case Kind::Cells: break;
    }
    // 65536 rows times 256 columns is 2^24, the largest possible count.
    return rows * columns; // at most 2^24, within an int
}

Range Range::Item(int n) const
{
    resolve(m_sheet);
    // Item is 1-based, as in the object model.
    if (n < 1 || n > count())
        fail(QStringLiteral("Unable to get the Item property of the Range class: %1 is not between 1 and %2")
                 .arg(n)
                 .arg(count()));
    Range item = *this;
    item.m_kind = Kind::Cells;
    switch (m_kind) {
    case Kind::Rows:
        item.m_range.firstRow = item.m_range.lastRow = m_range.firstRow + n - 1;
        break;
    case Kind::Columns:
        item.m_range.firstColumn = item.m_range.lastColumn = m_range.firstColumn + n - 1;
        break;
    // Cells are numbered row by row: in B2:D3 (width 3), n = 5 gives row offset 4 / 3 = 1 and
    // column offset 4 % 3 = 1, i.e. C3.
    case Kind::Cells: {
        const int width = m_range.lastColumn - m_range.firstColumn + 1;
        item.m_range.firstRow = item.m_range.lastRow = m_range.firstRow + (n - 1) / width;
        item.m_range.firstColumn = item.m_range.lastColumn = m_range.firstColumn + (n - 1) % width;
        break;
    }
    }
    return item;
}

int Range::Row() const
{
    resolve(m_sheet);
    // Converts the 0-based row to the object model's 1-based numbering.
    return m_range.firstRow + 1;
}

int Range::Column() const
{
    resolve(m_sheet);
    return m_range.firstColumn + 1;
}

void Range::CopyPicture()
{
    Target t = resolve(m_sheet);
    // Whole rows or columns are pictured only as far as the records reach; an empty sheet has
    // nothing to picture.
    const auto area = workingArea(t.sheet, m_range);
    if (!area)
        fail(QStringLiteral("CopyPicture method of Range class failed: the range holds nothing to picture"));
    // A plain QCoreApplication has no clipboard; only a QGuiApplication does.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        fail(QStringLiteral("CopyPicture method of Range class failed: there is no clipboard to copy to"));
    const QImage image = renderRange(t.book.model, t.sheet, *area);
    // A null image from the renderer is reported as the range being too large.
    if (image.isNull())
        fail(QStringLiteral("CopyPicture method of Range class failed: the range is too large to picture"));
    QGuiApplication::clipboard()->setImage(image);
}

// ---------------------------------------------------------------------------
// PageSetup

namespace {

// A pointer to member lets one checker serve all six margins; the limit 72 * 49 = 3528 points is
// 49 inches.
void setMargin(const std::shared_ptr<SheetRef> &sheet, double xls::PageSetup::*margin, double points,
               const char *property)
{
    Target t = resolve(sheet);
    // The negated test also rejects NaN.
    if (!(points >= 0.0 && points <= 72.0 * 49))
        fail(unableToSet(property, "PageSetup", QStringLiteral("%1 is not a margin in points").arg(points)));
    t.sheet.pageSetup.*margin = points;
}

// Same pattern for the fit-to-pages counts, which take 0 to 32767.
void setPageCount(const std::shared_ptr<SheetRef> &sheet, int xls::PageSetup::*count, int pages, const char *property)
{
    Target t = resolve(sheet);
    if (pages < 0 || pages > 32767)
        fail(unableToSet(property, "PageSetup", QStringLiteral("%1 is not a page count").arg(pages)));
    t.sheet.pageSetup.*count = pages;
}

} // namespace

void PageSetup::setPrintArea(const QString &area)
{
    Target t = resolve(m_sheet);
    // An empty string clears the print area without parsing.
    if (!area.isEmpty()) {
        QString why;
        if (!parseAddress(area, AddressUse::Range, &why))
            fail(unableToSet("PrintArea", "PageSetup", why));
    }
    // The text is stored as given, not in a rewritten form.
    t.sheet.pageSetup.printArea = area.toStdString();
}

void PageSetup::setLeftMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::leftMargin, points, "LeftMargin");
}
void PageSetup::setRightMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::rightMargin, points, "RightMargin");
}
void PageSetup::setTopMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::topMargin, points, "TopMargin");
}
void PageSetup::setBottomMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::bottomMargin, points, "BottomMargin");
}
void PageSetup::setHeaderMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::headerMargin, points, "HeaderMargin");
}
void PageSetup::setFooterMargin(double points)
{
    setMargin(m_sheet, &xls::PageSetup::footerMargin, points, "FooterMargin");
}

void PageSetup::setPrintComments(int value)
{
    Target t = resolve(m_sheet);
    // Only these three settings are accepted.
    if (value != xlNone && value != 1 && value != 16)
        fail(unableToSet("PrintComments", "PageSetup", QStringLiteral("%1 is not a comment setting").arg(value)));
    t.sheet.pageSetup.printComments = value;
}

void PageSetup::setOrientation(int value)
{
    Target t = resolve(m_sheet);
    if (value != xlPortrait && value != xlLandscape)
        fail(unableToSet("Orientation", "PageSetup", QStringLiteral("%1 is not an orientation").arg(value)));
    t.sheet.pageSetup.orientation = value;
}

void PageSetup::setPaperSize(int value)
{
    Target t = resolve(m_sheet);
    if (value < 1 || value > 255)
        fail(unableToSet("PaperSize", "PageSetup", QStringLiteral("%1 is not a paper size").arg(value)));
    t.sheet.pageSetup.paperSize = value;
}

void PageSetup::setZoom(bool on)
{
    Target t = resolve(m_sheet);
    // Only on or off is kept: on stores 100, off stores 0.
    t.sheet.pageSetup.zoom = on ? 100 : 0;
}

void PageSetup::setFitToPagesWide(int pages)
{
    setPageCount(m_sheet, &xls::PageSetup::fitToPagesWide, pages, "FitToPagesWide");
}
void PageSetup::setFitToPagesTall(int pages)
{
    setPageCount(m_sheet, &xls::PageSetup::fitToPagesTall, pages, "FitToPagesTall");
}

xls::PageSetup PageSetup::values() const
{
    // Returns a copy, so later changes to the sheet do not show in it.
    return resolve(m_sheet).sheet.pageSetup;
}

// ---------------------------------------------------------------------------
// Worksheet

QString Worksheet::name() const
{
    return QString::fromStdString(resolve(m_sheet).sheet.name);
}

void Worksheet::setName(const QString &name)
{
    Target t = resolve(m_sheet);
    // Characters a sheet name may not contain; the three rule checks stop at the first one that
    // fails.
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QString why;
    if (name.isEmpty() || name.size() > 31)
        why = QStringLiteral("a sheet name has 1 to 31 characters");
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); }))
        why = QStringLiteral("a sheet name cannot contain : \\ / ? * [ or ]");
    else if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        why = QStringLiteral("a sheet name cannot begin or end with an apostrophe");
    // Runs only while no rule failed; names are compared ignoring case, skipping this sheet so it
    // can be renamed to a change of case.
    for (std::size_t i = 0; why.isEmpty() && i < t.book.model.sheets.size(); ++i)
        if (int(i) != t.index
            && QString::fromStdString(t.book.model.sheets[i].name).compare(name, Qt::CaseInsensitive) == 0)
            why = QStringLiteral("another sheet is already named '%1'").arg(name);
    if (!why.isEmpty())
        fail(unableToSet("Name", "Worksheet", why));
    t.sheet.name = name.toStdString();
}

void Worksheet::Select()
{
    Target t = resolve(m_sheet);
    // Selecting a sheet also makes its workbook the active one.
    t.book.model.activeSheet = t.index;
    t.state.active = m_sheet->book;
}

void Worksheet::Delete()
{
    Target t = resolve(m_sheet);
    // The last sheet of a workbook cannot be deleted.
    if (t.book.model.sheets.size() <= 1)
        fail(QStringLiteral("Delete method of Worksheet class failed: a workbook must contain at least one "
                            "visible worksheet"));
    xls::Workbook &model = t.book.model;
    const int index = t.index;
    model.sheets.erase(model.sheets.begin() + index);
    // sheetSlots is erased at the same index so it stays parallel to the model's sheets.
    t.book.sheetSlots.erase(t.book.sheetSlots.begin() + index);
    // Keeps the active sheet on the same sheet or, if it was deleted, on the one after it, or the
    // one before when it was last: with active 2 of 3 and sheet 2 deleted, 2 >= 2 so it becomes 1;
    // with sheet 0 deleted it also becomes 1.
    if (model.activeSheet > index || model.activeSheet >= int(model.sheets.size()))
        --model.activeSheet;
}

Range Worksheet::Cells(int row, int column) const
{
    resolve(m_sheet);
    // Arguments are 1-based; the range stored is 0-based and one cell.
    if (row < 1 || row > xls::kMaxRows || column < 1 || column > xls::kMaxColumns)
        fail(QStringLiteral("Application-defined or object-defined error: cell (%1, %2) is outside the sheet")
                 .arg(row)
                 .arg(column));
    Range range;
    range.m_sheet = m_sheet;
    range.m_range = {row - 1, row - 1, column - 1, column - 1};
    return range;
}

PageSetup Worksheet::PageSetup() const
{
    resolve(m_sheet);
    excel::PageSetup setup;
    setup.m_sheet = m_sheet;
    return setup;
}

Range Worksheet::UsedRange() const
{
    Target t = resolve(m_sheet);
    Range range;
    range.m_sheet = m_sheet;
    // Only records that differ from the default look, plus merges, count as used.
    range.m_range = recordBounds(t.sheet, true).value_or(xls::CellRange{}); // an empty sheet answers A1
    return range;
}

// ---------------------------------------------------------------------------
// Sheets, Workbook, Workbooks

int Sheets::count() const
{
    return int(bookOf(m_state, m_book)->model.sheets.size());
}

Worksheet Sheets::Item(int n) const
{
    const auto book = bookOf(m_state, m_book);
    // 1-based; 0 or anything past the count gives the subscript error.
    if (n < 1 || n > int(book->model.sheets.size()))
        fail(kSubscript);
    Worksheet sheet;
    sheet.m_sheet = makeRef(m_state, book, n - 1);
    return sheet;
}

void Workbook::SaveAs(const QString &path)
{
    const auto book = bookOf(m_state, m_book);
    // A blank or all-space path is rejected before any file is written.
    if (path.trimmed().isEmpty())
        fail(QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: no file name was given"));
    try {
        saveWorkbookFile(book->model, path);
    } catch (const std::exception &error) {
        fail(QStringLiteral("Method 'SaveAs' of object '_Workbook' failed: ") + QString::fromUtf8(error.what()));
    }
}

void Workbook::Close()
{
    const auto book = bookOf(m_state, m_book);
    std::erase(m_state->books, book);
    // Marked closed after leaving the list, presumably so handles still holding the book can tell
    // it is closed.
    book->open = false;
    // The active book falls back to the most recently added book still open, or to none.
    if (m_state->active == book)
        m_state->active = m_state->books.empty() ? nullptr : m_state->books.back();
}

Worksheet Workbook::ActiveSheet() const
{
    const auto book = bookOf(m_state, m_book);
    Worksheet sheet;
    // The reference is for the book's current active sheet index.
    sheet.m_sheet = makeRef(m_state, book, book->model.activeSheet);
    return sheet;
}

Sheets Workbook::Sheets() const
{
    bookOf(m_state, m_book);
    excel::Sheets sheets;
    sheets.m_state = m_state;
    sheets.m_book = m_book;
    return sheets;
}

const xls::Workbook &Workbook::model() const
{
    return bookOf(m_state, m_book)->model;
}

Workbook Workbooks::Add()
{
    alive(m_state);
    // New books start empty; sheets are named from 1, e.g. "Sheet1".
    auto book = std::make_shared<Book>();
    // The classic default: three sheets.
    for (int n = 1; n <= 3; ++n)
        book->model.sheets.emplace_back().name = "Sheet" + std::to_string(n);
    // Slots are added before the book joins the list and becomes active.
    m_state->addSlots(*book);
    m_state->books.push_back(book);
    m_state->active = book;
    Workbook workbook;
    workbook.m_state = m_state;
    workbook.m_book = book;
    return workbook;
}

Workbook Workbooks::Open(const QString &path)
{
    alive(m_state);
    auto book = std::make_shared<Book>();
    try {
        // encodeName gives the path in the local 8-bit file-name encoding the loader takes.
        book->model = xls::loadWorkbook(QFile::encodeName(path).toStdString());
    } catch (const std::exception &error) {
        fail(QStringLiteral("Method 'Open' of object 'Workbooks' failed: ") + QString::fromUtf8(error.what()));
    }
    // A workbook must have at least one sheet, so a file without one is refused.
    if (book->model.sheets.empty())
        fail(QStringLiteral("Method 'Open' of object 'Workbooks' failed: '%1' holds no worksheet").arg(path));
    // The loaded active index is forced into range; e.g. index 5 in a file with 3 sheets becomes
    // 2.
    book->model.activeSheet = std::clamp(book->model.activeSheet, 0, int(book->model.sheets.size()) - 1);
    m_state->addSlots(*book);
    m_state->books.push_back(book);
    m_state->active = book;
    Workbook workbook;
    workbook.m_state = m_state;
    workbook.m_book = book;
    return workbook;
}

int Workbooks::count() const
{
    alive(m_state);
    return int(m_state->books.size());
}

Workbook Workbooks::Item(int n) const
{
    alive(m_state);
    if (n < 1 || n > int(m_state->books.size()))
        fail(kSubscript);
    Workbook workbook;
    workbook.m_state = m_state;
    // Converts the 1-based argument to the list index.
    workbook.m_book = m_state->books[std::size_t(n - 1)];
    return workbook;
}

// ---------------------------------------------------------------------------
// Application

Application::Application() : m_state(std::make_shared<State>())
{
    // The token returned here is what the destructor or Quit hands back to withdraw the
    // registration.
    m_state->runningToken = automation::Runtime::instance().announceRunning(kClassName, {}, kApplicationName);
}

Application::~Application()
{
    // Quit already withdrew and set quit, so the registration is withdrawn exactly once.
    if (!m_state->quit) {
        automation::Runtime::instance().withdrawRunning(m_state->runningToken);
        m_state->quit = true;
    }
}

std::shared_ptr<Application> Application::create()
{
    auto application = std::make_shared<Application>();
    // Attached after construction, because only then is there a shared_ptr to the application to
    // hand over.
    automation::Runtime::instance().attachRunning(application->m_state->runningToken, application);
    return application;
}

QString Application::defaultMember() const
{
    m_state->checkAlive();
    return kApplicationName;
}

void Application::setVisible(bool on)
{
    m_state->checkAlive();
    m_state->visible = on;
}

bool Application::Visible() const
{
    m_state->checkAlive();
    return m_state->visible;
}

void Application::setScreenUpdating(bool on)
{
    m_state->checkAlive();
    m_state->screenUpdating = on;
}

bool Application::ScreenUpdating() const
{
    m_state->checkAlive();
    return m_state->screenUpdating;
}

void Application::setDisplayAlerts(bool on)
{
    m_state->checkAlive();
    m_state->displayAlerts = on;
}

bool Application::DisplayAlerts() const
{
    m_state->checkAlive();
    return m_state->displayAlerts;
}

void Application::setEnableEvents(bool on)
{
    m_state->checkAlive();
    m_state->enableEvents = on;
}

bool Application::EnableEvents() const
{
    m_state->checkAlive();
    return m_state->enableEvents;
}

void Application::setEnableCancelKey(int value)
{
    m_state->checkAlive();
    // Accepts the whole span from xlDisabled to 2.
    if (value < xlDisabled || value > 2) // 2: the error handler
        fail(unableToSet("EnableCancelKey", "Application", QStringLiteral("%1 is not a setting").arg(value)));
    m_state->enableCancelKey = value;
}

int Application::EnableCancelKey() const
{
    m_state->checkAlive();
    return m_state->enableCancelKey;
}

void Application::setCursor(int value)
{
    m_state->checkAlive();
    // Only the four listed cursors are accepted.
    if (value != xlDefault && value != xlWait && value != 1 && value != 3) // 1 arrow, 3 I-beam
        fail(unableToSet("Cursor", "Application", QStringLiteral("%1 is not a cursor").arg(value)));
    m_state->cursor = value;
}

int Application::Cursor() const
{
    m_state->checkAlive();
    return m_state->cursor;
}

Workbooks Application::Workbooks()
{
    m_state->checkAlive();
    excel::Workbooks workbooks;
    workbooks.m_state = m_state;
    return workbooks;
}

Sheets Application::Sheets()
{
    // Called only for its checks; the handle then takes the active book as it is at this moment.
    m_state->activeBook();
    excel::Sheets sheets;
    sheets.m_state = m_state;
    sheets.m_book = m_state->active;
    return sheets;
}

namespace {

Range makeRange(const std::shared_ptr<State> &state, const QString &address, AddressUse use, const char *method)
{
    state->checkAlive();
    QString why;
    // why receives the parser's reason, which becomes part of the error message.
    const auto parsed = parseAddress(address, use, &why);
    if (!parsed)
        fail(QStringLiteral("Method '%1' of object '_Global' failed: %2").arg(QLatin1String(method), why));
    // The range's kind as an int: 1 for rows, 2 for columns, 0 for cells.
    const int kind = use == AddressUse::Rows ? 1 : use == AddressUse::Columns ? 2 : 0;
    return Access::range(activeSheetRef(state), *parsed, kind);
}

} // namespace

Range Application::Range(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Range, "Range");
}

Range Application::Rows(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Rows, "Rows");
}

Range Application::Columns(const QString &address)
{
    return makeRange(m_state, address, AddressUse::Columns, "Columns");
}

Range Application::Cells()
{
    m_state->checkAlive();
    // The whole sheet as one range of cells, so formatting it takes the whole-sheet path in
    // formatRange.
    return Access::range(activeSheetRef(m_state), {0, xls::kMaxRows - 1, 0, xls::kMaxColumns - 1}, 0);
}

Worksheet Application::ActiveSheet()
{
    Worksheet sheet;
    // No liveness check here; the sheet reference comes from activeSheetRef.
    sheet.m_sheet = activeSheetRef(m_state);
    return sheet;
}

double Application::InchesToPoints(double inches) const
{
    m_state->checkAlive();
    // 72 points to the inch, e.g. 1.5 inches gives 108 points.
    return inches * 72.0;
}

void Application::Quit()
{
    m_state->checkAlive();
    // Every book is marked closed before the list is cleared, then quit is set so the destructor
    // does not withdraw the registration again.
    for (const auto &book : m_state->books)
        book->open = false;
    m_state->books.clear();
    m_state->active.reset();
    m_state->quit = true;
    automation::Runtime::instance().withdrawRunning(m_state->runningToken);
}

void registerEngine()
{
    // The factory goes through create, so each new instance is also attached to its running
    // registration.
    automation::Runtime::instance().registerClass(kClassName, [] { return Application::create(); });
}

} // namespace excel
