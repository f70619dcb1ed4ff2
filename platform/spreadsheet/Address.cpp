#include "platform/spreadsheet/Address.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace excel {

namespace {

// One side of an address: a cell, a column or a row; -1 where absent.
struct Part {
    int row = -1, column = -1;
};

std::optional<Part> parsePart(const QString &text, QString *why)
{
    // "$" may stand before the letters and before the digits; one of them may be absent.
    static const QRegularExpression pattern(QStringLiteral("^\\$?([A-Za-z]*)(\\$?)([0-9]*)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QString letters = match.captured(1).toUpper();
    const QString digits = match.captured(3);
    if (!match.hasMatch() || (letters.isEmpty() && digits.isEmpty())
        || (!match.captured(2).isEmpty() && (letters.isEmpty() || digits.isEmpty()))) {
        *why = QStringLiteral("'%1' is not a cell, row or column").arg(text);
        return std::nullopt;
    }
    Part part;
    if (!letters.isEmpty()) {
        int column = 0;
        for (QChar c : letters)
            column = std::min(column * 26 + (c.unicode() - 'A' + 1), xls::kMaxColumns + 1);
        if (column > xls::kMaxColumns) {
            *why = QStringLiteral("column %1 lies beyond the last column IV").arg(letters);
            return std::nullopt;
        }
        part.column = column - 1;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        const qlonglong row = digits.size() <= 9 ? digits.toLongLong(&ok) : 0;
        if (!ok || row < 1 || row > xls::kMaxRows) {
            *why = QStringLiteral("row %1 lies outside rows 1 to 65536").arg(digits);
            return std::nullopt;
        }
        part.row = int(row - 1);
    }
    return part;
}

enum class Shape { Cell, Row, Column };

Shape shapeOf(const Part &part)
{
    if (part.row >= 0 && part.column >= 0)
        return Shape::Cell;
    return part.row >= 0 ? Shape::Row : Shape::Column;
}

} // namespace

std::optional<xls::CellRange> parseAddress(const QString &address, AddressUse use, QString *why)
{
    QString ignored;
    if (!why)
        why = &ignored;
    if (address.isEmpty()) {
        *why = QStringLiteral("the address is empty");
        return std::nullopt;
    }
    const QStringList sides = address.split(QLatin1Char(':'));
    if (sides.size() > 2) {
        *why = QStringLiteral("'%1' has more than one ':'").arg(address);
        return std::nullopt;
    }
    if (sides.size() == 2 && (sides[0].isEmpty() || sides[1].isEmpty())) {
        *why = QStringLiteral("'%1' lacks one side of its ':'").arg(address);
        return std::nullopt;
    }
    const auto first = parsePart(sides[0], why);
    if (!first)
        return std::nullopt;
    std::optional<Part> second = first;
    if (sides.size() == 2 && !(second = parsePart(sides[1], why)))
        return std::nullopt;
    const Shape shape = shapeOf(*first);
    if (shapeOf(*second) != shape) {
        *why = QStringLiteral("'%1' mixes cells, rows and columns").arg(address);
        return std::nullopt;
    }
    const bool single = sides.size() == 1;
    switch (use) {
    case AddressUse::Range:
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
    xls::CellRange range{0, xls::kMaxRows - 1, 0, xls::kMaxColumns - 1};
    if (shape != Shape::Column) {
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
