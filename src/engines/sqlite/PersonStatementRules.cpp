/*
 * Decides whether each request the engine raises while preparing a person's statement is allowed.
 * Selects and reads of any table pass; a function call passes only when its lower-cased name is in
 * a fixed set of listing functions; every other action gets a refusal text. The engine's
 * authorizer turns that text into SQLITE_DENY and keeps it as the run's first reason.
 */
#include "engines/sqlite/PersonStatementRules.h"

#include <QSet>
#include <sqlcipher/sqlite3.h>

namespace {

// Functions of a listing; anything else (sqlcipher_export, load_extension, randomblob …) may
// write, copy or take memory the listing does not need.
bool listingFunction(const QString& name)
{
    // Built once, on the first call. Matching is by name only, so "like", "lower", "upper" and
    // "sum" also cover the connection's own Turkish and kuruş versions of those functions.
    static const QSet<QString> allowed = {
        // sums and counts
        QStringLiteral("avg"), QStringLiteral("count"), QStringLiteral("group_concat"), QStringLiteral("max"),
        QStringLiteral("min"), QStringLiteral("sum"), QStringLiteral("total"),
        // text
        QStringLiteral("length"), QStringLiteral("lower"), QStringLiteral("upper"), QStringLiteral("substr"),
        QStringLiteral("trim"), QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("replace"),
        QStringLiteral("instr"), QStringLiteral("like"), QStringLiteral("glob"), QStringLiteral("printf"),
        QStringLiteral("char"), QStringLiteral("unicode"), QStringLiteral("quote"), QStringLiteral("hex"),
        // empty values and numbers
        QStringLiteral("coalesce"), QStringLiteral("ifnull"), QStringLiteral("nullif"), QStringLiteral("abs"),
        QStringLiteral("round"), QStringLiteral("typeof"),
        // dates
        QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("datetime"), QStringLiteral("julianday"),
        QStringLiteral("strftime"),
        // hints to the planner
        QStringLiteral("likely"), QStringLiteral("unlikely"), QStringLiteral("likelihood")};
    // Lower-casing lets "SUM" and "Sum" match "sum". An empty name is not in the set, so it is
    // refused.
    return allowed.contains(name.toLower());
}

} // namespace

// Only the action code and, for a function call, its name in the second text decide the answer.
std::optional<QString> PersonStatementRules::sqliteRefusal(int action, const char* /*first*/, const char* second)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
        return std::nullopt;
    case SQLITE_FUNCTION: {
        // A null name becomes empty, which is refused below with '' as the function's name.
        const QString name = QString::fromUtf8(second ? second : "");
        if (listingFunction(name))
            return std::nullopt;
        return QStringLiteral("Bu sorguda '%1' işlevi kullanılamaz.").arg(name);
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return QStringLiteral("Bu sorgu veri değiştiremez; yalnızca listeleme yapılabilir.");
    case SQLITE_PRAGMA:
        return QStringLiteral("Bu sorguda PRAGMA kullanılamaz.");
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return QStringLiteral("Bu sorguda başka bir veri tabanı bağlanamaz (ATTACH / DETACH).");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return QStringLiteral("Bu sorguda işlem (BEGIN, COMMIT, SAVEPOINT) komutları kullanılamaz.");
    case SQLITE_RECURSIVE:
        return QStringLiteral("Bu sorguda kendini tekrar eden sorgu (WITH RECURSIVE) kullanılamaz.");
    // Any action code not listed above falls here and is refused, including those for creating,
    // altering or dropping tables, views, indexes and triggers.
    default:
        // Tables, temporary tables, views, indexes, triggers: made, changed or dropped.
        return QStringLiteral("Bu sorgu tablo, görünüm, dizin ya da tetikleyici oluşturamaz, değiştiremez ve silemez.");
    }
}
