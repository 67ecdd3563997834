// The ledger grid on a large book. Run: build/bench/bench_grid [--benchmark_repetitions=5]
// - a 100,000-row listing (one box of the book): the data set's open alone, against the open
//   followed by the grid drawing its first screen; the goal is at most 1.2 times the open;
// - a column filter's distinct-value list over all 1,000,000 movements.

#include "BenchDatabase.h"
#include "data/Query.h"
#include "ui/GridFilter.h"
#include "ui/LedgerGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Returns the parts Query::setSql takes: every movement of kBox, ordered by date.
QStringList listing()
{
    return {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=%1").arg(kBox),
            QStringLiteral(" order By Tarih")};
}

void BM_OpenListing(benchmark::State& state)
{
    // The Query is built once, so each iteration times only reopening it.
    Query q(&database(), QStringLiteral("ADOKasaHareket"));
    q.setSql(listing());
    for (auto _ : state)
        q.open();
    state.counters["rows"] = q.recordCount();
}

void BM_OpenListingAndFirstScreen(benchmark::State& state)
{
    Query q(&database(), QStringLiteral("ADOKasaHareket"));
    q.setSql(listing());
    // The display formats and the column list set up what the grid formats when it draws its
    // cells.
    q.setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,### .00"));
    q.setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,### .00"));
    q.setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.mm.yyyy"));
    q.open();
    LedgerGrid grid;
    grid.setQuery(&q, {{QStringLiteral("Tarih")}, {QStringLiteral("Aciklama")}, {QStringLiteral("Giren")},
                       {QStringLiteral("Cikan")}, {QStringLiteral("IslemTuru")}, {QStringLiteral("EvrakKodu")}});
    grid.setFilteringEnabled(true);
    grid.setSortingEnabled(true);
    grid.setRowIndicator(true);
    grid.resize(1200, 800);
    // Showing the grid and processing events once before the loop keeps the initial show and
    // layout out of the timed iterations.
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // Each iteration is a reopen followed by grab's paint, and this is the figure compared
        // against BM_OpenListing's open alone.
        q.open();
        benchmark::DoNotOptimize(grid.grab());   // draws the first screen
    }
    state.counters["rows"] = q.recordCount();
}

void BM_DistinctValues(benchmark::State& state, const QString& field, const QString& search)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gridDistinctValues(database(), QStringLiteral("KasaHareket"), field, search, 300));
}

} // namespace

BENCHMARK(BM_OpenListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenListingAndFirstScreen)->Unit(benchmark::kMillisecond);
// The captures cover the Aciklama text column with and without a search text, then a date column
// and an amount column.
BENCHMARK_CAPTURE(BM_DistinctValues, Aciklama, QStringLiteral("Aciklama"), QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctValues, AciklamaSearch, QStringLiteral("Aciklama"), QStringLiteral("şube tahsilatı ödeme açıklaması 99"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctValues, Tarih, QStringLiteral("Tarih"), QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DistinctValues, Giren, QStringLiteral("Giren"), QString())->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The offscreen platform lets the grid be shown and grabbed without a display, unless the
    // caller has already set a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Opening the database here keeps any file setup out of the first benchmark.
    database();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
