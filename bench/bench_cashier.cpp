// The cashier's comforts on a large book: the description offers of the entry window, the
// running balance of the movement list (its carried balance and the sums of the listed range),
// the "Ara" box's listing, each as the window runs it, on the book bench_large makes.
// Run: build/bench/bench_cashier [movements]   (default 3000000)

#include "BenchDatabase.h"
#include "FirstRunBook.h"
#include "cash/DescriptionSuggestions.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "movements/MovementListing.h"
#include "movements/RunningBalance.h"
#include "settings/AppSettings.h"
#include "ui/GridFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

// Runs the step kRuns times and returns times[2], the middle of the five sorted times, so one slow
// run, such as the first on a cold cache, does not set the result.
double medianMs(const std::function<void()>& step)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

MovementListRequest defaultRequest(int box)
{
    MovementListRequest r;
    r.boxCode = box;
    r.start = MovementListing::defaultStart(QDate::currentDate());
    r.end = MovementListing::defaultEnd(QDate::currentDate());
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each size has its own file from firstRunBook, built on first use and found again later.
    const int movements = argc > 1 ? std::atoi(argv[1]) : 3'000'000;
    Connection db;
    db.open(firstRunBook(movements), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    std::printf("%d movements, ten boxes, box 1, the default range\n", movements);

    // Each typed text is timed as its own offer search for box 1.
    for (const char* typed : {"şube", "tahsil", "yok"})
        std::printf("  offers for \"%s\"                 %8.1f ms\n", typed,
                    medianMs([&] { DescriptionSuggestions::find(db, 1, QString::fromUtf8(typed)); }));

    const MovementListRequest request = defaultRequest(1);
    // One RunningBalance is reused by every run that follows.
    RunningBalance balance;
    std::printf("  running balance (carried + range)   %8.1f ms\n",
                medianMs([&] { balance.compute(db, 1, true, request.start, request.end); }));
    // The same request, with the date range turned off.
    std::printf("  running balance, no date range      %8.1f ms\n",
                medianMs([&] { balance.compute(db, 1, false, request.start, request.end); }));

    const QString order = QStringLiteral("[Tarih] DESC");
    // One list data set, reopened by every run that follows; each open replaces its statement.
    Query list(&db, QStringLiteral("AdoHareketKasa"));
    // Each run times the balance and the opening of the list together, as the window does them.
    std::printf("  list first screen with its balance  %8.1f ms\n", medianMs([&] {
                    balance.compute(db, 1, true, request.start, request.end);
                    list.setSql(MovementListing::listStatement(MovementListing::condition(request), order));
                    list.open();
                }));

    const QList<GridSearchColumn> columns = {{QStringLiteral("Aciklama"), false}, {QStringLiteral("EvrakKodu"), false},
                                             {QStringLiteral("IslemTuru"), false}, {QStringLiteral("Giren"), true},
                                             {QStringLiteral("Cikan"), true}};
    for (const char* typed : {"tahsil", "yok böyle bir şey", "250,00"}) {
        // Copies the default request so the box and dates stay, then adds the condition the typed
        // text makes over the five columns.
        MovementListRequest searched = request;
        searched.gridFilter = gridSearchCondition(QString::fromUtf8(typed), columns);
        Query totals(&db, QStringLiteral("AdoKasaFiltreToplam"));
        std::printf("  Ara \"%s\": list and its totals     %8.1f ms\n", typed, medianMs([&] {
                        // The condition is built once a run and shared by the totals and the list,
                        // so both cover the same rows; the totals are opened first.
                        const QString w = MovementListing::condition(searched);
                        totals.setSql(MovementListing::totalsStatement(w));
                        totals.open();
                        list.setSql(MovementListing::listStatement(w, order));
                        list.open();
                    }));
        // The same search with the date range off; only the list is timed.
        MovementListRequest allDates = searched;
        allDates.dateRange = false;
        std::printf("  Ara \"%s\", all dates: list         %8.1f ms\n", typed, medianMs([&] {
                        list.setSql(MovementListing::listStatement(MovementListing::condition(allDates), order));
                        list.open();
                    }));
    }
    return 0;
}
