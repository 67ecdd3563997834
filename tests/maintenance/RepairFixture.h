/*
 * Test helpers for repair scans: a function that reads every row of a statement into lists of
 * values, and a fixture that builds a temporary program folder with a Veri data folder, writes a
 * repair definition into frmayar.data, opens it as the metadata connection and points a RepairScan
 * at the data folder. The constructor's order is needed: the definition file must exist before
 * meta opens it, the metadata is built on meta, and the scan is built on the metadata. Every
 * statement the scan reports is appended to statements, and the scan's clock is fixed so its
 * output repeats from run to run.
 */
#pragma once

#include "common/QtPrint.h"
#include "data/Connection.h"
#include "maintenance/RepairDefinition.h"
#include "maintenance/RepairScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Every row a statement gives, as stored.
inline QList<QVariantList> rows(Connection& db, const QString& sql)
{
    QList<QVariantList> out;
    Statement st(db, sql);
    // Each stepped row is read column by column, so every inner list has columnCount values; a
    // statement with no rows gives an empty list.
    while (st.step()) {
        QVariantList r;
        for (int c = 0; c < st.columnCount(); ++c)
            r << st.value(c);
        out << r;
    }
    return out;
}

// A program folder in a temporary directory with a repair definition file written from a
// definition given in the test, and a scan over it.
struct RepairFixture
{
    // Members are destroyed in reverse order, so the scan goes before the metadata it uses, the
    // metadata before meta, and meta before the temporary directory is removed.
    QTemporaryDir dir;
    Connection meta;
    std::unique_ptr<RepairMetadata> metadata;
    std::unique_ptr<RepairScan> scan;
    QStringList statements;

    static QString metaPassword() { return QStringLiteral("4806"); }
    static QString kasaPassword() { return QStringLiteral("3172"); }

    explicit RepairFixture(const RepairDefinition::Definition& definition)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Veri"));
        // The definition is written through a local connection that goes out of scope before meta
        // opens the same file.
        writeDefinition(folder() + QStringLiteral("frmayar.data"), definition);
        meta.open(folder() + QStringLiteral("frmayar.data"), metaPassword());
        metadata = std::make_unique<RepairMetadata>(&meta);
        scan = std::make_unique<RepairScan>(*metadata, dataFolder());
        // A fixed moment, so any time the scan writes into its statements is the same on every
        // run.
        scan->setNow(QDateTime(QDate(2024, 12, 13), QTime(9, 5, 3)));
        scan->onStatement = [this](const QString& s) { statements << s; };
    }

    static void writeDefinition(const QString& path, const RepairDefinition::Definition& definition)
    {
        Connection db;
        // CreateIfMissing makes the file on first use; the fixture's directory starts empty.
        db.open(path, metaPassword(), Connection::OpenMode::CreateIfMissing);
        RepairDefinition::write(db, definition);
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dataFolder() const { return folder() + QStringLiteral("Veri/"); }
    QString kasaPath() const { return dataFolder() + QStringLiteral("Kasa.data"); }

    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Makes the cash file with the given statements.
    void makeKasa(const QString& sql)
    {
        Connection db;
        db.open(kasaPath(), kasaPassword(), Connection::OpenMode::CreateIfMissing);
        // The text is cut at every semicolon and empty pieces are skipped, so a trailing ';' adds
        // no statement.
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.execute(statement);
    }
};
