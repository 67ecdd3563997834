/*
 * Translates the windows' SQL dialect into the file engine's or the server's SQL, one text pass
 * after another. Translator walks the statement once, copying it into out while rewriting
 * bracketed names, double-quoted texts, #date# literals and true/false. On the server it also
 * rewrites LIKE, Sum and char(. It tracks the last operand and the last word written, plus a stack
 * of open brackets, so a rewrite can cut back text it has already written. nameExpressions then
 * gives names to the unnamed items of the first select list, and on the server orderNullsAsFile
 * makes ORDER BY place nulls where the file engine does.
 */
#include "data/Dialect.h"

#include "data/DbError.h"
#include "data/ServerCollation.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace Dialect {

namespace {

// Letters and digits of any script count, so a name such as Ürün is read as one word.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Doubles each single quote inside, so it's becomes 'it''s'.
QString quoteText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// "#2016-03-05#", "#3/5/2016#", "#2016-03-05 14:30:00#" → the stored ISO text.
QString dateLiteral(const QString& inner)
{
    // Both forms take a one- or two-digit month and day and an optional time, with or without
    // seconds. Anything else gives an empty text, which step() turns into a Syntax error.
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
        // The slashed form is read month first: #3/5/2016# is 5 March 2016 and is stored as
        // '2016-03-05'.
        m = match.captured(1).toInt(); d = match.captured(2).toInt(); y = match.captured(3).toInt();
        h = match.captured(4); n = match.captured(5); s = match.captured(6);
    } else {
        return QString();
    }
    // QDate rejects impossible dates such as 2016-02-30, so they fail here and are never written
    // as text.
    const QDate date(y, m, d);
    if (!date.isValid())
        return QString();
    QString text = date.toString(Qt::ISODate);
    if (!h.isEmpty()) {
        // Missing seconds are captured as an empty text, and toInt of an empty text is 0, so 14:30
        // becomes 14:30:00.
        const QTime time(h.toInt(), n.toInt(), s.toInt());
        if (!time.isValid())
            return QString();
        // Midnight is left out, so #2016-03-05 00:00# gives the same text as #2016-03-05#.
        if (time != QTime(0, 0))
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return quoteText(text);
}

// True only when word stands at i as a whole word, compared without regard to case. Neither the
// character before nor the one after may be a letter, a digit or an underscore, so neither unlike
// nor likeness is taken as LIKE.
bool keywordAt(const QString& s, int i, QLatin1String word)
{
    if (i > 0 && isIdentChar(s[i - 1]))
        return false;
    if (s.size() - i < word.size() || QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const int after = i + word.size();
    return after >= s.size() || !isIdentChar(s[after]);
}

enum class Target { Sqlite, Postgres };



// Words that are SQL, never a column: an operand of LIKE can't be one, and only these (or an
// opening bracket or a comma) may stand before LIKE's left operand on the server.
bool isKeyword(const QString& lower)
{
    // Callers lower the word before asking, since the set holds only lower-case words.
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("on"), QStringLiteral("when"),
        QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("having"), QStringLiteral("by"),
        QStringLiteral("as"), QStringLiteral("in"), QStringLiteral("is"), QStringLiteral("like"),
        QStringLiteral("between"), QStringLiteral("case"), QStringLiteral("end"), QStringLiteral("distinct"),
        QStringLiteral("all"), QStringLiteral("exists"), QStringLiteral("escape"), QStringLiteral("order"),
        QStringLiteral("group"), QStringLiteral("null"), QStringLiteral("set"), QStringLiteral("values"),
        QStringLiteral("join"), QStringLiteral("union"), QStringLiteral("asc"), QStringLiteral("desc"),
        QStringLiteral("limit"), QStringLiteral("return"), QStringLiteral("returning")};
    return words.contains(lower);
}

// One pass over the statement: literals, dates, brackets and booleans become the target's
// own; on the server LIKE becomes a Turkish comparison without regard to case.
class Translator
{
public:
    Translator(const QString& in, Target target) : in(in), n(int(in.size())), target(target)
    {
        out.reserve(n + 16);
    }

