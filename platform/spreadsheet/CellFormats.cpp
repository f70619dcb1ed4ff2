// The formats a range hands out: its font and its interior (fill). Its borders
// are in Borders.cpp.

#include "platform/spreadsheet/RangeEdits.h"

namespace excel {

// ---------------------------------------------------------------------------
// Font

void Font::setName(const QString &name)
{
    // resolve fails on a missing handle, a quit application, a closed workbook or a deleted sheet,
    // before any check runs here.
    Target t = resolve(m_sheet);
    const QString trimmed = name.trimmed();
    // The trimmed name must be 1 to 31 characters long; the message quotes the input as it was
    // given.
    if (trimmed.isEmpty() || trimmed.size() > 31)
        fail(unableToSet("Name", "Font", QStringLiteral("'%1' is not a font name").arg(name)));
    const std::string value = trimmed.toStdString();
    // The edit goes through formatRange with the range this handle holds.
    formatRange(t, m_range, [&](xls::CellFormat &f) { f.font.name = value; });
}

QString Font::name() const
{
    Target t = resolve(m_sheet);
    // Getters read only the first cell's effective format.
    return QString::fromStdString(effectiveFormat(t, m_range.firstRow, m_range.firstColumn).font.name);
}

void Font::setSize(double points)
{
    Target t = resolve(m_sheet);
    // Written as a negated range test, so NaN fails too.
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
    // Matching ignores case and outer spaces; "general", "regular" and "normal" clear both flags.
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
    // Both flags are set every time, so "Bold" also clears italic.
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
    // A style set as "normal" or "general" reads back as "Regular".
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
    // Returns the stored index, so a fill set to automatic reads back as xlNone.
    return effectiveFormat(t, m_range.firstRow, m_range.firstColumn).fillColorIndex;
}

} // namespace excel
