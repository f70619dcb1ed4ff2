// The sheet picture alone: a week of 40 employees on a 15-minute axis from
// 6:00 AM to 10:00 PM (7 blocks, about 300 rows by 70 columns, every grid
// cell bordered, positions in the shift cells), built straight into the model
// and drawn as the engine's CopyPicture draws it.

#include "bench/BenchSupport.h"
#include "platform/spreadsheet/SheetRenderer.h"
#include "platform/xls/Model.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

// Holds the built workbook and the range that render() and size() are asked for; used runs from
// row 0 to the last employee row and from column 0 to the TOTAL column.
struct Week {
    xls::Workbook workbook;
    xls::CellRange used;
};

// Each day is a block: a label row at row - 1 merged down into the header row, the header row of
// 65 times plus Sick? and TOTAL, one row per employee, then a row 12 high and a row 5 high. That
// 5-high row is also the next day's label row, so each block adds employees + 3 rows; with 40
// employees the row counter ends at 4 + 7 × 43 = 305.
Week buildWeek(int employees)
{
    Week week;
    week.workbook.sheets.emplace_back();
    xls::Sheet &sheet = week.workbook.sheets.front();
    auto &formats = week.workbook.formats;
    xls::CellFormat base;
    base.font.name = "Century Gothic";
    base.font.size = 8;
    sheet.defaultFormat = formats.intern(base);
    // Writes the cell under cellKey(row, column), replacing any cell already stored there.
    auto put = [&](int row, int column, xls::CellValue value, const xls::CellFormat &format) {
        sheet.cells[xls::cellKey(row, column)] = xls::Cell{std::move(value), formats.intern(format)};
    };

    sheet.columnWidths = {{0, 1.0}, {1, 14.0}};
    sheet.rowHeights = {{0, 29.25}, {1, 13.5}, {2, 12.0}, {3, 5.0}};
    xls::CellFormat title = base;
    title.font.bold = true;
    title.font.size = 24;
    put(0, 1, std::string("Shift Schedule"), title);
    // Merges rows 0 to 1 over columns 1 to 5, the same row-first order the day labels and used
    // range use.
    sheet.merges.push_back({0, 1, 1, 5});

    // From 6:00 to 22:00 is 64 quarter hours; the 65th column is the 22:00 boundary itself.
    constexpr int kSlots = 65; // 6:00 AM to 10:00 PM in quarter hours
    xls::CellFormat grid = base;
    // Left, right and bottom share one border, so every grid, axis and time cell inherits it.
    grid.left = grid.right = grid.bottom = {1, 48};
    xls::CellFormat axis = grid;
    axis.font.size = 9;
    axis.font.colorIndex = 16;
    xls::CellFormat time = axis;
    time.numberFormat = xls::kFormatTime;
    xls::CellFormat label = base;
    label.font.bold = true;
    label.font.size = 12;
    label.font.colorIndex = 16;

    const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    int row = 4;
    for (int day = 0; day < 7; ++day) {
        put(row - 1, 1, std::string(days[day]), label);
        sheet.merges.push_back({row - 1, row, 1, 1});
        for (int slot = 0; slot < kSlots; ++slot) {
            sheet.columnWidths[2 + slot] = 10.5;
            // Times are fractions of a day: slot 4 gives (6 + 1) / 24 ≈ 0.2917, which is 7:00 AM.
            put(row, 2 + slot, (6.0 + slot * 0.25) / 24, time);
        }
        put(row, 2 + kSlots, std::string("Sick?"), axis);
        put(row, 3 + kSlots, std::string("TOTAL"), axis);
        sheet.columnWidths[2 + kSlots] = 7.43;
        sheet.columnWidths[3 + kSlots] = 6.14;
        sheet.columnWidths[4 + kSlots] = 0.75;
        sheet.rowHeights[row] = 13;
        for (int e = 0; e < employees; ++e) {
            const int r = row + 1 + e;
            sheet.rowHeights[r] = 13;
            put(r, 1, "Employee " + std::to_string(e), grid);
            // start stays in 0 to 32, and a shift covers 33 slots (8¼ hours), so the latest one
            // ends on slot 64, the last column. For example, e = 11 on day 2 gives 35 % 33 = 2,
            // which is slots 2 to 34.
            const int start = (e * 3 + day) % 33;
            for (int slot = 0; slot < kSlots; ++slot) {
                xls::CellFormat cell = grid;
                const bool works = slot >= start && slot <= start + 32;
                // Working cells cycle through 23 fill indexes from 34 to 56; free cells have no
                // fill.
                cell.fillColorIndex = works ? 34 + e % 23 : xls::kNone;
                put(r, 2 + slot, works ? xls::CellValue(std::string("Crew")) : xls::CellValue(), cell);
            }
            put(r, 2 + kSlots, xls::CellValue(), grid);
            xls::CellFormat total = grid;
            total.fillColorIndex = 15;
            put(r, 3 + kSlots, 1.0, total);
        }
        row += employees + 1;
        // After the employees come a spacer row 12 high and a row 5 high; the next day writes its
        // label into that second row.
        sheet.rowHeights[row++] = 12;
        sheet.rowHeights[row++] = 5;
    }
    // row - 3 is the last day's last employee row: 302 with 40 employees.
    week.used = {0, row - 3, 0, 3 + kSlots};
    return week;
}

// What CopyPicture does: a renderer for the sheet, then the picture of the used range.
void BM_RenderWeek(benchmark::State &state)
{
    // The workbook is built once, outside the timed loop.
    const Week week = buildWeek(static_cast<int>(state.range(0)));
    const xls::Sheet &sheet = week.workbook.sheets.front();
    for (auto _ : state) {
        // A renderer is constructed in each iteration, so its setup is timed together with the
        // picture.
        const QImage picture = excel::SheetRenderer(week.workbook, sheet).render(week.used);
        benchmark::DoNotOptimize(picture.constBits());
    }
    // The pixel count is taken after the loop, outside the timing.
    const QSize size = excel::SheetRenderer(week.workbook, sheet).size(week.used);
    state.counters["pixels"] = static_cast<double>(size.width()) * size.height();
}

// The drawing alone, into a picture that already exists (as a view repainting).
void BM_PaintWeek(benchmark::State &state)
{
    const Week week = buildWeek(static_cast<int>(state.range(0)));
    const excel::SheetRenderer renderer(week.workbook, week.workbook.sheets.front());
    // The image is allocated once; every iteration paints over it.
    QImage picture(renderer.size(week.used), QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is destroyed at the end of each iteration, which ends that iteration's
        // painting.
        QPainter painter(&picture);
        renderer.paint(painter, week.used);
    }
}

// Rosters of 40 and 10 employees.
BENCHMARK(BM_RenderWeek)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWeek)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QGuiApplication>(argc, argv);
}
