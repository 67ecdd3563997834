#include "data/Dialect.h"

#include "data/DbError.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace Dialect {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString quoteText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// "#2016-03-05#", "#3/5/2016#", "#2016-03-05 14:30:00#" → the stored ISO text.
QString dateLiteral(const QString& inner)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression us(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int y = 0, m = 0, d = 0;
    QString h, n, s;
    if (auto match = iso.match(inner); match.hasMatch()) {
        y = match.captured(1).toInt(); m = match.captured(2).toInt(); d = match.captured(3).toInt();
        h = match.captured(4); n = match.captured(5); s = match.captured(6);
    } else if (auto match = us.match(inner); match.hasMatch()) {
        m = match.captured(1).toInt(); d = match.captured(2).toInt(); y = match.captured(3).toInt();
        h = match.captured(4); n = match.captured(5); s = match.captured(6);
    } else {
        return QString();
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return QString();
    QString text = date.toString(Qt::ISODate);
    if (!h.isEmpty()) {
        const QTime time(h.toInt(), n.toInt(), s.toInt());
        if (!time.isValid())
            return QString();
        if (time != QTime(0, 0))
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return quoteText(text);
}

// First pass: literals, dates, brackets and booleans.
QString translateTokens(const QString& in)
{
    QString out;
    out.reserve(in.size() + 16);
    const int n = in.size();
    for (int i = 0; i < n;) {
        const QChar c = in[i];
        if (c == QLatin1Char('\'')) { // SQL text literal: copy as is
            int j = i + 1;
            while (j < n) {
                if (in[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && in[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            if (j >= n)
                throw DbError(QStringLiteral("SQL cümlesinde kapanmamış tırnak var:\n%1").arg(in), DbError::Kind::Syntax);
            out += in.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('"')) { // double-quoted text literal; "" is one quote
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (in[j] == QLatin1Char('"')) {
                    if (j + 1 < n && in[j + 1] == QLatin1Char('"')) { text += QLatin1Char('"'); j += 2; continue; }
                    closed = true;
                    break;
                }
                text += in[j++];
            }
            if (!closed)
                throw DbError(QStringLiteral("SQL cümlesinde kapanmamış tırnak var:\n%1").arg(in), DbError::Kind::Syntax);
            out += quoteText(text);
            i = j + 1;
        } else if (c == QLatin1Char('[')) { // bracketed name
            const int j = in.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0)
                throw DbError(QStringLiteral("SQL cümlesinde kapanmamış köşeli parantez var:\n%1").arg(in), DbError::Kind::Syntax);
            QString name = in.mid(i + 1, j - i - 1);
            name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + name + QLatin1Char('"');
            i = j + 1;
        } else if (c == QLatin1Char('#')) { // date literal
            const int j = in.indexOf(QLatin1Char('#'), i + 1);
            const QString literal = j > 0 ? dateLiteral(in.mid(i + 1, j - i - 1)) : QString();
            if (literal.isEmpty())
                throw DbError(QStringLiteral("SQL cümlesinde geçersiz tarih var:\n%1").arg(in), DbError::Kind::Syntax);
            out += literal;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && in[i + 1] == QLatin1Char('-')) { // comment
            const int j = in.indexOf(QLatin1Char('\n'), i);
            const int end = j < 0 ? n : j;
            out += in.mid(i, end - i);
            i = end;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && isIdentChar(in[j]))
                ++j;
            const QString word = in.mid(i, j - i);
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                out += QLatin1Char('1');
            else if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                out += QLatin1Char('0');
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

struct Item { int start; int end; };

// Skips a quoted text or name starting at i; returns the index after it.
int skipQuoted(const QString& s, int i)
{
    const QChar q = s[i];
    int j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    return j;
}

bool keywordAt(const QString& s, int i, QLatin1String word)
{
    if (i > 0 && isIdentChar(s[i - 1]))
        return false;
    if (s.size() - i < word.size() || QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const int after = i + word.size();
    return after >= s.size() || !isIdentChar(s[after]);
}

// A plain column: name, "name", table.name or *; these keep their own names.
bool isPlainColumn(const QString& item)
{
    static const QRegularExpression plain(QStringLiteral(
        R"(^\s*(?:(?:[\p{L}_][\p{L}\p{N}_]*|"[^"]*")\s*\.\s*)?(?:[\p{L}_][\p{L}\p{N}_]*|"[^"]*"|\*)\s*$)"));
    return plain.match(item).hasMatch();
}

// An item that ends in "AS alias" or "expression alias" already has its name.
bool hasAlias(const QString& item)
{
    static const QRegularExpression alias(QStringLiteral(
        R"(\s+as\s+(?:[\p{L}_][\p{L}\p{N}_]*|"[^"]*"|'[^']*')\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return alias.match(item).hasMatch();
}

// Second pass: names the unnamed expressions of the first select list.
QString nameExpressions(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    if (!keywordAt(s, i, QLatin1String("select")))
        return s;
    i += 6;
    // Skip DISTINCT / ALL.
    int k = i;
    while (k < s.size() && s[k].isSpace())
        ++k;
    if (keywordAt(s, k, QLatin1String("distinct")))
        i = k + 8;
    else if (keywordAt(s, k, QLatin1String("all")))
        i = k + 3;

    QList<Item> items;
    int depth = 0;
    int itemStart = i;
    int listEnd = s.size();
    for (int j = i; j < s.size();) {
        const QChar c = s[j];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { j = skipQuoted(s, j); continue; }
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && c == QLatin1Char(',')) { items.append({itemStart, j}); itemStart = j + 1; }
        else if (depth == 0 && keywordAt(s, j, QLatin1String("from"))) { listEnd = j; break; }
        ++j;
    }
    items.append({itemStart, listEnd});

    QString out = s.left(i);
    int counter = 1000;
    int last = i;
    for (const Item& item : items) {
        const QString text = s.mid(item.start, item.end - item.start);
        out += s.mid(last, item.start - last);
        out += text;
        if (!text.trimmed().isEmpty() && !isPlainColumn(text) && !hasAlias(text)) {
            // Keep the blank before FROM where the item ended in one.
            int trailing = text.size();
            while (trailing > 0 && text[trailing - 1].isSpace())
                --trailing;
            out.chop(text.size() - trailing);
            out += QStringLiteral(" AS Expr%1").arg(counter++) + text.mid(trailing);
        }
        last = item.end;
    }
    out += s.mid(last);
    return out;
}

} // namespace

QString toSqlite(const QString& statement)
{
    return nameExpressions(translateTokens(statement));
}

QString textLiteral(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('#'));
    if (parts.size() == 1)
        return quoteText(text);
    QStringList pieces;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pieces << QStringLiteral("char(35)");
        if (!parts[i].isEmpty())
            pieces << quoteText(parts[i]);
    }
    return QLatin1Char('(') + pieces.join(QStringLiteral("||")) + QLatin1Char(')');
}

QString baseTable(const QString& statement)
{
    static const QRegularExpression from(
        QStringLiteral(R"re(\bfrom\s+(?:\[([^\]]+)\]|"([^"]+)"|([\p{L}_][\p{L}\p{N}_]*)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = from.match(statement);
    if (!match.hasMatch())
        return QString();
    for (int g = 1; g <= 3; ++g)
        if (!match.captured(g).isEmpty())
            return match.captured(g);
    return QString();
}

} // namespace Dialect
