// The roster and shift operations on a large database: Add Schedule (with its
// durable commit, and the overlap test plus insert alone) on a day holding
// 10,000 shifts, and loading a roster of 2,000 employees. The database lies in a temporary folder under the current
// folder, on the same kind of disk the program's folder would be.
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using platform::db::Connection;

constexpr int kEmployees = 2000;
constexpr int kShiftsPerEmployee = 5; // 10,000 shifts on Monday

struct Fixture {
    QTemporaryDir folder{QDir::current().filePath(QStringLiteral("bench-store-XXXXXX"))};
    Connection db;
    std::vector<qint64> employees;

    Fixture()
    {
        store::createDatabase(store::databasePath(folder.path()), false);
        db.Open(store::connectionString(folder.path()));
        db.Execute({QStringLiteral("BEGIN"), {}});
        for (int n = 0; n < kEmployees; ++n) {
            store::addEmployee(db, QStringLiteral("Employee %1").arg((n * 7919) % kEmployees, 4, 10, QLatin1Char('0')),
                               QStringLiteral("Cook"));
            employees.push_back(db.lastInsertId());
            // Five short shifts in the morning, one an hour from 06:00.
            for (int shift = 0; shift < kShiftsPerEmployee; ++shift) {
                const QTime in(6 + shift, 0);
                store::addSchedule(db, 0, employees.back(), in.toString("HH:mm"), in.addSecs(1800).toString("HH:mm"));
            }
        }
        db.Execute({QStringLiteral("COMMIT"), {}});
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// Add Schedule as the window and the command line run it: the employee check,
// the overlap test and the insert in one immediate transaction, committed
// durably (the rollback journal and the file synced to disk).
void AddScheduleDurable(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t next = 0;
    for (auto _ : state) {
        const qint64 employee = f.employees[next++ % f.employees.size()];
        // The evening is free, so the test finds nothing and the shift is stored.
        if (store::addScheduleIfFree(f.db, 0, employee, QStringLiteral("06:00:00 PM"), QStringLiteral("10:00:00 PM"))
            != store::AddScheduleResult::Added)
            state.SkipWithError("the free evening was refused");
        state.PauseTiming();
        store::deleteSchedule(f.db, 0, f.db.lastInsertId());
        state.ResumeTiming();
    }
}
BENCHMARK(AddScheduleDurable)->Unit(benchmark::kMillisecond);

// The overlap test and the insert themselves, inside a transaction whose start
// and end are not timed.
void OverlapTestAndInsertOnBusyDay(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.db.Execute({QStringLiteral("BEGIN IMMEDIATE"), {}});
        const qint64 employee = f.employees[next++ % f.employees.size()];
        state.ResumeTiming();
        if (!store::scheduleExists(f.db, 0, employee, QStringLiteral("06:00:00 PM"), QStringLiteral("10:00:00 PM")))
            store::addSchedule(f.db, 0, employee, QStringLiteral("06:00:00 PM"), QStringLiteral("10:00:00 PM"));
        state.PauseTiming();
        f.db.Execute({QStringLiteral("ROLLBACK"), {}});
        state.ResumeTiming();
    }
}
BENCHMARK(OverlapTestAndInsertOnBusyDay)->Unit(benchmark::kMillisecond);

void RefusedScheduleOnBusyDay(benchmark::State &state)
{
    Fixture &f = fixture();
    std::size_t next = 0;
    for (auto _ : state) {
        const qint64 employee = f.employees[next++ % f.employees.size()];
        benchmark::DoNotOptimize(
            store::scheduleExists(f.db, 0, employee, QStringLiteral("07:30:00 AM"), QStringLiteral("09:00:00 AM")));
    }
}
BENCHMARK(RefusedScheduleOnBusyDay)->Unit(benchmark::kMillisecond);

void LoadRoster(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto roster = store::loadRoster(f.db);
        if (roster.size() != std::size_t(kEmployees))
            state.SkipWithError("the roster lost employees");
    }
}
BENCHMARK(LoadRoster)->Unit(benchmark::kMillisecond);

void ListBusyDay(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(store::listDay(f.db, 0));
}
BENCHMARK(ListBusyDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
