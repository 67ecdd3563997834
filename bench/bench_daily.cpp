// The daily movement analysis on the large book: each filtering opens the list (the window's
// twelve fields), the totals and the box of the first movement, as the window does.
// Run: build/bench/bench_daily [--benchmark_repetitions=5]
// The *_NoIndex cases run the same statements with the table read row by row, for comparison.

#include "BenchDatabase.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/StepwiseSums.h"
#include "movements/DailyMovementQuery.h"

#include "RawStatement.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// The window's twelve fields, passed to setFields for every list.
const QStringList kListFields = {"KasaHareketKodu", "KasaKodu", "KasaAdi", "IslemKodu", "IslemTuru", "EvrakKodu",
                                 "Tarih", "Aciklama", "Tutar", "Giren", "Cikan", "Kalan"};

// With BenchDatabase's fill, each day gets 39 or 40 groups of ten consecutive rows, so 2024-06-14
// holds 390 or 400 movements over the ten boxes.
DailyMovementQuery oneDay()
{
    DailyMovementQuery q;
    q.start = q.end = kOneDay;
    return q;
}

DailyMovementQuery oneMonth()
{
    DailyMovementQuery q;
    // 2024-06-14 less one month is 2024-05-14, plus one day is 2024-05-15: 31 days up to and
    // including kOneDay.
    q.start = kOneDay.addMonths(-1).addDays(1);
    q.end = kOneDay;
    return q;
}

DailyMovementQuery withBoxes(DailyMovementQuery q)
{
    // Three of the ten boxes, so the filter keeps about three tenths of the range's rows.
    q.boxCodes = {1, 4, 7};
    return q;
}

DailyMovementQuery transfers(DailyMovementQuery q)
{
    q.transfersOnly = true;
    return q;
}

DailyMovementQuery allDates(DailyMovementQuery q)
{
    q.dateRange = false;
    return q;
}

QStringList withoutIndex(QStringList sql)
{
    // Only the first line, sql[0], is rewritten, case-insensitively; the statement's other lines
    // pass through.
    sql[0].replace(QStringLiteral("KasaHareket"), QStringLiteral("KasaHareket NOT INDEXED"), Qt::CaseInsensitive);
    return sql;
}

// One filtering: list, box of the current movement, totals.
void filterOnce(const DailyMovementQuery& q, bool indexed, qint64* rows)
{
    // Each filtering builds its data sets anew, so the timing includes preparing and opening them.
    Query list(&database(), QStringLiteral("AdoKasaHareket"));
    list.setFields(kListFields);
    list.setReadOnlyStatement(true);
    list.setSql(indexed ? q.listSql() : withoutIndex(q.listSql()));
    list.open();
    Query box(&database(), QStringLiteral("AdoKasalar"));
    // The box is looked up by the KasaKodu of the list's current row, just after open.
    box.setSql({QStringLiteral("Select * from KasaTanim Where KasaKodu=") + QString::number(list.asInt(QStringLiteral("KasaKodu")))});
    box.open();
    StepwiseSums totals(&database());
    // The sums are started and finished at once, so all of the adding up falls inside the timing.
    totals.start(indexed ? q.amountsSql() : withoutIndex(q.amountsSql()));
    totals.finish();
    benchmark::DoNotOptimize(DailyMovementQuery::totals(totals.sums()));
    *rows = list.recordCount();
}

void run(benchmark::State& state, const DailyMovementQuery& q, bool indexed = true)
{
    // Keeps the last iteration's row count for the "rows" counter.
    qint64 rows = 0;
    for (auto _ : state)
        filterOnce(q, indexed, &rows);
    state.counters["rows"] = double(rows);
}

void BM_Daily_OneDay(benchmark::State& s) { run(s, oneDay()); }
void BM_Daily_OneMonth(benchmark::State& s) { run(s, oneMonth()); }
void BM_Daily_ThreeBoxes_OneDay(benchmark::State& s) { run(s, withBoxes(oneDay())); }
void BM_Daily_ThreeBoxes_OneMonth(benchmark::State& s) { run(s, withBoxes(oneMonth())); }
void BM_Daily_Transfers_OneDay(benchmark::State& s) { run(s, transfers(oneDay())); }
void BM_Daily_Transfers_AllDates(benchmark::State& s) { run(s, transfers(allDates(oneDay()))); }
void BM_Daily_Transfers_AllDates_NoIndex(benchmark::State& s) { run(s, transfers(allDates(oneDay())), false); }
void BM_Daily_OneMonth_NoIndex(benchmark::State& s) { run(s, oneMonth(), false); }

// The lookup made on every row change: one box by its key.
void BM_Daily_BoxLookup(benchmark::State& state)
{
    // code++ % kBoxes + 1 cycles through keys 1 to 10, so consecutive lookups ask for different
    // boxes.
    int code = 0;
    for (auto _ : state) {
        Query box(&database(), QStringLiteral("AdoKasalar"));
        box.setSql({QStringLiteral("Select * from KasaTanim Where KasaKodu=") + QString::number(code++ % kBoxes + 1)});
        box.open();
        benchmark::DoNotOptimize(box.recordCount());
    }
}

BENCHMARK(BM_Daily_OneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_OneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_ThreeBoxes_OneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_ThreeBoxes_OneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_Transfers_OneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_Transfers_AllDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Daily_BoxLookup)->Unit(benchmark::kMicrosecond);
// Reading every row is slow, so the two table-scan cases are held to three iterations.
BENCHMARK(BM_Daily_OneMonth_NoIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Daily_Transfers_AllDates_NoIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The shared book has no transfers: one movement in a thousand becomes one.
void addTransfers()
{
    // The marks stay in the kept file, so later runs find them and skip the update.
    if (database().scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE TransferKodu<>0")).toInt() > 0)
        return;
    // Rows whose KasaHareketKodu is a multiple of 1000 become transfers by taking their own key as
    // TransferKodu.
    database().execute(QStringLiteral("UPDATE KasaHareket SET TransferKodu=KasaHareketKodu WHERE KasaHareketKodu % 1000 = 0"));
    // Statistics are gathered again so the planner sees the new TransferKodu values.
    database().execute(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Runs before the plans and benchmarks so the transfer cases find rows; its first database()
    // call also builds the book when needed.
    addTransfers();
    printPlan(database(), "one day", oneDay().listSql());
    printPlan(database(), "one day, totals", oneDay().amountsSql());
    printPlan(database(), "one month", oneMonth().listSql());
    printPlan(database(), "three boxes, one day", withBoxes(oneDay()).listSql());
    printPlan(database(), "transfers, all dates", transfers(allDates(oneDay())).listSql());
    printPlan(database(), "transfers, all dates, totals", transfers(allDates(oneDay())).amountsSql());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
