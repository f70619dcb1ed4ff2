// Ten years of saved weeks: 520 weeks of 50 employees (350 shifts each). Saving
// one more, opening one, listing them all (each goal: under 100 ms of processor
// time) and the history of the last 52 weeks, "week hours --last 52" (goal:
// under 200 ms), measured inside one process on the database, and "week hours
// --last 52" and "week list" as whole processes, start to exit, with the
// processor time of the program itself, and "hours --week-of" of the last week.
#include "BenchSupport.h"

#include "planstore/SavedWeeks.h"
#include "planstore/WeekHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

using platform::db::Connection;

constexpr int kWeeks = 520;
const QDate kFirstMonday(2017, 1, 2);

QTemporaryDir &scratch()
{
    static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench-savedweeks-XXXXXX")));
    return folder;
}

Connection &tenYears()
{
    QTemporaryDir &folder = scratch();
    static Connection db;
    if (db.state() == platform::db::adStateOpen)
        return db;
    bench::createWeek(folder.path(), 50);
    db.Open(store::connectionString(folder.path()));
    for (int week = 0; week < kWeeks; ++week)
        planning::saveWeek(db, kFirstMonday.addDays(7 * week), {QStringLiteral("Week %1").arg(week), {}, {}}, false);
    return db;
}

void SaveWeek(benchmark::State &state)
{
    Connection &db = tenYears();
    for (auto _ : state)
        planning::saveWeek(db, kFirstMonday.addDays(7 * (kWeeks - 1)), {}, true);
    bench::reportPeakMemory(state);
}
BENCHMARK(SaveWeek)->Unit(benchmark::kMillisecond);

void OpenWeek(benchmark::State &state)
{
    Connection &db = tenYears();
    for (auto _ : state)
        benchmark::DoNotOptimize(planning::openWeek(db, kFirstMonday.addDays(7 * 100), std::nullopt, true));
    bench::reportPeakMemory(state);
}
BENCHMARK(OpenWeek)->Unit(benchmark::kMillisecond);

void ListWeeks(benchmark::State &state)
{
    Connection &db = tenYears();
    for (auto _ : state)
        benchmark::DoNotOptimize(planning::listWeeks(db));
    bench::reportPeakMemory(state);
}
BENCHMARK(ListWeeks)->Unit(benchmark::kMillisecond);

void HistoryOfTheLast52Weeks(benchmark::State &state)
{
    Connection &db = tenYears();
    for (auto _ : state)
        benchmark::DoNotOptimize(planning::weekHistory(db, 52));
    bench::reportPeakMemory(state);
}
BENCHMARK(HistoryOfTheLast52Weeks)->Unit(benchmark::kMillisecond);

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void WeekCommandWholeProcess(benchmark::State &state, const QStringList &arguments)
{
    tenYears();
    const double before = childProcessorSeconds();
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(SHIFTSCHED_EXE), arguments + QStringList{QStringLiteral("--folder"), scratch().path()});
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            state.SkipWithError("the command failed");
    }
    state.counters["processor_ms"] =
        benchmark::Counter((childProcessorSeconds() - before) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(WeekCommandWholeProcess, hours_last_52, QStringList{"week", "hours", "--last", "52"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(WeekCommandWholeProcess, list, QStringList{"week", "list"})->Unit(benchmark::kMillisecond)->UseRealTime();
// A saved week read in place (temporary tables in front of the working week's), not a copy of the file.
BENCHMARK_CAPTURE(WeekCommandWholeProcess, hours_week_of, QStringList{"hours", "--week-of", "2026-12-14"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::run<QCoreApplication>(argc, argv); }
