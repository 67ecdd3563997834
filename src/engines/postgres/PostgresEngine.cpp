/*
 * Runs statements on a PostgreSQL server through libpq behind the EngineCursor interface. A
 * PostgresCursor rewrites its SQL with PostgresDialect, binds values as text and passes them to
 * PostgresEngine::execute. That method checks the link, runs the statement and, when the link is
 * lost, decides whether to reconnect and retry or to throw. The engine reads a book of the current
 * schema's tables, columns and single-column primary keys when first needed, and the cursor uses
 * it for names and for adding RETURNING to inserts. A person's run wraps reads in a read-only
 * transaction with a server time-out and polls keepGoing so a statement can be cancelled.
 */
#include "engines/postgres/PostgresEngine.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "engines/postgres/PostgresDialect.h"
#include "engines/postgres/ServerAddress.h"
#include "data/SqlText.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace {

// Type numbers of the server's built-in types.
enum : Oid {
    // The server's type OIDs, compared with PQftype to choose a value kind and a declared type.
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
    kFloat8 = 701, kVarchar = 1043, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

// Frees the PGresult with PQclear when the holder goes out of scope, including when fail throws
// past it.
struct ResultDeleter { void operator()(PGresult* r) const { PQclear(r); } };
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString serverText(const PGresult* result, PGconn* conn)
{
    // The result's own message comes first; the connection's message is used when there is no
    // result or its message is empty.
    const char* text = result ? PQresultErrorMessage(result) : nullptr;
    if (!text || !*text)
        text = PQerrorMessage(conn);
    return QString::fromUtf8(text).trimmed();
}

// A statement as the details of an error show it: a long one (the copy's inserts of many rows
// and their values) only by its length.
QString statementDetails(const QString& statement)
{
    constexpr int kLongest = 400;
    const QString text = statement.trimmed();
    // A statement over 400 characters is shown only by its length.
    return text.size() <= kLongest ? text : QStringLiteral("(%1 karakterlik SQL cümlesi)").arg(text.size());
}

// The words of a failure: the person's statement, when one is given and short, stays in the text
// after the lead, as the file shows it; the engine's words follow.
[[noreturn]] void fail(const PGresult* result, PGconn* conn, const QString& lead, const QString& statement = QString())
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    DbError::Kind kind = DbError::Kind::General;
    // Constraint and syntax codes are tested before the link state, so a constraint failure on a
    // link that then dropped still counts as Constraint. Any other code on a sound link stays
    // General.
    if (code.startsWith("23"))
        kind = DbError::Kind::Constraint;
    else if (code == "42601")
        kind = DbError::Kind::Syntax;
    else if (code.startsWith("08") || PQstatus(conn) == CONNECTION_BAD)
        kind = DbError::Kind::ServerUnreachable;
    const QString words = serverText(result, conn);
    const QString shown = statementDetails(statement);
    // The details always hold the server's words, followed by the statement when one is given.
    const QString details = statement.isEmpty() ? words : words + QStringLiteral("\n\n") + shown;
    // A link that broke says so in the person's words; libpq's own are for the details.
    if (kind == DbError::Kind::ServerUnreachable)
        throw DbError(QStringLiteral("Veri tabanı sunucusu yanıt vermiyor; işlem yapılamadı. Sunucunun çalıştığını ve "
                                     "ağ bağlantısını denetleyip yeniden deneyin."), kind, details);
    throw DbError(lead + (statement.isEmpty() ? QString() : QStringLiteral("\n") + shown) + QStringLiteral("\n") + words, kind, details);
}

bool isSelect(const QString& sql)
{
    // Compiled once; only a leading SELECT word matches, so "WITH … SELECT" or "(SELECT" do not
    // count as selects here.
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch();
}

DbError reconnectStopped()
{
    return DbError(QStringLiteral("Sunucuya yeniden bağlanma durduruldu; işlem yapılamadı."), DbError::Kind::ServerUnreachable);
}

DbError linkLost()
{
    return DbError(QStringLiteral("Sunucuyla bağlantı koptu; işlem kaydedilmedi."), DbError::Kind::LinkLost);
}