    QString run()
    {
        while (i < n)
            step();
        return out;
    }

private:
    // Where a piece of out stands; keyword for SQL words.
    struct Span { int start = -1; int end = -1; bool keyword = false; };

    const QString& in;
    const int n;
    const Target target;
    int i = 0;
    QString out;
    Span last;          // the last operand written
    Span lastWord;      // the last word written
    QList<int> groups;  // where each open bracket's operand starts in out (a call starts at its name)
    // Pushed and popped together with groups at every bracket, so the tops of both stacks belong
    // to the same bracket.
    QList<int> sumOperands;  // per open bracket: where a rewritten Sum's operand starts in out, or -1

    bool server() const { return target == Target::Postgres; }

    // Every translation error is a Syntax DbError whose text is the message followed, on the next
    // line, by the whole statement as written.
    [[noreturn]] void fail(const char* what) const
    {
        throw DbError(QString::fromUtf8(what) + QStringLiteral(":\n") + in, DbError::Kind::Syntax);
    }

    // Records the span from start to the end of out as the last operand. When a dot just before
    // start closes the previous operand, the span is widened to cover both, so t.name is one
    // operand for LIKE.
    void operand(int start, bool keyword = false)
    {
        // table.column is one operand
        if (!keyword && start > 0 && out[start - 1] == QLatin1Char('.') && last.end == start - 1)
            start = last.start;
        last = {start, int(out.size()), keyword};
    }

    int skipSpace(int j) const
    {
        while (j < n && in[j].isSpace())
            ++j;
        return j;
    }

