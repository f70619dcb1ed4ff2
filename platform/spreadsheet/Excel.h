#pragma once
// The embedded spreadsheet engine's object model, registered with the automation
// runtime as "Excel.Application". It behaves as a spreadsheet user expects:
// ranges are selected and then formatted through the selection (a selection
// takes in every merged cell it touches whole), typed input is parsed as in a
// cell, edge and inside borders become the cells' own edges.
//
// Handles (Workbook, Worksheet, Range, ...) are small values that refer back to
// the application's state; using one after its workbook was closed, its sheet
// deleted or its application quit raises AutomationError. Every rejected value
// (bad address, colour index outside 1..56 other than -4105 and -4142, negative
// width or height, unknown font style) raises AutomationError with a clear
// description.

#include "platform/automation/Runtime.h"
#include "platform/xls/Model.h"

#include <QString>
#include <QVariant>

#include <memory>

class QImage;
class QIODevice;

namespace excel {

using automation::AutomationError;

inline const QString kClassName = QStringLiteral("Excel.Application");
inline const QString kApplicationName = QStringLiteral("Microsoft Excel");

// Constants of the object model, as the program passes them.
enum Constants {
    xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9, xlEdgeRight = 10,
    xlInsideVertical = 11, xlInsideHorizontal = 12,
    xlContinuous = 1,
    xlRight = 4, xlCenter = -4108,
    xlColorIndexAutomatic = -4105, xlNone = -4142,
    xlLandscape = 2, xlPortrait = 1, xlPaperA4 = 9,
    xlWait = 2, xlDefault = -4143,
    xlInterrupt = 1, xlDisabled = 0,
};

struct Book;       // one open workbook inside the state
struct State;      // the application's workbooks, selection and switches
struct SheetRef;   // which workbook and sheet a handle refers to
struct Access;     // the engine's own way to build handles

class Font {
public:
    void setName(const QString &name);
    QString name() const;
    void setSize(double points);
    double Size() const;
    // "bold" or "General" (regular) in any case; anything else is rejected.
    void setFontStyle(const QString &style);
    QString FontStyle() const;
    void setColorIndex(int colorIndex);
    int ColorIndex() const;

private:
    friend class Range;
    std::shared_ptr<SheetRef> m_sheet;
    xls::CellRange m_range{};
};

class Interior {
public:
    void setColorIndex(int colorIndex);
    int ColorIndex() const;

private:
    friend class Range;
    std::shared_ptr<SheetRef> m_sheet;
    xls::CellRange m_range{};
};

class Border {
public:
    void setLineStyle(int lineStyle);
    int LineStyle() const;
    void setColorIndex(int colorIndex);
    int ColorIndex() const;

private:
    friend class Range;
    std::shared_ptr<SheetRef> m_sheet;
    xls::CellRange m_range{};
    int m_index = 0;
};

class Range {
public:
    void Select();
    void Merge();
    void Clear(); // contents and formats

    void setFormulaR1C1(const QString &typed); // typed input into the range's top-left cell
    QString Text() const;                      // what the top-left cell displays
    QVariant Value2() const;                   // the top-left cell's value: none, a double (times too) or text

    void setWrapText(bool wrap);
    void setHorizontalAlignment(int alignment); // 4 right, -4108 centre, also 1 general, -4131 left, -4152 right
    void setVerticalAlignment(int alignment);   // -4108 centre, -4160 top, -4107 bottom
    excel::Font Font() const;
    excel::Interior Interior() const;
    Border Borders(int index) const; // 7 to 12
    void setRowHeight(double points);
    double RowHeight() const;
    void setColumnWidth(double characters);
    double ColumnWidth() const;

    // For UsedRange: rows and columns as ranges, their count and n-th item (1-based).
    Range Rows() const;
    Range Columns() const;
    int count() const;
    Range Item(int n) const;
    int Row() const;    // 1-based first row
    int Column() const; // 1-based first column

    // Puts the range's screen look on the clipboard as a picture.
    void CopyPicture();