// The server's texts end at a NUL character: such a text would be stored cut short.
void refuseNul(const QByteArray& text)
{
    if (text.contains('\0'))
        throw DbError(QStringLiteral("Bir metinde sunucunun saklayamadığı bir NUL karakteri (\\0) var; metin kesilmesin "
                                     "diye kaydedilmedi. Bu karakteri metinden çıkarıp yeniden deneyin."));
}

bool okStatus(const PGresult* r)
{
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// For fixed statements without parameters. PQexec accepts several statements separated by ';',
// which personBegin relies on.
Result run(PGconn* conn, const char* sql)
{
    Result r(PQexec(conn, sql));
    if (!okStatus(r.get()))
        fail(r.get(), conn, QStringLiteral("Veri tabanı işlemi başarısız oldu."));
    return r;
}

// Text after the first statement: a ';' outside literals, quoted names and $tag$ bodies that
// is followed by more than blanks.
bool hasTail(const QString& sql)
{
    // \G anchors the match at the offset passed in, so only a tag starting exactly at i counts,
    // such as $$ or $body$. $1 has a digit and is no tag.
    static const QRegularExpression dollarTag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            // A lone quote stops the loop; a doubled one is stepped over by 2. i is left on the
            // closing quote (or at n when unclosed), and the for loop's ++i moves past it.
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            i = j;
        } else if (c == QLatin1Char('$')) {
            const auto tag = dollarTag.match(sql, i);
            if (tag.hasMatch()) {
                const int end = int(sql.indexOf(tag.captured(), i + tag.capturedLength()));
                // i lands on the last character of the closing tag: $$ opened at 3 and found again
                // at 20 leaves i at 21. With no closing tag the rest of the text is skipped.
                i = end < 0 ? n : end + int(tag.capturedLength()) - 1;
            }
        } else if (c == QLatin1Char(';')) {
            // Only blanks or further ';' after the first ';' mean no tail, so "select 1;;" has
            // none.
            for (int k = i + 1; k < n; ++k)
                if (!sql[k].isSpace() && sql[k] != QLatin1Char(';'))
                    return true;
            return false;
        }
    }
    return false;
}

