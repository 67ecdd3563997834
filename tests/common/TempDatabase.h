#pragma once

#include "common/QtPrint.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/Schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// A cash database in a temporary folder, with the program's tables and indexes.
struct TempDatabase
{
    QTemporaryDir dir;
    Connection db;
    QString password = QStringLiteral("3172");

    TempDatabase()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Veri"));
        db.open(path(), password, Connection::OpenMode::CreateIfMissing);
        Schema::createCashTables(db);
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dataFolder() const { return folder() + QStringLiteral("Veri/"); }
    QString path() const { return dataFolder() + QStringLiteral("Kasa.data"); }

    std::unique_ptr<Query> query(const QStringList& sql, const QString& name = QStringLiteral("q"))
    {
        auto q = std::make_unique<Query>(&db, name);
        q->setSql(sql);
        q->open();
        return q;
    }

    // Adds a movement directly; amount goes into Giren for kind 0 and Cikan for kind 1.
    void addMovement(int box, int kind, double amount, const QString& date,
                     const QString& description = QString())
    {
        db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, IslemTuru, Tarih, Aciklama, Tutar, Giren, Cikan) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                   {box, kind, kind == 0 ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"), date, description,
                    amount, kind == 0 ? QVariant(amount) : QVariant(0.0), kind == 1 ? QVariant(amount) : QVariant(0.0)});
    }

    int addBox(const QString& name)
    {
        db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {name});
        return int(db.lastInsertId());
    }
};
