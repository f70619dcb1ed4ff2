#pragma once
// What every benchmark program shares: its main (a headless application object,
// then the benchmarks), the peak-memory counter and the week they measure.

#include "platform/Services.h"
#include "store/ShiftDatabase.h"
#include "tests/support/Rosters.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>

namespace bench {

inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

inline void reportPeakMemory(benchmark::State &state) { state.counters["peak_rss_MiB"] = peakMemoryMiB(); }

// A database in folder with the week of testsupport::fillRoster for n
// employees; -1 gives the demo roster and week.
inline void createWeek(const QString &folder, int employees)
{
    if (employees < 0)
        store::createDatabase(store::databasePath(folder), true);
    else
        testsupport::fillRoster(folder, employees);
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
