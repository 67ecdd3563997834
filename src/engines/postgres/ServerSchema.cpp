/*
 * Turns the file's column declarations into PostgreSQL types through a fixed table, and makes or
 * changes tables and columns with the engine's runServerSql. Each function reaches the engine
 * through server(), so a file book gets a DbError instead of server SQL. columnType strips the
 * trailing COLLATE and NOT NULL words, reads the type words and an optional size and scale, and
 * maps them through kinds(). Its base goes into declarations and casts, and its catalogName is
 * compared with what currentColumn reads from the catalog, so redeclare changes a column only when
 * it differs. Table and column names are found in the catalog without regard to case and quoted
 * with quotedName.
 */
#include "engines/postgres/ServerSchema.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "engines/postgres/PostgresEngine.h"
#include "engines/postgres/PostgresDialect.h"
#include "data/ServerCollation.h"
#include "data/SqlText.h"

#include <QHash>
#include <QRegularExpression>

namespace ServerSchema {

namespace {

// The server type families; the switch in columnType gives each its base and catalogName.
enum class Kind { Integer, BigInt, Text, LongText, Bytes, Real, Numeric, Money, Flag, Date, Timestamp, Time };

// The type words of the file, alone or in the phrases the file knows, and what they become.
const QHash<QString, Kind>& kinds()
{
    // Keys are upper case with single spaces, because the type words are upper-cased before lookup
    // and the shape pattern allows only one space between words. So "unsigned big int" finds
    // BigInt, but "double  precision" with two spaces matches nothing and gives no type.
    static const QHash<QString, Kind> table = {
        {QStringLiteral("INT"), Kind::Integer}, {QStringLiteral("INTEGER"), Kind::Integer},
        {QStringLiteral("TINYINT"), Kind::Integer}, {QStringLiteral("SMALLINT"), Kind::Integer},
        {QStringLiteral("MEDIUMINT"), Kind::Integer}, {QStringLiteral("INT2"), Kind::Integer},
        {QStringLiteral("SHORT"), Kind::Integer}, {QStringLiteral("BYTE"), Kind::Integer},
        {QStringLiteral("LONG"), Kind::Integer},
        {QStringLiteral("BIGINT"), Kind::BigInt}, {QStringLiteral("INT8"), Kind::BigInt},
        {QStringLiteral("UNSIGNED BIG INT"), Kind::BigInt},
        {QStringLiteral("CHARACTER"), Kind::Text}, {QStringLiteral("CHAR"), Kind::Text},
        {QStringLiteral("VARCHAR"), Kind::Text}, {QStringLiteral("VARYING CHARACTER"), Kind::Text},
        {QStringLiteral("NCHAR"), Kind::Text}, {QStringLiteral("NATIVE CHARACTER"), Kind::Text},
        {QStringLiteral("NVARCHAR"), Kind::Text}, {QStringLiteral("TEXT"), Kind::Text},
        {QStringLiteral("CLOB"), Kind::LongText}, {QStringLiteral("MEMO"), Kind::LongText},
        {QStringLiteral("BLOB"), Kind::Bytes},
        {QStringLiteral("REAL"), Kind::Real}, {QStringLiteral("DOUBLE"), Kind::Real},
        {QStringLiteral("DOUBLE PRECISION"), Kind::Real}, {QStringLiteral("FLOAT"), Kind::Real},
        {QStringLiteral("SINGLE"), Kind::Real},
        {QStringLiteral("NUMERIC"), Kind::Numeric}, {QStringLiteral("DECIMAL"), Kind::Numeric},
        {QStringLiteral("CURRENCY"), Kind::Money}, {QStringLiteral("MONEY"), Kind::Money},
        {QStringLiteral("BOOLEAN"), Kind::Flag}, {QStringLiteral("BIT"), Kind::Flag},
        {QStringLiteral("YESNO"), Kind::Flag},
        {QStringLiteral("DATE"), Kind::Date}, {QStringLiteral("DATETIME"), Kind::Timestamp},
        {QStringLiteral("TIMESTAMP"), Kind::Timestamp}, {QStringLiteral("TIME"), Kind::Time},
    };
    return table;
}

PostgresEngine& server(Connection& db)
{
    // Only the PostgreSQL engine runs server SQL. Any other engine throws.
    auto* engine = dynamic_cast<PostgresEngine*>(&db.engineImpl());
    if (!engine)
        throw DbError(QStringLiteral("Bu işlem yalnızca veri tabanı sunucusunda yapılır."));
    return *engine;
}

QString collationName()
{
    return quotedName(QString::fromLatin1(kTurkishCollation));
}

// The table's name as the server spells it.
QString storedTable(Connection& db, const QString& table)
{
    // Only ordinary and partitioned tables ('r', 'p') of the current schema are searched, matched
    // without case. With no match it throws, naming the table as the caller wrote it.
    const auto rows = server(db).runServerSql(
        QStringLiteral("SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') "
                       "AND relnamespace = current_schema()::regnamespace AND lower(relname) = lower($1)"),
        {table});
    if (rows.isEmpty())
        throw DbError(QStringLiteral("'%1' tablosu bulunamadı.").arg(table));
    return rows.first().first();
}

ColumnType requireType(const QString& fileType)
{
    const auto type = columnType(fileType);
    if (!type)
        throw DbError(QStringLiteral("'%1' veri tabanı sunucusunda bir alan türü olarak kullanılamaz.").arg(fileType));
    return *type;
}

} // namespace

// Example: base varchar(50), turkish and notNull give "varchar(50) COLLATE " plus the quoted
// collation name plus " NOT NULL". A non-Turkish type gets no COLLATE and so keeps the server's
// default.
QString ColumnType::declaration() const
{
    return base + (turkish ? QStringLiteral(" COLLATE ") + collationName() : QString())
         + (notNull ? QStringLiteral(" NOT NULL") : QString());
}

std::optional<ColumnType> columnType(const QString& fileDeclaration)
{
    using RE = QRegularExpression;
    // Removes one trailing COLLATE or NOT NULL clause per pass, in any order. For "text(50) NOT
    // NULL COLLATE NOCASE", COLLATE NOCASE goes first, then NOT NULL.
    static const RE suffix(QStringLiteral(R"(\s+(COLLATE\s+(NOCASE|BINARY|RTRIM)|NOT\s+NULL)\s*$)"), RE::CaseInsensitiveOption);
    static const RE shape(QStringLiteral(R"(^\s*([A-Za-z][A-Za-z0-9]*(?: [A-Za-z][A-Za-z0-9]*)*)\s*)"
                                         R"((?:\(\s*([+-]?\d+)\s*(?:,\s*([+-]?\d+)\s*)?\))?\s*$)"));
    QString rest = fileDeclaration;
    bool nocase = false, notNull = false;
    for (auto m = suffix.match(rest); m.hasMatch(); m = suffix.match(rest)) {
        // Group 2 is empty only when the NOT NULL branch matched. COLLATE BINARY and RTRIM are
        // removed without effect.
        if (m.captured(2).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
            nocase = true;
        else if (m.captured(2).isEmpty())
            notNull = true;
        rest.truncate(m.capturedStart());
    }
    const auto m = shape.match(rest);
    if (!m.hasMatch())
        return std::nullopt;
    const auto kind = kinds().constFind(m.captured(1).toUpper());
    if (kind == kinds().constEnd())
        return std::nullopt;
    const bool sized = !m.captured(2).isEmpty();
    // An empty or too-long digit string converts to 0. That size then fails the range checks
    // below, and the plain type is used.
    const qint64 size = m.captured(2).toLongLong();
    const bool scaled = !m.captured(3).isEmpty();
    const qint64 scale = m.captured(3).toLongLong();

    ColumnType t;
    t.notNull = notNull;
    auto same = [&t](const QString& name) { t.base = t.catalogName = name; };
    switch (*kind) {
    case Kind::Integer: same(QStringLiteral("integer")); break;
    case Kind::BigInt: same(QStringLiteral("bigint")); break;
    case Kind::Text:
        // "text(50)" becomes varchar(50), which the catalog spells "character varying(50)". With
        // no size, or a size of 0 or out of range, it becomes plain text.
        if (sized && size >= 1 && size <= 10485760) {
            t.base = QStringLiteral("varchar(%1)").arg(size);
            t.catalogName = QStringLiteral("character varying(%1)").arg(size);
        } else {
            same(QStringLiteral("text"));
        }
        // Marks the column as collatable, so NOCASE can make it Turkish. LongText (memo) does the
        // same.
        t.text = true;
        break;
    case Kind::LongText: same(QStringLiteral("text")); t.text = true; break;
    case Kind::Bytes: same(QStringLiteral("bytea")); break;
    case Kind::Real: same(QStringLiteral("double precision")); break;
    case Kind::Numeric:
        // "decimal(10,2)" becomes numeric(10,2) and "decimal(10)" becomes numeric(10,0).
        // "decimal(5,7)" has a scale above its size, so it becomes plain numeric.
        if (sized && size >= 1 && size <= 1000 && (!scaled || (scale >= 0 && scale <= size)))
            same(QStringLiteral("numeric(%1,%2)").arg(size).arg(scaled ? scale : 0));
        else
            same(QStringLiteral("numeric"));
        break;
    case Kind::Money: same(QStringLiteral("numeric(19,4)")); break;
    // Yes/no fields hold 0 and 1, compared with numbers as on the file.
    case Kind::Flag: same(QStringLiteral("smallint")); break;
    case Kind::Date: same(QStringLiteral("date")); break;
    // The catalog reports the long spelling, and redeclare compares against catalogName, so the
    // two must differ here.
    case Kind::Timestamp: t.base = QStringLiteral("timestamp"); t.catalogName = QStringLiteral("timestamp without time zone"); break;
    case Kind::Time: t.base = QStringLiteral("time"); t.catalogName = QStringLiteral("time without time zone"); break;
    }
    // NOCASE on a non-text type, such as "integer COLLATE NOCASE", is dropped.
    t.turkish = t.text && nocase;
    return t;
}

QString autoNumberDeclaration()
{
    // BY DEFAULT lets an insert give its own key value; otherwise the server numbers the row.
    return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

namespace {
// The book's setup, as one of the server's advisory locks (they are per database).
constexpr const char* kSetupLockKey = "4710832665";
} // namespace

void holdSetupLock(Connection& db)
{
    // A session-level advisory lock. The call waits until any other session lets go, and the lock
    // is held until it is unlocked or the session ends.
    server(db).runServerSql(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(QLatin1String(kSetupLockKey)));
}

SetupLock::SetupLock(Connection& db) : m_db(db)
{
    // Blocks in the constructor until this till holds the lock.
    holdSetupLock(db);
}

SetupLock::~SetupLock()
{
    // A lost connection has let go of the lock by itself.
    try {
        // Errors are swallowed because a destructor must not throw.
        server(m_db).runServerSql(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(kSetupLockKey)));
    } catch (...) {
    }
}

void ensureTurkishCollation(Connection& db)
{
    PostgresEngine& pg = server(db);
    // names[i] is made by making[i], so collationDdl must list its statements in this same order.
    const QStringList names{PostgresDialect::turkishCollation(), PostgresDialect::caselessCollation()};
    const QStringList making = PostgresDialect::collationDdl();
    for (int i = 0; i < names.size(); ++i) {
        // Asked first: making it, even "if not exists", needs a right an ordinary user may lack.
        const auto found = pg.runServerSql(QStringLiteral("SELECT to_regcollation($1)"), {quotedName(names[i])});
        if (found.isEmpty() || found.first().first().isNull())
            pg.runServerSql(making[i]);
    }
}

std::optional<CurrentColumn> currentColumn(Connection& db, const QString& table, const QString& column)
{
    // format_type gives the spelling that catalogName holds, and coalesce gives '' for types with
    // no collation. attnum > 0 skips system columns, and attisdropped skips dropped ones.
    const auto rows = server(db).runServerSql(
        QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod), coalesce(co.collname, ''), a.attnotnull "
                       "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                       "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
                       "WHERE c.relkind IN ('r', 'p') AND c.relnamespace = current_schema()::regnamespace "
                       "AND lower(c.relname) = lower($1) AND lower(a.attname) = lower($2) "
                       "AND a.attnum > 0 AND NOT a.attisdropped"),
        {table, column.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    // Values come back as text, so attnotnull arrives as "t" or "f".
    return CurrentColumn{rows[0][0], rows[0][1], rows[0][2] == QLatin1String("t")};
}

void run(Connection& db, const QString& sql)
{
    server(db).runServerSql(sql);
}

void createTable(Connection& db, const QString& table, const QList<QPair<QString, QString>>& columns)
{
    QStringList items;
    // Names are quoted here. Declarations are pasted as given, so they must come from
    // declaration() or autoNumberDeclaration().
    for (const auto& [name, declaration] : columns)
        items << quotedName(name) + QLatin1Char(' ') + declaration;
    run(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(table), items.join(QStringLiteral(", "))));
}

void addColumn(Connection& db, const QString& table, const QString& column, const QString& fileType,
               const QString& defaultLiteral)
{
    // The type is checked first, so an unknown type throws before any statement runs.
    const ColumnType type = requireType(fileType);
    QString literal = defaultLiteral;
    if (literal.startsWith(QLatin1Char('\''))) {
        // A text is quoted again by the server, by its own rules for backslashes.
        const QString text = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        literal = server(db).runServerSql(QStringLiteral("SELECT quote_literal($1::text)"), {text}).first().first();
    }
    // The table is given its stored spelling; the column is quoted as the caller wrote it.
    run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3%4")
                .arg(quotedName(storedTable(db, table)), quotedName(column), type.declaration(),
                     literal.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + literal));
}

