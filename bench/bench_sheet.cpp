// The headless sheet job in-process: open the database, build the weekly sheet,
// save it, read it back in a second instance and draw its picture. Rosters of
// the demo week and of 20, 100 and 200 employees, at each interval.

#include "bench/BenchSupport.h"
#include "cli/Commands.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The job prints the paths it wrote; keep that out of the report.
class QuietStdout {
public:
    QuietStdout() : m_saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved;
};

// The process's peak resident size so far: run one case per process (with
// --benchmark_filter) for the peak of that case alone.
void sheetJob(benchmark::State &state, int employees, const char *interval, const char *picture)
{
    QTemporaryDir dir;
    bench::createWeek(dir.path(), employees);
    QStringList args{QStringLiteral("sheet"), QStringLiteral("--folder"), dir.path(),
                     QStringLiteral("--out"), dir.filePath(QStringLiteral("week.xls")),
                     QStringLiteral("--week"), QStringLiteral("12/7/2026"),
                     QStringLiteral("--interval"), QString::fromLatin1(interval)};
    if (picture)
        args << QStringLiteral("--picture") << dir.filePath(QStringLiteral("week.") + QLatin1String(picture));
    for (auto _ : state) {
        QuietStdout quiet;
        if (app::cli::runCommand(args) != app::cli::Done) {
            state.SkipWithError("the sheet job failed");
            break;
        }
    }
    bench::reportPeakMemory(state);
}

void registerAll()
{
    const std::pair<const char *, int> rosters[] = {{"demo", -1}, {"20", 20}, {"100", 100}, {"200", 200}};
    // BMP is the picture the template run writes; PNG adds its compression;
    // without a picture the job is the database, the builder and the save.
    for (const char *picture : {"bmp", "png", static_cast<const char *>(nullptr)}) {
        for (const char *interval : {"hourly", "half-hour", "15-minutes"}) {
            for (const auto &[name, employees] : rosters) {
                const std::string label =
                    std::string("sheet/") + name + "/" + interval + "/" + (picture ? picture : "none");
                benchmark::RegisterBenchmark(label.c_str(), sheetJob, employees, interval, picture)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QGuiApplication>(argc, argv, registerAll);
}
