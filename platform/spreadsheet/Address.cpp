/*
 * Parses A1-style addresses into 0-based cell ranges. parseAddress splits the text at a single
 * colon, and parsePart reads each side by hand into a row, a column or both. shapeOf sorts each
 * side into cell, row or column; the two sides must share one shape, and that shape must be one
 * the requested AddressUse allows. A row shape spans every column and a column shape every row,
 * and the corners are ordered so either order works. Every failure returns nullopt and leaves a
 * sentence in *why.
 */
#include "platform/spreadsheet/Address.h"

#include <algorithm>
#include <array>

namespace excel {

namespace {

// One side of an address: a cell, a column or a row; -1 where absent.
struct Part {
    // A part always has at least one of the two fields set, since parsePart rejects text with
    // neither letters nor digits.
    int row = -1, column = -1;
};

// Scanned by hand rather than matched with a regular expression: the sheet
// builder hands over several addresses for every cell it writes.
std::optional<Part> parsePart(QStringView text, QString *why)
{
    // "$" may stand before the letters and before the digits; one of them may be absent.
    qsizetype i = 0;
    const qsizetype n = text.size();
    // This optional "$" stands before the letters.
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    const qsizetype lettersBegin = i;
    int column = 0;
    for (; i < n && ((text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('Z'))
                     || (text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('z')));
         ++i)
        column = std::min(column * 26 + (text[i].toUpper().unicode() - 'A' + 1), xls::kMaxColumns + 1);
    const QStringView letters = text.mid(lettersBegin, i - lettersBegin);
    // A second "$" may only stand between the letters and the digits.
    const bool rowDollar = i < n && text[i] == QLatin1Char('$');
    if (rowDollar)
        ++i;
    const qsizetype digitsBegin = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    const QStringView digits = text.mid(digitsBegin, i - digitsBegin);
    // Rejects trailing characters, text with neither letters nor digits, and a "$" after the
    // letters unless letters and digits both surround it, so "A$" and "$A$" fail.
    if (i != n || (letters.isEmpty() && digits.isEmpty()) || (rowDollar && (letters.isEmpty() || digits.isEmpty()))) {
        *why = QStringLiteral("'%1' is not a cell, row or column").arg(text);
        return std::nullopt;
    }
    Part part;
    if (!letters.isEmpty()) {
        // Only a column past the last one gets here, because the clamp stops at one more than the
        // maximum.
        if (column > xls::kMaxColumns) {
            *why = QStringLiteral("column %1 lies beyond the last column IV").arg(letters.toString().toUpper());
            return std::nullopt;
        }
        part.column = column - 1;
    }
    if (!digits.isEmpty()) {
        qlonglong row = 0;
        for (QChar digit : digits)
            row = std::min<qlonglong>(row * 10 + (digit.unicode() - '0'), xls::kMaxRows + 1);
        if (row < 1 || row > xls::kMaxRows) {
            *why = QStringLiteral("row %1 lies outside rows 1 to 65536").arg(digits);
            return std::nullopt;
        }
        // Converts to 0-based: "B6" becomes row 5, column 1.
        part.row = int(row - 1);
    }
    return part;
}

enum class Shape { Cell, Row, Column };

Shape shapeOf(const Part &part)
{
    // A part with only one field set is a row when the row is set, and otherwise a column.
    if (part.row >= 0 && part.column >= 0)
        return Shape::Cell;
    return part.row >= 0 ? Shape::Row : Shape::Column;
}

} // namespace

std::optional<xls::CellRange> parseAddress(const QString &address, AddressUse use, QString *why)
{
    // Writing into a local string when no *why is given lets the body set it without null checks.
    QString ignored;
    if (!why)
        why = &ignored;
    if (address.isEmpty()) {
        *why = QStringLiteral("the address is empty");
        return std::nullopt;
    }
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const QStringView whole(address);
    // Without a colon, the second side is empty and is never parsed.
    const std::array<QStringView, 2> sides{whole.left(colon < 0 ? whole.size() : colon),
                                           colon < 0 ? QStringView() : whole.mid(colon + 1)};
    const bool single = colon < 0;
    // After the first colon, any further colon in the rest is an error, as in "A1:B2:C3".
    if (!single && sides[1].contains(QLatin1Char(':'))) {
        *why = QStringLiteral("'%1' has more than one ':'").arg(address);
        return std::nullopt;
    }
    if (!single && (sides[0].isEmpty() || sides[1].isEmpty())) {
        *why = QStringLiteral("'%1' lacks one side of its ':'").arg(address);
        return std::nullopt;
    }
    const auto first = parsePart(sides[0], why);
    if (!first)
        return std::nullopt;
    // A single address uses the same part for both corners, so "B6" becomes B6:B6.
    std::optional<Part> second = first;
    if (!single && !(second = parsePart(sides[1], why)))
        return std::nullopt;
    const Shape shape = shapeOf(*first);
    if (shapeOf(*second) != shape) {
        *why = QStringLiteral("'%1' mixes cells, rows and columns").arg(address);
        return std::nullopt;
    }
    switch (use) {
    case AddressUse::Range:
        // Range rejects a lone row or column ("5" or "C") but accepts "5:12" and "C:C".
        if (shape != Shape::Cell && single) {
            *why = QStringLiteral("'%1' is not a cell or range").arg(address);
            return std::nullopt;
        }
        break;
    case AddressUse::Rows:
        if (shape != Shape::Row) {
            *why = QStringLiteral("'%1' is not a row or range of rows").arg(address);
            return std::nullopt;
        }
        break;
    case AddressUse::Columns:
        if (shape != Shape::Column) {
            *why = QStringLiteral("'%1' is not a column or range of columns").arg(address);
            return std::nullopt;
        }
        break;
    }
    // Starting from the whole sheet lets a row shape keep all columns and a column shape all rows:
    // "C:E" gives columns 2 to 4 over every row.
    xls::CellRange range{0, xls::kMaxRows - 1, 0, xls::kMaxColumns - 1};
    if (shape != Shape::Column) {
        // Corners may come in any order: "F2:B1" gives rows 0 to 1 and columns 1 to 5.
        range.firstRow = std::min(first->row, second->row);
        range.lastRow = std::max(first->row, second->row);
    }
    if (shape != Shape::Row) {
        range.firstColumn = std::min(first->column, second->column);
        range.lastColumn = std::max(first->column, second->column);
    }
    return range;
}

} // namespace excel
