// The windows' default listings on a large book, each as its window runs it (the same
// statements, one data set each, a first screen read), beside the raw engine stepping the same
// statements on the same connection: medians of the first screen and of everything read between
// the events, the longest turn of the event loop meanwhile, what the program grows by once
// everything is read, and its peak memory.
// Run: build/bench/bench_large [movements ...]   (default 100000 1000000 3000000)
// Each book is made once per size, as the program's first run makes its file (the repair over
// the definition beside the program), then filled: ten boxes, dates in insertion order over ten
// years ending today, no ANALYZE (the program never runs it). Kept in the temporary folder.

#include "BenchDatabase.h"
#include "ProcessStatus.h"
#include "FirstRunBook.h"
#include "RawStatement.h"
#include "WindowSteps.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 5;

void measure(Connection& db, const WindowStep& step)
{
    std::vector<double> firstScreen, allRead, raw;
    double longestTurn = 0;
    long grown = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const long before = statusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        OpenedStep open;
        openStep(db, step, open);
        firstScreen.push_back(double(timer.nsecsElapsed()) / 1e6);
        longestTurn = std::max(longestTurn, open.readBetweenEvents());
        rows = open.readAll();
        allRead.push_back(double(timer.nsecsElapsed()) / 1e6);
        grown = std::max(grown, statusKb("VmRSS:") - before);
        open = OpenedStep();

        timer.restart();
        for (const QStringList& sql : step.statements)
            stepRaw(db, sql);
        if (!step.sums.isEmpty())
            stepRaw(db, step.sums);
        raw.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("  %-44s %9d %10.1f %10.1f %8.1f %10.1f %9ld %7.1f\n", step.title, rows, median(firstScreen),
                median(allRead), longestTurn, median(raw), grown, rows > 1 ? grown * 1024.0 / rows : 0.0);
}

// The engine's own NOCASE (ASCII letters only), under another name: the program gives NOCASE
// Turkish rules on its connection.
int engineNocase(void*, int n1, const void* a, int n2, const void* b)
{
    const int r = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b), std::min(n1, n2));
    return r != 0 ? r : n1 - n2;
}

// Medians of two statements stepped in turn.
std::pair<double, double> timeBoth(Connection& db, const QString& a, const QString& b, qint64* rows)
{
    std::vector<double> first, second;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        *rows = stepRaw(db, {a});
        first.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        stepRaw(db, {b});
        second.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {median(first), median(second)};
}

// A ledger of a box sorted by description, by Turkish rules and by the engine's NOCASE: as the
// window's listing reads it from the book, and the same texts sorted in memory, where only the
// comparisons count.
void measureSort(Connection& db, int movements)
{
    sqlite3_create_collation(db.handle(), "ENGINE_NOCASE", SQLITE_UTF8, nullptr, engineNocase);
    // Every tenth movement is the box's: 660,000 keys give it 66,000 rows.
    const QString where = QStringLiteral(" Where KasaKodu=%1 And KasaHareketKodu<=%2").arg(kBox).arg(std::min(movements, 660'000));
    const QString ledger = QStringLiteral("Select KasaHareketKodu From KasaHareket") + where + QStringLiteral(" Order By Aciklama");
    qint64 rows = 0;
    const auto [bookTurkish, bookNocase] = timeBoth(db, ledger, ledger + QStringLiteral(" COLLATE ENGINE_NOCASE"), &rows);
    std::printf("  sort by description, %lld rows from the book: Turkish %.1f ms, engine NOCASE %.1f ms (%.2fx)\n", rows,
                bookTurkish, bookNocase, bookTurkish / bookNocase);

    db.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.SortProbe"));
    db.execute(QStringLiteral("CREATE TEMP TABLE SortProbe AS SELECT KasaHareketKodu, Aciklama FROM KasaHareket") + where);
    const QString probe = QStringLiteral("Select KasaHareketKodu From SortProbe Order By Aciklama COLLATE ");
    const auto [memoryTurkish, memoryNocase] = timeBoth(db, probe + QStringLiteral("NOCASE"), probe + QStringLiteral("ENGINE_NOCASE"), &rows);
    std::printf("  sort by description, %lld rows in memory: Turkish %.1f ms, engine NOCASE %.1f ms (%.2fx)\n", rows,
                memoryTurkish, memoryNocase, memoryTurkish / memoryNocase);
    db.execute(QStringLiteral("DROP TABLE temp.SortProbe"));
}

void run(int movements)
{
    Connection db;
    db.open(firstRunBook(movements), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    Schema::ensureIndexes(db);

    std::printf("%d movements\n  %-44s %9s %10s %10s %8s %10s %9s %7s\n", movements, "window step", "rows", "screen ms",
                "all ms", "turn ms", "raw ms", "grown KB", "B/row");
    for (const WindowStep& s : windowSteps(kBox))
        measure(db, s);
    measureSort(db, movements);
    std::printf("  peak memory so far: %ld KB\n\n", statusKb("VmHWM:"));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100'000, 1'000'000, 3'000'000};
    for (int movements : sizes)
        run(movements);
    return 0;
}
