/*
 * Rewrites SQL text for a PostgreSQL server and supplies the server's Turkish text settings. Every
 * pass shares skipOpaque, which steps over string literals, quoted names and comments whole, so
 * only the code between them is rewritten. canonicalNames turns names known to the book, or
 * aliases found by quotedAliases, into their quoted stored spelling. numberParameters then turns
 * ?N, ? and :name into $N and records the name behind each number. The engine's cursor runs
 * canonicalNames first and numberParameters on its output, so the quoted names it adds are skipped
 * as opaque.
 */
#include "engines/postgres/PostgresDialect.h"

#include "data/DbError.h"
#include "data/ServerCollation.h"

namespace PostgresDialect {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// A '$' may continue a word but not start one, so a$b stays one word while $1 is left to the
// callers' own branches.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end of the text literal, quoted name or comment that starts at i, or i when none does.
int skipOpaque(const QString& s, int i)
{
    const int n = int(s.size());
    const QChar c = s[i];
    // Both quote kinds escape themselves by doubling: in 'it''s' the pair at j and j+1 is stepped
    // over together and the scan goes on. An unclosed quote runs to the end of the text.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // A line comment ends before its newline, so the newline is copied as ordinary text; with no
    // newline the comment runs to the end.
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
        const int j = int(s.indexOf(QLatin1Char('\n'), i));
        return j < 0 ? n : j;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
        const int j = int(s.indexOf(QStringLiteral("*/"), i + 2));
        return j < 0 ? n : j + 2;
    }
    return i;
}

// Embedded quotes are doubled: a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString unquoted(const QString& quotedName)
{
    // Drops the first and last character and halves doubled quotes: "a""b" gives a"b.
    return quotedName.mid(1, quotedName.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The names written as AS "Name": later bare uses of them mean the same column.
QHash<QString, QString> quotedAliases(const QString& sql)
{
    QHash<QString, QString> aliases;
    bool afterAs = false;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (const int end = skipOpaque(sql, i); end != i) {
            if (afterAs && c == QLatin1Char('"')) {
                const QString name = unquoted(sql.mid(i, end - i));
                // Keyed by lower case, so a later bare hsbgiren finds AS "HsbGiren".
                aliases.insert(name.toLower(), name);
            }
            afterAs = false;
            i = end;
        } else if (isNameStart(c)) {
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Every word sets afterAs afresh, so only the word right after AS counts, and
            // whitespace between them keeps it set.
            afterAs = QStringView(sql).mid(i, j - i).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0;
            i = j;
        } else {
            if (!c.isSpace())
                afterAs = false;
            ++i;
        }
    }
    return aliases;
}

} // namespace

QString turkishCollation()
{
    return QString::fromLatin1(kTurkishCaseCollation);
}

QString caselessCollation()
{
    return QString::fromLatin1(kTurkishCollation);
}

QStringList collationDdl()
{
    // ks-level2: letters differ by accent but not by case; the Turkish locale pairs i/İ and ı/I.
    return {
        QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'tr-TR')").arg(turkishCollation()),
        QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'tr-TR-u-ks-level2', "
                       "deterministic = false)").arg(caselessCollation()),
    };
}

QString textColumnType(int size)
{
    // For example, 30 gives varchar(30) and 0 or less gives text; either is followed by COLLATE
    // and the caseless collation's name.
    const QString type = size > 0 ? QStringLiteral("varchar(%1)").arg(size) : QStringLiteral("text");
    return type + QStringLiteral(" COLLATE ") + caselessCollation();
}

QStringList sessionSettings()
{
    return {
        QStringLiteral("SET standard_conforming_strings = on"),
        QStringLiteral("SET client_encoding = 'UTF8'"),
        QStringLiteral("SET datestyle = 'ISO, YMD'"),
    };
}

