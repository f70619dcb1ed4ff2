#pragma once
// What every benchmark program shares: its main (a headless application object,
// then the benchmarks), the peak-memory counter and the week they measure.

#include "platform/Services.h"
#include "platform/db/Database.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTime>

#include <functional>

namespace bench {

inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

inline void reportPeakMemory(benchmark::State &state) { state.counters["peak_rss_MiB"] = peakMemoryMiB(); }

// A database in folder with a roster of n employees, each working eight hours
// every day from a start between 6 AM and 2 PM, so that (from nine employees on)
// every day's axis spans 6 AM to 10 PM; -1 gives the demo roster and week.
inline void createWeek(const QString &folder, int employees)
{
    store::createDatabase(store::databasePath(folder), employees < 0);
    if (employees < 0)
        return;
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    for (int i = 0; i < employees; ++i)
        store::addEmployee(db, QStringLiteral("Employee %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Crew"));
    const auto roster = store::loadRoster(db);
    for (int day = 0; day < store::kDays; ++day) {
        for (std::size_t i = 0; i < roster.size(); ++i) {
            const QTime start(6 + static_cast<int>((i + day) % 9), 0);
            store::addSchedule(db, day, roster[i].id, start.toString(QStringLiteral("HH:mm:ss")),
                               start.addSecs(8 * 3600).toString(QStringLiteral("HH:mm:ss")));
        }
    }
    db.Close();
}

// Runs the benchmarks inside an application object of the given kind; setUp runs
// once the application exists (engine registration, benchmark registration).
template <class Application>
int run(int argc, char **argv, const std::function<void()> &setUp = {})
{
    platform::useOffscreenWithoutDisplay();
    Application application(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
