// PageSetup: a sheet's print settings (print area, margins, orientation, paper,
// fitting to pages).

#include "platform/spreadsheet/Address.h"
#include "platform/spreadsheet/RangeEdits.h"

namespace excel {

namespace {

// Shared by the six margin setters; the member pointer chooses which field of the sheet's page
// setup is written, and the property name goes into the error text. Margins may run from 0 to 72 ×
// 49 = 3528 points, so 3528 is accepted and 3528.5 is refused.
void setMargin(const std::shared_ptr<SheetRef> &sheet, double xls::PageSetup::*margin, double points,
               const char *property)
{
    Target t = resolve(sheet);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(points >= 0.0 && points <= 72.0 * 49))
        fail(unableToSet(property, "PageSetup", QStringLiteral("%1 is not a margin in points").arg(points)));
    t.sheet.pageSetup.*margin = points;
}

// Shared by the two fit-to-pages setters. Counts from 0 to 32767 are kept as given, including 0.
void setPageCount(const std::shared_ptr<SheetRef> &sheet, int xls::PageSetup::*count, int pages, const char *property)
{
    Target t = resolve(sheet);
    if (pages < 0 || pages > 32767)
        fail(unableToSet(property, "PageSetup", QStringLiteral("%1 is not a page count").arg(pages)));
    t.sheet.pageSetup.*count = pages;
}

} // namespace

// An empty string is stored without parsing; any other text must parse as a range address, or
// nothing is stored.
void PageSetup::setPrintArea(const QString &area)
{
    Target t = resolve(m_sheet);
    if (!area.isEmpty()) {
        QString why;
        if (!parseAddress(area, AddressUse::Range, &why))
            fail(unableToSet("PrintArea", "PageSetup", why));
    }
    // The text is kept exactly as passed in, not as a parsed or rewritten address.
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
    // Only xlNone (-4142), 1 and 16 are accepted.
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
    // Any value from 1 to 255 is stored; xlPaperA4 (9) is one of them, and the number is not
    // checked against a list of known sizes.
    if (value < 1 || value > 255)
        fail(unableToSet("PaperSize", "PageSetup", QStringLiteral("%1 is not a paper size").arg(value)));
    t.sheet.pageSetup.paperSize = value;
}

void PageSetup::setZoom(bool on)
{
    Target t = resolve(m_sheet);
    // Zoom is kept as a number: 100 when on, 0 when off.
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

// Returns a copy taken at the time of the call, so later setter calls do not show up in it.
xls::PageSetup PageSetup::values() const
{
    return resolve(m_sheet).sheet.pageSetup;
}

} // namespace excel
