#include "data/Connection.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/PrivateFiles.h"
#include "data/ServerAddress.h"
#include "data/SqlText.h"
#include "data/StoredValue.h"
#include "data/TurkishText.h"

#include <QDir>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

QString engineText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

[[noreturn]] void fail(sqlite3* db, const QString& lead, int code)
{
    const int primary = code & 0xFF;
    DbError::Kind kind = DbError::Kind::General;
    if (primary == SQLITE_NOTADB)
        kind = DbError::Kind::NotADatabase;
    else if (primary == SQLITE_CORRUPT)
        kind = DbError::Kind::Corrupt;
    else if (primary == SQLITE_CONSTRAINT)
        kind = DbError::Kind::Constraint;
    throw DbError(lead + QStringLiteral("\n") + engineText(db), kind);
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

} // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& db, const QString& sqliteSql) : m_db(db)
{
    const QByteArray text = sqliteSql.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), text.constData(), text.size(), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        fail(db.handle(), QStringLiteral("SQL cümlesi çalıştırılamadı:\n%1").arg(sqliteSql.trimmed()), rc);
    }
    if (tail) {
        for (const char* p = tail; *p; ++p) {
            if (!QChar::isSpace(uchar(*p)) && *p != ';') {
                m_hasTail = true;
                break;
            }
        }
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& value)
{
    const StoredValue stored = toStored(value);
    int rc = SQLITE_OK;
    switch (stored.kind) {
    case StoredValue::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case StoredValue::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, stored.integer);
        break;
    case StoredValue::Real:
        rc = sqlite3_bind_double(m_stmt, index, stored.real);
        break;
    case StoredValue::Text:
        rc = sqlite3_bind_text(m_stmt, index, stored.text.constData(), stored.text.size(), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        fail(m_db.handle(), QStringLiteral("Parametre bağlanamadı."), rc);
}

void Statement::bind(const QString& name, const QVariant& value)
{
    const QByteArray key = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    const int index = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (index == 0)
        throw DbError(QStringLiteral("SQL cümlesinde '%1' parametresi yok.").arg(name));
    bind(index, value);
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString Statement::parameterName(int index) const
{
    const char* name = sqlite3_bind_parameter_name(m_stmt, index);
    QString text = name ? QString::fromUtf8(name) : QString();
    return text.startsWith(QLatin1Char(':')) ? text.mid(1) : text;
}

bool Statement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db.handle(), QStringLiteral("Veri tabanı işlemi başarısız oldu."), rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(textValue(column));
    }
}

double Statement::doubleValue(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

qint64 Statement::intValue(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::textValue(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

// ---------------------------------------------------------------- Connection

bool databaseFileMissing(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.size() == 0);
}

static void requireOpen(sqlite3* db);

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& path, const QString& password, OpenMode mode)
{
    close();
    const QString nativePath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString cantOpen = QStringLiteral("Veri dosyası açılamadı (%1).").arg(nativePath);
    // An empty key would leave a new file unencrypted.
    if (password.isEmpty())
        throw DbError(cantOpen + QStringLiteral("\nVeri dosyası için şifre ayarlanmamış."));
    if (QFileInfo(path).isDir())
        throw DbError(cantOpen + QStringLiteral("\nBu adda bir klasör var; veri dosyası bir klasör olamaz."));
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile())
        throw DbError(cantOpen + QStringLiteral("\nDosya bulunamadı."));
    if (mode == OpenMode::CreateIfMissing)
        createPrivateFile(path);

    // One thread (the windows') uses a connection: no locking on every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = engineText(db);
        sqlite3_close(db);
        throw DbError(cantOpen + QStringLiteral("\n") + text);
    }
    m_db = db;
    m_path = path;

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
        m_db = nullptr;
        m_path.clear();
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
        close();
        throw DbError(cantOpen + QStringLiteral("\n") + text);
    }
    sqlite3_busy_timeout(m_db, 3000);
    // A book of millions of movements spreads one box's rows over most of the file: a page
    // cache of 64 MB keeps a listing from reading and decrypting the same pages again.
    sqlite3_exec(m_db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    registerTurkishRules();
}

void Connection::openServer(const ServerAddress& address)
{
    close();
    throw DbError(QStringLiteral("Veri tabanı sunucusuna bağlanılamadı (%1).").arg(address.display()),
                  DbError::Kind::ServerUnreachable);
}

QString Connection::translate(const QString& statement) const
{
    return Dialect::toSqlite(statement);
}

void Connection::rekey(const QString& newPassword)
{
    requireOpen(m_db);
    if (newPassword.isEmpty())
        throw DbError(QStringLiteral("Veri dosyası şifresiz bırakılamaz."));
    // Like the key of open(), the new key goes through the API, never into SQL text.
    const QByteArray key = newPassword.toUtf8();
    if (sqlite3_rekey(m_db, key.constData(), key.size()) != SQLITE_OK)
        throw DbError(QStringLiteral("Veri dosyasının şifresi değiştirilemedi.\n") + engineText(m_db));
}

void Connection::registerTurkishRules()
{
    sqlite3_create_collation(m_db, "NOCASE", SQLITE_UTF8, nullptr, turkishCollation);
    auto like = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishLike(c, n, v); };
    sqlite3_create_function(m_db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(m_db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    auto lower = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishCase(c, n, v, false); };
    auto upper = [](sqlite3_context* c, int n, sqlite3_value** v) { turkishCase(c, n, v, true); };
    sqlite3_create_function(m_db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lower, nullptr, nullptr);
    sqlite3_create_function(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upper, nullptr, nullptr);
}

void Connection::close()
{
    m_primaryKeys.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

static void requireOpen(sqlite3* db)
{
    if (!db)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
}

void Connection::execute(const QString& sqliteSql)
{
    execute(sqliteSql, {});
}

int Connection::execute(const QString& sqliteSql, const QVariantList& params)
{
    requireOpen(m_db);
    m_primaryKeys.clear();
    Statement st(*this, sqliteSql);
    if (st.hasTail())
        throw DbError(QStringLiteral("SQL cümlesi çalıştırılamadı:\n%1\nYalnızca tek bir SQL cümlesi çalıştırılabilir.")
                          .arg(sqliteSql.trimmed()));
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

qint64 Connection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QVariant Connection::scalar(const QString& sqliteSql, const QVariantList& params)
{
    requireOpen(m_db);
    Statement st(*this, sqliteSql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    return st.step() ? st.value(0) : QVariant();
}

bool Connection::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
                  {table}).toInt() > 0;
}

QStringList Connection::columnNames(const QString& table)
{
    requireOpen(m_db);
    QStringList names;
    Statement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    while (st.step())
        names << st.textValue(1);
    return names;
}

std::optional<QString> Connection::primaryKeyOf(const QString& table)
{
    const QString cacheKey = table.toLower();
    if (auto it = m_primaryKeys.constFind(cacheKey); it != m_primaryKeys.constEnd())
        return *it;
    std::optional<QString> key;
    if (tableExists(table)) {
        key = QString();
        Statement info(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
        while (info.step())
            if (info.intValue(5) == 1)
                key = info.textValue(1);
    }
    m_primaryKeys.insert(cacheKey, key);
    return key;
}

void Connection::begin()
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

void Connection::setProgressHandler(std::function<void()> handler)
{
    m_progress = std::move(handler);
    if (!m_db)
        return;
    if (!m_progress) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(m_db, 200000, [](void* self) {
        static_cast<Connection*>(self)->m_progress();
        return 0;
    }, this);
}

bool Connection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}
