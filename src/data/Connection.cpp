/*
 * Wraps a database engine in a Connection and its Statement cursors. Every Statement checks that
 * the connection is not busy asking the person, and a statement that changes data first finishes
 * the pending reads registered on the connection; begin, commit and rollback finish them too.
 * execute runs exactly one statement and tells the engine when tables change. runInTransaction
 * retries a lost link up to three tries. While a PersonRun's keepGoing callback is running,
 * preparing or stepping any statement throws, and scheduleSlice defers a piece of work until a
 * wait condition clears.
 */
#include "data/Connection.h"

#include "data/DbError.h"
#include "data/SqlText.h"
#include "data/StoredValue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& db, const QString& sql)
    : m_db(db), m_cursor((db.requireFree(), db.engineImpl().prepare(sql)))
{
    // Reads left half-read are completed before any statement that writes, so the write never runs
    // beside an open reading cursor.
    if (!m_cursor->isReadOnly())
        db.finishPendingReads();
}

Statement::~Statement() = default;

void Statement::bind(int index, const QVariant& value)
{
    m_cursor->bind(index, toStored(value));
}

void Statement::bind(const QString& name, const QVariant& value)
{
    // Both ":KasaId" and "KasaId" look up "KasaId". The cursor answers 0 for a name it does not
    // have, and that case throws.
    const QString bare = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    const int index = m_cursor->parameterIndex(bare);
    if (index == 0)
        throw DbError(QStringLiteral("SQL cümlesinde '%1' parametresi yok.").arg(bare));
    bind(index, value);
}

int Statement::parameterCount() const { return m_cursor->parameterCount(); }
QString Statement::parameterName(int index) const { return m_cursor->parameterName(index); }
bool Statement::step()
{
    // The check is repeated on every step, so a statement prepared earlier still cannot advance
    // while the person is being asked.
    m_db.requireFree();
    return m_cursor->step();
}
void Statement::reset() { m_cursor->reset(); }
void Statement::willReadAllRows() { m_cursor->willReadAllRows(); }
int Statement::columnCount() const { return m_cursor->columnCount(); }
QString Statement::columnName(int column) const { return m_cursor->columnName(column); }
std::optional<QString> Statement::declaredType(int column) const { return m_cursor->declaredType(column); }
ValueKind Statement::kind(int column) const { return m_cursor->kind(column); }
bool Statement::isNull(int column) const { return m_cursor->kind(column) == ValueKind::Null; }
double Statement::doubleValue(int column) const { return m_cursor->doubleValue(column); }
qint64 Statement::intValue(int column) const { return m_cursor->intValue(column); }
QByteArrayView Statement::utf8(int column) const { return m_cursor->text(column); }
bool Statement::isReadOnly() const { return m_cursor->isReadOnly(); }
bool Statement::hasTail() const { return m_cursor->hasTail(); }
sqlite3_stmt* Statement::handle() const { return m_cursor->sqliteHandle(); }

QString Statement::textValue(int column) const
{
    const QByteArrayView text = m_cursor->text(column);
    return QString::fromUtf8(text.data(), text.size());
}

QVariant Statement::value(int column) const
{
    // Integer, Real and Null map directly. Text leaves the switch and is decoded from UTF-8 below.
    switch (m_cursor->kind(column)) {
    case ValueKind::Integer: return QVariant(m_cursor->intValue(column));
    case ValueKind::Real: return QVariant(m_cursor->doubleValue(column));
    case ValueKind::Null: return QVariant();
    case ValueKind::Text: break;
    }
    return QVariant(textValue(column));
}

// ---------------------------------------------------------------- Connection

