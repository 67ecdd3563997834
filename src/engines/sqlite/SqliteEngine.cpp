#include "engines/sqlite/SqliteEngine.h"

#include "data/DbError.h"
#include "engines/sqlite/PersonStatementRules.h"
#include "data/Dialect.h"
#include "data/SqlText.h"
#include "values/TurkishText.h"
#include "values/Money.h"

#include <QChar>
#include <sqlcipher/sqlite3.h>

namespace {

QString engineText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

DbError::Kind errorKind(int code)
{
    switch (code & 0xFF) {
    case SQLITE_NOTADB: return DbError::Kind::NotADatabase;
    case SQLITE_CORRUPT: return DbError::Kind::Corrupt;
    case SQLITE_CONSTRAINT: return DbError::Kind::Constraint;
    default: return DbError::Kind::General;
    }
}

// NOCASE on this connection compares by Turkish rules; standard clients keep their own NOCASE.
int turkishCollation(void*, int aLength, const void* a, int bLength, const void* b)
{
    return TurkishText::compareUtf8(static_cast<const char*>(a), aLength,
                                    static_cast<const char*>(b), bLength);
}

void turkishLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!pattern || !text)
        return; // NULL
    const int textLength = sqlite3_value_bytes(argv[1]);
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        const auto escapeText = e ? QString::fromUtf8(e).toUcs4() : QList<uint>();
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = escapeText.first();
    }
    // The pattern of a statement is decoded once and kept by the engine while it stays the same.
    auto* decoded = static_cast<std::u32string*>(sqlite3_get_auxdata(context, 0));
    if (!decoded) {
        decoded = new std::u32string(TurkishText::decodePattern(pattern));
        sqlite3_set_auxdata(context, 0, decoded, [](void* p) { delete static_cast<std::u32string*>(p); });
        decoded = static_cast<std::u32string*>(sqlite3_get_auxdata(context, 0));
        if (!decoded) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sqlite3_result_int(context, TurkishText::likeUtf8(*decoded, text, textLength, escape) ? 1 : 0);
}

void turkishCase(sqlite3_context* context, int, sqlite3_value** argv, bool toUpper)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text)
        return;
    const QString in = QString::fromUtf8(text);
    const QByteArray out = (toUpper ? TurkishText::upper(in) : TurkishText::fold(in)).toUtf8();
    sqlite3_result_text(context, out.constData(), out.size(), SQLITE_TRANSIENT);
}

// sum() on this connection adds amounts in kuruş, as the program's own sums do, so a window's
// footer, its paper and its box totals agree to the kuruş however many rows they add.
struct MoneySumState
{
    bool any;
    MoneySum sum;
};

void moneySumStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(context, sizeof(MoneySumState)));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!state->any) {
        new (&state->sum) MoneySum();
        state->any = true;
    }
    state->sum.add(sqlite3_value_double(argv[0]));
}

void moneySumFinal(sqlite3_context* context)
{
    const auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(context, 0));
    if (state && state->any)
        sqlite3_result_double(context, state->sum.value());
    else
        sqlite3_result_null(context);
}

// kasa_kurus(x): an amount in whole kuruş, rounded as the sums round each; empty for an empty
// value and for one no person may type (the day sums leave those to a sum of the movements).
void kurusOf(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const auto money = Money::fromDouble(sqlite3_value_double(argv[0]));
    if (money && money->inTypingRange())
        sqlite3_result_int64(context, money->kurus());
    else
        sqlite3_result_null(context);
}

class SqliteCursor : public EngineCursor
{
public:
    SqliteCursor(const SqliteEngine& engine, const QString& sql) : m_engine(engine), m_db(engine.sqliteHandle())
    {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, text.constData(), text.size(), &m_stmt, &tail);
        if (rc != SQLITE_OK)
            m_engine.fail(QStringLiteral("SQL cümlesi çalıştırılamadı:\n%1").arg(sql.trimmed()), rc);
        for (const char* p = tail; p && *p; ++p) {
            if (!QChar::isSpace(uchar(*p)) && *p != ';') {
                m_hasTail = true;
                break;
            }
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    bool hasTail() const override { return m_hasTail; }
    bool isReadOnly() const override { return sqlite3_stmt_readonly(m_stmt) != 0; }
    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }

    QString parameterName(int index) const override
    {
        const char* name = sqlite3_bind_parameter_name(m_stmt, index);
        QString text = name ? QString::fromUtf8(name) : QString();
        return text.startsWith(QLatin1Char(':')) ? text.mid(1) : text;
    }

    int parameterIndex(const QString& name) const override
    {
        return sqlite3_bind_parameter_index(m_stmt, (QLatin1Char(':') + name).toUtf8().constData());
    }

