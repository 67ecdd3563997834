#pragma once

// The large book the benchmarks run on: 1,000,000 movements over 10 boxes in an encrypted
// file, kept in the temporary folder between runs (KASA_BENCH_FILE overrides it).

#include "data/Connection.h"
#include "data/Schema.h"
#include "settings/AppSettings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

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

// Fills an empty book (making its tables when it has none): ten boxes, then the movements
// with the dates dateOf gives, one box after the other, amounts and kinds from a fixed sequence.
template <typename DateOf>
void fillBook(Connection& db, int movements, DateOf dateOf)
{
    // A file the program made already has its tables.
    if (!db.tableExists(QStringLiteral("KasaHareket")))
        Schema::createCashTables(db);
    Transaction tx(db);
    for (int b = 1; b <= kBoxes; ++b)
        db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {QStringLiteral("KASA %1").arg(b)});
    Statement insert(db, QStringLiteral(
        "INSERT INTO KasaHareket (KasaKodu, KasaAdi, IslemKodu, IslemTuru, EvrakKodu, Tarih, Aciklama, Tutar, Giren, Cikan, Kalan, TransferKodu) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, NULL, 0)"));
    quint32 seed = 12345;
    for (int i = 0; i < movements; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int box = i % kBoxes + 1;
        const int kind = (seed >> 8) % 3 == 0 ? 1 : 0;
        const double amount = double((seed >> 12) % 500000) / 100.0;
        insert.bind(1, box);
        insert.bind(2, QStringLiteral("KASA %1").arg(box));
        insert.bind(3, kind);
        insert.bind(4, kind == 0 ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
        insert.bind(5, QStringLiteral("KS-%1").arg(i + 1));
        insert.bind(6, dateOf(i));
        insert.bind(7, QStringLiteral("Şube tahsilatı ödeme açıklaması %1").arg(seed % 9973));
        insert.bind(8, amount);
        insert.bind(9, kind == 0 ? amount : 0.0);
        insert.bind(10, kind == 1 ? amount : 0.0);
        insert.step();
        insert.reset();
    }
    tx.commit();
}

[[maybe_unused]] Connection& database()
{
    static Connection db;
    if (db.isOpen())
        return db;
    const QString path = benchFile();
    const bool fresh = !QFileInfo::exists(path);
    db.open(path, AppSettings::defaultValue(AppSettings::DatabasePasswordKey), Connection::OpenMode::CreateIfMissing);
    if (fresh || db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt() != kMovements) {
        std::fprintf(stderr, "Building %d movements in %s ...\n", kMovements, qPrintable(path));
        for (const char* table : {"KasaHareket", "KasaTanim", "Yazdir"})
            db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
        const int days = kFirstDay.daysTo(kLastDay) + 1;
        fillBook(db, kMovements, [days](int i) { return kFirstDay.addDays((i / kBoxes) % days); });
        db.execute(QStringLiteral("ANALYZE"));
    }
    Schema::ensureIndexes(db);
    return db;
}

} // namespace
