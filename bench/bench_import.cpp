// Importing a file of movements: 100,000 rows of a bank's CSV (Windows-1254, decimal commas)
// read, guessed, checked against the box for duplicates and put into an empty box in one
// transaction, on an encrypted file in the temporary folder. The goal is under 10 s.
// Run: build-bench/bench/bench_import

#include "book/Schema.h"
#include "data/Connection.h"
#include "movements/ImportTable.h"
#include "movements/MovementImport.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100'000;

QByteArray bankFile()
{
    QByteArray out("Tarih;A\xE7\xFDklama;Bor\xE7;Alacak;Bakiye\r\n");   // "Açıklama", "Borç" in Windows-1254
    const QDate first(2026, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray amount = QByteArray::number(1 + i % 9000) + ',' + QByteArray::number(10 + i % 90);
        out += first.addDays(i % 365).toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ";\xDE" "ube \xF6" "demesi "
               + QByteArray::number(i) + ';' + (i % 3 ? amount + ";;" : ";" + amount + ';') + "1.000,00\r\n";
    }
    return out;
}

void importRows(benchmark::State& state)
{
    const QByteArray file = bankFile();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kasa_import_XXXXXX"));
        Connection db;
        db.open(dir.path() + QStringLiteral("/Kasa.data"), QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
        Schema::createCashTables(db);
        db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
        state.ResumeTiming();

        const ImportTable::Layout layout = ImportTable::guessLayout(file);
        const auto rows = ImportTable::readRows(ImportTable::readCells(file, layout), layout);
        MovementImport import(db, 1, QStringLiteral("MERKEZ KASA"));
        const auto result = import.run(rows, import.duplicates(rows), true);
        if (result.imported != kRows)
            state.SkipWithError("not every row was imported");
    }
}

} // namespace

BENCHMARK(importRows)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