    void bind(int index, const StoredValue& stored) override
    {
        int rc = SQLITE_OK;
        switch (stored.kind) {
        case StoredValue::Null: rc = sqlite3_bind_null(m_stmt, index); break;
        case StoredValue::Integer: rc = sqlite3_bind_int64(m_stmt, index, stored.integer); break;
        case StoredValue::Real: rc = sqlite3_bind_double(m_stmt, index, stored.real); break;
        case StoredValue::Text:
            rc = sqlite3_bind_text(m_stmt, index, stored.text.constData(), stored.text.size(), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            m_engine.fail(QStringLiteral("Parametre bağlanamadı."), rc);
    }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_engine.fail(QStringLiteral("Veri tabanı işlemi başarısız oldu."), rc);
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

    std::optional<QString> declaredType(int column) const override
    {
        const char* decl = sqlite3_column_decltype(m_stmt, column);
        return decl ? std::optional<QString>(QString::fromUtf8(decl)) : std::nullopt;
    }

    ValueKind kind(int column) const override
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER: return ValueKind::Integer;
        case SQLITE_FLOAT: return ValueKind::Real;
        case SQLITE_NULL: return ValueKind::Null;
        default: return ValueKind::Text;
        }
    }

    qint64 intValue(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    double doubleValue(int column) const override { return sqlite3_column_double(m_stmt, column); }

    QByteArrayView text(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
    }

    sqlite3_stmt* sqliteHandle() const override { return m_stmt; }

private:
    const SqliteEngine& m_engine;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasTail = false;
};

} // namespace

SqliteEngine::SqliteEngine(const QString& path, const QString& nativePath, const QString& password, bool create)
{
    const QString cantOpen = QStringLiteral("Veri dosyası açılamadı (%1).").arg(nativePath);
    // One thread (the windows') uses a connection: no locking on every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(m_db);
        sqlite3_close(m_db);
        throw DbError(cantOpen + QStringLiteral("\n") + text);
    }
    // The key goes through the API, never into SQL text. Cipher settings are fixed so the file
    // stays readable by later SQLCipher versions.
    const QByteArray key = password.toUtf8();
    rc = sqlite3_key(m_db, key.constData(), key.size());
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xFF;
        const QString text = engineText(m_db);
        sqlite3_close(m_db);
        if (primary == SQLITE_NOTADB)
            throw DbError(QStringLiteral("Veri dosyası açılamadı: şifre yanlış ya da dosya bozuk (%1)\n%2")
                              .arg(nativePath, text),
                          DbError::Kind::NotADatabase);
        throw DbError(cantOpen + QStringLiteral("\n") + text,
                      primary == SQLITE_CORRUPT ? DbError::Kind::Corrupt : DbError::Kind::General);
    }
    // A commit is kept across a power cut: the journal's deletion is synced to the folder too.
    // The rollback journal keeps the data one file whenever the program is closed.
    rc = sqlite3_exec(m_db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(m_db);
        sqlite3_close(m_db);
        throw DbError(cantOpen + QStringLiteral("\n") + text);
    }
    sqlite3_busy_timeout(m_db, 3000);
    // A book of millions of movements spreads one box's rows over most of the file: a page
    // cache of 64 MB keeps a listing from reading and decrypting the same pages again.
    sqlite3_exec(m_db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    registerOwnFunctions();
}

void SqliteEngine::registerOwnFunctions()
{
    sqlite3_create_collation(m_db, "NOCASE", SQLITE_UTF8, nullptr, turkishCollation);
    auto like = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishLike(c, n, v); };
    sqlite3_create_function(m_db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(m_db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    auto lower = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishCase(c, n, v, false); };
    auto upper = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishCase(c, n, v, true); };
    sqlite3_create_function(m_db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lower, nullptr, nullptr);
    sqlite3_create_function(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upper, nullptr, nullptr);
    sqlite3_create_function(m_db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, moneySumStep, moneySumFinal);
    // The book's triggers call it.
    sqlite3_create_function(m_db, "kasa_kurus", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, kurusOf, nullptr, nullptr);
}

std::unique_ptr<EngineCursor> SqliteEngine::prepare(const QString& sql)
{
    return std::make_unique<SqliteCursor>(*this, sql);
}

QString SqliteEngine::translate(const QString& statement) const
{
    return Dialect::toSqlite(statement);
}

int SqliteEngine::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteEngine::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteEngine::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteEngine::rekey(const QString& newPassword)
{
    // Like the key of the opening, the new key goes through the API, never into SQL text.
    const QByteArray key = newPassword.toUtf8();
    if (sqlite3_rekey(m_db, key.constData(), key.size()) != SQLITE_OK)
        throw DbError(QStringLiteral("Veri dosyasının şifresi değiştirilemedi.\n") + engineText(m_db));
}

bool SqliteEngine::tableExists(const QString& table)
{
    return catalogueHas(QStringLiteral("table"), table);
}

