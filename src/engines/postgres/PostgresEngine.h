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
    // takes its events, and cancelled on the server when the person stops it.
    PGresult* execute(const QByteArray& sql, const std::vector<const char*>& values);
    // Stored spelling of every table and column, by lower-case name.
    const QHash<QString, QString>& names();

private:
    void readBook();

    // Waits for the result of a statement sent, asking keepGoing now and then.
    PGresult* awaitPersonResult();

    pg_conn* m_conn = nullptr;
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