bool databaseFileMissing(const QString& path)
{
    const QFileInfo info(path);
    // A path counts as missing when nothing is there or it is a zero-byte regular file. A
    // directory of that name does not count as missing.
    return !info.exists() || (info.isFile() && info.size() == 0);
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::attach(std::unique_ptr<DatabaseEngine> engine, Engine kind, const QString& path)
{
    m_engine = std::move(engine);
    m_kind = kind;
    m_path = path;
    // Handlers set before the engine existed are handed to it here. The progress handler is passed
    // only when one is set, and the reconnect watcher is passed even when empty.
    if (m_progress)
        m_engine->setProgressHandler(m_progress);
    m_engine->setReconnectWatcher(m_reconnectWatcher);
}

QString Connection::translate(const QString& statement) const
{
    if (!m_engine)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    return m_engine->translate(statement);
}

void Connection::close()
{
    // The last read is dropped each time until the list is empty.
    while (!m_pendingReads.empty())
        m_pendingReads.back()->dropReading();
    m_engine.reset();
    m_path.clear();
}

DatabaseEngine& Connection::engineImpl()
{
    if (!m_engine)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    return *m_engine;
}

sqlite3* Connection::handle() const
{
    return m_engine ? m_engine->sqliteHandle() : nullptr;
}

void Connection::execute(const QString& sql)
{
    execute(sql, {});
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    // Statements that make or change tables: what the engine remembers of them is read again.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    Statement st(*this, sql);
    // More SQL after the first statement is refused, so "A; B" never runs A alone.
    if (st.hasTail())
        throw DbError(QStringLiteral("SQL cümlesi çalıştırılamadı:\n%1\nYalnızca tek bir SQL cümlesi çalıştırılabilir.")
                          .arg(sql.trimmed()));
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    // Stepping to the end runs the statement, and any rows it yields are ignored.
    while (st.step()) {
    }
    // The pattern matches create, alter or drop after leading spaces in any case, so "  ALTER
    // TABLE" matches and "insert" does not.
    if (ddl.match(sql).hasMatch())
        m_engine->schemaChanged();
    return m_engine->changes();
}

qint64 Connection::lastInsertId() const
{
    return m_engine ? m_engine->lastInsertId() : 0;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    // The result is the first column of the first row, or a null QVariant when there are no rows.
    return st.step() ? st.value(0) : QVariant();
}

bool Connection::tableExists(const QString& table)
{
    return engineImpl().tableExists(table);
}

QStringList Connection::columnNames(const QString& table)
{
    return engineImpl().columnNames(table);
}

std::optional<QString> Connection::primaryKeyOf(const QString& table)
{
    return engineImpl().primaryKeyOf(table);
}

bool Connection::indexExists(const QString& index)
{
    return engineImpl().indexExists(index);
}

void Connection::begin()
{
    finishPendingReads();
    execute(engineImpl().beginStatement());
}

void Connection::commit()
{
    finishPendingReads();
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    finishPendingReads();
    // Without an open transaction there is nothing to roll back, and the engine is told instead to
    // forget a transaction it lost.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
    else if (m_engine)
        m_engine->forgetLostTransaction();
}

bool Connection::inTransaction() const
{
    return m_engine && m_engine->inTransaction();
}

void Connection::lockRow(const QString& table, const QString& keyField, qint64 key)
{
    // Row locks are taken only on the server. On the file engine this does nothing.
    if (m_kind != Engine::Server)
        return;
    Statement st(*this, QStringLiteral("SELECT %1 FROM %2 WHERE %1=?1 FOR UPDATE").arg(quotedName(keyField), quotedName(table)));
    st.bind(1, key);
    while (st.step()) {
    }
}

void Connection::autoNumberFollowsKeys(const QString& table, const QString& keyField)
{
    engineImpl().autoNumberFollowsKeys(table, keyField);
}

void Connection::addPendingRead(PendingRead* read)
{
    // A read is registered once; adding it again leaves the list unchanged.
    if (std::find(m_pendingReads.begin(), m_pendingReads.end(), read) == m_pendingReads.end())
        m_pendingReads.push_back(read);
}

void Connection::removePendingRead(PendingRead* read)
{
    m_pendingReads.erase(std::remove(m_pendingReads.begin(), m_pendingReads.end(), read), m_pendingReads.end());
}

void Connection::finishPendingReads()
{
    // Each one takes itself off the list, also when its reading fails.
    while (!m_pendingReads.empty())
        m_pendingReads.back()->finishReading();
}

void Connection::setProgressHandler(std::function<void()> handler)
{
    m_progress = std::move(handler);
    if (m_engine)
        m_engine->setProgressHandler(m_progress);
}

void Connection::setReconnectWatcher(std::function<bool(bool)> watcher)
{
    m_reconnectWatcher = std::move(watcher);
    if (m_engine)
        m_engine->setReconnectWatcher(m_reconnectWatcher);
}

void runInTransaction(Connection& db, const std::function<void()>& steps, const LinkRetry& retry)
{
    constexpr int kTries = 3;
    // LinkLost is always tried again. OutcomeUnknown is tried again only when retry.applied is
    // set, and applied() answering true means the work already landed, so the loop returns without
    // running it again. Lost links on tries 1 and 2 followed by success on try 3 return normally,
    // while a third failure or any other error is rethrown. beforeAgain runs between tries.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            steps();
            tx.commit();
            return;
        } catch (const DbError& e) {
            const bool lost = e.kind() == DbError::Kind::LinkLost;
            const bool unknown = e.kind() == DbError::Kind::OutcomeUnknown && retry.applied;
            if ((!lost && !unknown) || attempt == kTries)
                throw;
            if (unknown && retry.applied())
                return;
        }
        if (retry.beforeAgain)
            retry.beforeAgain();
    }
}

