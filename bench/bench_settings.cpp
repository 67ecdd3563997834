// How long the database password change keeps the person waiting: the whole file is copied,
// re-encrypted and reopened. Books of 10,000 and 200,000 movements, made once in the temporary
// folder. Run: build/bench/bench_settings

#include "data/Connection.h"
#include "book/Schema.h"
#include "settings/DatabaseKeyChange.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// Builds the book from scratch at a temporary path that carries the movement count. It first
// deletes any leftover book and password-change backup, so each benchmark starts from a file made
// here, encrypted with the same key that BM_DatabaseKeyChange opens it with.
QString bookWith(int movements)
{
    const QString path = QDir::tempPath() + QStringLiteral("/kasa_bench_rekey_%1.data").arg(movements);
    QFile::remove(path);
    QFile::remove(DatabaseKeyChange::backupPath(path));
    Connection db;
    db.open(path, QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    Schema::createCashTables(db);
    // All inserts share one transaction and one commit. For 200,000 rows this avoids 200,000
    // separate commits.
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
    // ?2 fills both Tutar and Giren while Cikan is 0, so every row is an incoming movement. The
    // statement is prepared once and is bound, stepped and reset for each row.
    Statement insert(db, QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, IslemTuru, Tarih, Aciklama, "
                                        "Tutar, Giren, Cikan) VALUES (1, 0, 'GİREN', '2024-06-14', ?1, ?2, ?2, 0)"));
    for (int i = 0; i < movements; ++i) {
        insert.bind(1, QStringLiteral("Tahsilat %1").arg(i));
        // Amounts repeat every 5000 rows. For example, row 5001 gets 1.25.
        insert.bind(2, double(i % 5000) + 0.25);
        insert.step();
        insert.reset();
    }
    tx.commit();
    return path;
}

void BM_DatabaseKeyChange(benchmark::State& state)
{
    const QString path = bookWith(int(state.range(0)));
    Connection db;
    QString key = QStringLiteral("3172");
    db.open(path, key);
    const DatabaseKeyChange::Book book{path, path + QStringLiteral(".kayit"), {}, [](const QString&) { return true; }};
    for (auto _ : state) {
        // The key alternates between two values, and 'key' is updated after each change. So every
        // iteration starts from the key the file really has, and each iteration changes the whole
        // file once.
        const QString next = key == QStringLiteral("3172") ? QStringLiteral("yeni-sifre-2026") : QStringLiteral("3172");
        DatabaseKeyChange::change(db, book, key, next);
        key = next;
    }
    // This reports the file size after the last change in MiB: 2,621,440 bytes gives 2.5.
    state.counters["MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    db.close();
    QFile::remove(path);
}
BENCHMARK(BM_DatabaseKeyChange)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_SettingsFileRead(benchmark::State& state)
{
    const QString path = QDir::tempPath() + QStringLiteral("/kasa_bench_Ayarlar.ini");
    // The file is written once before the loop, so the timing covers only reading. DoNotOptimize
    // keeps each result from being thrown away.
    SettingsFile::write(path, SettingsValues());
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsFile::read(path));
    QFile::remove(path);
}
BENCHMARK(BM_SettingsFileRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
