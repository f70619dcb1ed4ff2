// Worksheet: one sheet of a workbook, its name, its cells and its page setup.

#include "platform/spreadsheet/RangeEdits.h"

#include <algorithm>

namespace excel {

// The model keeps the name as UTF-8 in a std::string, and it is converted to a QString on each
// call.
QString Worksheet::name() const
{
    return QString::fromStdString(resolve(m_sheet).sheet.name);
}

void Worksheet::setName(const QString &name)
{
    // The checks run in order and only the first failing one sets why, so the duplicate scan runs
    // only when the text itself passed; the length limit counts QString UTF-16 units.
    Target t = resolve(m_sheet);
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QString why;
    if (name.isEmpty() || name.size() > 31)
        why = QStringLiteral("a sheet name has 1 to 31 characters");
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); }))
        why = QStringLiteral("a sheet name cannot contain : \\ / ? * [ or ]");
    else if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        why = QStringLiteral("a sheet name cannot begin or end with an apostrophe");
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
    // Both the model's active index and t.state.active, set to this sheet's book, are updated.
    t.book.model.activeSheet = t.index;
    t.state.active = m_sheet->book;
}

void Worksheet::Delete()
{
    Target t = resolve(m_sheet);
    if (t.book.model.sheets.size() <= 1)
        fail(QStringLiteral("Delete method of Worksheet class failed: a workbook must contain at least one "
                            "visible worksheet"));
    xls::Workbook &model = t.book.model;
    const int index = t.index;
    // The model sheet and its slot are erased at the same index, so the two vectors stay parallel.
    model.sheets.erase(model.sheets.begin() + index);
    t.book.sheetSlots.erase(t.book.sheetSlots.begin() + index);
    // Keeps the active index on the same sheet when an earlier sheet goes, and pulls it back when
    // it falls off the end: with three sheets and 2 active, deleting sheet 0 gives 1, and deleting
    // sheet 2 also gives 1.
    if (model.activeSheet > index || model.activeSheet >= int(model.sheets.size()))
        --model.activeSheet;
}

Range Worksheet::Cells(int row, int column) const
{
    resolve(m_sheet);
    if (row < 1 || row > xls::kMaxRows || column < 1 || column > xls::kMaxColumns)
        fail(QStringLiteral("Application-defined or object-defined error: cell (%1, %2) is outside the sheet")
                 .arg(row)
                 .arg(column));
    Range range;
    range.m_sheet = m_sheet;
    // Cells takes 1-based positions and the range stores 0-based ones, so Cells(1, 1) becomes {0,
    // 0, 0, 0}, the single cell A1.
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
    range.m_range = recordBounds(t.sheet, true).value_or(xls::CellRange{}); // an empty sheet answers A1
    return range;
}

} // namespace excel
