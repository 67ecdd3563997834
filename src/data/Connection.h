#pragma once

#include "data/Engine.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class QObject;
struct ServerAddress;

// A listing still reading its rows a slice at a time between the window's events. Before
// anything writes on the connection, or a transaction begins or ends, the rest is read at once,
// so the listing sees the book as it stood when it was opened; a closing connection drops it.
class PendingRead
{
public:
    virtual void finishReading() = 0;   // reads the rest now and stops being pending
    virtual void dropReading() = 0;     // stops reading, keeping what was read
protected:
    ~PendingRead() = default;
};

// A database file that is missing, or empty because its making was cut short before its first
// page was written: both are made again by the repair.
bool databaseFileMissing(const QString& path);

// One prepared statement of a connection; finalised when it goes out of scope.
class Statement
{
public:
    Statement(Connection& db, const QString& sql);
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
    // Every row will be read once the columns are known (a server is asked once, not twice).
    void willReadAllRows();

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of a column of a table; nothing for a computed column.
    std::optional<QString> declaredType(int column) const;
    ValueKind kind(int column) const;
    bool isNull(int column) const;
    QVariant value(int column) const;   // integer, double, text or null, as stored
    double doubleValue(int column) const;
    qint64 intValue(int column) const;
    QString textValue(int column) const;
    QByteArrayView utf8(int column) const;   // valid until the next step
    bool isReadOnly() const;
    bool hasTail() const;

    // The file engine's own statement (benchmarks step it raw); null on a server.
    sqlite3_stmt* handle() const;

private:
    Connection& m_db;
    std::unique_ptr<EngineCursor> m_cursor;
};

// The one connection of the program: the embedded encrypted file, or a shared book on a
// PostgreSQL server. Both engines take the same statements and give the same rows: text
// comparison, LIKE and text ordering follow Turkish rules without regard to case.
class Connection
{
public:
    enum class OpenMode { ExistingOnly, CreateIfMissing };
    // The embedded encrypted file, or a shared book on a PostgreSQL server.
    enum class Engine { File, Server };

    Connection();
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
    Engine engine() const { return m_kind; }
    // A statement of the windows' dialect in this engine's SQL.
    QString translate(const QString& statement) const;
    // The collation comparing texts by Turkish rules without regard to case, for a COLLATE.
    QString caselessCollation() const { return m_engine ? m_engine->caselessCollation() : QStringLiteral("NOCASE"); }
    void close();
    bool isOpen() const { return m_engine != nullptr; }
    // Encrypts the whole open file under a new password, in one transaction: on an error the
    // file keeps its old one. Throws DbError (also for an empty password, and on a server).
    void rekey(const QString& newPassword);
    // The file, or the server's "host:port/database".
    QString path() const { return m_path; }

    // Runs exactly one statement as it stands; text after it is refused, never run.
    void execute(const QString& sql);
    // Runs one statement with positional parameters and returns the number of changed rows.
    int execute(const QString& sql, const QVariantList& params);
    qint64 lastInsertId() const;
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    bool tableExists(const QString& table);
    QStringList columnNames(const QString& table);
    // The auto number of a table, empty when it has none; nullopt when there is no such table.
    std::optional<QString> primaryKeyOf(const QString& table);
    bool indexExists(const QString& index);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Inside a transaction: holds the row of the table with that key until the transaction
    // ends, so that two tills do not recompute the same box at once. The file is locked whole
    // by its transaction already.
    void lockRow(const QString& table, const QString& keyField, qint64 key);
    // After rows were inserted with their own keys: new rows get keys after the largest one.
    // (The file does this by itself.)
    void autoNumberFollowsKeys(const QString& table, const QString& keyField);

    // The file engine's own handle (backups copy pages with it); null on a server.
    sqlite3* handle() const;
    DatabaseEngine& engineImpl();

    // Listings reading a slice at a time (see PendingRead).
    void addPendingRead(PendingRead* read);
    void removePendingRead(PendingRead* read);
    void finishPendingReads();

    // Called now and then while a long statement runs (an index built on a large file), so the
    // windows can repaint; empty to stop.
    void setProgressHandler(std::function<void()> handler);
    // Asked while a broken link to the server is made again before the next statement
    // (trying: keep going? false gives up with DbError), then once with false when it is over.
    void setReconnectWatcher(std::function<bool(bool trying)> watcher);

    // While it lives, the statements prepared and stepped on the connection are one a person
    // wrote: they may only read the book (no function that writes or copies, no ATTACH, PRAGMA,
    // temporary table or change of the schema: DbError Refused naming what is not allowed),
    // keepGoing is asked now and then while one runs (false stops it at once: DbError
    // Cancelled), the engine's memory for it is bounded, and on a server it runs in a read-only
    // transaction whose statements the server ends after the time-out (DbError TimedOut).
    // keepGoing may take the window's events; meanwhile no other statement may start or step
    // on the connection (one that tries throws DbError): a listing or a sum read a slice at a
    // time waits for the end of the run.
    class PersonRun
    {
    public:
        PersonRun(Connection& db, std::function<bool()> keepGoing);
        ~PersonRun();
        PersonRun(const PersonRun&) = delete;
        PersonRun& operator=(const PersonRun&) = delete;
    private:
        Connection& m_db;
    };
    bool isRunningPersonStatement() const { return m_personRun; }
    // Throws DbError while a person's statement waits on the window's events.
    void requireFree() const;
    // The server's time-out of a person's statement, in milliseconds (a shorter one for tests).
    static int personTimeout();
    static void setPersonTimeout(int milliseconds);

private:
    // Takes an engine opened by open() or openServer(), which live with their engines.
    void attach(std::unique_ptr<DatabaseEngine> engine, Engine kind, const QString& path);

    std::unique_ptr<DatabaseEngine> m_engine;
    Engine m_kind = Engine::File;
    QString m_path;
    std::function<void()> m_progress;
    std::function<bool(bool)> m_reconnectWatcher;
    std::vector<PendingRead*> m_pendingReads;
    bool m_personRun = false;
    bool m_askingPerson = false;   // a person's statement waits on keepGoing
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

// What runInTransaction does when the link to the server breaks.
struct LinkRetry
{
    // Asked, on the new link, after the link broke during the COMMIT: whether the change took.
    // Without it such a change is not run again and the error goes to the caller.
    std::function<bool()> applied;
    // Puts the caller's own state back as it was before the steps, before they run again.
    std::function<void()> beforeAgain;
};

// Runs steps in one transaction. When the link to the server breaks before the COMMIT, the
// server has dropped the whole transaction: the steps run again on the new link. When it
// breaks during the COMMIT, the steps run again only when retry.applied says the change did
// not take. Any other error, or a third broken link, goes to the caller.
void runInTransaction(Connection& db, const std::function<void()>& steps, const LinkRetry& retry = {});

// Runs the next slice of a reading between events, once: `scheduled` stays true until it runs.
// While waits() says so (a person's statement running on the connection may take the window's
// events, and nothing else may step there meanwhile), the slice is put off.
void scheduleSlice(QObject* context, bool& scheduled, std::function<bool()> waits, std::function<void()> slice,
                   int delay = 0);
