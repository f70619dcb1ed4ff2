// The week grid with 200 employees on 15 minutes (every day eight hours from a
// quarter past, 100 staffing needs): a repaint of the whole visible area while a
// bar is dragged, at the whole week and at one day, and the window's opening
// from the click to its first paint. "shiftsched grid --out" as a whole process
// is in bench_process.
#include "bench/BenchSupport.h"
#include "app/Form1.h"
#include "drawing/WeekGridPainter.h"
#include "app/WeekGridView.h"
#include "app/WeekGridWindow.h"
#include "planstore/WeekStore.h"
#include "platform/spreadsheet/Excel.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEmployees = 200;
constexpr int kNeeds = 100;
const QSize kViewport(1600, 1000);

struct Fixture {
    testsupport::TestServices test;
    std::unique_ptr<session::WorkSession> work;
    std::unique_ptr<app::Form1> form;

    Fixture()
    {
        test.settings.values.insert(QStringLiteral("ShowAgain"), QStringLiteral("1"));
        test.settings.values.insert(QStringLiteral("Option5"), QStringLiteral("True"));
        const QString folder = test.environment.programFolder();
        testsupport::fillRoster(folder, kEmployees, 15);
        platform::db::Connection db;
        db.Open(store::connectionString(folder));
        for (int index = 0; index < kNeeds; ++index) {
            const int from = (6 + index % 14) * 60 + (index % 4) * 15;
            planning::addNeed(db, {0, index % store::kDays, QStringLiteral("Crew"), from,
                                   (from + 4 * 60) % planning::kMinutesPerDay, 1 + index % 5});
        }
        db.Close();
        work = std::make_unique<session::WorkSession>(test.services);
        form = std::make_unique<app::Form1>(*work);
        form->Form_Load();
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// zoom 0: the whole week across the view; 100: one day.
void PaintVisibleArea(benchmark::State &state)
{
    app::WeekGridPainter grid;
    grid.setWeek(planning::loadWeek(fixture().form->dbConnection()), planning::Interval::QuarterHour);
    const int time = kViewport.width() - grid.nameWidth() - grid.totalsWidth();
    grid.setHourWidth(time / (24.0 * store::kDays) * (state.range(0) ? store::kDays : 1));
    app::GridOverlay overlay;
    overlay.selected = 0;
    overlay.ghost = app::GridOverlay::Ghost{grid.week().employees[3].employee.id, {600, 1080}, false, true, 0};
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        grid.paint(painter, kViewport, QPoint(0, 0), overlay);
    }
    bench::reportPeakMemory(state);
}
BENCHMARK(PaintVisibleArea)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

void OpenWindow(benchmark::State &state)
{
    app::Form1 &form = *fixture().form;
    for (auto _ : state) {
        auto *window = new app::WeekGridWindow(form.session(), &form);
        window->resize(kViewport);
        window->show();
        window->view()->viewport()->repaint();
        state.PauseTiming();
        state.counters["rows"] = double(window->view()->grid().rows().size());
        state.counters["shifts"] = double(window->view()->grid().week().shifts.size());
        delete window;
        state.ResumeTiming();
    }
    bench::reportPeakMemory(state);
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, [] { excel::registerEngine(); });
}
