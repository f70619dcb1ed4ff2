// The formatting helpers, the page setup and the session's application object.
// Each helper works on the selection its caller (or the helper itself) made.

#include "report/EmployeeShiftSchedule.h"

#include "platform/ErrorTrap.h"

#include <optional>

namespace report {

namespace {

// Flags, styles, sizes and colour indexes arrive as variants; one that has no
// reading of the kind the sheet wants is the runtime's type mismatch.
[[noreturn]] void typeMismatch() { throw platform::Error(QStringLiteral("Type mismatch")); }

// Gives the variant's integer reading. When Qt reports that no integer reading exists, such as for
// the text "abc", it throws the type mismatch rather than passing the 0 that toInt returns.
int variantInt(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        typeMismatch();
    return number;
}

// Works like variantInt, but for the sizes and widths that take fractions: a failed double reading
// is a type mismatch, not 0.0.
double variantDouble(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        typeMismatch();
    return number;
}

// An invalid or null variant is not a mismatch. It gives the empty text, which FillInterior and
// DrawBorder0 read as "keep the current selection".
QString variantText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (!value.canConvert<QString>())
        typeMismatch();
    return value.toString();
}

} // namespace

// Converts a 1-based column number to its letters, one or two of them. For example, 28 gives first
// 1 and second 2, so "AB", and 256 gives 9 and 22, so "IV". Above 256 the user is warned and the
// empty text comes back.
QString ColumnNumberToLetter(platform::MessageBoxes &messages, int columnNumber)
{
    if (columnNumber > 256) {
        platform::MessageRequest request;
        request.text = QStringLiteral("Number is higher than number of columns.");
        request.title = QStringLiteral("Error");
        request.icon = platform::MessageIcon::Warning;
        messages.show(request);
        return QString();
    }
    // Below 1 there is no column; the empty text makes the caller's next sheet
    // step fail and be reported, as above 256.
    if (columnNumber < 1)
        return QString();

    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int first = columnNumber / 26;
    int second = columnNumber % 26;
    // A multiple of 26 ends in Z. So 52 gives first 2 and second 0, which becomes first 1 and
    // second 26, so "AZ" rather than an index before "A".
    if (second == 0) {
        first -= 1;
        second = 26;
    }
    QString result;
    if (first > 0)
        result += letters.at(first - 1);
    result += letters.at(second - 1);
    return result;
}

EmployeeShiftSchedule::EmployeeShiftSchedule(Globals &globals, platform::db::Connection &dbConnection,
                                             const ReportInputs &inputs, platform::MessageBoxes &messages)
    : m_globals(globals), m_db(dbConnection), m_inputs(inputs), m_messages(messages)
{
}

// Asks the automation runtime for the application and keeps it in the globals only if it really is
// an excel::Application. A failure is reported through the trap and not thrown, so the session's
// application stays as it was.
void EmployeeShiftSchedule::LoadExcel()
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.LoadExcel"));
    trap(100, [&] {
        auto object = automation::Runtime::instance().CreateObject(excel::kClassName);
        auto application = std::dynamic_pointer_cast<excel::Application>(object);
        if (!application)
            typeMismatch();
        m_globals.excelApp = std::move(application);
    });
}

// Drops the session's hold on the application. GenerateReport0 calls it only after Quit.
void EmployeeShiftSchedule::ReleaseExcel() { m_globals.excelApp.reset(); }

// Selects the range and writes the text as an R1C1 formula into the active cell. The merge then
// acts on the whole selection. The range stays selected for the helpers that follow, such as
// SetFont.
void EmployeeShiftSchedule::WriteCell(const QString &range, const QString &text, bool merge)
{
    excel::Application &app = m_globals.app();
    app.Range(range).Select();
    app.ActiveCell().setFormulaR1C1(text);
    if (merge)
        app.Selection().Merge();
}

// Acts on the current selection. Each value is converted just before its own setting, and there is
// no trap here. So a bad size is thrown to the caller after the style has already been changed.
void EmployeeShiftSchedule::SetFont(const QVariant &style, const QVariant &size, const QVariant &colorIndex)
{
    auto font = m_globals.app().Selection().Font();
    font.setFontStyle(variantText(style));
    font.setSize(variantDouble(size));
    font.setColorIndex(variantInt(colorIndex));
}

// Selects the columns, then sizes the selection. The selection is left on those columns.
void EmployeeShiftSchedule::SetColumnWidth(const QString &columns, double width)
{
    excel::Application &app = m_globals.app();
    app.Columns(columns).Select();
    app.Selection().setColumnWidth(width);
}

// Selects the rows, then sizes the selection. The selection is left on those rows.
void EmployeeShiftSchedule::SetRowHeight(const QString &rows, double height)
{
    excel::Application &app = m_globals.app();
    app.Rows(rows).Select();
    app.Selection().setRowHeight(height);
}

// A null or empty range colours whatever is already selected.
void EmployeeShiftSchedule::FillInterior(const QVariant &range, const QVariant &colorIndex)
{
    excel::Application &app = m_globals.app();
    const QString address = variantText(range);
    if (!address.isEmpty())
        app.Range(address).Select();
    app.Selection().Interior().setColorIndex(variantInt(colorIndex));
}

