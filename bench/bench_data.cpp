// The data set class against the raw engine on a large book: 1,000,000 movements over 10
// boxes in an encrypted file. Run: build/bench/bench_data [--benchmark_repetitions=9]
// The file is kept in the temporary folder between runs (KASA_BENCH_FILE overrides it).

#include "BenchDatabase.h"
#include "RawStatement.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "data/SqlText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

// Both ends of the date range pass through SQLTarihFonk, and the result is one clause that is
// appended after a statement's Where part.
QString range()
{
    return QStringLiteral("and (Tarih Between %1 And %2)").arg(SQLTarihFonk(kFirstDay), SQLTarihFonk(kLastDay));
}

// The cash book's statements for one box: both ledgers and the sums of the listed rows.
QList<QStringList> cashBookStatements()
{
    const QString box = QString::number(kBox);
    // Each statement is a list of parts handed to Query::setSql as they stand. The first two are
    // kBox's incoming (Islemkodu=0) and outgoing (Islemkodu=1) ledgers ordered by date, and the
    // last two sum those same filtered rows.
    return {
        {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=0) "), range(), QStringLiteral(" order By  Tarih")},
        {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=1)"), range(), QStringLiteral(" order By  Tarih")},
        {QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=0) "), range()},
        {QStringLiteral("Select Sum(Cikan) as TopCikanFiltreli from KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=1) "), range()},
    };
}

// Sums every movement of kBox with no date range, so the engine has to read the whole box to
// produce its three totals.
const QStringList kTotals = {QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                             QStringLiteral("where KasaKodu=%1").arg(kBox)};

QStringList oneDayFilter()
{
    // %1 appears twice and is filled with the same day, so the Between keeps only that one day's
    // rows; KasaHareketKodu>=0 is part of the condition being measured.
    return {QStringLiteral("Select * From KasaHareket"),
            QStringLiteral("Where KasaHareketKodu>=0 and (Tarih Between %1 And %1)  Order By Tarih").arg(SQLTarihFonk(kOneDay))};
}

qint64 openThroughDataSet(const QStringList& sql)
{
    // A fresh Query is built on each call, so the measured cost covers constructing it, opening it
    // and counting its rows.
    Query q(&database(), QStringLiteral("q"));
    q.setSql(sql);
    q.open();
    return q.recordCount();
}

// The same statement stepped through the engine, reading every column as the data set would.
qint64 stepRaw(const QStringList& sql)
{
    // Forwards to the global stepRaw on the shared connection, so both paths read the same file
    // through the same handle.
    return ::stepRaw(database(), sql);
}

void BM_CashBook_DataSet(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        for (const QStringList& sql : cashBookStatements())
            rows = openThroughDataSet(sql);
    // rows is overwritten by each of the four statements in turn, so this counter holds the count
    // of the last one, the outgoing sum.
    state.counters["rows(last)"] = double(rows);
}

void BM_CashBook_Raw(benchmark::State& state)
{
    for (auto _ : state)
        for (const QStringList& sql : cashBookStatements())
            benchmark::DoNotOptimize(stepRaw(sql));
}

void BM_BoxTotals_DataSet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(openThroughDataSet(kTotals));
}

void BM_BoxTotals_Raw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(stepRaw(kTotals));
}

void BM_OneDayFilter_DataSet(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = openThroughDataSet(oneDayFilter());
    state.counters["rows"] = double(rows);
}

void BM_OneDayFilter_Raw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(stepRaw(oneDayFilter()));
}

// Each cash-book iteration runs four statements, so both of its cases get a two-second minimum run
// time instead of the default.
BENCHMARK(BM_CashBook_DataSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashBook_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BoxTotals_DataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxTotals_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayFilter_DataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayFilter_Raw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Opening the database first means any building of the file happens before timing, and the
    // plans printed next come from that same connection.
    database();
    printPlan(database(), "box totals", kTotals);
    printPlan(database(), "one-day filter", oneDayFilter());
    printPlan(database(), "incoming ledger", cashBookStatements().first());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
