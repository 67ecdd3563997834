#pragma once

#include "common/QtPrint.h"
#include "common/TestServer.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "book/Schema.h"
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

// The repair of the program, as the start-up runs it, on a database of the server.
inline void repairOnServer(const ServerAddress& address)
{
    QTemporaryDir dir;
    Connection definition;
    definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
    RepairMetadata metadata(&definition);
    RepairScan scan(metadata, dir.path() + QStringLiteral("/Veri/"));
    scan.setServer(CashDatabase::fileName(), address);
    scan.run();
}

// The cash database on the test server as the program makes it there: the repair, run once per
// test program into the template every test copies.
inline QString programServerTemplate()
{
    return TestServer::templateDatabase(repairOnServer);
}

// A cash database as the program makes it, its tables and indexes: a file in a temporary
// folder, or with KASA_TEST_ENGINE=server a fresh database on the test server.
struct TempDatabase
{
    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server;
    Connection db;
    QString password = AppSettings::defaultValue(AppSettings::DatabasePasswordKey);

    TempDatabase()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Veri"));
        if (TestServer::testOnServer()) {
            server = std::make_unique<ServerDatabase>(programServerTemplate());
            db.openServer(server->address());
            return;
        }
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(programCashFile());
        file.close();
        db.open(path(), password);
    }

    // Makes a write fail with the message, as a full disk would: "when" is a trigger's moment and
    // event ("BEFORE INSERT", "BEFORE UPDATE OF Giren"), on either engine.
    void failWrites(const QString& name, const QString& when, const QString& table, const QString& message)
    {
        if (!server) {
            db.execute(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END").arg(name, when, table, message));
            return;
        }
        db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1_fails() RETURNS trigger LANGUAGE plpgsql "
                                  "AS $f$ BEGIN RAISE EXCEPTION '%2'; END $f$").arg(name, message));
        db.execute(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_fails()").arg(name, when, table));
    }
    void stopFailing(const QString& name, const QString& table)
    {
        db.execute(server ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER %1").arg(name));
    }

    // Opens another connection on the same book.
    void openOn(Connection& other) const
    {
        if (server)
            other.openServer(server->address());
        else
            other.open(path(), password);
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
