// The week tools at the sizes a big shop reaches: importing 10,000 shifts from CSV
// into an empty database (goal: under 1 s), and "shiftsched hours" for 200
// employees as a whole process, start to exit (goal: under 50 ms), beside the
// same table worked out inside one process.
#include "BenchSupport.h"

#include "store/CsvExchange.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "store/WeekTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <memory>

namespace {

using platform::db::Connection;

// Created under the current folder on the first call and shared by every benchmark in the process.
QTemporaryDir &scratch()
{
    static QTemporaryDir folder(QDir::current().filePath(QStringLiteral("bench-weektools-XXXXXX")));
    return folder;
}

// Ends the process through qFatal when the file cannot be opened or the write comes up short.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// 200 employees with 50 shifts each: a week of seven or eight short shifts a day.
QString tenThousandShifts()
{
    const QString folder = scratch().filePath(QStringLiteral("csv"));
    // A later call reuses the files; shifts.csv is written last, so its presence means both files
    // are there.
    if (QFile::exists(folder + QStringLiteral("/shifts.csv")))
        return folder;
    QDir().mkpath(folder);
    QByteArray employees = "id,name,position\r\n", shifts = "day,employee id,name,time in,time out\r\n";
    for (int id = 1; id <= 200; ++id) {
        employees += QByteArray::number(id) + ",Employee " + QByteArray::number(id) + ",Cook\r\n";
        for (int shift = 0; shift < 50; ++shift) {
            // Shift s falls on day s % 7 and starts 2 hours × (s / 7) after 6:00, so starts range
            // from 6:00 to 20:00. Day 0 gets 8 one-hour shifts and the other days get 7, which
            // makes 50 per employee and 10,000 in all.
            const QTime in = QTime(6, 0).addSecs((shift / 7) * 7200);
            shifts += store::dayName(shift % 7).toUtf8() + ',' + QByteArray::number(id) + ",," +
                      in.toString("HH:mm").toUtf8() + ',' + in.addSecs(3600).toString("HH:mm").toUtf8() + "\r\n";
        }
    }
    writeFile(folder + QStringLiteral("/employees.csv"), employees);
    writeFile(folder + QStringLiteral("/shifts.csv"), shifts);
    return folder;
}

void ImportTenThousandShifts(benchmark::State &state)
{
    const QString csv = tenThousandShifts();
    // Each iteration imports into its own fresh folder, import-N, so the database is always empty;
    // these folders stay until the scratch folder goes away.
    static int run = 0;
    for (auto _ : state) {
        // Making the folder, the database and the connection is untimed; only importCsv is
        // measured.
        state.PauseTiming();
        const QString folder = scratch().filePath(QStringLiteral("import-%1").arg(run++));
        QDir().mkpath(folder);
        store::createDatabase(store::databasePath(folder), false);
        auto db = std::make_unique<Connection>();
        db->Open(store::connectionString(folder));
        state.ResumeTiming();
        if (store::importCsv(*db, csv).shifts != 10000)
            state.SkipWithError("shifts were lost");
    }
    bench::reportPeakMemory(state);
}
BENCHMARK(ImportTenThousandShifts)->Unit(benchmark::kMillisecond);

// The demo week's pattern for 200 employees.
QString twoHundredEmployees()
{
    const QString folder = scratch().filePath(QStringLiteral("hours"));
    // Reuses the database when an earlier call already built it.
    if (QFile::exists(store::databasePath(folder)))
        return folder;
    QDir().mkpath(folder);
    store::createDatabase(store::databasePath(folder), false);
    Connection db;
    db.Open(store::connectionString(folder));
    // One transaction for all 200 employees and their shifts, instead of a commit per insert.
    db.Execute({QStringLiteral("BEGIN"), {}});
    for (int n = 0; n < 200; ++n) {
        store::addEmployee(db, QStringLiteral("Employee %1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("Cook"));
        const qint64 id = db.lastInsertId();
        for (int day = 0; day < store::kDays; ++day) {
            // Five days in seven: employee 3 works days 0, 1, 4, 5 and 6.
            if ((n + day) % 7 < 5)
                store::addSchedule(db, day, id, QStringLiteral("%1:00").arg(6 + n % 12), QStringLiteral("%1:30").arg(14 + n % 9));
        }
    }
    db.Execute({QStringLiteral("COMMIT"), {}});
    return folder;
}

void HoursCommandWholeProcess(benchmark::State &state)
{
    const QString folder = twoHundredEmployees();
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(SHIFTSCHED_EXE), {QStringLiteral("hours"), QStringLiteral("--folder"), folder});
        // Expects 201 lines of output, one per employee plus one more.
        if (!process.waitForFinished(10000) || process.exitCode() != 0 || process.readAllStandardOutput().count('\n') != 201)
            state.SkipWithError("hours failed");
    }
}
// The work happens in a child process, so wall-clock time is reported.
BENCHMARK(HoursCommandWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void WeeklyHoursInProcess(benchmark::State &state)
{
    Connection db;
    db.Open(store::connectionString(twoHundredEmployees()));
    for (auto _ : state) {
        if (store::weeklyHours(db).size() != 200)
            state.SkipWithError("employees were lost");
    }
}
BENCHMARK(WeeklyHoursInProcess)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::run<QCoreApplication>(argc, argv); }
