// The cash book's listing of one box with 100,000 movements: the window's own code path (both
// ledgers, both sums of the listed rows, the general totals) against the same statements
// stepped through the raw engine. Run: build/bench/bench_cashbook [--benchmark_repetitions=9]
// The file is kept in the temporary folder between runs (KASA_BENCH_CASHBOOK_FILE overrides it).

#include "MovementRows.h"
#include "RawStatement.h"
#include "app/Program.h"
#include "cashbook/CashBookListing.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include "book/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Counted per box: the file holds twice this, 200,000 rows, with boxes 1 and 2 taking turns.
constexpr int kMovements = 100'000;
constexpr int kBox = 1;
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2026, 12, 31);
// The same password creates the file in buildFile and opens it again in Book, so both reach the
// one encrypted book.
const QString kPassword = QStringLiteral("3172");

QString benchFile()
{
    const QString env = qEnvironmentVariable("KASA_BENCH_CASHBOOK_FILE");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/kasa_bench_cashbook.data") : env;
}

void buildFile()
{
    Connection db;
    const QString path = benchFile();
    db.open(path, kPassword, Connection::OpenMode::CreateIfMissing);
    // The file is reused only when the movement table exists and box 1 holds exactly kMovements
    // rows; anything else, such as a build cut short, is rebuilt. A reused file still gets its
    // indexes.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='KasaHareket'")).toInt() == 1
        && db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE KasaKodu=1")).toInt() == kMovements) {
        Schema::ensureIndexes(db);
        return;
    }
    std::fprintf(stderr, "Building %d movements in %s ...\n", kMovements, qPrintable(path));
    // All three tables are dropped, so createCashTables starts from an empty file even after a
    // partial build.
    db.execute(QStringLiteral("DROP TABLE IF EXISTS KasaHareket; DROP TABLE IF EXISTS KasaTanim; DROP TABLE IF EXISTS Yazdir;"));
    Schema::createCashTables(db);
    // One transaction around all 200,000 inserts; they become visible together at commit.
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA'), ('ŞUBE KASA')"));
    // Inclusive count: 2020-01-01 to 2026-12-31 is 2557 days. Row i gets day (i / 2) % 2557, so
    // rows 0 and 1 fall on 2020-01-01, and rows 5114 and 5115 wrap back to it, about 39 movements
    // of each box per day.
    const int days = kFirstDay.daysTo(kLastDay) + 1;
    // A fixed seed gives the same amounts and kinds on every rebuild, so timings from different
    // builds compare.
    MovementRows rows(db, 4711);
    // The box under test, and a second box of the same size around it.
    for (int i = 0; i < 2 * kMovements; ++i) {
        // Even i goes to box 1 and odd i to box 2; the document number i + 1 stays unique across
        // both boxes.
        const int box = i % 2 + 1;
        rows.add(box, box == 1 ? QStringLiteral("MERKEZ KASA") : QStringLiteral("ŞUBE KASA"), i + 1,
                 kFirstDay.addDays((i / 2) % days), QStringLiteral("Tahsilat ödeme açıklaması "));
    }
    tx.commit();
    // Indexes are made after the bulk insert, then ANALYZE gives the planner its statistics, which
    // printPlans then shows.
    Schema::ensureIndexes(db);
    db.execute(QStringLiteral("ANALYZE"));
}

// The program and its cash book over the bench file, ranged over every day of the book.
struct Book
{
    // The program's data folder; the path is passed with a trailing slash, and the folder is
    // removed with the Book.
    QTemporaryDir folder;
    std::unique_ptr<Program> program;
    std::unique_ptr<TFrmKasaDefteri> window;

    // The connection is opened before the window is built, and the range check box is set last so
    // the listing covers every day from kFirstDay to kLastDay.
    Book()
    {
        program = std::make_unique<Program>(folder.path() + QLatin1Char('/'));
        program->connection().open(benchFile(), kPassword);
        window = std::make_unique<TFrmKasaDefteri>(*program);
        window->BTNAyarUygula();
        window->EDTBaslaTarih->setDate(kFirstDay);
        window->EdtBitisTarih->setDate(kLastDay);
        window->CBTarihAralik->setChecked(true);
    }
};

Book& book()
{
    // Built on first use, after main has made the QApplication and built the file.
    static Book b;
    return b;
}

// Both sums, both ledgers and the general totals of box kBox, under the same date conditions as
// the window's range.
QList<QStringList> rawStatements()
{
    using namespace CashBookListing;
    Conditions c;
    c.start = kFirstDay;
    c.end = kLastDay;
    return {sumSql(Ledger::Incoming, kBox, c), sumSql(Ledger::Outgoing, kBox, c),
            ledgerSql(Ledger::Incoming, kBox, c, kDefaultOrder), ledgerSql(Ledger::Outgoing, kBox, c, kDefaultOrder),
            {QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
             QStringLiteral("where KasaKodu=%1").arg(kBox)}};
}

void BM_CashBookListing_Window(benchmark::State& state)
{
    TFrmKasaDefteri& w = *book().window;
    w.BTNAcKasalar();   // all boxes, the first one current, listed
    for (auto _ : state)
        w.listing();
    // The counters report the row counts of the last listing in the loop.
    state.counters["incoming"] = double(w.AdoGirenKasaHareket.recordCount());
    state.counters["outgoing"] = double(w.ADOCikanKasaHareket.recordCount());
}

void BM_CashBookShowing_Window(benchmark::State& state)
{
    TFrmKasaDefteri& w = *book().window;
    // Each iteration repeats both steps, timing the window made ready and listed anew.
    for (auto _ : state) {
        w.BTNAyarUygula();
        w.BTNAcKasalar();
    }
}

void BM_CashBookListing_Raw(benchmark::State& state)
{
    Connection& db = book().program->connection();
    const QList<QStringList> statements = rawStatements();
    // Every statement is stepped to its end; DoNotOptimize keeps the row count from being
    // discarded.
    for (auto _ : state)
        for (const QStringList& sql : statements)
            benchmark::DoNotOptimize(stepRaw(db, sql));
}

BENCHMARK(BM_CashBookListing_Window)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashBookShowing_Window)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CashBookListing_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void printPlans()
{
    Connection& db = book().program->connection();
    // Each plan is titled with the first line of its statement.
    for (const QStringList& sql : rawStatements())
        printPlan(db, qPrintable(sql.first()), sql);
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the widgets are drawn offscreen, unless the caller set a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The file is built before printPlans first calls book(), so the window opens a finished book.
    buildFile();
    printPlans();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The window is destroyed here, while the QApplication still exists; the static Book itself
    // goes only after main returns.
    book().window.reset();
    return 0;
}
