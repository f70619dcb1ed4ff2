// The program as a user or a script runs it: whole shiftsched processes, timed
// from start to exit, with each one's peak resident memory. The week of R20 (20
// employees, every day from 6 AM to 10 PM) and of 200 employees, on the
// 15-minute axis; the sheet job without picture, with a BMP and with a PNG; a
// data command; the coverage of 200 employees and 100 needs on 15 minutes, and
// their week grid as a PNG; the import of a needs.csv as large as the planning
// files are read (4 MiB). Run one case at a time (--benchmark_filter) on a quiet
// machine.

#include "bench/BenchSupport.h"
#include "planstore/WeekStore.h"
#include "store/ShiftDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// Runs the program to its end with stdout and stderr on /dev/null; false when it
// failed. The processor time (user and system) says more than the wall time on a
// machine that others share.
bool runProgram(const QStringList &arguments, double &seconds, double &cpuSeconds, double &peakMiB)
{
    QList<QByteArray> bytes{QByteArrayLiteral(SHIFTSCHED_EXE)};
    for (const QString &argument : arguments)
        bytes << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakMiB = double(usage.ru_maxrss) / 1024.0;
    cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// needs staffing needs over the week: four hours each, one to five people, most
// of them for the roster's "Crew", the rest for positions nobody has.
void addNeeds(const QString &folder, int needs)
{
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    for (int index = 0; index < needs; ++index) {
        const int from = (6 + index % 14) * 60 + (index % 4) * 15;
        planning::addNeed(db, {0, index % store::kDays, index % 5 ? QStringLiteral("crew") : QStringLiteral("Cook"), from,
                               (from + 4 * 60) % planning::kMinutesPerDay, 1 + index % 5});
    }
}

// A CSV exchange in folder/csv with no employees and a needs.csv of about mib MiB.
void writeNeedsCsv(const QString &folder, int mib)
{
    QDir(folder).mkpath(QStringLiteral("csv"));
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(folder + QStringLiteral("/csv/") + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray row("Monday,Cook,09:00,10:00,1\r\n"), header("day,position,from,to,count\r\n");
    write("employees.csv", "id,name,position\r\n");
    write("shifts.csv", "day,employee id,name,time in,time out\r\n");
    write("needs.csv", header + row.repeated((qsizetype(mib) * 1024 * 1024 - header.size()) / row.size()));
}

void process(benchmark::State &state, int employees, int needs, int needsCsvMiB, QStringList arguments)
{
    QTemporaryDir dir;
    bench::createWeek(dir.path(), employees);
    addNeeds(dir.path(), needs);
    if (needsCsvMiB > 0)
        writeNeedsCsv(dir.path(), needsCsvMiB);
    arguments.replaceInStrings(QStringLiteral("{dir}"), dir.path());
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        double seconds = 0, cpuSeconds = 0, peakMiB = 0;
        if (!runProgram(arguments, seconds, cpuSeconds, peakMiB)) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, peakMiB);
        cpu += cpuSeconds;
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void registerAll()
{
    const QStringList sheet{QStringLiteral("sheet"), QStringLiteral("--folder"), QStringLiteral("{dir}"),
                            QStringLiteral("--out"), QStringLiteral("{dir}/week.xls"), QStringLiteral("--week"),
                            QStringLiteral("12/7/2026"), QStringLiteral("--interval"), QStringLiteral("15-minutes")};
    const QStringList bmp{QStringLiteral("--picture"), QStringLiteral("{dir}/week.bmp")};
    const QStringList png{QStringLiteral("--picture"), QStringLiteral("{dir}/week.png")};
    struct Case {
        const char *name;
        int employees;
        int needs;
        QStringList arguments;
        int needsCsvMiB = 0;
    };
    const Case cases[] = {
        {"process/R20/sheet", 20, 0, sheet},
        {"process/R20/sheet+bmp", 20, 0, sheet + bmp},
        {"process/R20/sheet+png", 20, 0, sheet + png},
        {"process/R200/sheet+bmp", 200, 0, sheet + bmp},
        {"process/R20/employee-list", 20, 0,
         {QStringLiteral("employee"), QStringLiteral("list"), QStringLiteral("--folder"), QStringLiteral("{dir}")}},
        {"process/R200/coverage-100-needs", 200, 100,
         {QStringLiteral("coverage"), QStringLiteral("--interval"), QStringLiteral("15-minutes"), QStringLiteral("--folder"),
          QStringLiteral("{dir}")}},
        {"process/R200/grid-png-100-needs", 200, 100,
         {QStringLiteral("grid"), QStringLiteral("--interval"), QStringLiteral("15-minutes"), QStringLiteral("--folder"),
          QStringLiteral("{dir}"), QStringLiteral("--out"), QStringLiteral("{dir}/grid.png")}},
        {"process/import-needs-4MiB", 0, 0,
         {QStringLiteral("import"), QStringLiteral("--csv"), QStringLiteral("{dir}/csv"), QStringLiteral("--folder"),
          QStringLiteral("{dir}")},
         4},
    };
    for (const Case &job : cases)
        benchmark::RegisterBenchmark(job.name, process, job.employees, job.needs, job.needsCsvMiB, job.arguments)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QCoreApplication>(argc, argv, registerAll);
}
