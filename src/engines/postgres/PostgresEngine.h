#pragma once

#include "data/Engine.h"

#include <QHash>
#include <vector>

struct pg_conn;
struct pg_result;
typedef struct pg_result PGresult;
struct ServerAddress;

// A shared cash book on a PostgreSQL server. The program's statements are turned into the
// server's SQL (names in the stored spelling, parameters numbered); values come back as the
// file engine gives them (numbers, dates as ISO text), so the data sets cannot tell the two
// apart. Turkish text rules come from the server's ICU collation on the text columns.
class PostgresEngine : public DatabaseEngine
{
public:
    // Connects; throws DbError (ServerUnreachable, LoginFailed or NoDatabase) naming the
    // server, never the password.
    explicit PostgresEngine(const ServerAddress& address);
    ~PostgresEngine() override;

    std::unique_ptr<EngineCursor> prepare(const QString& sql) override;
    QString translate(const QString& statement) const override;
    int changes() const override { return m_changes; }
    qint64 lastInsertId() const override { return m_lastInsertId; }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString caselessCollation() const override;
    bool inTransaction() const override;
    bool tableExists(const QString& table) override;
    QStringList columnNames(const QString& table) override;
    std::optional<QString> primaryKeyOf(const QString& table) override;
    bool indexExists(const QString& index) override;
    void schemaChanged() override { m_bookRead = false; }
    void autoNumberFollowsKeys(const QString& table, const QString& keyField) override;
    void setProgressHandler(std::function<void()>) override {}
    void setReconnectWatcher(std::function<bool(bool trying)> watcher) override { m_watcher = std::move(watcher); }
    void forgetLostTransaction() override { m_lostTransaction = false; }
    void beginPersonRun(std::function<bool()> keepGoing, int timeoutMs) override;
    void endPersonRun() override;

    // Runs one statement of the server's own SQL as it stands: no name is rewritten, parameters
    // are $1, $2 … . For the schema changes of the repair, whose names are quoted by the caller.
    // Returns the rows as text, a null QString for a null. Throws DbError.
    QList<QStringList> runServerSql(const QString& sql, const QStringList& params = {});

    // For the cursors.
    pg_conn* connection() const { return m_conn; }
    void ranStatement(int changes, std::optional<qint64> insertedKey);
    // Runs a statement with its values; a person's statement is waited for while the window
    // takes its events, and cancelled on the server when the person stops it. A broken link is
    // made again first. When the link breaks during the statement, a read or BEGIN outside a
    // transaction runs again on the new link; anything else throws DbError LinkLost (it was
    // not applied) or, for a COMMIT or a change outside a transaction, OutcomeUnknown.
    PGresult* execute(const QByteArray& sql, const std::vector<const char*>& values, bool reading = false);
    // Makes a broken link again (nothing when it is sound): no round trip on a sound one.
    void ensureLink();
    // Stored spelling of every table and column, by lower-case name.
    const QHash<QString, QString>& names();

private:
    void readBook();
    // One read of the server's catalog; throws DbError.
    pg_result* readCatalog(const char* sql);
    // What every session sets first.
    void startSession();
    // Connects again with a short back-off, asking the watcher; throws DbError when it gives up.
    void reconnect();
    bool resetOnce(int withinMs);
    // Whether the failed result says the link is gone; remembered for the next statement.
    bool linkBroke(const PGresult* result);
    bool watch(bool trying) { return !m_watcher || m_watcher(trying); }
    // What begins a person's run: a read-only transaction with the server's time-out.
    QByteArray personBegin() const;

    // Waits for the result of a statement sent, asking keepGoing now and then.
    PGresult* awaitPersonResult();

    pg_conn* m_conn = nullptr;
    std::function<bool(bool)> m_watcher;
    // The link broke inside a transaction: until the caller rolls back or begins again, its
    // statements must not run outside that transaction on a new link.
    bool m_lostTransaction = false;
    bool m_broken = false;   // the server ended the session: made again before the next statement
    std::function<bool()> m_keepGoing;   // while a person's statement runs
    bool m_personTransaction = false;    // the read-only transaction of a person's run is ours
    int m_timeoutMs = 0;
    int m_changes = 0;
    qint64 m_lastInsertId = 0;
    bool m_bookRead = false;
    QHash<QString, QString> m_names;                // tables and columns
    QHash<QString, QString> m_tables;               // lower-case table → stored name
    QHash<QString, QStringList> m_columns;          // lower-case table → its columns in order
    QHash<QString, QString> m_keys;                 // lower-case table → its key column
};