void addIdentity(Connection& db, const QString& table, const QString& column)
{
    const QString stored = storedTable(db, table);
    if (currentColumn(db, stored, column))
        throw DbError(QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, column));
    // The new column is declared PRIMARY KEY and a table may have only one, so any existing key is
    // refused first. An empty key name counts as none.
    if (const auto key = db.primaryKeyOf(stored); key && !key->isEmpty())
        throw DbError(QStringLiteral("'%1' tablosunun zaten bir birincil anahtarı var ('%2'); '%3' birincil anahtar olarak eklenemez.")
                          .arg(table, *key, column));
    // The rows there are numbered as the column is added, and new rows go on from there.
    run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quotedName(stored), quotedName(column), autoNumberDeclaration()));
}

bool redeclare(Connection& db, const QString& table, const QString& column, const QString& fileType)
{
    const ColumnType target = requireType(fileType);
    const auto current = currentColumn(db, table, column);
    // A missing column is added with the target type and counts as changed.
    if (!current) {
        addColumn(db, table, column, fileType);
        return true;
    }
    const QString turkish = QString::fromLatin1(kTurkishCollation);
    // Collation matters only for text. Example: a target "text(50) COLLATE NOCASE" against a
    // column in the default collation differs, so the column is altered.
    const bool sameCollation = !target.text || (target.turkish == (current->collation == turkish));
    if (current->type == target.catalogName && sameCollation && current->notNull == target.notNull)
        return false;

    const QString stored = storedTable(db, table);
    // The stored column name is read back so that the quoted name matches its real spelling.
    const QString name = quotedName(server(db).runServerSql(
        QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = $1::regclass AND lower(a.attname) = lower($2) "
                       "AND a.attnum > 0 AND NOT a.attisdropped"),
        {quotedName(stored), column.trimmed()}).first().first());
    // A text keeps its whole value: the server refuses a text too long for the new size rather
    // than cutting it. Other types are converted from what the column holds.
    const QString conversion = target.text ? QString() : QStringLiteral(" USING %1::%2").arg(name, target.base);
    Transaction tx(db);
    // NOT NULL is always set or dropped, so the column ends with exactly the target's nullability.
    // SET fails while nulls remain. A text type without COLLATE takes the type's default
    // collation, which removes a Turkish one.
    run(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3%4%5, ALTER COLUMN %2 %6 NOT NULL")
                .arg(quotedName(stored), name, target.base,
                     target.turkish ? QStringLiteral(" COLLATE ") + collationName() : QString(), conversion,
                     target.notNull ? QStringLiteral("SET") : QStringLiteral("DROP")));
    tx.commit();
    return true;
}

} // namespace ServerSchema
