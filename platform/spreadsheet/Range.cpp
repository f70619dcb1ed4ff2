// Range: a block of cells, whole rows or whole columns of a sheet, and what
// is typed into, merged, cleared, sized and pictured through it.

#include "platform/spreadsheet/RangeEdits.h"
#include "platform/xls/Display.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace excel {

namespace {

// Upper limits used by setFormulaR1C1, setRowHeight and setColumnWidth.
constexpr int kMaxCellText = 32767;
constexpr double kMaxRowHeight = 409.0;
constexpr double kMaxColumnWidth = 255.0;

// ---------------------------------------------------------------------------
// Clearing and merging

void eraseRecords(xls::Sheet &sheet, const xls::CellRange &range)
{
    // Whole columns (every row but not every column) are handled by scanning all records and
    // reading each record's column from the key's low eight bits. Other ranges are first clipped
    // to the area that holds records, so the row loop below never walks empty rows.
    if (spansAllRows(range) && !spansAllColumns(range)) {
        for (auto it = sheet.cells.begin(); it != sheet.cells.end();) {
            const int column = int(it->first & 0xFF);
            it = column >= range.firstColumn && column <= range.lastColumn ? sheet.cells.erase(it) : std::next(it);
        }
        return;
    }
    const auto bounds = recordBounds(sheet);
    // A sheet with no records, or a range that misses them, leaves nothing to erase.
    if (!bounds)
        return;
    const auto area = intersect(range, *bounds);
    if (!area)
        return;
    // Each row's cells are removed as one key interval, from the range's first column to its last.
    for (int row = area->firstRow; row <= area->lastRow; ++row)
        sheet.cells.erase(sheet.cells.lower_bound(xls::cellKey(row, area->firstColumn)),
                          sheet.cells.upper_bound(xls::cellKey(row, area->lastColumn)));
}

// Linear search that returns the first merge containing the cell, or nullptr. Merge removes any
// overlapping merges before adding a new one, so at most one merge can match.
const xls::CellRange *mergeAt(const xls::Sheet &sheet, int row, int column)
{
    for (const auto &merge : sheet.merges)
        if (merge.contains(row, column))
            return &merge;
    return nullptr;
}

} // namespace

void Range::Merge()
{
    Target t = resolve(m_sheet);
    // A single cell is never recorded as a merge.
    if (m_range.firstRow == m_range.lastRow && m_range.firstColumn == m_range.lastColumn)
        return;
    // A merge swallows every merged area it touches.
    const xls::CellRange area = withWholeMerges(t.sheet, m_range);
    // Merges that overlap the grown area are dropped before the new one is added, which keeps the
    // list of merges disjoint.
    std::erase_if(t.sheet.merges, [&](const xls::CellRange &merge) { return merge.overlaps(area); });
    // Only the top-left value survives.
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        auto it = t.sheet.cells.lower_bound(xls::cellKey(row, area.firstColumn));
        const auto end = t.sheet.cells.upper_bound(xls::cellKey(row, area.lastColumn));
        while (it != end) {
            // The iterator is advanced before dropIfPlain runs, because that call may erase the
            // current record. The end bound stays valid because it always lies past the current
            // record.
            auto current = it++;
            if (current->first == xls::cellKey(area.firstRow, area.firstColumn))
                continue;
            // Only the value is cleared; the cell's format stays, as does any record whose format
            // is not plain.
            current->second.value = std::monostate{};
            dropIfPlain(t.sheet, current);
        }
    }
    t.sheet.merges.push_back(area);
}

void Range::Clear()
{
    Target t = resolve(m_sheet);
    // Clearing the whole sheet also resets the sheet's default format to 0.
    if (isWholeSheet(m_range)) {
        t.sheet.cells.clear();
        t.sheet.merges.clear();
        t.sheet.defaultFormat = 0;
        return;
    }
    eraseRecords(t.sheet, m_range);
    // A merge that reaches only partly into the range is dissolved whole; its cells outside the
    // range keep their records.
    std::erase_if(t.sheet.merges, [&](const xls::CellRange &merge) { return merge.overlaps(m_range); });
    clearFacingLines(t, m_range);
}

