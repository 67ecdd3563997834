// What keeping every commit across a power cut costs: one movement saved as one transaction
// (insert, amounts, document code) under the journal and sync settings in question, on an
// encrypted file in the temporary folder (KASA_BENCH_DIR overrides it; put it on the disk the
// data lives on, a memory file system syncs for free). Run: build/bench/bench_commit

#include "data/Connection.h"
#include "book/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void saveMovements(benchmark::State& state, const char* journal, const char* sync)
{
    const QString base = qEnvironmentVariable("KASA_BENCH_DIR", QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/kasa_commit_XXXXXX"));
    Connection db;
    db.open(dir.path() + QStringLiteral("/Kasa.data"), QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    Schema::createCashTables(db);
    db.execute(QStringLiteral("PRAGMA journal_mode = %1").arg(QString::fromLatin1(journal)));
    db.execute(QStringLiteral("PRAGMA synchronous = %1").arg(QString::fromLatin1(sync)));
    for (auto _ : state) {
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, Tarih, Tutar) VALUES (1, 0, '2026-12-13', 150)"), {});
        const qint64 code = db.lastInsertId();
        db.execute(QStringLiteral("UPDATE KasaHareket SET KasaAdi='MERKEZ KASA', IslemTuru='GİREN', Giren=150, Cikan=0 "
                                  "WHERE KasaHareketKodu=?1"), {code});
        db.execute(QStringLiteral("UPDATE KasaHareket SET EvrakKodu=?2 WHERE KasaHareketKodu=?1"),
                   {code, QStringLiteral("KS-%1").arg(code)});
        tx.commit();
    }
}

} // namespace

BENCHMARK_CAPTURE(saveMovements, delete_full, "DELETE", "FULL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMovements, delete_extra, "DELETE", "EXTRA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveMovements, wal_full, "WAL", "FULL")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
