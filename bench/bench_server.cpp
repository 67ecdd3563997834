// The windows' default listings and the box totals on a large book, on the PostgreSQL server
// beside the encrypted file: the same statements, one data set each, a first screen read;
// medians of five runs. The time to copy the book from the file to the server is shown too.
// Run: build/bench/bench_server [movements]   (default 1000000)
// The server: KASA_BENCH_PGHOST, KASA_BENCH_PGPORT, KASA_BENCH_PGUSER, KASA_BENCH_PGPASSWORD
// (else the tests' KASA_TEST_PG* variables). The book is kept in the database
// "kasa_bench_<movements>" and in the temporary folder between runs.

#include "BenchDatabase.h"
#include "FirstRunBook.h"
#include "WindowSteps.h"
#include "book/BookCopy.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "engines/postgres/ServerAddress.h"
#include "data/SqlText.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 5;

QString variable(const char* name)
{
    const QString bench = qEnvironmentVariable((QByteArray("KASA_BENCH_PG") + name).constData());
    return bench.isEmpty() ? qEnvironmentVariable((QByteArray("KASA_TEST_PG") + name).constData()) : bench;
}

ServerAddress server(const QString& database)
{
    ServerAddress a;
    a.host = variable("HOST");
    a.port = variable("PORT").isEmpty() ? 5432 : variable("PORT").toInt();
    a.user = variable("USER");
    a.password = variable("PASSWORD");
    a.database = database;
    return a;
}

// The same book on the server, copied from the file when the database is missing or short.
void serverBook(Connection& file, Connection& db, int movements)
{
    const ServerAddress address = server(QStringLiteral("kasa_bench_%1").arg(movements));
    Connection admin;
    admin.openServer(server(QStringLiteral("postgres")));
    const bool exists = admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=?1"), {address.database}).toInt() > 0;
    if (exists) {
        db.openServer(address);
        if (Schema::isComplete(db) && db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt() == movements)
            return;
        db.close();
        admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quotedName(address.database)));
    }
    admin.execute(QStringLiteral("CREATE DATABASE %1").arg(quotedName(address.database)));
    QTemporaryDir dir;
    firstRun(dir.path() + QStringLiteral("/Veri/"), address);
    db.openServer(address);
    std::fprintf(stderr, "Copying %d movements to %s ...\n", movements, qPrintable(address.display()));
    QElapsedTimer timer;
    timer.start();
    BookCopy::copy(file, db);
    std::printf("copy of the book to the server: %.1f s\n", double(timer.elapsed()) / 1000.0);
}

// One window's step as the program runs it: milliseconds (median) and the listing's rows.
std::pair<double, int> measure(Connection& db, const WindowStep& step)
{
    std::vector<double> times;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        OpenedStep open;
        openStep(db, step, open);
        rows = open.readAll();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {median(times), rows};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (variable("HOST").isEmpty()) {
        std::fprintf(stderr, "Name the server with KASA_BENCH_PGHOST (or KASA_TEST_PGHOST) and its port, user, password.\n");
        return 2;
    }
    const int movements = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    Connection file;
    file.open(firstRunBook(movements), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    Schema::ensureIndexes(file);
    Connection db;
    serverBook(file, db, movements);
    Schema::ensureIndexes(db);

    std::printf("%d movements\n  %-44s %9s %10s %10s\n", movements, "window step", "rows", "file ms", "server ms");
    for (const WindowStep& s : windowSteps(kBox)) {
        const auto [fileMs, rows] = measure(file, s);
        const auto [serverMs, serverRows] = measure(db, s);
        std::printf("  %-44s %9d %10.1f %10.1f%s\n", s.title, rows, fileMs, serverMs,
                    rows == serverRows ? "" : "  (the server listed another number of rows)");
        std::fflush(stdout);
    }
    return 0;
}
