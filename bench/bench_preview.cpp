// The template run from the click to the preview window, and the preview's zoom
// steps on the picture it produced: the week of bench::createWeek with N
// employees, on the hourly and the 15-minute axis.

#include "bench/BenchSupport.h"
#include "platform/automation/Runtime.h"
#include "platform/spreadsheet/Excel.h"
#include "preview/Form3.h"
#include "preview/TemplateRun.h"
#include "store/ShiftDatabase.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class Host final : public preview::TemplateRunHost, public report::ReportInputs {
public:
    explicit Host(bool quarterHour) : m_quarterHour(quarterHour) {}
    void setMousePointer(int pointer) override { m_pointer = pointer; }
    int mousePointer() const override { return m_pointer; }
    void hideMainWindow() override {}
    void showMainWindow() override {}
    const report::ReportInputs &reportInputs() const override { return *this; }
    QString weekText() const override { return QStringLiteral("Week 49"); }
    QString departmentText() const override { return QStringLiteral("Kitchen"); }
    bool hourly() const override { return !m_quarterHour; }
    bool halfHour() const override { return false; }
    bool quarterHour() const override { return m_quarterHour; }

private:
    bool m_quarterHour;
    int m_pointer = 0;
};

// One program run's worth of state: services, a filled database, a host and the run.
struct Fixture {
    Fixture(int employees, bool quarterHour) : host(quarterHour)
    {
        bench::createWeek(environment.programFolder(), employees);
        db.Open(store::connectionString(environment.programFolder()));
    }

    testsupport::TestServices test; // boxes are recorded, never waited for
    platform::Services &services = test.services;
    platform::Environment &environment = test.environment;
    platform::db::Connection db;
    Host host;
    preview::TemplateRun run{services, db, host};
};

void BM_TemplateRun(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        fixture.run.PushButton22_Click();
        state.PauseTiming();
        fixture.run.form3()->PushButton8_Click(); // deletes the workbook
        state.ResumeTiming();
    }
    bench::reportPeakMemory(state);
    state.counters["error_reports"] = double(fixture.test.messages.errorReports().size()); // must stay 0
}

void BM_ZoomInAndOut(benchmark::State &state)
{
    Fixture fixture(int(state.range(0)), state.range(1) != 0);
    fixture.run.PushButton22_Click();
    preview::Form3 &form3 = *fixture.run.form3();
    state.counters["picture_width"] = form3.sourceWidth();
    state.counters["picture_height"] = form3.sourceHeight();
    for (auto _ : state) {
        form3.PushButton1_Click();
        form3.PushButton2_Click();
    }
    bench::reportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_TemplateRun)->ArgsProduct({{5, 20, 40}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomInAndOut)->ArgsProduct({{5, 40}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QTemporaryDir runningTable;
    return bench::run<QApplication>(argc, argv, [&] {
        automation::Runtime::instance().setTableFolder(runningTable.path());
        excel::registerEngine();
    });
}
