// The movement list on a box with 1,000,000 movements over ten years (and a second, smaller
// box beside it), in an encrypted file: the listing of the default three-month range, a kind
// change, a column sort, the totals of the listed rows and the box totals that every listing
// recomputes. Each case opens the statements through the data set as the window does.
// Run: build/bench/bench_movements   (the file stays in the temporary folder between runs;
// KASA_BENCH_MOVEMENTS_FILE overrides it)

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "movements/MovementListing.h"

#include "MovementRows.h"
#include "RawStatement.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The big box is code 1, and database() checks KasaKodu=1 with that literal.
constexpr int kBigBox = 1;
constexpr int kBigBoxMovements = 1'000'000;
constexpr int kOtherBoxMovements = 100'000;
// With fixed day constants, the generated dates and the default listing range do not move with the
// real calendar.
const QDate kFirstDay(2017, 1, 1);
const QDate kToday(2026, 12, 11);

QString benchFile()
{
    // An empty or unset variable falls back to a fixed name in the temporary folder, so one built
    // file is reused across runs.
    const QString env = qEnvironmentVariable("KASA_BENCH_MOVEMENTS_FILE");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/kasa_bench_movements_1m.data") : env;
}

void fill(Connection& db)
{
    const int total = kBigBoxMovements + kOtherBoxMovements;
    std::fprintf(stderr, "Building %d movements in %s ...\n", total, qPrintable(benchFile()));
    // Dropping the three tables first lets fill rebuild an existing file whose contents are wrong,
    // not only fill a new one.
    for (const char* table : {"KasaHareket", "KasaTanim", "Yazdir"})
        db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    Schema::createCashTables(db);
    // A single transaction covers both box definitions and every movement, and it is committed
    // once at the end.
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
    db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('ŞUBE KASA')"));
    // days counts both end days inclusively.
    const int days = kFirstDay.daysTo(kToday) + 1;
    MovementRows rows(db, 4711);
    // Dates rise with i. The product i*days is taken in 64 bits because near the end it passes the
    // int range (1,100,000 × about 3,600 ≈ 4×10^9). The last i yields days-1, so no movement falls
    // after kToday.
    for (int i = 0; i < total; ++i) {
        // i=0, 11, 22, ... go to box 2, which is 100,000 of the 1,100,000. That leaves exactly
        // kBigBoxMovements for box 1, the count database() checks.
        const bool big = i % 11 != 0;   // one movement in eleven goes to the other box
        rows.add(big ? kBigBox : 2, big ? QStringLiteral("MERKEZ KASA") : QStringLiteral("ŞUBE KASA"), i + 1,
                 kFirstDay.addDays(qint64(i) * days / total).toString(Qt::ISODate), QStringLiteral("Tahsilat ödeme açıklaması "));
    }
    tx.commit();
}

Connection& database()
{
    // The static connection is opened once per process, and later calls return it as it is.
    static Connection db;
    if (db.isOpen())
        return db;
    // Existence is checked before open, because open may create the file.
    const bool fresh = !QFileInfo::exists(benchFile());
    db.open(benchFile(), QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    // The file is refilled when it is new or when box 1 does not hold exactly kBigBoxMovements
    // rows, which also catches a partly built file.
    if (fresh || db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE KasaKodu=1")).toInt() != kBigBoxMovements)
        fill(db);
    // No ANALYZE: the plans are those a person's own file gets.
    Schema::ensureIndexes(db);
    return db;
}

MovementListRequest request(int kind)
{
    MovementListRequest r;
    r.boxCode = kBigBox;
    // Start and end come from the listing's own defaults computed from kToday, so the range is the
    // one the window opens with.
    r.start = MovementListing::defaultStart(kToday);
    r.end = MovementListing::defaultEnd(kToday);
    r.kind = kind;
    return r;
}

QStringList listing(int kind, const QList<GridSortColumn>& sort = {})
{
    // MovementListing builds the statement parts from the request's condition and an optional
    // sort, the same builders the window uses.
    return MovementListing::listStatement(MovementListing::condition(request(kind)), MovementListing::orderClause(sort));
}

QStringList listTotals(int kind)
{
    return MovementListing::totalsStatement(MovementListing::condition(request(kind)));
}

const QStringList kBoxTotals = {QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                                QStringLiteral("where KasaKodu=%1").arg(kBigBox)};

// A descending sort on Giren is the column-sort case.
const QList<GridSortColumn> kSortByAmount = {{QStringLiteral("Giren"), Qt::DescendingOrder}};

qint64 open(const QStringList& sql)
{
    // A new Query is built per call, so each iteration times construction, open and the row count.
    Query q(&database(), QStringLiteral("q"));
    q.setSql(sql);
    q.open();
    return q.recordCount();
}

void run(benchmark::State& state, const QStringList& sql)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = open(sql);
    // rows holds the count from the last iteration.
    state.counters["rows"] = double(rows);
}

// Each case binds one statement list to run; the kind cases differ only in request's kind.
void BM_List_DefaultRange(benchmark::State& state) { run(state, listing(MovementListRequest::All)); }
void BM_List_KindOut(benchmark::State& state) { run(state, listing(MovementListRequest::Out)); }
void BM_List_SortedByGiren(benchmark::State& state) { run(state, listing(MovementListRequest::All, kSortByAmount)); }
void BM_ListTotals_DefaultRange(benchmark::State& state) { run(state, listTotals(MovementListRequest::All)); }
void BM_ListTotals_KindOut(benchmark::State& state) { run(state, listTotals(MovementListRequest::Out)); }
void BM_BoxTotals(benchmark::State& state) { run(state, kBoxTotals); }

BENCHMARK(BM_List_DefaultRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_KindOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_SortedByGiren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTotals_DefaultRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTotals_KindOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxTotals)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Building or checking the file first keeps that work out of both the printed plans and the
    // timings.
    database();
    printPlan(database(), "list, default range", listing(MovementListRequest::All));
    printPlan(database(), "list, kind ÇIKAN", listing(MovementListRequest::Out));
    printPlan(database(), "list, sorted by Giren", listing(MovementListRequest::All, kSortByAmount));
    printPlan(database(), "list totals", listTotals(MovementListRequest::All));
    printPlan(database(), "box totals", kBoxTotals);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
