// The time of one backup of a large cash book (the online copy, its check and rename).
// Uses the 1,000,000-movement file that bench_data builds: run bench_data once first.
// Run: build-bench/bench/bench_backup [--benchmark_repetitions=5]

#include "book/CashBackup.h"
#include "data/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString benchFile()
{
    const QString env = qEnvironmentVariable("KASA_BENCH_FILE");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/kasa_bench_1m.data") : env;
}

void BM_BackupOfTheBook(benchmark::State& state)
{
    Connection db;
    db.open(benchFile(), QStringLiteral("3172"));
    QTemporaryDir folder;
    const QString dataFolder = folder.path() + QLatin1Char('/');
    QDateTime when(QDate(2026, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        const QString path = CashBackup::backUp(db, dataFolder, QStringLiteral("3172"), when);
        state.PauseTiming();
        state.counters["MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
        QFile::remove(path);
        when = when.addSecs(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackupOfTheBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QFileInfo::exists(benchFile())) {
        std::fprintf(stderr, "%s is missing: run bench_data first to build it.\n", qPrintable(benchFile()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