// ---------------------------------------------------------------- a person's statement

namespace {
int g_personTimeout = 30'000;
} // namespace

int Connection::personTimeout()
{
    return g_personTimeout;
}

void Connection::setPersonTimeout(int milliseconds)
{
    // The timeout is at least one millisecond; zero or a negative value becomes 1.
    g_personTimeout = std::max(1, milliseconds);
}

void Connection::requireFree() const
{
    if (m_askingPerson)
        throw DbError(QStringLiteral("Bir sorgu çalışırken veri tabanında başka bir işlem yapılamaz."));
}

Connection::PersonRun::PersonRun(Connection& db, std::function<bool()> keepGoing) : m_db(db)
{
    Connection* self = &db;
    // With no keepGoing the run always continues. While keepGoing runs, m_askingPerson makes any
    // statement it starts throw, and an exception from it counts as an answer to stop.
    auto ask = [self, keepGoing = std::move(keepGoing)]() {
        if (!keepGoing)
            return true;
        self->m_askingPerson = true;
        bool goOn = false;
        try {
            goOn = keepGoing();
        } catch (...) {
        }
        self->m_askingPerson = false;
        return goOn;
    };
    // The timeout is read as it stands when the run begins; a later setPersonTimeout does not
    // change a run already under way.
    db.engineImpl().beginPersonRun(ask, g_personTimeout);
    db.m_personRun = true;
}

Connection::PersonRun::~PersonRun()
{
    m_db.m_personRun = false;
    // The engine may have been closed during the run, so it is told of the end only if it still
    // exists.
    if (m_db.m_engine)
        m_db.m_engine->endPersonRun();
}

void scheduleSlice(QObject* context, bool& scheduled, std::function<bool()> waits, std::function<void()> slice, int delay)
{
    // A second call while a slice is scheduled under the same flag is dropped. The flag is
    // captured by reference, so it must outlive context's timers.
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(delay, context, [context, &scheduled, waits = std::move(waits), slice = std::move(slice)]() mutable {
        scheduled = false;
        // After the first delay, waits is checked again every 20 ms, and the slice runs the first
        // time waits answers false.
        if (waits())
            scheduleSlice(context, scheduled, std::move(waits), std::move(slice), 20);
        else
            slice();
    });
}
