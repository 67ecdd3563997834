#pragma once

// The large book the benchmarks run on: 1,000,000 movements over 10 boxes in an encrypted
// file, kept in the temporary folder between runs (KASA_BENCH_FILE overrides it).

#include "MovementRows.h"
#include "data/Connection.h"
#include "book/Schema.h"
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
    MovementRows rows(db, 12345);
    for (int i = 0; i < movements; ++i) {
        const int box = i % kBoxes + 1;
        rows.add(box, QStringLiteral("KASA %1").arg(box), i + 1, dateOf(i), QStringLiteral("Şube tahsilatı ödeme açıklaması "));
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
