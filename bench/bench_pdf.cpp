// The printed page as a whole process: "shiftsched sheet --pdf" for 20 employees
// on the 15-minute axis (database, builder, save, read back, PDF), beside
// LibreOffice converting the same .xls to PDF ("soffice --headless --convert-to
// pdf") in the same run. The LibreOffice case reports how many times slower it
// is ("x_shiftsched"); it is left out when soffice is not installed.

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int kEmployees = 20;

// One folder with the roster and the workbook LibreOffice converts, made once.
struct Week {
    QTemporaryDir dir;
    QString xls() const { return dir.filePath(QStringLiteral("week.xls")); }
};

Week &week()
{
    static Week instance;
    return instance;
}

// Mean wall time of the shiftsched case, for the LibreOffice case's ratio.
double shiftschedSeconds = 0;

// Runs a program to its end; false when it failed or did not end within two minutes.
bool runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

QStringList sheetArguments(const QStringList &outputs)
{
    return QStringList{QStringLiteral("sheet"), QStringLiteral("--folder"), week().dir.path(),
                       QStringLiteral("--week"), QStringLiteral("12/7/2026"),
                       QStringLiteral("--interval"), QStringLiteral("15-minutes")}
           + outputs;
}

void shiftschedPdf(benchmark::State &state)
{
    const QString pdf = week().dir.filePath(QStringLiteral("shiftsched.pdf"));
    QElapsedTimer timer;
    double total = 0;
    for (auto _ : state) {
        timer.start();
        if (!runProcess(QStringLiteral(SHIFTSCHED_EXE), sheetArguments({QStringLiteral("--pdf"), pdf}))) {
            state.SkipWithError("shiftsched sheet --pdf failed");
            return;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    shiftschedSeconds = total / double(state.iterations());
}

void libreOfficePdf(benchmark::State &state, QString soffice)
{
    // A profile of its own, made by one untimed conversion: the first start of a
    // new profile is not what a user waits for each time.
    QTemporaryDir profile;
    QTemporaryDir out;
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
        QStringLiteral("--outdir"), out.path(), week().xls()};
    if (!runProcess(soffice, arguments)) {
        state.SkipWithError("soffice --convert-to pdf failed");
        return;
    }
    QElapsedTimer timer;
    double total = 0;
    for (auto _ : state) {
        timer.start();
        if (!runProcess(soffice, arguments)) {
            state.SkipWithError("soffice --convert-to pdf failed");
            return;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (!QFile::exists(out.filePath(QStringLiteral("week.pdf")))) {
        state.SkipWithError("soffice wrote no PDF");
        return;
    }
    if (shiftschedSeconds > 0)
        state.counters["x_shiftsched"] = total / double(state.iterations()) / shiftschedSeconds;
}

void registerAll()
{
    bench::createWeek(week().dir.path(), kEmployees);
    if (!runProcess(QStringLiteral(SHIFTSCHED_EXE), sheetArguments({QStringLiteral("--out"), week().xls()}))) {
        std::fprintf(stderr, "shiftsched sheet --out failed; nothing to measure\n");
        return;
    }
    benchmark::RegisterBenchmark("pdf/20/15-minutes/shiftsched", shiftschedPdf)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::fprintf(stderr, "soffice not found: the LibreOffice baseline is skipped\n");
        return;
    }
    benchmark::RegisterBenchmark("pdf/20/15-minutes/libreoffice", libreOfficePdf, soffice)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run<QCoreApplication>(argc, argv, registerAll);
}
