// The spreadsheet engine on the largest sheet a template run makes in practice:
// a 40-employee week on a 15-minute axis from 6:00 AM to 10:00 PM (7 blocks,
// about 300 rows by 70 columns, every grid cell bordered), filled through the
// object model with the builder's select-then-format calls, then saved, opened
// in a second instance, pictured and written as BMP.

#include "bench/BenchSupport.h"
#include "platform/spreadsheet/Excel.h"
#include "report/Excel1.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

namespace {

// With kFirstSlot, kLastSlot and kStepSeconds, each day block has 65 slot columns: 16 hours at
// four per hour, plus the 22:00 slot itself.
constexpr int kEmployees = 40;
constexpr int kDays = 7;
const QTime kFirstSlot(6, 0);
const QTime kLastSlot(22, 0);
constexpr int kStepSeconds = 15 * 60;

// Column numbers here start at 1, as the builder counts them, and are passed to columnLetters
// minus one.
QString letters(int column) { return QString::fromStdString(xls::columnLetters(column - 1)); }
QString cell(int column, int row) { return letters(column) + QString::number(row); }
// A one-cell range such as "C5:C5", so writeCell's merge runs on a single cell as the builder's
// calls do.
QString range(int column, int row) { return cell(column, row) + u':' + cell(column, row); }
// The hour is written as QTime's "h" gives it, then AM or PM by the hour; 6:00 gives "6:00:00 AM".
QString timeText(QTime time)
{
    return time.toString(QStringLiteral("h:mm:ss ")) + (time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The builder's helpers, call for call.
struct Builder {
    // Every helper selects a range first and then formats Selection() or ActiveCell(), so each
    // call depends on the selection the previous Select left.
    excel::Application &app;

    // Selects the address, writes the text through setFormulaR1C1 into the active cell, and merges
    // the selection when asked.
    void writeCell(const QString &address, const QString &text, bool merge)
    {
        app.Range(address).Select();
        app.ActiveCell().setFormulaR1C1(text);
        if (merge)
            app.Selection().Merge();
    }
    // Formats whatever is selected, so it must follow a writeCell or another Select.
    void setFont(const QString &style, double size, int colorIndex)
    {
        app.Selection().Font().setFontStyle(style);
        app.Selection().Font().setSize(size);
        app.Selection().Font().setColorIndex(colorIndex);
    }
    void setColumnWidth(const QString &columns, double width)
    {
        app.Columns(columns).Select();
        app.Selection().setColumnWidth(width);
    }
    void setRowHeight(const QString &rows, double height)
    {
        app.Rows(rows).Select();
        app.Selection().setRowHeight(height);
    }
    void fillInterior(const QString &address, int colorIndex)
    {
        app.Range(address).Select();
        app.Selection().Interior().setColorIndex(colorIndex);
    }
    // Each listed edge of the selected range gets a continuous line in colour index 48.
    void drawBorder(const QString &address, std::initializer_list<int> borders)
    {
        app.Range(address).Select();
        for (int index : borders) {
            app.Selection().Borders(index).setLineStyle(excel::xlContinuous);
            app.Selection().Borders(index).setColorIndex(48);
        }
    }

    // Clears the whole sheet and sets the default font, then draws seven day blocks. Each block is
    // a header row with the slot times, Sick? and TOTAL, then 40 employee rows and a spacer row.
    void fillWeek()
    {
        app.Cells().Select();
        app.Cells().Clear();
        app.Selection().Font().setName(QStringLiteral("Century Gothic"));
        app.Selection().Font().setSize(8);
        setColumnWidth(QStringLiteral("A:A"), 1);
        setColumnWidth(QStringLiteral("B:B"), 14);
        writeCell(QStringLiteral("B1:F2"), QStringLiteral("Shift Schedule"), true);
        setFont(QStringLiteral("bold"), 24, excel::xlColorIndexAutomatic);
        // The first header row is 5, with the day name merged over rows 4 and 5. Each block
        // advances row by 42, so the headers fall on rows 5, 47, 89 and so on.
        int row = 5;
        for (int day = 1; day <= kDays; ++day) {
            writeCell(QStringLiteral("B%1:B%2").arg(row - 1).arg(row), QStringLiteral("Monday"), true);
            setFont(QStringLiteral("bold"), 12, 16);
            int column = 3;
            // After the 65 slot columns starting at C (3), column is 68, so Sick? is column 68 and
            // TOTAL is column 69.
            for (QTime slot = kFirstSlot; slot <= kLastSlot; slot = slot.addSecs(kStepSeconds), ++column) {
                setColumnWidth(letters(column) + u':' + letters(column), 10.5);
                writeCell(range(column, row), timeText(slot), true);
                setFont(QStringLiteral("General"), 9, 16);
            }
            const int sickColumn = column, totalColumn = column + 1;
            writeCell(range(sickColumn, row), QStringLiteral("Sick?"), true);
            setFont(QStringLiteral("General"), 9, 16);
            writeCell(range(totalColumn, row), QStringLiteral("TOTAL"), true);
            setFont(QStringLiteral("General"), 9, 16);
            const QString total = letters(totalColumn);
            drawBorder(QStringLiteral("B%1:B%1").arg(row), {excel::xlEdgeBottom, excel::xlInsideHorizontal});
            drawBorder(QStringLiteral("B%1:B%2").arg(row + 1).arg(row + kEmployees),
                       {excel::xlEdgeBottom, excel::xlEdgeRight, excel::xlInsideHorizontal});
            drawBorder(QStringLiteral("C%1:%2%3").arg(row).arg(total).arg(row + kEmployees),
                       {excel::xlEdgeLeft, excel::xlEdgeBottom, excel::xlEdgeRight, excel::xlInsideHorizontal,
                        excel::xlInsideVertical});
            setRowHeight(QStringLiteral("%1:%2").arg(row).arg(row + kEmployees), 13);
            // The TOTAL column of the employee rows is filled with colour index 15.
            fillInterior(QStringLiteral("%1%2:%1%3").arg(total).arg(row + 1).arg(row + kEmployees), 15);
            ++row;
            for (int employee = 0; employee < kEmployees; ++employee, ++row) {
                writeCell(range(2, row), QStringLiteral("Employee %1").arg(employee), true);
                // An eight-hour shift, staggered through the day.
                const int start = 3 + (employee * 5) % (sickColumn - 3 - 32);
                for (int slotColumn = start; slotColumn <= start + 32; ++slotColumn) {
                    writeCell(range(slotColumn, row), QStringLiteral("Cashier"), true);
                    // Each employee's shift colour cycles through indexes 34 to 56.
                    fillInterior(range(slotColumn, row), 34 + employee % 23);
                }
                writeCell(range(totalColumn, row), QStringLiteral("1"), true);
            }
            // Row is now one past the last employee row; it and the next row get heights 12 and 5.
            setRowHeight(QStringLiteral("%1:%1").arg(row), 12);
            ++row;
            setRowHeight(QStringLiteral("%1:%1").arg(row), 5);
        }
    }
};

// One temporary folder for the whole process; every benchmark writes to the same two paths, and
// each iteration overwrites them. dir is declared first, so it exists when the paths are built
// from it.
struct Files {
    QTemporaryDir dir;
    QString workbook = dir.filePath(QStringLiteral("Velmar12345678.xls"));
    QString picture = dir.filePath(QStringLiteral("temp.bmp"));
};

// Made on first use, which is the setUp call in main, after the application object exists.
Files &files()
{
    static Files instance;
    return instance;
}

// A fresh engine session with one workbook holding the filled week; the caller quits it.
std::shared_ptr<excel::Application> filledSession()
{
    auto app = excel::Application::create();
    app->Workbooks().Add();
    Builder{*app}.fillWeek();
    return app;
}

void BM_Fill(benchmark::State &state)
{
    // Each timed iteration builds and quits its own session; the counters come from one extra
    // session outside the timed loop.
    for (auto _ : state) {
        auto app = filledSession();
        benchmark::DoNotOptimize(app->ActiveSheet().UsedRange().count());
        app->Quit();
    }
    auto app = filledSession();
    const excel::Range used = app->ActiveSheet().UsedRange();
    state.counters["rows"] = used.Rows().count();
    state.counters["columns"] = used.Columns().count();
    // The number of formats the workbook model holds after the fill.
    state.counters["formats"] = double(app->Workbooks().Item(1).model().formats.size());
    app->Quit();
    bench::reportPeakMemory(state);
}

void BM_SaveAs(benchmark::State &state)
{
    auto app = filledSession();
    excel::Workbook book = app->Workbooks().Item(1);
    // Each iteration saves the same workbook over the same file, so bytes is the size after the
    // last save.
    for (auto _ : state)
        book.SaveAs(files().workbook);
    state.counters["bytes"] = double(QFileInfo(files().workbook).size());
    app->Quit();
    bench::reportPeakMemory(state);
}

void BM_Open(benchmark::State &state)
{
    {
        auto app = filledSession();
        app->Workbooks().Item(1).SaveAs(files().workbook);
        app->Quit();
    }
    for (auto _ : state) {
        auto snapshot = preview::OpenWorkbookInNewExcel(files().workbook);
        benchmark::DoNotOptimize(snapshot->Workbooks().count());
        snapshot->Quit();
    }
    bench::reportPeakMemory(state);
}

void BM_RenderAndBmp(benchmark::State &state)
{
    auto snapshot = filledSession();
    excel::Workbook book = snapshot->Workbooks().Item(1);
    for (auto _ : state)
        preview::SaveUsedRangePicture(book, files().picture);
    // The BMP is read back only to report its size in pixels.
    const QImage picture(files().picture);
    state.counters["width"] = picture.width();
    state.counters["height"] = picture.height();
    snapshot->Quit();
    bench::reportPeakMemory(state);
}

// The two halves of the picture step on their own.
void BM_Render(benchmark::State &state)
{
    auto app = filledSession();
    // The model belongs to the session, so it is used only before Quit.
    const xls::Workbook &model = app->Workbooks().Item(1).model();
    const xls::CellRange used = app->ActiveSheet().UsedRange().address();
    for (auto _ : state)
        benchmark::DoNotOptimize(excel::renderRange(model, model.sheets.front(), used));
    app->Quit();
    bench::reportPeakMemory(state);
}

void BM_Bmp(benchmark::State &state)
{
    auto app = filledSession();
    const xls::Workbook &model = app->Workbooks().Item(1).model();
    // The picture is rendered once, so the loop times only BMP encoding and writing.
    const QImage picture =
        excel::renderRange(model, model.sheets.front(), app->ActiveSheet().UsedRange().address());
    for (auto _ : state)
        picture.save(files().picture, "BMP");
    state.counters["bytes"] = double(QFileInfo(files().picture).size());
    app->Quit();
    bench::reportPeakMemory(state);
}

// Fill, SaveAs, Open in a second instance, picture and BMP: one template run's engine work.
void BM_WholeRun(benchmark::State &state)
{
    for (auto _ : state) {
        auto app = filledSession();
        excel::Workbook book = app->Workbooks().Item(1);
        book.SaveAs(files().workbook);
        book.Close();
        app->Quit();
        auto snapshot = preview::OpenWorkbookInNewExcel(files().workbook);
        // The workbook just opened is taken as the last one in the second session's collection.
        excel::Workbook opened = snapshot->Workbooks().Item(snapshot->Workbooks().count());
        preview::SaveUsedRangePicture(opened, files().picture);
        opened.Close();
        snapshot->Quit();
    }
    bench::reportPeakMemory(state);
}

// Every benchmark reports its times in milliseconds.
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAndBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts and the clipboard need a GUI application.
    return bench::run<QGuiApplication>(argc, argv, [] {
        // Runs once, inside the QGuiApplication and before benchmark::Initialize. This is also the
        // first use of files(), so the temporary folder is created here, and the table folder is
        // set before the engine is registered.
        automation::Runtime::instance().setTableFolder(files().dir.filePath(QStringLiteral("table")));
        excel::registerEngine();
    });
}
