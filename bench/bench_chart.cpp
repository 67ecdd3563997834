// The daily analysis's chart on a large book: the grouping statement for a year of movements, per day, week and month, over one box, three boxes (one series a
// box) and every box. Goal: under 500 ms at 3,000,000 movements.
// Run: build-bench/bench/bench_chart [movements]   (default 3000000; the book is the one
// bench_large makes, kept in the temporary folder)

#include "FirstRunBook.h"
#include "book/Schema.h"
#include "data/Connection.h"
#include "movements/MovementChart.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int movements = argc > 1 ? std::atoi(argv[1]) : 3'000'000;
    Connection db;
    db.open(firstRunBook(movements), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    Schema::ensureIndexes(db);
    const QDate end = QDate::currentDate();
    const QDate start = end.addYears(-1);
    // How the engine answers the statements (the file's plan), and each one's time alone.
    for (const QString& sql : {MovementChart::groupingStatement({3}),
                               MovementChart::groupingStatement({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}) {
        Statement plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        plan.bind(1, start);
        if (plan.parameterCount() > 1)
            plan.bind(2, end);
        while (plan.step())
            std::printf("  plan: %s\n", qPrintable(plan.textValue(3)));
        QElapsedTimer t;
        t.start();
        Statement st(db, sql);
        st.bind(1, start);
        if (st.parameterCount() > 1)
            st.bind(2, end);
        int rows = 0;
        while (st.step())
            ++rows;
        std::printf("  %lld ms, %d rows: %s\n", static_cast<long long>(t.elapsed()), rows, qPrintable(sql));
    }
    struct Case { const char* name; QList<int> boxes; };
    const Case cases[] = {{"one box", {3}}, {"three boxes", {1, 2, 3}}, {"every box", {}}};
    for (const Case& c : cases)
        for (auto period : {MovementChart::Period::Day, MovementChart::Period::Week, MovementChart::Period::Month}) {
            std::vector<qint64> ms;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                const auto series = MovementChart::read(db, {c.boxes, start, end, period, c.boxes.size() > 1});
                ms.push_back(t.elapsed());
                if (series.isEmpty())
                    std::fprintf(stderr, "no series\n");
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%-12s period %d: median %lld ms (best %lld, worst %lld)\n", c.name, int(period),
                        static_cast<long long>(ms[2]), static_cast<long long>(ms.front()), static_cast<long long>(ms.back()));
        }
    return 0;
}