NumberedStatement numberParameters(const QString& sql)
{
    NumberedStatement result;
    // Each :name's number, so a name used again gets the same $N.
    QHash<QString, int> numbers;
    // The largest number used so far; a bare ? and a new :name take highest + 1, so "?3 ?" becomes
    // "$3 $4".
    int highest = 0;
    auto use = [&](int number, const QString& name) {
        // A number outside 1…limit is refused as the file refuses it: it would index names[-1]
        // or grow the list to the number given.
        if (number < 1 || number > kMostParameters)
            throw DbError(QStringLiteral("SQL cümlesi çalıştırılamadı:\n%1\nParametre numarası ?1 ile ?%2 arasında olmalı.")
                              .arg(sql.trimmed()).arg(kMostParameters));
        highest = std::max(highest, number);
        // Gaps are filled with empty names: "?3" alone leaves three entries, the first two empty.
        while (result.names.size() < number)
            result.names.append(QString());
        // The last use of a number decides its name: ":a ?1" leaves names[0] empty.
        result.names[number - 1] = name;
        result.sql += QLatin1Char('$') + QString::number(number);
    };
    const int n = int(sql.size());
    result.sql.reserve(n + 8);
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (const int end = skipOpaque(sql, i); end != i) {
            result.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            // A :: cast is copied whole so its type name is never read as a :name parameter.
            result.sql += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            // A :name stops at letters, digits and '_', unlike other words: ":a$b" is parameter a
            // followed by the word $b.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // A name seen before keeps its number, a new one takes highest + 1: ":ara ?5 :ara :b"
            // becomes "$1 $5 $1 $6".
            const int number = numbers.value(name, highest + 1);
            numbers.insert(name, number);
            use(number, name);
            i = j;
        } else if (c == QLatin1Char('?')) {
            // A bare ? has no digits and takes the next free number.
            int j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            // Too many digits for an int reads as 0, and is refused with it.
            use(j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : highest + 1, QString());
            i = j;
        } else if (isNameChar(c)) { // a whole word or number: "a?b" is no parameter
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            result.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

QString canonicalNames(const QString& sql, const QHash<QString, QString>& book)
{
    const QHash<QString, QString> aliases = quotedAliases(sql);
    // The book is searched before the aliases, so a table or column name wins over an alias
    // spelled the same; an empty result means the name stays as written.
    auto stored = [&](const QString& name) -> QString {
        const QString key = name.toLower();
        if (auto it = book.find(key); it != book.end())
            return quoted(*it);
        if (auto it = aliases.find(key); it != aliases.end())
            return quoted(*it);
        return QString();
    };
    QString out;
    out.reserve(sql.size() + 16);
    bool afterAs = false;     // the next name is an alias
    bool afterCast = false;   // the next word is a type
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (const int end = skipOpaque(sql, i); end != i) {
            const QString piece = sql.mid(i, end - i);
            QString name;
            // A quoted name right after AS is the alias itself and is kept as written.
            if (c == QLatin1Char('"') && !afterAs)
                name = stored(unquoted(piece));
            out += name.isEmpty() ? piece : name;
            // Comments between AS or :: and the next word leave that pending state in place.
            if (c != QLatin1Char('-') && c != QLatin1Char('/'))
                afterAs = afterCast = false;
            i = end;
        } else if (isNameStart(c)) {
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            // A word straight after ':' is a parameter name and is not rewritten, so :giren
            // survives for numberParameters; after '::' the word is a type and afterCast keeps it
            // too.
            const bool parameter = i > 0 && sql[i - 1] == QLatin1Char(':') && !afterCast;
            const QString name = afterAs || afterCast || parameter ? QString() : stored(word);
            out += name.isEmpty() ? word : name;
            // Each word sets afterAs afresh, so only the word right after AS is treated as an
            // alias.
            afterAs = word.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0;
            afterCast = false;
            i = j;
        } else if (c.isDigit() || c == QLatin1Char('$')) { // numbers and $n stay whole
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out += QStringView(sql).mid(i, j - i);
            afterAs = afterCast = false;
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out += QStringLiteral("::");
            afterAs = false;
            // The next word is a type name and must not be rewritten.
            afterCast = true;
            i += 2;
        } else {
            out += c;
            if (!c.isSpace())
                afterAs = afterCast = false;
            ++i;
        }
    }
    return out;
}

} // namespace PostgresDialect