bool SqliteEngine::indexExists(const QString& index)
{
    return catalogueHas(QStringLiteral("index"), index);
}

bool SqliteEngine::catalogueHas(const QString& type, const QString& name)
{
    SqliteCursor st(*this, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type=?1 AND name=?2 COLLATE NOCASE"));
    StoredValue text;
    text.kind = StoredValue::Text;
    text.text = type.toUtf8();
    st.bind(1, text);
    text.text = name.toUtf8();
    st.bind(2, text);
    return st.step() && st.intValue(0) > 0;
}

QStringList SqliteEngine::columnNames(const QString& table)
{
    QStringList names;
    SqliteCursor st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    while (st.step())
        names << QString::fromUtf8(st.text(1));
    return names;
}

std::optional<QString> SqliteEngine::primaryKeyOf(const QString& table)
{
    const QString cacheKey = table.toLower();
    if (auto it = m_primaryKeys.constFind(cacheKey); it != m_primaryKeys.constEnd())
        return *it;
    if (!tableExists(table))
        return std::nullopt;
    QString key;
    SqliteCursor info(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    while (info.step())
        if (info.intValue(5) == 1)
            key = QString::fromUtf8(info.text(1));
    m_primaryKeys.insert(cacheKey, key);
    return key;
}

// What the engine keeps of a person's statement while it runs.
struct SqliteEngine::PersonRun
{
    std::function<bool()> keepGoing;
    sqlite3_int64 memoryAtStart = 0;
    int longestText = 0;       // the connection's own limit, given back at the end
    QString stopped;           // why the statement was refused or stopped, in the person's words
    DbError::Kind kind = DbError::Kind::General;

    void stop(const QString& why, DbError::Kind how)
    {
        if (stopped.isEmpty()) {
            stopped = why;
            kind = how;
        }
    }
};

SqliteEngine::~SqliteEngine()
{
    sqlite3_close_v2(m_db);
}

void SqliteEngine::fail(const QString& lead, int code) const
{
    // A refusal fails the preparation (with SQLITE_AUTH, or a plain error for a function), a stop
    // the step: either way the run's first reason is the person's.
    if (m_personRun && !m_personRun->stopped.isEmpty())
        throw DbError(m_personRun->stopped, m_personRun->kind);
    throw DbError(lead + QStringLiteral("\n") + engineText(m_db), errorKind(code));
}

void SqliteEngine::setProgressHandler(std::function<void()> handler)
{
    m_progress = std::move(handler);
    if (!m_personRun)
        installProgressHandler();
}

void SqliteEngine::installProgressHandler()
{
    if (m_personRun) {
        // Often enough that İptal stops a statement at once and its memory is watched closely.
        sqlite3_progress_handler(m_db, 1000, [](void* self) {
            PersonRun& run = *static_cast<SqliteEngine*>(self)->m_personRun;
            if (sqlite3_memory_used() - run.memoryAtStart > PersonStatementRules::kMemoryBytes) {
                run.stop(QStringLiteral("Sorgu çok fazla bellek gerektirdiği için durduruldu; koşulu daraltın."),
                         DbError::Kind::TimedOut);
                return 1;
            }
            if (!run.keepGoing()) {
                run.stop(QStringLiteral("Sorgu durduruldu."), DbError::Kind::Cancelled);
                return 1;
            }
            return 0;
        }, this);
        return;
    }
    if (!m_progress) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(m_db, 200000, [](void* self) {
        static_cast<SqliteEngine*>(self)->m_progress();
        return 0;
    }, this);
}

void SqliteEngine::beginPersonRun(std::function<bool()> keepGoing, int /*timeoutMs*/)
{
    // The person waits as long as they like: İptal is theirs. The engine's memory is bounded.
    m_personRun = std::make_unique<PersonRun>();
    m_personRun->keepGoing = keepGoing ? std::move(keepGoing) : [] { return true; };
    m_personRun->memoryAtStart = sqlite3_memory_used();
    m_personRun->longestText = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, PersonStatementRules::kLongestText);
    // Asked at every preparation, also when the engine prepares the statement again while it
    // steps (after a change of the schema): nothing the person wrote escapes it while the run lasts.
    sqlite3_set_authorizer(m_db, [](void* self, int action, const char* first, const char* second, const char*, const char*) {
        PersonRun& run = *static_cast<SqliteEngine*>(self)->m_personRun;
        const std::optional<QString> refusal = PersonStatementRules::sqliteRefusal(action, first, second);
        if (!refusal)
            return SQLITE_OK;
        run.stop(*refusal, DbError::Kind::Refused);
        return SQLITE_DENY;
    }, this);
    installProgressHandler();
}

void SqliteEngine::endPersonRun()
{
    if (!m_personRun)
        return;
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_personRun->longestText);
    m_personRun.reset();
    installProgressHandler();
}
