#pragma once
// What every benchmark program shares: its main (a headless application object,
// then the benchmarks) and the peak-memory counter.

#include "platform/Services.h"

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
