#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What a shared book on a PostgreSQL server needs beyond Dialect::toPostgres: numbered
// parameters, names in their stored spelling, and the Turkish text rules as server DDL.
namespace PostgresDialect {

// The collations the DDL makes: deterministic Turkish (for lower() and LIKE), and Turkish
// without regard to case, which text columns are compared and ordered by.
QString turkishCollation();           // kasa_tr
QString caselessCollation();          // kasa_tr_ci
// CREATE COLLATION IF NOT EXISTS statements for both, in order; safe to run on every open.
QStringList collationDdl();
// The column type of a text column: varchar(n) with the caseless collation; size <= 0 is a
// memo: text with the caseless collation.
QString textColumnType(int size);

// What each server connection sets first. Texts are quoted the standard way ('it''s', a
// backslash is an ordinary character): a server set to read backslash escapes in literals would
// let a typed value end its literal early. Dates read back as ISO text, in UTF-8.
QStringList sessionSettings();

struct NumberedStatement
{
    QString sql;        // ?1, ?2 … and :name written as $1, $2 …
    QStringList names;  // names[k] is the name of $(k+1) without ':'; empty for ?N and ?
};
// The most parameters one statement of the server may have.
constexpr int kMostParameters = 65535;

// Numbers the parameters as SQLite does: ?N is $N, ? the next free number, and each :name the
// next free number at its first use and the same number after (":ara" twice → $1 twice).
// Texts, quoted names, comments and :: casts are left alone. A number outside 1…kMostParameters
// throws DbError.
NumberedStatement numberParameters(const QString& sql);

// Rewrites every bare or quoted name found in book (lower-case name → stored spelling) into its
// quoted stored spelling: giren → "Giren", "kasahareket" → "KasaHareket". Words not in the book
// (keywords, functions, parameters) stay; a name after AS is an alias and stays as written, and
// a later bare use of an alias that was written quoted (ORDER BY hsbgiren) takes its quoted form.
QString canonicalNames(const QString& sql, const QHash<QString, QString>& book);

} // namespace PostgresDialect
