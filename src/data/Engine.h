#pragma once

#include "data/StoredValue.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// What a value of a result row is, as the engine gave it.
enum class ValueKind { Null, Integer, Real, Text };

// One prepared statement of an engine. Columns and parameters are known before the first step;
// values are read from the current row. Errors are thrown as DbError.
class EngineCursor
{
public:
    virtual ~EngineCursor() = default;

    virtual bool hasTail() const = 0;          // text after the first statement
    virtual bool isReadOnly() const = 0;
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;     // 1-based, without ':'; empty when positional
    virtual int parameterIndex(const QString& name) const = 0;  // name without ':'; 0 when absent
    virtual void bind(int index, const StoredValue& value) = 0;

    virtual bool step() = 0;
    virtual void reset() = 0;   // back before the first row, bindings cleared
    // Every row will be read once the columns are known: an engine that must otherwise ask for
    // the columns separately may run the statement at once instead.
    virtual void willReadAllRows() {}

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The declared type of a column that is a column of a table ("text(50) COLLATE NOCASE",
    // "varchar(50)", "integer" ...); nothing for a computed column.
    virtual std::optional<QString> declaredType(int column) const = 0;

    virtual ValueKind kind(int column) const = 0;
    virtual qint64 intValue(int column) const = 0;
    virtual double doubleValue(int column) const = 0;
    virtual QByteArrayView text(int column) const = 0;   // UTF-8, valid until the next step

    // The file engine's own statement, for the benchmarks' raw stepping; null elsewhere.
    virtual sqlite3_stmt* sqliteHandle() const { return nullptr; }
};

// One open database of an engine.
class DatabaseEngine
{
public:
    virtual ~DatabaseEngine() = default;

    virtual std::unique_ptr<EngineCursor> prepare(const QString& sql) = 0;
    virtual QString translate(const QString& statement) const = 0;
    virtual int changes() const = 0;           // rows changed by the last statement
    virtual qint64 lastInsertId() const = 0;   // auto number of the last inserted row

    virtual QString beginStatement() const = 0;
    // The collation that compares texts by Turkish rules without regard to case, as SQL text.
    virtual QString caselessCollation() const = 0;
    virtual bool inTransaction() const = 0;

    virtual bool tableExists(const QString& table) = 0;
    virtual QStringList columnNames(const QString& table) = 0;
    // The auto number of a table, empty when it has none; nothing when there is no such table.
    virtual std::optional<QString> primaryKeyOf(const QString& table) = 0;
    // Whether an index of that name (any case) is there.
    virtual bool indexExists(const QString& index) = 0;
    // Tables or columns were made or changed: what is remembered of them is read again.
    virtual void schemaChanged() {}

    // After rows were inserted with their own keys: new rows get keys after the largest one.
    virtual void autoNumberFollowsKeys(const QString& /*table*/, const QString& /*keyField*/) {}

    virtual void setProgressHandler(std::function<void()> handler) = 0;
    // Asked now and then while a server's broken link is made again (trying is true; false to
    // give up), and once with false when that is over. The file has no link.
    virtual void setReconnectWatcher(std::function<bool(bool trying)> /*watcher*/) {}
    // The caller rolls back a transaction whose link broke: statements may run again.
    virtual void forgetLostTransaction() {}
    virtual sqlite3* sqliteHandle() const { return nullptr; }

    // From here to endPersonRun the statements prepared and stepped are a person's own: they may
    // read the book and nothing else, keepGoing is asked now and then while one runs (false
    // stops it: DbError Cancelled), and what it may take is bounded. On a server they run in a
    // read-only transaction whose statements end after timeoutMs (DbError TimedOut).
    virtual void beginPersonRun(std::function<bool()> keepGoing, int timeoutMs) = 0;
    virtual void endPersonRun() = 0;
};