    // Translates the one token at in[i] and moves i past it. at is where its translation begins in
    // out.
    void step()
    {
        const QChar c = in[i];
        const int at = int(out.size());
        if (c == QLatin1Char('\'')) { // SQL text literal: copy as is
            int j = i + 1;
            while (j < n) {
                if (in[j] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal, not its end.
                    if (j + 1 < n && in[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            if (j >= n)
                fail("SQL cümlesinde kapanmamış tırnak var");
            out += in.mid(i, j - i + 1);
            i = j + 1;
            operand(at);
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
                fail("SQL cümlesinde kapanmamış tırnak var");
            // The double-quoted form is rewritten as a single-quoted literal, so "a""b" becomes
            // 'a"b'.
            out += quoteText(text);
            i = j + 1;
            operand(at);
        } else if (c == QLatin1Char('[')) { // bracketed name
            const int j = int(in.indexOf(QLatin1Char(']'), i + 1));
            if (j < 0)
                fail("SQL cümlesinde kapanmamış köşeli parantez var");
            QString name = in.mid(i + 1, j - i - 1);
            // A bracketed name becomes a double-quoted identifier: [Unit Price] becomes "Unit
            // Price", with any double quote inside it doubled.
            name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + name + QLatin1Char('"');
            i = j + 1;
            operand(at);
        } else if (c == QLatin1Char('#')) { // date literal
            const int j = int(in.indexOf(QLatin1Char('#'), i + 1));
            // A missing closing # makes indexOf return -1 and leaves the literal empty, so it
            // fails the same way as an invalid date.
            const QString literal = j > 0 ? dateLiteral(in.mid(i + 1, j - i - 1)) : QString();
            if (literal.isEmpty())
                fail("SQL cümlesinde geçersiz tarih var");
            // On the server the quoted ISO text is written as a TIMESTAMP literal. The file engine
            // keeps the plain quoted text.
            if (server())
                out += QStringLiteral("TIMESTAMP ");
            out += literal;
            i = j + 1;
            operand(at);
        } else if (c == QLatin1Char('-') && i + 1 < n && in[i + 1] == QLatin1Char('-')) { // comment
            // The comment is copied unchanged up to the line break and is not recorded as an
            // operand.
            const int j = int(in.indexOf(QLatin1Char('\n'), i));
            const int end = j < 0 ? n : j;
            out += in.mid(i, end - i);
            i = end;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            word(at);
        } else if (c.isDigit()) { // a number, with its fraction or exponent
            // Letters and dots are taken along, so 1.5e3 is read as one token and copied
            // unchanged.
            int j = i;
            while (j < n && (isIdentChar(in[j]) || in[j] == QLatin1Char('.')))
                ++j;
            out += in.mid(i, j - i);
            i = j;
            operand(at);
        } else if ((c == QLatin1Char(':') && i + 1 < n && (in[i + 1].isLetter() || in[i + 1] == QLatin1Char('_')))
                   || c == QLatin1Char('?')) { // a parameter: :name, ?1 or ?
            // Covers :name as well as ?1 and a bare ?, which has no characters to read after it.
            int j = i + 1;
            while (j < n && isIdentChar(in[j]))
                ++j;
            out += in.mid(i, j - i);
            i = j;
            operand(at);
        } else if (c == QLatin1Char(':') && i + 1 < n && in[i + 1] == QLatin1Char(':')) { // a cast
            // A double colon is copied as a cast. A single colon before a letter was handled above
            // as a parameter.
            out += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char('(')) {
            // f(x) is one operand from its name on
            groups.append(lastWord.end == at && !lastWord.keyword ? lastWord.start : at);
            // A plain bracket has no Sum rewrite pending.
            sumOperands.append(-1);
            out += c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            // When this bracket closes a server Sum, everything written since Sum( is its operand.
            // out is cut back to where Sum began (the top of groups), and the rewritten sum is
            // written in its place, so the bracket itself is not copied.
            const int operandStart = sumOperands.isEmpty() ? -1 : sumOperands.takeLast();
            if (operandStart >= 0) {
                const QString operand = out.mid(operandStart);
                out.truncate(groups.last());
                out += serverMoneySum(operand);
            } else {
                out += c;
            }
            ++i;
            // The closed bracket, together with its call name, becomes the last operand, so f(x)
            // LIKE y folds the whole call.
            if (!groups.isEmpty())
                last = {groups.takeLast(), int(out.size()), false};
        } else {
            out += c;
            ++i;
        }
    }

    void word(int at)
    {
        int j = i;
        while (j < n && isIdentChar(in[j]))
            ++j;
        const QString word = in.mid(i, j - i);
        const QString lower = word.toLower();
        // previous is the word written just before this one. It is used so that an alias that
        // follows AS and is named Sum or Char is left alone.
        const QString previous = lastWord.start >= 0 ? out.mid(lastWord.start, lastWord.end - lastWord.start).toLower()
                                                     : QString();
        i = j;
        // true and false count as operands but not as words. Clearing lastWord keeps a following
        // bracket from being treated as a call on them.
        if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
            if (server())
                out += lower == QLatin1String("true") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                out += lower == QLatin1String("true") ? QLatin1Char('1') : QLatin1Char('0');
            operand(at);
            lastWord = {};
            return;
        }
        if (server() && lower == QLatin1String("like")) {
            like(word);
            return;
        }
        if (server() && lower == QLatin1String("not")) {
            const int k = skipSpace(i);
            if (keywordAt(in, k, QLatin1String("like"))) {
                // NOT directly before LIKE is passed to like() together with LIKE, spelled and
                // spaced as written, so X NOT LIKE Y folds only X and Y.
                const int notStart = j - int(word.size());
                i = k + 4;
                like(in.mid(notStart, i - notStart));
                return;
            }
        }
        // On the server, Sum not preceded by AS is handed to exactSum. When that call returns
        // false, Sum is written as a plain word.
        if (server() && lower == QLatin1String("sum") && previous != QLatin1String("as") && exactSum(at))
            return;
        // char(35), which textLiteral writes for '#', is chr(35) on the server
        const bool chr = server() && lower == QLatin1String("char") && i < n && in[i] == QLatin1Char('(')
                         && previous != QLatin1String("as");
        out += chr ? QStringLiteral("chr") : word;
        // Keywords are recorded so that a bracket after them is not read as a call, and so that
        // LIKE refuses one as its left operand.
        const bool keyword = isKeyword(lower);
        lastWord = {at, int(out.size()), keyword};
        operand(at, keyword);
    }

    // Sum(x) on the server becomes serverMoneySum(x) once its bracket closes.
    // Sum(DISTINCT x) stays the engine's own.
    bool exactSum(int at)
    {
        // Sum must be followed, after spaces, by its bracket. Sum without a bracket, and
        // Sum(DISTINCT ...), are copied as plain words.
        const int open = skipSpace(i);
        if (open >= n || in[open] != QLatin1Char('(') || keywordAt(in, skipSpace(open + 1), QLatin1String("distinct")))
            return false;
        // Consumes Sum( without writing it: groups gets where Sum started and sumOperands gets
        // where its operand begins. The closing bracket in step() then replaces the whole with
        // serverMoneySum.
        i = open + 1;
        groups.append(at);
        sumOperands.append(int(out.size()));
        lastWord = {};
        return true;
    }

    QString folded(const QString& operandText) const
    {
        // Lowers the text under the collation named by kTurkishCaseCollation, so both sides of
        // LIKE are folded the same way.
        return QStringLiteral("lower(") + operandText + QStringLiteral(" COLLATE \"")
               + QLatin1String(kTurkishCaseCollation) + QStringLiteral("\")");
    }

    // The keyword that ends just before out[end], if any.
    bool keywordEndsAt(int end) const
    {
        // Walks back over letters, digits and underscores from end, then looks the word it found
        // up in the keyword set.
        int start = end;
        while (start > 0 && isIdentChar(out[start - 1]))
            --start;
        return start < end && isKeyword(out.mid(start, end - start).toLower());
    }

    // X [NOT] LIKE Y [ESCAPE Z] → lower(X) [NOT] LIKE lower(Y) ESCAPE Z, both folded by Turkish
    // rules; the server's own default escape (\) is turned off unless the statement names one.
    void like(const QString& words)
    {
        // Steps back over trailing spaces to find where the left operand must end. If the last
        // operand does not end there, or is a keyword, there is no operand to the left of LIKE.
        int end = int(out.size());
        while (end > 0 && out[end - 1].isSpace())
            --end;
        if (last.start < 0 || last.end != end || last.keyword)
            fail("LIKE'ın solunda bir alan ya da değer olmalı");
        // The left operand may follow only a bracket, a comma or a keyword. Otherwise, as in a ||
        // b LIKE c, folding only the last operand would change what is compared, so it is refused.
        int before = last.start;
        while (before > 0 && out[before - 1].isSpace())
            --before;
        if (before > 0) {
            const QChar p = out[before - 1];
            if (p != QLatin1Char('(') && p != QLatin1Char(',') && !keywordEndsAt(before))
                fail("LIKE'ın solu bu biçimde sunucuya çevrilemiyor");
        }
        // Rewrites X LIKE as lower(X COLLATE …) LIKE, keeping the spacing between them. words is
        // LIKE or NOT LIKE, as written.
        const QString left = out.mid(last.start, end - last.start);
        const QString gap = out.mid(end);
        out.truncate(last.start);
        out += folded(left) + gap + words;

        const int spaceEnd = skipSpace(i);
        out += in.mid(i, spaceEnd - i);
        i = spaceEnd;
        const int rightStart = int(out.size());
        readOperand();
        // 'a' || :x || 'b' is one pattern
        bool chain = false;
        for (;;) {
            const int k = skipSpace(i);
            const bool concat = k + 1 < n && in[k] == QLatin1Char('|') && in[k + 1] == QLatin1Char('|');
            // Arithmetic operators extend the pattern too, except -- which starts a comment.
            const bool arithmetic = k < n && QStringLiteral("+-*/").contains(in[k])
                                    && !(in[k] == QLatin1Char('-') && k + 1 < n && in[k + 1] == QLatin1Char('-'));
            if (!concat && !arithmetic)
                break;
            const int opEnd = skipSpace(k + (concat ? 2 : 1));
            out += in.mid(i, opEnd - i);
            i = opEnd;
            readOperand();
            chain = true;
        }
        QString escape = QStringLiteral("''");
        const int k = skipSpace(i);
        if (keywordAt(in, k, QLatin1String("escape"))) {
            i = skipSpace(k + 6);
            const int escapeStart = int(out.size());
            readOperand();
            // The escape operand is translated by step() and then cut back out of out, so it stays
            // outside the folded pattern.
            escape = out.mid(escapeStart);
            out.truncate(escapeStart);
        }
        const QString right = out.mid(rightStart);
        out.truncate(rightStart);
        // For example, a LIKE 'x' || :p becomes lower(a COLLATE …) LIKE lower(('x' || :p) COLLATE
        // …) ESCAPE ''. The brackets keep the whole chain inside lower().
        out += folded(chain ? QLatin1Char('(') + right + QLatin1Char(')') : right) + QStringLiteral(" ESCAPE ") + escape;
        // The result is not an operand, so a second LIKE directly after it fails.
        last = {};
        lastWord = {};
    }

    // One operand of LIKE: a literal, a parameter, a date, a (qualified) name, a call or a bracket.
    void readOperand()
    {
        if (i >= n)
            fail("LIKE'ın sağında bir değer olmalı");
        const int depth = int(groups.size());
        const QChar c = in[i];
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && isIdentChar(in[j]))
                ++j;
            // A keyword such as NULL or SELECT is refused as the right operand.
            if (isKeyword(in.mid(i, j - i).toLower()))
                fail("LIKE'ın sağında bir değer olmalı");
            step();
            // A name may be qualified: each .part is stepped as two tokens, the dot and then the
            // name.
            while (i + 1 < n && in[i] == QLatin1Char('.') && (in[i + 1].isLetter() || in[i + 1] == QLatin1Char('_')
                                                            || in[i + 1] == QLatin1Char('[') || in[i + 1] == QLatin1Char('"'))) {
                step();
                step();
            }
            if (i < n && in[i] == QLatin1Char('(')) {
                // A call is stepped token by token until the bracket stack is back at its depth on
                // entry, so nested brackets are read whole.
                do step(); while (i < n && groups.size() > depth);
            }
        } else if (c == QLatin1Char('(')) {
            do step(); while (i < n && groups.size() > depth);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('#')
                   || c == QLatin1Char(':') || c == QLatin1Char('?') || c.isDigit()) {
            step();
        } else {
            fail("LIKE'ın sağında bir değer olmalı");
        }
        // The input ran out before the operand's brackets closed.
        if (groups.size() > depth)
            fail("SQL cümlesinde kapanmamış parantez var");
    }
};

struct Item { int start; int end; };

// Skips a quoted text or name starting at i; returns the index after it.
int skipQuoted(const QString& s, int i)
{
    // A doubled quote character is an escape. An unclosed quote runs to the end of s.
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

// A plain column: name, "name", table.name or *; these keep their own names.
bool isPlainColumn(const QString& item)
{
    static const QRegularExpression plain(QStringLiteral(
        R"(^\s*(?:(?:[\p{L}_][\p{L}\p{N}_]*|"[^"]*")\s*\.\s*)?(?:[\p{L}_][\p{L}\p{N}_]*|"[^"]*"|\*)\s*$)"));
    return plain.match(item).hasMatch();
}

// An item that ends in "AS alias" already has its name; the alias is captured.
const QRegularExpression& aliasPattern()
{
    static const QRegularExpression alias(QStringLiteral(
        R"(\s+as\s+([\p{L}_][\p{L}\p{N}_]*|"[^"]*"|'[^']*')\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return alias;
}

// On the server an alias keeps its case only as a quoted name: AS HSBGiren → AS "HSBGiren".
QString quoteAlias(const QString& item)
{
    const auto match = aliasPattern().match(item);
    const QString alias = match.captured(1);
    // An alias already in double quotes is left as it stands. A single-quoted alias is unquoted
    // and quoted again with double quotes: AS 'Net Total' becomes AS "Net Total".
    if (alias.startsWith(QLatin1Char('"')))
        return item;
    QString name = alias;
    if (name.startsWith(QLatin1Char('\'')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return item.left(match.capturedStart(1)) + QLatin1Char('"') + name + QLatin1Char('"') + item.mid(match.capturedEnd(1));
}

// Second pass: names the unnamed expressions of the first select list.
QString nameExpressions(const QString& s, Target target)
{
    int i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    // Only a statement that begins with SELECT is changed. Any other statement is returned as it
    // stands.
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
    // Splits the select list at commas outside brackets, up to the first FROM outside brackets.
    // Quotes are skipped, so commas inside texts or quoted names do not split it.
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
    // Names count up from Expr1000 for each unnamed item in list order: SELECT a, b+1, c*2 FROM t
    // names b+1 as Expr1000 and c*2 as Expr1001.
    int counter = 1000;
    int last = i;
    for (const Item& item : items) {
        QString text = s.mid(item.start, item.end - item.start);
        out += s.mid(last, item.start - last);
        const bool named = aliasPattern().match(text).hasMatch();
        if (named && target == Target::Postgres)
            text = quoteAlias(text);
        out += text;
        if (!text.trimmed().isEmpty() && !isPlainColumn(text) && !named) {
            // Keep the blank before FROM where the item ended in one.
            int trailing = text.size();
            while (trailing > 0 && text[trailing - 1].isSpace())
                --trailing;
            // The alias goes before the item's trailing blanks, so "b+1 FROM" becomes "b+1 AS
            // Expr1000 FROM".
            out.chop(text.size() - trailing);
            const QString name = QStringLiteral("Expr%1").arg(counter++);
            // On the server the generated name is quoted, so that it keeps its case the same way
            // quoteAlias keeps it.
            out += (target == Target::Postgres ? QStringLiteral(" AS \"%1\"") : QStringLiteral(" AS %1")).arg(name)
                   + text.mid(trailing);
        }
        last = item.end;
    }
    out += s.mid(last);
    return out;
}

// On the server NULL sorts after every value; the file engine sorts it first. Each ORDER BY
// item gets the file's order: NULLS FIRST ascending, NULLS LAST descending.
QString orderNullsAsFile(const QString& s)
{
    struct Insert { int at; QLatin1String text; };
    QList<Insert> inserts;
    const int n = int(s.size());
    int depth = 0;
    int listDepth = -1;   // the bracket depth of the ORDER BY list being read, -1 for none
    int itemStart = 0;
    // Trims an item's trailing spaces, then queues NULLS LAST after a DESC item and NULLS FIRST
    // after any other. An empty item, or one that already names NULLS FIRST or NULLS LAST, gets
    // nothing.
    auto finishItem = [&](int end) {
        while (end > itemStart && s[end - 1].isSpace())
            --end;
        if (end == itemStart)
            return;
        const QString item = s.mid(itemStart, end - itemStart);
        static const QRegularExpression nulls(QStringLiteral(R"(\bnulls\s+(first|last)\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression desc(QStringLiteral(R"(\bdesc\s*$)"), QRegularExpression::CaseInsensitiveOption);
        if (nulls.match(item).hasMatch())
            return;
        inserts.append({end, desc.match(item).hasMatch() ? QLatin1String(" NULLS LAST") : QLatin1String(" NULLS FIRST")});
    };
    // Quotes and -- comments are skipped, so words inside them are never taken as ORDER or as an
    // end of the list.
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { i = skipQuoted(s, i); continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const int j = int(s.indexOf(QLatin1Char('\n'), i));
            i = j < 0 ? n : j;
            continue;
        }
        // Only at the list's own depth does a comma end an item, and ), ;, LIMIT, OFFSET, UNION or
        // FOR end the whole list. A comma inside f(a, b) sits one level deeper and is ignored.
        if (listDepth >= 0 && depth == listDepth) {
            const bool ends = c == QLatin1Char(')') || c == QLatin1Char(';')
                              || keywordAt(s, i, QLatin1String("limit")) || keywordAt(s, i, QLatin1String("offset"))
                              || keywordAt(s, i, QLatin1String("union")) || keywordAt(s, i, QLatin1String("for"));
            if (ends || c == QLatin1Char(',')) {
                finishItem(i);
                itemStart = i + 1;
                if (ends)
                    listDepth = -1;
            }
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (listDepth < 0 && keywordAt(s, i, QLatin1String("order"))) {
            int j = i + 5;
            while (j < n && s[j].isSpace())
                ++j;
            if (keywordAt(s, j, QLatin1String("by"))) {
                // Remembers this ORDER BY's depth, so one inside a subquery ends at that
                // subquery's closing bracket.
                listDepth = depth;
                itemStart = j + 2;
                i = j + 2;
                continue;
            }
        }
        ++i;
    }
    // A list that runs to the end of the statement is finished here.
    if (listDepth >= 0)
        finishItem(n);
    QString out = s;
    // Inserts are applied from the last to the first, so positions taken earlier stay valid: ORDER
    // BY a, b DESC becomes ORDER BY a NULLS FIRST, b DESC NULLS LAST.
    for (auto it = inserts.crbegin(); it != inserts.crend(); ++it)
        out.insert(it->at, it->text);
    return out;
}

} // namespace

QString toSqlite(const QString& statement)
{
    return nameExpressions(Translator(statement, Target::Sqlite).run(), Target::Sqlite);
}

// Both targets run the Translator pass and then nameExpressions. Only the server then also runs
// orderNullsAsFile.
QString toPostgres(const QString& statement)
{
    return orderNullsAsFile(nameExpressions(Translator(statement, Target::Postgres).run(), Target::Postgres));
}

QString serverMoneySum(const QString& operand)
{
    // Each amount as the amount formats round it (15 significant digits, then half away from
    // zero: round(x::numeric, 2)). Decimal arithmetic is slow on the server, so an amount that
    // is not near a half kuruş is rounded in floating point, where both ways agree, and the
    // kuruş are added as whole numbers.
    return QStringLiteral("(sum(%1)/100)::float8").arg(serverKurus(operand));
}

QString serverKurus(const QString& operand)
{
    const QString x = QLatin1Char('(') + operand + QLatin1Char(')');
    // The float8 path is taken for amounts under 1e12 whose fraction of a kuruş lies more than
    // 0.06 from a half. 12.34 has a fraction near 0 or 1, about 0.5 from a half, so it is rounded
    // in float8. 12.345 has 1234.5 kuruş, right on a half, so it is rounded through numeric.
    return QStringLiteral("CASE WHEN abs(%1) < 1e12 AND abs(abs(%1*100) - trunc(abs(%1*100)) - 0.5) > 0.06 "
                          "THEN round(%1*100)::int8 ELSE (round(%1::numeric,2)*100)::int8 END")
        .arg(x);
}

QString textLiteral(const QString& text)
{
    // A text without # is just quoted. Otherwise it is split at each # and rebuilt with char(35)
    // between the pieces, leaving out empty pieces: a#b becomes ('a'||char(35)||'b') and #x
    // becomes (char(35)||'x').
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
    // Takes the name after the first FROM in any of three forms: bracketed, double-quoted or bare.
    // The name is returned without its brackets or quotes from whichever group matched. With no
    // FROM the result is an empty text.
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