void Range::setFormulaR1C1(const QString &typed)
{
    Target t = resolve(m_sheet);
    const int row = m_range.firstRow, column = m_range.firstColumn;
    // Typing into a merged area is allowed only at its top-left cell.
    if (const xls::CellRange *merge = mergeAt(t.sheet, row, column);
        merge && (merge->firstRow != row || merge->firstColumn != column))
        fail(unableToSet("FormulaR1C1", "Range", QStringLiteral("cannot change part of a merged cell")));
    // The length is counted in QString UTF-16 units, before any parsing.
    if (typed.size() > kMaxCellText)
        fail(unableToSet("FormulaR1C1", "Range",
                         QStringLiteral("a cell holds at most %1 characters").arg(kMaxCellText)));
    const xls::TypedInput input = xls::parseTypedInput(typed.toStdString());
    // A record is created with the sheet's default format only when the cell has none; an existing
    // record keeps its format.
    auto it = t.sheet.cells.try_emplace(xls::cellKey(row, column), xls::Cell{{}, t.sheet.defaultFormat}).first;
    it->second.value = input.value;
    // A time typed into a cell of general format gives the cell the time format;
    // any other number format the cell has stays.
    if (input.numberFormat != xls::kFormatGeneral
        && t.book.model.formats.at(it->second.format).numberFormat == xls::kFormatGeneral) {
        xls::CellFormat format = t.book.model.formats.at(it->second.format);
        format.numberFormat = input.numberFormat;
        // intern gives back the index of this format in the workbook's shared table, so identical
        // formats can share one entry.
        it->second.format = t.book.model.formats.intern(format);
    }
    // Run last, once both value and format are settled, so the check sees the cell's final state.
    dropIfPlain(t.sheet, it);
}

QString Range::Text() const
{
    Target t = resolve(m_sheet);
    // A cell with no record shows empty text.
    const xls::Cell *cell = t.sheet.find(m_range.firstRow, m_range.firstColumn);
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
    // Numbers (times included) come back as doubles and text as QString; an empty cell or any
    // other kind of value gives an invalid QVariant.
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
    // 1 is general; 2 and -4131 are left; 3 and xlCenter are centre; xlRight (4) and -4152 are
    // right. Any other value is refused.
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
    // Only top (-4160), centre (-4108) and bottom (-4107) are accepted.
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
    // resolve is called here only to refuse a stale handle. The Font keeps the same sheet
    // reference and range, so its setters act on this range when they are called later.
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
    // Only the edge and inside indexes 7 to 12 are accepted.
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
    // Heights from 0 to 409 points are accepted, and NaN is refused. The height is stored for
    // every row in the range.
    if (!(points >= 0.0 && points <= kMaxRowHeight))
        fail(unableToSet("RowHeight", "Range", QStringLiteral("%1 is not a height from 0 to 409 points").arg(points)));
    for (int row = m_range.firstRow; row <= m_range.lastRow; ++row)
        t.sheet.rowHeights[row] = points;
}

double Range::RowHeight() const
{
    Target t = resolve(m_sheet);
    // Only the first row's height is reported.
    return t.sheet.rowHeight(m_range.firstRow);
}

void Range::setColumnWidth(double characters)
{
    Target t = resolve(m_sheet);
    // Widths from 0 to 255 characters are accepted, and NaN is refused. The width is stored for
    // every column in the range.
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
    // Same address, only the kind changes, and that decides what count and Item count over.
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
    return rows * columns; // at most 2^24, within an int
}

Range Range::Item(int n) const
{
    resolve(m_sheet);
    // n is checked against the count for the range's kind: rows, columns or cells.
    if (n < 1 || n > count())
        fail(QStringLiteral("Unable to get the Item property of the Range class: %1 is not between 1 and %2")
                 .arg(n)
                 .arg(count()));
    Range item = *this;
    item.m_kind = Kind::Cells;
    switch (m_kind) {
    case Kind::Rows:
        // The n-th row keeps the range's full column span.
        item.m_range.firstRow = item.m_range.lastRow = m_range.firstRow + n - 1;
        break;
    case Kind::Columns:
        item.m_range.firstColumn = item.m_range.lastColumn = m_range.firstColumn + n - 1;
        break;
    case Kind::Cells: {
        // Cells are counted row by row. Take a range two rows by three columns: n = 5 gives a row
        // offset of 4 / 3 = 1 and a column offset of 4 % 3 = 1, which is the middle cell of the
        // second row.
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
    // Rows and columns are held 0-based; this returns them 1-based.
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
    // Fails when the range holds nothing to picture. The checks then run in order: a GUI
    // application must exist for the clipboard, and a null image from the renderer means the range
    // is too large.
    const auto area = workingArea(t.sheet, m_range);
    if (!area)
        fail(QStringLiteral("CopyPicture method of Range class failed: the range holds nothing to picture"));
    // A plain QCoreApplication fails this cast, and without a GUI application there is no
    // clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        fail(QStringLiteral("CopyPicture method of Range class failed: there is no clipboard to copy to"));
    const QImage image = renderRange(t.book.model, t.sheet, *area);
    if (image.isNull())
        fail(QStringLiteral("CopyPicture method of Range class failed: the range is too large to picture"));
    QGuiApplication::clipboard()->setImage(image);
}

} // namespace excel