void EmployeeShiftSchedule::DrawBorder0(const QVariant &range, bool insideHorizontal, bool left, bool right,
                                        bool top, bool bottom, bool insideVertical, const QVariant &colorIndex)
{
    // A selection that fails is reported, and the borders that follow still go on to the previous
    // selection.
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.DrawBorder0"));
    trap(100, [&] {
        const QString address = variantText(range);
        if (!address.isEmpty())
            m_globals.app().Range(address).Select();
    });
    // Edges first, then the inside lines; each border reports its own failures.
    trap(101, [&] { if (left) DrawSingleBorder(excel::xlEdgeLeft, colorIndex); });
    trap(102, [&] { if (top) DrawSingleBorder(excel::xlEdgeTop, colorIndex); });
    trap(103, [&] { if (bottom) DrawSingleBorder(excel::xlEdgeBottom, colorIndex); });
    trap(104, [&] { if (right) DrawSingleBorder(excel::xlEdgeRight, colorIndex); });
    trap(105, [&] { if (insideHorizontal) DrawSingleBorder(excel::xlInsideHorizontal, colorIndex); });
    trap(106, [&] { if (insideVertical) DrawSingleBorder(excel::xlInsideVertical, colorIndex); });
}

void EmployeeShiftSchedule::DrawSingleBorder(int borderIndex, const QVariant &colorIndex)
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.DrawSingleBorder"));
    // A border that could not be taken leaves nothing to set: both settings
    // after it fail and are reported too.
    std::optional<excel::Border> border;
    trap(100, [&] { border = m_globals.app().Selection().Borders(borderIndex); });
    trap(101, [&] {
        if (!border)
            throw platform::objectNotSet();
        border->setLineStyle(excel::xlContinuous);
    });
    trap(102, [&] {
        if (!border)
            throw platform::objectNotSet();
        // The colour index is converted inside this trap. A bad colour therefore leaves the line
        // style set and reports only this step.
        border->setColorIndex(variantInt(colorIndex));
    });
}

void EmployeeShiftSchedule::SetFontAlignment(int alignment)
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.SetFontAlignment"));
    // The alignment code goes through unchecked. Any error from the application is reported under
    // this trap.
    trap(100, [&] { m_globals.app().Selection().setHorizontalAlignment(alignment); });
}

// A flag that is false leaves that setting as it was; it is never reset.
void EmployeeShiftSchedule::SetAlignment(bool centreHorizontally, bool centreVertically, bool wrap)
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.SetAlignment"));
    trap(100, [&] {
        if (centreHorizontally)
            m_globals.app().Selection().setHorizontalAlignment(excel::xlCenter);
    });
    trap(101, [&] {
        if (centreVertically)
            m_globals.app().Selection().setVerticalAlignment(excel::xlCenter);
    });
    trap(102, [&] {
        if (wrap)
            m_globals.app().Selection().setWrapText(true);
    });
}

void EmployeeShiftSchedule::PrinterSetup0()
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.PrinterSetup0"));
    trap(100, [&] { m_globals.app().ActiveSheet().PageSetup().setPrintArea(QString()); });

    // The page setup is taken once; without it every setting below is reported.
    std::optional<excel::PageSetup> page;
    trap(101, [&] { page = m_globals.app().ActiveSheet().PageSetup(); });
    // Wraps a setter so that its trap step first checks that the page setup was taken. The page is
    // captured by reference, so the page taken at step 101 is the one each step sees.
    const auto with = [&](auto &&set) {
        return [&, set] {
            if (!page)
                throw platform::objectNotSet();
            set(*page);
        };
    };
    // Margins go through the application's own inch conversion at the moment
    // each is written.
    trap(102, with([&](excel::PageSetup &p) { p.setLeftMargin(m_globals.app().InchesToPoints(0.7)); }));
    // InchesToPoints works at 72 points to the inch, so 0.7 becomes 50.4 points.
    trap(103, with([&](excel::PageSetup &p) { p.setRightMargin(m_globals.app().InchesToPoints(0.7)); }));
    trap(104, with([&](excel::PageSetup &p) { p.setTopMargin(m_globals.app().InchesToPoints(0.5)); }));
    trap(105, with([&](excel::PageSetup &p) { p.setBottomMargin(m_globals.app().InchesToPoints(0.5)); }));
    trap(106, with([&](excel::PageSetup &p) { p.setHeaderMargin(m_globals.app().InchesToPoints(0)); }));
    trap(107, with([&](excel::PageSetup &p) { p.setFooterMargin(m_globals.app().InchesToPoints(0)); }));
    trap(108, with([](excel::PageSetup &p) { p.setPrintComments(excel::xlNone); }));
    trap(109, with([](excel::PageSetup &p) { p.setOrientation(excel::xlLandscape); }));
    trap(110, with([](excel::PageSetup &p) { p.setPaperSize(excel::xlPaperA4); }));
    // With Zoom off, the two fit-to settings that follow take effect. The used sheet is scaled
    // onto one landscape A4 page.
    trap(111, with([](excel::PageSetup &p) { p.setZoom(false); }));
    trap(112, with([](excel::PageSetup &p) { p.setFitToPagesWide(1); }));
    trap(113, with([](excel::PageSetup &p) { p.setFitToPagesTall(1); }));
}

} // namespace report
