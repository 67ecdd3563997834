// The data set class against the raw engine on a large book: 1,000,000 movements over 10
// boxes in an encrypted file. Run: build/bench/bench_data [--benchmark_repetitions=9]
// The file is kept in the temporary folder between runs (KASA_BENCH_FILE overrides it).

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/SqlText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {

constexpr int kBoxes = 10;
constexpr int kMovements = 1'000'000;
constexpr int kBox = 3;
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2026, 12, 31);
const QDate kOneDay(2024, 6, 14);

QString benchFile()
{
    const QString env = qEnvironmentVariable("KASA_BENCH_FILE");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/kasa_bench_1m.data") : env;
}

Connection& database()
{
    static Connection db;
    if (db.isOpen())
        return db;
    const QString path = benchFile();
    const bool fresh = !QFileInfo::exists(path);
    db.open(path, QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    if (fresh || db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt() != kMovements) {
        std::fprintf(stderr, "Building %d movements in %s ...\n", kMovements, qPrintable(path));
        for (const char* table : {"KasaHareket", "KasaTanim", "Yazdir"})
            db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
        Schema::createCashTables(db);
        Transaction tx(db);
        for (int b = 1; b <= kBoxes; ++b)
            db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {QStringLiteral("KASA %1").arg(b)});
        Statement insert(db, QStringLiteral(
            "INSERT INTO KasaHareket (KasaKodu, KasaAdi, IslemKodu, IslemTuru, EvrakKodu, Tarih, Aciklama, Tutar, Giren, Cikan, Kalan, TransferKodu) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, NULL, 0)"));
        const int days = kFirstDay.daysTo(kLastDay) + 1;
        quint32 seed = 12345;
        for (int i = 0; i < kMovements; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int box = i % kBoxes + 1;
            const int kind = (seed >> 8) % 3 == 0 ? 1 : 0;
            const double amount = double((seed >> 12) % 500000) / 100.0;
            insert.bind(1, box);
            insert.bind(2, QStringLiteral("KASA %1").arg(box));
            insert.bind(3, kind);
            insert.bind(4, kind == 0 ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
            insert.bind(5, QStringLiteral("KS-%1").arg(i + 1));
            insert.bind(6, kFirstDay.addDays((i / kBoxes) % days));
            insert.bind(7, QStringLiteral("Şube tahsilatı ödeme açıklaması %1").arg(seed % 9973));
            insert.bind(8, amount);
            insert.bind(9, kind == 0 ? amount : 0.0);
            insert.bind(10, kind == 1 ? amount : 0.0);
            insert.step();
            insert.reset();
        }
        tx.commit();
        db.execute(QStringLiteral("ANALYZE"));
    }
    Schema::ensureIndexes(db);
    return db;
}

QString range()
{
    return QStringLiteral("and (Tarih Between %1 And %2)").arg(SQLTarihFonk(kFirstDay), SQLTarihFonk(kLastDay));
}

// The cash book's statements for one box: both ledgers and the sums of the listed rows.
QList<QStringList> cashBookStatements()
{
    const QString box = QString::number(kBox);
    return {
        {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=0) "), range(), QStringLiteral(" order By  Tarih")},
        {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=1)"), range(), QStringLiteral(" order By  Tarih")},
        {QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=0) "), range()},
        {QStringLiteral("Select Sum(Cikan) as TopCikanFiltreli from KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=1) "), range()},
    };
}

const QStringList kTotals = {QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                             QStringLiteral("where KasaKodu=%1").arg(kBox)};

QStringList oneDayFilter()
{
    return {QStringLiteral("Select * From KasaHareket"),
            QStringLiteral("Where KasaHareketKodu>=0 and (Tarih Between %1 And %1)  Order By Tarih").arg(SQLTarihFonk(kOneDay))};
}

qint64 openThroughDataSet(const QStringList& sql)
{
    Query q(&database(), QStringLiteral("q"));
    q.setSql(sql);
    q.open();
    return q.recordCount();
}

// The same statement stepped through the engine, reading every column as the data set would.
qint64 stepRaw(const QStringList& sql)
{
    Statement st(database(), Dialect::toSqlite(sql.join(QLatin1Char('\n'))));
    sqlite3_stmt* h = st.handle();
    const int columns = sqlite3_column_count(h);
    qint64 rows = 0;
    double sink = 0;
    while (sqlite3_step(h) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_INTEGER: sink += double(sqlite3_column_int64(h, c)); break;
            case SQLITE_FLOAT: sink += sqlite3_column_double(h, c); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(h, c) + *sqlite3_column_text(h, c); break;
            default: break;
            }
        }
        ++rows;
    }
    benchmark::DoNotOptimize(sink);
    return rows;
}

void BM_CashBook_DataSet(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        for (const QStringList& sql : cashBookStatements())
            rows = openThroughDataSet(sql);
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

BENCHMARK(BM_CashBook_DataSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashBook_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BoxTotals_DataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxTotals_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayFilter_DataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDayFilter_Raw)->Unit(benchmark::kMillisecond);

void printPlan(const char* title, const QStringList& sql)
{
    Statement st(database(), QStringLiteral("EXPLAIN QUERY PLAN ") + Dialect::toSqlite(sql.join(QLatin1Char('\n'))));
    std::printf("Plan of %s:\n", title);
    while (st.step())
        std::printf("  %s\n", qPrintable(st.textValue(3)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    database();
    printPlan("box totals", kTotals);
    printPlan("one-day filter", oneDayFilter());
    printPlan("incoming ledger", cashBookStatements().first());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
