// The main window's refreshes on a large database: loadEmployees filling the
// employee list from a roster of 2,000, and listSchedules filling the day list
// with 10,000 shifts (after every Add Schedule, Delete Schedule and tab change).
#include "bench/BenchSupport.h"
#include "app/Form1.h"
#include "platform/spreadsheet/Excel.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEmployees = 2000;
constexpr int kShiftsPerEmployee = 5; // 10,000 shifts on Monday

// Settings in memory, a program folder of its own; no box is ever shown (the
// database is healthy, the engine registered and the splash switched off).
struct Fixture {
    testsupport::TestServices test;
    platform::Services &services = test.services;
    std::unique_ptr<session::WorkSession> work;
    std::unique_ptr<app::Form1> form;

    Fixture()
    {
        test.settings.values.insert(QStringLiteral("ShowAgain"), QStringLiteral("1"));
        const QString folder = test.environment.programFolder();
        store::createDatabase(store::databasePath(folder), false);
        platform::db::Connection db;
        db.Open(store::connectionString(folder));
        db.Execute({QStringLiteral("BEGIN"), {}});
        for (int n = 0; n < kEmployees; ++n) {
            store::addEmployee(db, QStringLiteral("Employee %1").arg((n * 7919) % kEmployees, 4, 10, QLatin1Char('0')),
                               QStringLiteral("Cook"));
            const qint64 id = db.lastInsertId();
            for (int shift = 0; shift < kShiftsPerEmployee; ++shift) {
                const QTime in(6 + shift, 0);
                store::addSchedule(db, 0, id, in.toString("HH:mm"), in.addSecs(1800).toString("HH:mm"));
            }
        }
        db.Execute({QStringLiteral("COMMIT"), {}});
        db.Close();
        work = std::make_unique<session::WorkSession>(services);
        form = std::make_unique<app::Form1>(*work);
        form->Form_Load();
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void LoadEmployeesIntoTheWindow(benchmark::State &state)
{
    app::Form1 &form = *fixture().form;
    for (auto _ : state)
        form.loadEmployees();
    state.SetItemsProcessed(state.iterations() * kEmployees);
}
BENCHMARK(LoadEmployeesIntoTheWindow)->Unit(benchmark::kMillisecond);

void ListBusyDayInTheWindow(benchmark::State &state)
{
    app::Form1 &form = *fixture().form;
    for (auto _ : state)
        form.listSchedules();
    state.SetItemsProcessed(state.iterations() * kEmployees * kShiftsPerEmployee);
}
BENCHMARK(ListBusyDayInTheWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QApplication>(argc, argv, [] { excel::registerEngine(); });
}