class PostgresCursor : public EngineCursor
{
public:
    PostgresCursor(PostgresEngine& engine, const QString& sql) : m_engine(engine), m_original(sql)
    {
        // The tail is judged on the person's text, before any rewriting.
        m_tail = ::hasTail(sql);
        // canonicalNames runs first: it keeps :name words as they are, and the quoted names it
        // writes are then passed over whole by numberParameters.
        auto numbered = PostgresDialect::numberParameters(PostgresDialect::canonicalNames(sql, engine.names()));
        QString text = numbered.sql;
        m_names = numbered.names;
        // An insert tells the key it was given, as the file engine does.
        static const QRegularExpression insert(QStringLiteral("^\\s*insert\\s+into\\s+\"([^\"]+)\""),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression returning(QStringLiteral("\\breturning\\b"), QRegularExpression::CaseInsensitiveOption);
        // Only a quoted table name is captured; canonicalNames has already quoted every table in
        // the book. An insert that already has RETURNING is left as written.
        if (const auto m = insert.match(text); m.hasMatch() && !returning.match(text).hasMatch()) {
            const auto key = engine.primaryKeyOf(m.captured(1));
            // readBook keeps only single-column primary keys; a null result means an unknown table
            // and an empty one a table without such a key.
            if (key && !key->isEmpty()) {
                QString quoted = *key;
                text += QStringLiteral(" RETURNING \"%1\"").arg(quoted.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
                // step then yields no rows and execute records the returned key as the inserted
                // id.
                m_returnsKey = true;
            }
        }
        static const QRegularExpression reading(QStringLiteral("^\\s*\\(?\\s*(select|with|values|show|explain)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        // A leading '(' is allowed. The flag is passed to execute as reading, which allows a retry
        // after a lost link.
        m_readOnly = reading.match(text).hasMatch();
        m_sql = text.toUtf8();
        // One slot per numbered parameter; an unbound slot stays empty and is sent as NULL.
        m_values.resize(size_t(m_names.size()));
    }

    bool hasTail() const override { return m_tail; }
    bool isReadOnly() const override { return m_readOnly; }
    int parameterCount() const override { return int(m_names.size()); }
    // Indexes are 1-based; QStringList::value gives an empty name for one out of range.
    QString parameterName(int index) const override { return m_names.value(index - 1); }

    int parameterIndex(const QString& name) const override
    {
        // Case-insensitive; ?N parameters have empty names and never match a non-empty name. 0
        // means not found.
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i + 1;
        return 0;
    }

    void bind(int index, const StoredValue& value) override
    {
        if (index < 1)
            throw DbError(QStringLiteral("Parametre bağlanamadı."));
        // An index past the numbered parameters grows the list, and the extra values are sent with
        // the statement too.
        if (size_t(index) > m_values.size())
            m_values.resize(size_t(index));
        std::optional<QByteArray>& slot = m_values[size_t(index) - 1];
        switch (value.kind) {
        // An empty optional becomes a null pointer in execute, which libpq sends as SQL NULL.
        case StoredValue::Null: slot.reset(); break;
        case StoredValue::Integer: slot = QByteArray::number(value.integer); break;
        // 17 significant digits let a double be read back as the same value.
        case StoredValue::Real: slot = QByteArray::number(value.real, 'g', 17); break;
        case StoredValue::Text: refuseNul(value.text); slot = value.text; break;
        }
    }

    bool step() override
    {
        // The statement runs on the first step after construction or reset.
        if (!m_result) {
            execute();
            m_row = -1;
        }
        // An insert with an added RETURNING yields no rows to the caller; its key has already gone
        // to the engine.
        if (m_returnsKey)
            return false;
        // m_row starts at -1, so the first step reads row 0 and a step past the last row returns
        // false.
        return ++m_row < PQntuples(m_result.get());
    }

    void reset() override
    {
        m_result.reset();
        m_row = -1;
        // The bindings are cleared too, so each run after a reset needs its values bound again.
        std::fill(m_values.begin(), m_values.end(), std::nullopt);
    }

    // With this set, asking for columns runs the statement itself instead of asking the server for
    // a description.
    void willReadAllRows() override { m_runToDescribe = true; }

    int columnCount() const override { return PQnfields(described()); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(described(), column)); }

    std::optional<QString> declaredType(int column) const override
    {
        const PGresult* r = described();
        // A column from no table (an expression) has no declared type.
        if (PQftable(r, column) == InvalidOid)
            return std::nullopt;
        const int modifier = PQfmod(r, column);
        switch (PQftype(r, column)) {
        case kBool: return QStringLiteral("boolean");
        case kInt2: return QStringLiteral("smallint");
        case kInt4: return QStringLiteral("integer");
        case kInt8: return QStringLiteral("bigint");
        case kFloat4: return QStringLiteral("real");
        case kFloat8: return QStringLiteral("double precision");
        case kNumeric: return QStringLiteral("numeric");
        case kDate: return QStringLiteral("date");
        case kTimestamp:
        case kTimestampTz: return QStringLiteral("timestamp");
        // The modifier of varchar carries 4 more than the length: varchar(30) reports 34 and gives
        // varchar(30); with no length it is -1 and gives plain varchar.
        case kVarchar: return modifier >= 4 ? QStringLiteral("varchar(%1)").arg(modifier - 4) : QStringLiteral("varchar");
        case kText: return QStringLiteral("text");
        default: return QStringLiteral("text");
        }
    }

    ValueKind kind(int column) const override
    {
        // Reads the current row, so this is only meaningful after step returned true; the same
        // holds for the value readers below.
        if (PQgetisnull(m_result.get(), m_row, column))
            return ValueKind::Null;
        switch (PQftype(m_result.get(), column)) {
        case kBool: case kInt2: case kInt4: case kInt8: case kOid: return ValueKind::Integer;
        case kFloat4: case kFloat8: case kNumeric: return ValueKind::Real;
        default: return ValueKind::Text;
        }
    }

    qint64 intValue(int column) const override
    {
        const char* v = PQgetvalue(m_result.get(), m_row, column);
        if (PQftype(m_result.get(), column) == kBool)
            return *v == 't' ? 1 : 0;
        // Values come as text, so numbers are parsed from their decimal form.
        return std::strtoll(v, nullptr, 10);
    }

    double doubleValue(int column) const override
    {
        return std::strtod(PQgetvalue(m_result.get(), m_row, column), nullptr);
    }

    QByteArrayView text(int column) const override
    {
        const char* v = PQgetvalue(m_result.get(), m_row, column);
        int length = PQgetlength(m_result.get(), m_row, column);
        // Whole days are kept as the file keeps them: the date without a time.
        const Oid type = PQftype(m_result.get(), column);
        // A timestamp whose time part at offset 10 is exactly midnight, with nothing after it or
        // only a zone offset, is cut to its first 10 characters, the date. Fractional seconds or
        // any other time keep the full text.
        if ((type == kTimestamp || type == kTimestampTz) && length >= 19 && std::memcmp(v + 10, " 00:00:00", 9) == 0
            && (length == 19 || v[19] == '+' || v[19] == '-'))
            length = 10;
        return QByteArrayView(v, length);
    }

private:
    void execute()
    {
        PGconn* conn = m_engine.connection();
        std::vector<const char*> values;
        for (const auto& v : m_values)
            values.push_back(v ? v->constData() : nullptr);
        // The engine's execute may reconnect, retry or throw on a lost link.
        m_result.reset(m_engine.execute(m_sql, values, m_readOnly));
        if (!okStatus(m_result.get())) {
            // Moved out before throwing so the cursor holds no result and a later step runs the
            // statement again; the local frees it as the exception unwinds.
            Result failed = std::move(m_result);
            fail(failed.get(), conn, QStringLiteral("Veri tabanı işlemi başarısız oldu."), m_original);
        }
        std::optional<qint64> key;
        // The key is taken only from a single non-null row.
        if (m_returnsKey && PQntuples(m_result.get()) == 1 && !PQgetisnull(m_result.get(), 0, 0))
            key = std::strtoll(PQgetvalue(m_result.get(), 0, 0), nullptr, 10);
        const char* changed = PQcmdTuples(m_result.get());
        // An empty change count string is recorded as 0.
        m_engine.ranStatement(changed && *changed ? std::atoi(changed) : 0, key);
    }

    // The result's columns: from the result once run, else from the server's description.
    const PGresult* described() const
    {
        if (m_result)
            return m_result.get();
        if (m_runToDescribe) {
            // Running changes the cursor's state and records the change count in the engine, so
            // the const accessor casts its constness away.
            const_cast<PostgresCursor*>(this)->execute();
            return m_result.get();
        }
        // The description is asked for once and kept.
        if (!m_description) {
            m_engine.ensureLink();
            PGconn* conn = m_engine.connection();
            const QString failure = QStringLiteral("SQL cümlesi çalıştırılamadı:");
            // A select is described in one round trip: run with no row wanted, with the values
            // bound so far; the server still names each column's table and type.
            if (isSelect(QString::fromUtf8(m_sql.left(64)))) {
                // The newline before ')' keeps a trailing line comment in the statement from
                // swallowing the closing parenthesis; LIMIT 0 returns the columns without rows.
                const QByteArray empty = "SELECT * FROM (" + m_sql + "\n) AS described LIMIT 0";
                std::vector<const char*> values;
                for (const auto& v : m_values)
                    values.push_back(v ? v->constData() : nullptr);
                m_description.reset(m_engine.execute(empty, values, true));
            } else {
                // Other statements are prepared unnamed with no parameter types given, so the
                // server infers them, then described; the next unnamed prepare replaces this one.
                Result prepared(PQprepare(conn, "", m_sql.constData(), 0, nullptr));
                if (!okStatus(prepared.get()))
                    fail(prepared.get(), conn, failure, m_original);
                m_description.reset(PQdescribePrepared(conn, ""));
            }
            if (!okStatus(m_description.get())) {
                Result failed = std::move(m_description);
                fail(failed.get(), conn, failure, m_original);
            }
        }
        return m_description.get();
    }

    PostgresEngine& m_engine;
    QString m_original;
    QByteArray m_sql;
    QStringList m_names;
    std::vector<std::optional<QByteArray>> m_values;
    bool m_tail = false;
    bool m_readOnly = false;
    bool m_returnsKey = false;
    bool m_runToDescribe = false;
    Result m_result;
    mutable Result m_description;
    int m_row = -1;
};

} // namespace

PostgresEngine::PostgresEngine(const ServerAddress& address)
{
    const QByteArray info = address.connectionInfo();
    m_conn = PQconnectdb(info.constData());
    // On failure the connection is finished and cleared before anything is thrown. The kind is
    // chosen by matching libpq's English message text.
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        const QString where = address.display();
        if (text.contains(QLatin1String("password authentication failed")) || text.contains(QLatin1String("no password supplied"))
            || text.contains(QLatin1String("role \"")))
            throw DbError(QStringLiteral("Veri tabanı sunucusu kullanıcı adını ya da şifreyi kabul etmedi (%1). Ayarlardaki "
                                         "kullanıcı adını ve şifreyi denetleyin.").arg(where),
                          DbError::Kind::LoginFailed, text);
        if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
            throw DbError(QStringLiteral("Veri tabanı sunucusunda \"%1\" veri tabanı yok (%2).").arg(address.database, where),
                          DbError::Kind::NoDatabase, text);
        throw DbError(QStringLiteral("Veri tabanı sunucusuna bağlanılamadı (%1): sunucu yanıt vermiyor. Sunucunun "
                                     "çalıştığını, adresini ve ağ bağlantısını denetleyin.").arg(where),
                      DbError::Kind::ServerUnreachable, text);
    }
    // Settings run before any statement.
    startSession();
}

void PostgresEngine::startSession()
{
    // Notices are not for the person at the till.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    // Texts are quoted the standard way whatever the server's own setting: a typed value can
    // never end its literal early. Dates read back as ISO text, numbers to the last digit.
    for (const QString& setting : PostgresDialect::sessionSettings())
        run(m_conn, setting.toUtf8().constData());
    run(m_conn, "SET extra_float_digits TO 1");
}

void PostgresEngine::ensureLink()
{
    // m_broken is set by linkBroke and cleared only by a successful reconnect.
    if (m_broken || PQstatus(m_conn) != CONNECTION_OK)
        reconnect();
}

bool PostgresEngine::linkBroke(const PGresult* result)
{
    // The server ending the session (a restart, an administrator) says so before libpq sees
    // the socket close.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code = state ? QByteArray(state) : QByteArray();
    // The flag is sticky: once set, this returns true until reconnect clears it.
    if (PQstatus(m_conn) != CONNECTION_OK || code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03")
        m_broken = true;
    return m_broken;
}

bool PostgresEngine::resetOnce(int withinMs)
{
    // PQresetStart closes the socket and starts a new connection without blocking; false means it
    // could not even begin.
    if (!PQresetStart(m_conn))
        return false;
    QElapsedTimer spent;
    spent.start();
    // libpq's asynchronous connect is first polled as if it had returned PGRES_POLLING_WRITING.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        // Waits for what the last status asked for; a missing socket or an attempt older than
        // withinMs ends it as failed.
        pollfd socket{PQsocket(m_conn), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd < 0 || spent.elapsed() > withinMs)
            return false;
        // 50 ms slices keep watch(true) asked about every 50 ms while the server is silent.
        if (poll(&socket, 1, 50) > 0)
            status = PQresetPoll(m_conn);
        if (!watch(true))
            throw reconnectStopped();
    }
    return status == PGRES_POLLING_OK;
}

void PostgresEngine::reconnect()
{
    // A server restarting takes a few seconds; one that stays away is given up after a while.
    constexpr int kGiveUpMs = 60'000;
    QElapsedTimer spent;
    spent.start();
    // Pauses between attempts double from 100 ms up to 2 s: 100, 200, 400, 800, 1600, 2000, 2000 …
    int pause = 100;
    try {
        while (!resetOnce(5'000)) {
            // Checked only between attempts, so the whole wait can pass 60 s by one 5 s attempt.
            if (spent.elapsed() > kGiveUpMs)
                throw DbError(QStringLiteral("Veri tabanı sunucusu yanıt vermiyor; bağlantı yeniden kurulamadı. Sunucunun "
                                             "çalıştığını ve ağ bağlantısını denetleyip yeniden deneyin."),
                              DbError::Kind::ServerUnreachable, QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
            // waited starts invalid, so the loop is always entered once and starts the timer
            // itself; the pause is spent in 50 ms slices.
            for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < pause;) {
                if (!waited.isValid())
                    waited.start();
                if (!watch(true))
                    throw reconnectStopped();
                poll(nullptr, 0, 50);
            }
            pause = std::min(pause * 2, 2'000);
        }
        // watch(false) is called both on success and, below, before any exception is passed on.
        watch(false);
    } catch (...) {
        watch(false);
        throw;
    }
    m_broken = false;
    // A new session: its settings again, the names read again, and a person's run stays read-only.
    startSession();
    // The new session may follow schema changes, so the book is read again before the next
    // statement.
    m_bookRead = false;
    // The old transaction died with the session; a person's run gets its read-only transaction and
    // time-out back.
    if (m_personTransaction)
        run(m_conn, personBegin().constData());
}

PostgresEngine::~PostgresEngine()
{
    PQfinish(m_conn);
}

std::unique_ptr<EngineCursor> PostgresEngine::prepare(const QString& sql)
{
    return std::make_unique<PostgresCursor>(*this, sql);
}

QString PostgresEngine::translate(const QString& statement) const
{
    return Dialect::toPostgres(statement);
}

QString PostgresEngine::caselessCollation() const
{
    return QLatin1Char('"') + PostgresDialect::caselessCollation() + QLatin1Char('"');
}

bool PostgresEngine::inTransaction() const
{
    const auto status = PQtransactionStatus(m_conn);
    // A transaction that failed or has a statement still running counts as inside.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresEngine::beginPersonRun(std::function<bool()> keepGoing, int timeoutMs)
{
    // A missing keepGoing becomes always-true, so during a run execute always takes the
    // asynchronous, cancellable path.
    m_keepGoing = keepGoing ? std::move(keepGoing) : [] { return true; };
    m_timeoutMs = timeoutMs;
    // A select may still call a function that writes: the server itself keeps the run read-only.
    // The time-out is the server's, so a till that is killed leaves nothing running there; both
    // go in the one round trip that begins the transaction.
    ensureLink();
    // When the caller is already in a transaction no read-only wrapper is begun, and endPersonRun
    // will not roll back.
    m_personTransaction = !inTransaction();
    if (m_personTransaction)
        run(m_conn, personBegin().constData());
}

QByteArray PostgresEngine::personBegin() const
{
    // Two statements in one text for one round trip; SET LOCAL lasts only until the transaction
    // ends, and the time-out is in milliseconds.
    return QByteArrayLiteral("BEGIN READ ONLY; SET LOCAL statement_timeout = ") + QByteArray::number(m_timeoutMs);
}

void PostgresEngine::endPersonRun()
{
    m_keepGoing = nullptr;
    // Rolls back only a transaction the run began and that is still open; the rollback's result is
    // freed at once.
    if (std::exchange(m_personTransaction, false) && inTransaction())
        Result(PQexec(m_conn, "ROLLBACK"));
}

PGresult* PostgresEngine::execute(const QByteArray& sql, const std::vector<const char*>& values, bool reading)
{
    const auto is = [&sql](const char* word) { return sql.trimmed().compare(word, Qt::CaseInsensitive) == 0; };
    // After a link lost inside a transaction, every statement but BEGIN is refused until the
    // caller begins anew.
    if (m_lostTransaction && !is("BEGIN"))
        throw linkLost();
    m_lostTransaction = false;
    ensureLink();
    // Taken before running: a lost link would make the status report no transaction.
    const bool inside = inTransaction();
    const auto once = [&]() -> PGresult* {
        // Outside a person's run the call blocks until the server answers.
        if (!m_keepGoing)
            return PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        // A failed send leaves no result; the status checks below treat a null result as a
        // failure.
        if (!PQsendQueryParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
            return nullptr;
        return awaitPersonResult();
    };
    PGresult* result = once();
    // The status is libpq's own, kept on this side: a sound link costs no round trip.
    if (okStatus(result) || !linkBroke(result))
        return result;
    PQclear(result);
    // Retried once on a new link only when nothing could have been lost: outside a transaction, a
    // read or a BEGIN, and not inside a person's run.
    if (!inside && (reading || is("BEGIN")) && !m_personTransaction) {
        reconnect();
        return once();
    }
    // A COMMIT, or a write outside a transaction, may or may not have reached the server.
    if (is("COMMIT") || (!inside && !reading))
        throw DbError(QStringLiteral("Sunucuyla bağlantı, değişiklik kaydedilirken koptu; kaydedilip kaydedilmediği "
                                     "bilinmiyor."), DbError::Kind::OutcomeUnknown);
    // Inside a transaction its work is gone with the session; the flag keeps later statements
    // refused until a BEGIN.
    m_lostTransaction = inside;
    throw linkLost();
}

PGresult* PostgresEngine::awaitPersonResult()
{
    bool cancelled = false;
    while (PQisBusy(m_conn)) {
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        // 20 ms slices keep keepGoing asked often while the statement runs.
        poll(&socket, 1, 20);
        if (!PQconsumeInput(m_conn))
            break;   // the connection is gone: PQgetResult tells
        // Cancelled once only; the loop keeps reading until the server's answer to the cancelled
        // statement arrives.
        if (!cancelled && PQisBusy(m_conn) && !m_keepGoing()) {
            // The server stops the statement too; its answer follows as an error.
            cancelled = true;
            char error[256];
            if (PGcancel* cancel = PQgetCancel(m_conn)) {
                PQcancel(cancel, error, sizeof error);
                PQfreeCancel(cancel);
            }
        }
    }
    Result result(PQgetResult(m_conn));
    // Every remaining result is read and freed so the connection is ready for the next command.
    while (Result more{PQgetResult(m_conn)}) {
    }
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    // A cancel by keepGoing is reported as such whatever the server answered.
    if (cancelled)
        throw DbError(QStringLiteral("Sorgu durduruldu."), DbError::Kind::Cancelled);
    // A cancel not sent from here comes from the statement_timeout set by personBegin.
    if (state && QByteArray(state) == "57014")
        throw DbError(QStringLiteral("Sorgu %1 saniye içinde bitmediği için sunucuda durduruldu; koşulu daraltın.")
                          .arg(m_timeoutMs / 1000.0, 0, 'f', m_timeoutMs % 1000 ? 1 : 0),
                      DbError::Kind::TimedOut);
    return result.release();
}

void PostgresEngine::ranStatement(int changes, std::optional<qint64> insertedKey)
{
    m_changes = changes;
    // Without a key the previous insert's id is kept.
    if (insertedKey)
        m_lastInsertId = *insertedKey;
}

const QHash<QString, QString>& PostgresEngine::names()
{
    // The book is read on first use and again after DDL or a reconnect cleared m_bookRead.
    if (!m_bookRead)
        readBook();
    return m_names;
}

PGresult* PostgresEngine::readCatalog(const char* sql)
{
    // Goes through execute, so the reconnect and lost-link rules apply; it runs as a read.
    Result r(execute(QByteArray(sql), {}, true));
    if (!okStatus(r.get()))
        fail(r.get(), m_conn, QStringLiteral("Veri tabanı işlemi başarısız oldu."));
    return r.release();
}

void PostgresEngine::readBook()
{
    m_names.clear();
    m_tables.clear();
    m_columns.clear();
    m_keys.clear();
    // Plain tables, partitioned tables ('p') and views ('v') of the current schema; attnum > 0
    // leaves out system columns and dropped columns are skipped.
    Result columns(readCatalog(
        "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p', 'v') "
        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"));
    for (int r = 0; r < PQntuples(columns.get()); ++r) {
        const QString table = QString::fromUtf8(PQgetvalue(columns.get(), r, 0));
        const QString column = QString::fromUtf8(PQgetvalue(columns.get(), r, 1));
        m_tables.insert(table.toLower(), table);
        // Tables and columns share one map keyed by lower case; spellings that differ only in
        // case, or a column spelled like a table, keep the last one read in relname, attnum order.
        m_names.insert(table.toLower(), table);
        m_names.insert(column.toLower(), column);
        m_columns[table.toLower()] << column;
    }
    // Only single-column primary keys, so indkey[0] is the whole key.
    Result keys(readCatalog(
        "SELECT c.relname, a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
        "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
        "WHERE i.indisprimary AND i.indnatts = 1 AND c.relnamespace = current_schema()::regnamespace"));
    for (int r = 0; r < PQntuples(keys.get()); ++r)
        m_keys.insert(QString::fromUtf8(PQgetvalue(keys.get(), r, 0)).toLower(), QString::fromUtf8(PQgetvalue(keys.get(), r, 1)));
    m_bookRead = true;
}

bool PostgresEngine::tableExists(const QString& table)
{
    // Called for its side effect of reading the book when needed.
    names();
    return m_tables.contains(table.toLower());
}

QStringList PostgresEngine::columnNames(const QString& table)
{
    names();
    return m_columns.value(table.toLower());
}

std::optional<QString> PostgresEngine::primaryKeyOf(const QString& table)
{
    names();
    if (!m_tables.contains(table.toLower()))
        return std::nullopt;
    // A known table without a single-column key gives an empty string, which the cursor treats as
    // no key.
    return m_keys.value(table.toLower());
}

void PostgresEngine::autoNumberFollowsKeys(const QString& table, const QString& keyField)
{
    names();
    const QString stored = m_tables.value(table.toLower());
    if (stored.isEmpty())
        return;
    QString column = keyField;
    // Takes the column's stored spelling when the table has one matching it without regard to
    // case, else keyField as given.
    for (const QString& c : m_columns.value(table.toLower()))
        if (c.compare(keyField, Qt::CaseInsensitive) == 0)
            column = c;
    // The sequence behind the auto number continues after the largest key (or starts at 1).
    const QString name = quotedName(stored);
    // setval with is_called false makes the next nextval return exactly the value set: a largest
    // key of 41 gives 42, an empty table 1. A column with no sequence gives no row and nothing is
    // set.
    runServerSql(QStringLiteral("SELECT setval(s, coalesce((SELECT max(%1) FROM %2), 0) + 1, false) "
                                "FROM pg_get_serial_sequence($1, $2) AS s WHERE s IS NOT NULL")
                     .arg(quotedName(column), name),
                 {name, column});
}

bool PostgresEngine::indexExists(const QString& index)
{
    // Both plain and partitioned indexes ('i', 'I') count; the name is compared without regard to
    // case.
    return !runServerSql(QStringLiteral("SELECT 1 FROM pg_class WHERE relkind IN ('i', 'I') "
                                        "AND relnamespace = current_schema()::regnamespace AND lower(relname) = lower($1)"),
                         {index}).isEmpty();
}

QList<QStringList> PostgresEngine::runServerSql(const QString& sql, const QStringList& params)
{
    const QByteArray text = sql.toUtf8();
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    // Reserved so the vector does not reallocate while pointers into its elements are collected.
    bytes.reserve(size_t(params.size()));
    for (const QString& p : params) {
        bytes.push_back(p.toUtf8());
        refuseNul(bytes.back());
        // A null QString is sent as SQL NULL; an empty but non-null one as empty text.
        values.push_back(p.isNull() ? nullptr : bytes.back().constData());
    }
    Result r(execute(text, values, isSelect(sql)));
    if (!okStatus(r.get()))
        fail(r.get(), m_conn, QStringLiteral("Veri tabanı işlemi başarısız oldu."), sql);
    // Tables or columns made or changed: the names are read again before the next statement.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    // DDL may add or change tables and columns, so the book is read again before the next use of
    // names.
    if (ddl.match(sql).hasMatch())
        m_bookRead = false;
    QList<QStringList> rows;
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        QStringList values;
        for (int column = 0; column < PQnfields(r.get()); ++column)
            values << (PQgetisnull(r.get(), row, column) ? QString() : QString::fromUtf8(PQgetvalue(r.get(), row, column)));
        rows << values;
    }
    return rows;
}
