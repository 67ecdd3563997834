#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Tables and columns of a cash book on a PostgreSQL server, made and changed from the file's
// type declarations ("text(50) COLLATE NOCASE", "integer", "float", "datetime", "memo" …).
// Every name is quoted; a type becomes the server's type only through the fixed table in
// columnType(), so nothing of a declaration reaches the server's SQL as written. Each change
// is one transaction: a failure leaves the table as it was.
namespace ServerSchema {

// A file declaration in the server's words.
struct ColumnType
{
    QString base;          // "varchar(50)", "double precision" …: also the cast of a type change
    QString catalogName;   // the server's own spelling of it ("character varying(50)")
    bool turkish = false;  // text compared by the Turkish collation
    bool text = false;     // a type that takes a collation
    bool notNull = false;

    // "varchar(50) COLLATE "kasa_tr"" …, with NOT NULL when asked.
    QString declaration() const;
};

// Nothing when the declaration is not one of the file's types.
std::optional<ColumnType> columnType(const QString& fileDeclaration);
// The auto-numbered key.
QString autoNumberDeclaration();

// Held while a till makes or repairs the book's tables, indexes and first boxes on the server:
// a second till starting at the same time waits, then finds the work done. The lock lasts
// for the connection's life (holdSetupLock) or the object's (SetupLock).
void holdSetupLock(Connection& db);
class SetupLock
{
public:
    explicit SetupLock(Connection& db);
    ~SetupLock();
    SetupLock(const SetupLock&) = delete;
    SetupLock& operator=(const SetupLock&) = delete;
private:
    Connection& m_db;
};

// Makes the Turkish collation when the server lacks it (needs the right to create in the schema).
void ensureTurkishCollation(Connection& db);

// What a column is now; nothing when the table or the column is missing.
struct CurrentColumn
{
    QString type;        // the server's spelling
    QString collation;   // empty for types without one
    bool notNull = false;
};
std::optional<CurrentColumn> currentColumn(Connection& db, const QString& table, const QString& column);

// columns: a name and a server declaration each (names are quoted here).
void createTable(Connection& db, const QString& table, const QList<QPair<QString, QString>>& columns);
// defaultLiteral: a literal checked by the caller (number, quoted text, NULL, CURRENT_…), or empty.
void addColumn(Connection& db, const QString& table, const QString& column, const QString& fileType,
               const QString& defaultLiteral = {});
// Adds the auto-numbered key; existing rows are numbered from 1.
void addIdentity(Connection& db, const QString& table, const QString& column);
// Gives the column the type; its values are cast, its default and indexes stay. Returns false
// when the column already has that type.
bool redeclare(Connection& db, const QString& table, const QString& column, const QString& fileType);
// Runs one statement of the server's own SQL (names already quoted).
void run(Connection& db, const QString& sql);

} // namespace ServerSchema
