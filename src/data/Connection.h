#pragma once

#include <QString>
#include <QVariant>
#include <QHash>
#include <QVariantList>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class Connection;
struct ServerAddress;

// A database file that is missing, or empty because its making was cut short before its first
// page was written: both are made again by the repair.
bool databaseFileMissing(const QString& path);

// One prepared statement of a connection; finalised when it goes out of scope.
class Statement
{
public:
    Statement(Connection& db, const QString& sqliteSql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);           // 1-based
    void bind(const QString& name, const QVariant& value);  // ":name"
    int parameterCount() const;
    QString parameterName(int index) const;                 // without the leading ':'

    // Runs to the next row; false when done. Throws DbError on an engine error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    QVariant value(int column) const;   // integer, double, text or null, as stored
    double doubleValue(int column) const;
    qint64 intValue(int column) const;
    QString textValue(int column) const;
    bool isReadOnly() const;
    bool hasTail() const { return m_hasTail; }

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Connection& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasTail = false;
};

// The connection to one encrypted database file. Text comparison, LIKE and text ordering on
// the connection follow Turkish rules without regard to case; the stored file uses only what
// a standard SQLCipher client knows (NOCASE collation), so other clients can still read it.
class Connection
{
public:
    enum class OpenMode { ExistingOnly, CreateIfMissing };
    // The embedded encrypted file, or a shared book on a PostgreSQL server.
    enum class Engine { File, Server };

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with its password. A missing file (ExistingOnly), a folder, a wrong
    // password or a file that is not a database throws DbError naming the file; the file is
    // never written. A new file is readable by its owner only. Every connection keeps each
    // committed transaction across a power cut (rollback journal, synchronous=EXTRA).
    void open(const QString& path, const QString& password, OpenMode mode = OpenMode::ExistingOnly);
    // Connects to a shared book on a PostgreSQL server. Throws DbError with kind
    // ServerUnreachable, LoginFailed or NoDatabase and a Turkish text naming the server (never
    // the password); nothing is created on the server.
    void openServer(const ServerAddress& address);
    Engine engine() const { return m_engine; }
    // A statement of the windows' dialect in this engine's SQL.
    QString translate(const QString& statement) const;
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Encrypts the whole open file under a new password, in one transaction: on an error the
    // file keeps its old one. Throws DbError (also for an empty password).
    void rekey(const QString& newPassword);
    QString path() const { return m_path; }

    // Runs exactly one SQLite statement as it stands; text after it is refused, never run.
    void execute(const QString& sqliteSql);
    // Runs one statement with positional parameters and returns the number of changed rows.
    int execute(const QString& sqliteSql, const QVariantList& params);
    qint64 lastInsertId() const;
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sqliteSql, const QVariantList& params = {});

    bool tableExists(const QString& table);
    QStringList columnNames(const QString& table);
    // The auto number of a table, empty when it has none; nullopt when there is no such table.
    // Remembered until the next execute(), which is how the schema changes.
    std::optional<QString> primaryKeyOf(const QString& table);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }

    // Called now and then while a long statement runs (an index built on a large file), so the
    // windows can repaint; empty to stop.
    void setProgressHandler(std::function<void()> handler);

private:
    void registerTurkishRules();
    sqlite3* m_db = nullptr;
    Engine m_engine = Engine::File;
    QString m_path;
    QHash<QString, std::optional<QString>> m_primaryKeys;
    std::function<void()> m_progress;
};

// Rolls back unless committed: keeps a multi-statement change all-or-nothing.
class Transaction
{
public:
    explicit Transaction(Connection& db) : m_db(db) { m_db.begin(); }
    ~Transaction() { if (!m_done) { try { m_db.rollback(); } catch (...) {} } }
    void commit() { m_db.commit(); m_done = true; }
private:
    Connection& m_db;
    bool m_done = false;
};