    xls::CellRange address() const { return m_range; }

private:
    friend class Application;
    friend class Worksheet;
    friend struct Access;
    std::shared_ptr<SheetRef> m_sheet;
    xls::CellRange m_range{};
    enum class Kind { Cells, Rows, Columns } m_kind = Kind::Cells;
};

class PageSetup {
public:
    void setPrintArea(const QString &area);
    void setLeftMargin(double points);
    void setRightMargin(double points);
    void setTopMargin(double points);
    void setBottomMargin(double points);
    void setHeaderMargin(double points);
    void setFooterMargin(double points);
    void setPrintComments(int value);
    void setOrientation(int value);
    void setPaperSize(int value);
    void setZoom(bool on); // false: the fit-to-pages values govern
    void setFitToPagesWide(int pages);
    void setFitToPagesTall(int pages);
    xls::PageSetup values() const;

private:
    friend class Worksheet;
    std::shared_ptr<SheetRef> m_sheet;
};

class Worksheet {
public:
    QString name() const;
    void setName(const QString &name);
    void Select();
    void Delete();
    Range Cells(int row, int column) const; // 1-based
    excel::PageSetup PageSetup() const;
    Range UsedRange() const;

private:
    friend class Application;
    friend class Sheets;
    friend class Workbook;
    std::shared_ptr<SheetRef> m_sheet;
};

class Sheets {
public:
    int count() const;
    Worksheet Item(int n) const; // 1-based

private:
    friend class Application;
    friend class Workbook;
    std::shared_ptr<State> m_state;
    std::shared_ptr<void> m_book; // the workbook whose sheets these are
};

class Workbook {
public:
    void SaveAs(const QString &path);
    void Close();
    Worksheet ActiveSheet() const;
    excel::Sheets Sheets() const;
    const xls::Workbook &model() const; // for the renderer and tests

private:
    friend class Application;
    friend class Workbooks;
    std::shared_ptr<State> m_state;
    std::shared_ptr<void> m_book; // identity of the workbook inside the state
};

class Workbooks {
public:
    Workbook Add();                   // a new workbook with three sheets
    Workbook Open(const QString &path);
    int count() const;
    Workbook Item(int n) const;       // 1-based

private:
    friend class Application;
    Workbook adopt(std::shared_ptr<Book> book) const;
    std::shared_ptr<State> m_state;
};

class Application final : public automation::Object, public std::enable_shared_from_this<Application> {
public:
    Application();
    ~Application() override;

    // A new application whose running-table entry hands out this very object
    // (what the automation runtime's factory makes).
    static std::shared_ptr<Application> create();

    QString defaultMember() const override; // "Microsoft Excel"

    void setVisible(bool on);
    bool Visible() const;
    void setScreenUpdating(bool on);
    void setDisplayAlerts(bool on);
    void setEnableEvents(bool on);
    void setEnableCancelKey(int value);
    void setCursor(int value);
    bool ScreenUpdating() const;
    bool DisplayAlerts() const;
    bool EnableEvents() const;
    int EnableCancelKey() const;
    int Cursor() const;

    excel::Workbooks Workbooks();
    excel::Sheets Sheets();                        // of the active workbook
    excel::Range Range(const QString &address);   // "B6", "C5:C5", "B1:F2", "5:12", "C:C"
    excel::Range Rows(const QString &address);
    excel::Range Columns(const QString &address);
    excel::Range Cells();                          // the whole active sheet
    excel::Range ActiveCell();
    excel::Range Selection();
    Worksheet ActiveSheet();
    double InchesToPoints(double inches) const;
    void Quit();

private:
    std::shared_ptr<State> m_state;
};

// Registers "Excel.Application" with the automation runtime (the program's main
// and the tests call this once).
void registerEngine();

// Renders a sheet range as it looks on screen (used by CopyPicture and by the
// command line); see SheetRenderer.h for the drawing itself.
QImage renderRange(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range);

enum class PictureFormat { Bmp, Png };
// Writes the picture of a range to the device as a BMP or PNG file, drawn and
// written band by band so that the whole picture is never held. Needs the GUI
// application (fonts); raises platform::Error on failure.
void writeRangePicture(const xls::Workbook &workbook, const xls::Sheet &sheet, const xls::CellRange &range,
                       QIODevice &device, PictureFormat format);

} // namespace excel
