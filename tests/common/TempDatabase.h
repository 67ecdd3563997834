#pragma once

#include "common/QtPrint.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "maintenance/RepairScan.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The cash file exactly as the program makes it: the repair scan over the definition file
// the build writes, run once per test program.
inline const QByteArray& programCashFile()
{
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QString dataFolder = dir.path() + QStringLiteral("/Veri/");
        Connection definition;
        definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
        RepairMetadata metadata(&definition);
        RepairScan scan(metadata, dataFolder);
        scan.run();
        QFile file(dataFolder + QStringLiteral("Kasa.data"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// A cash database in a temporary folder, as the program makes it: its tables and indexes.
struct TempDatabase
{
    QTemporaryDir dir;
    Connection db;
    QString password = AppSettings::defaultValue(AppSettings::DatabasePasswordKey);

    TempDatabase()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Veri"));
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(programCashFile());
        file.close();
        db.open(path(), password);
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
