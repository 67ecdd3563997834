#pragma once

#include "data/Connection.h"
#include "data/Query.h"
#include "engines/postgres/ServerAddress.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Connection;

// The three data sets over the repair definition file (frmayar.data).
class RepairMetadata
{
public:
    explicit RepairMetadata(Connection* definition);

    Query AdoVeriTabani;   // VeriTabani: the database files to keep
    Query AdoTablo;        // Tablo: the tables of the current database
    Query AdoAlanlar;      // AlanOzellik: the fields of the current table

    // "Select * From VeriTabani", then the tables and fields of its first rows.
    void openDatabases();
    // The tables of the current database, then the fields of the first table.
    void openTables();
    // The fields of the current table, in ascending AlanID.
    void openFields();
};

// Repair counters of one showing of the repair window.
struct RepairCounters
{
    int files = 0;    // K: missing database files made again
    int tables = 0;   // T: missing tables made again
    int fields = 0;   // A: field statements carried out
};

// The database check and repair. For every database file of the definition it makes the file
// again when it is missing, every missing table, and every missing field (or changes a
// field's type when the definition asks for it), writing a report line by line. Statements
// are built in the older engine's forms (they are what the report and the window show) and
// carried out by SchemaEditor. One connection per database file for the whole scan.
class RepairScan
{
public:
    RepairScan(RepairMetadata& metadata, const QString& dataFolder);
    ~RepairScan();

    // Also re-declare the type of fields that exist ("Varolan Alanları Güncelle").
    void setUpdateExisting(bool on) { m_updateExisting = on; }
    // The password to use for one file in place of the definition's: the program's own cash
    // database is keyed with the database password of the settings.
    void setPassword(const QString& fileName, const QString& password) { m_passwords.insert(fileName.toLower(), password); }
    // One database of the definition lives on a PostgreSQL server instead of in the data folder.
    // It must be there already (the scan never makes a database on a server); its tables and
    // fields are made and changed as on the file, with the same report lines.
    void setServer(const QString& fileName, const ServerAddress& address) { m_servers.insert(fileName.toLower(), address); }
    // The moment written at the head of the report; the current time when not set.
    void setNow(const QDateTime& now) { m_now = now; }

    // Runs the scan and returns the summary text. Throws DbError when a statement, the
    // making of a file or a query fails: the scan stops there, what was written so far stays.
    QString run();

    // K, T and A are not reset by run(): they count over one showing of the window.
    RepairCounters& counters() { return m_counters; }
    void resetCounters() { m_counters = {}; }
    int fieldCount() const { return m_fieldCount; }   // F, taken at the start of the scan
    QStringList lines() const { return m_lines; }     // the report lines of this object's scans

    // Events, for the window.
    std::function<void(const QString&)> onLine;               // a report line
    std::function<void(int)> onFieldCount;                    // F is known
    std::function<void(const QString&)> onFieldStarted;       // "Durum : X kontrol ediliyor."
    std::function<void()> onFieldDone;                        // progress by one
    std::function<void(const QString&)> onStatement;          // the statement being built
    std::function<void(const QString&)> onConnectionString;   // the working one, password masked

    // The connection text of a database row, with the password shown as "****".
    static QString connectionString(const QString& dataFolder, const QString& fileName, const QString& password);
    // The same for a database on a server: where it is and who logs in, the password as "****".
    static QString connectionString(const ServerAddress& address);
    static QString summary(int fieldRows, const RepairCounters& counters);
    // The closing block of the report: the three frame lines and the summary's lines.
    static QStringList resultLines(const QString& summary);
    static QString finishedStatus();                          // "Durum : Tümü Kontrol edildi"
    // Writes the report lines to the file, replacing an earlier one. Throws DbError.
    static void saveReport(const QString& path, const QStringList& lines);
    static QString reportFileName();                          // "Tamirat Raporu.txt"

private:
    struct Open;
    // One row of AlanOzellik, as the scan reads it.
    struct FieldRow
    {
        QVariant id;
        QString name, type, defaultValue;
        bool change = false;
        QString newType;
        bool isId() const { return type.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0; }
    };

    Connection& connectionFor(const QString& path, const QString& password, bool create);
    // The server of a database of the definition, or null when it is a file.
    const ServerAddress* serverFor(const QString& path) const;
    bool tablePresent(const QString& path, const QString& password, const QString& table);
    bool fieldPresent(const QString& path, const QString& password, const QString& table, const QString& field);
    void line(const QString& text);
    void showStatement(const QString& statement);
    void scanTable(const QString& fileName, const QString& password);
    // Why a row cannot be carried out (empty when it can); isKey: the field is the table's auto number.
    QString fieldProblem(const FieldRow& row, bool isKey, Connection::Engine engine);
    void checkField(Connection& db, const QString& path, const QString& password, const FieldRow& row);
    // A report line for a definition row the scan skips; the scan goes on with the others.
    void unusableRow(const QString& table, const QVariant& id, const QString& name, const QString& why);
    void finishNewFiles();

    RepairMetadata& m_meta;
    QString m_dataFolder;
    bool m_updateExisting = true;
    QDateTime m_now;
    RepairCounters m_counters;
    int m_fieldCount = 0;
    QStringList m_lines;
    QString m_tableName;
    std::vector<std::unique_ptr<Open>> m_open;
    QHash<QString, QString> m_passwords;
    QHash<QString, ServerAddress> m_servers;   // by lower-case file name
    QHash<QString, QString> m_building;   // a missing file → the name it is built under
};
