/*
 * Turns report texts into expression trees and evaluates them. parseText splits a text at its
 * square brackets and passes each bracket body to parseExpression. Parser then reads that body by
 * recursive descent, from loosest to tightest binding: or, and, not, comparison, + and -, * and /,
 * sign, primary. Every parse failure throws ExpressionError, whose position parseText shifts into
 * the outer text. evaluate walks the finished tree, hands fields, variables, aggregates and
 * specials to the EvalContext, and coerces values with toNumber, compareValues, isTrue and
 * defaultText.
 */
#include "printing/Expression.h"

#include "printing/ReportError.h"
#include "printing/ReportFormat.h"
#include "values/DisplayFormat.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A very long expression is quoted by its start only, so the message stays readable.
QString syntaxError(const QString& text, int pos, const QString& what)
{
    // The quote is cut to 80 characters plus an ellipsis, and the position is shown counting from
    // 1.
    constexpr int kQuoted = 80;
    const QString quoted = text.size() > kQuoted ? text.left(kQuoted) + QStringLiteral("…") : text;
    return QStringLiteral("İfade okunamadı: \"%1\" (%2. karakter): %3")
        .arg(quoted, QString::number(pos + 1), what);
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

class Parser
{
public:
    // The text is read once, left to right; m_pos is the cursor and m_depth counts the open Nest
    // guards.
    explicit Parser(const QString& text) : m_text(text) {}

    NodePtr parseAll()
    {
        // The length is checked before any recursion, which also bounds the depth of left-deep
        // chains such as 1+1+…+1 that the loops below build without Nest.
        if (m_text.size() > kMaxExpressionLength)
            fail(QStringLiteral("ifade %1 karakterden uzun olamaz").arg(kMaxExpressionLength));
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("boş ifade"));
        NodePtr n = parseOr();
        skipSpace();
        // The whole text must be consumed, so "1 2" fails at "2" with the unread rest quoted.
        if (!atEnd())
            fail(QStringLiteral("beklenmeyen \"%1\"").arg(m_text.mid(m_pos)));
        return n;
    }

private:
    // Every nested level (brackets, function arguments, not, signs) passes through one of
    // these; past the limit the expression is refused before the stack runs out.
    struct Nest
    {
        explicit Nest(Parser& p) : parser(p)
        {
            // The counter goes up before the test, so the 65th open level is the first one
            // refused.
            if (++parser.m_depth > kMaxExpressionNesting)
                parser.fail(QStringLiteral("ifade %1 düzeyden derin iç içe olamaz").arg(kMaxExpressionNesting));
        }
        ~Nest() { --parser.m_depth; }
        Parser& parser;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        // At the end of the text m_pos can equal its size, and the reported position is clamped
        // there.
        throw ExpressionError(syntaxError(m_text, m_pos, what), std::min(m_pos, int(m_text.size())));
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek(int ahead = 0) const
    {
        // Past the end this returns a null QChar, which matches no expected character and is not a
        // space, so callers need no separate end test.
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }
    void skipSpace()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }
    // A keyword (and, or, not, div) as a whole word.
    bool acceptWord(const char* word)
    {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        // The match ignores case, so "AND" and "And" are both read as and.
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // A word must not run on into an identifier: "order" is not read as "or" followed by
        // "der", but "or(" is read as or.
        if (isIdentChar(peek(int(w.size()))))
            return false;
        m_pos += int(w.size());
        return true;
    }
    bool accept(QChar c)
    {
        skipSpace();
        if (peek() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(QChar c)
    {
        if (!accept(c))
            fail(QStringLiteral("\"%1\" bekleniyordu").arg(c));
    }

    static NodePtr binary(int op, NodePtr l, NodePtr r)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Binary;
        n->op = op;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    NodePtr parseOr()
    {
        // Parentheses and function or aggregate arguments all re-enter through parseOr, so each of
        // them costs one nesting level; the and, comparison, add and multiply levels add none.
        const Nest nest(*this);
        NodePtr l = parseAnd();
        while (acceptWord("or"))
            l = binary(Node::Or, std::move(l), parseAnd());
        return l;
    }
    NodePtr parseAnd()
    {
        NodePtr l = parseNot();
        while (acceptWord("and"))
            l = binary(Node::And, std::move(l), parseNot());
        return l;
    }
    NodePtr parseNot()
    {
        // not binds looser than comparisons, so "not a = b" means not (a = b). "not not x"
        // recurses, and each not counts one level.
        if (acceptWord("not")) {
            const Nest nest(*this);
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Unary;
            n->op = Node::Not;
            n->args.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }
    NodePtr parseComparison()
    {
        NodePtr l = parseAdd();
        skipSpace();
        // At most one comparison is read, so "1 < 2 < 3" leaves "< 3" unread and parseAll fails.
        // The two-character operators are tested before a lone '<' or '>'.
        int op = -1;
        if (peek() == QLatin1Char('=')) {
            op = Node::Eq;
            m_pos += 1;
        } else if (peek() == QLatin1Char('<') && peek(1) == QLatin1Char('>')) {
            op = Node::Ne;
            m_pos += 2;
        } else if (peek() == QLatin1Char('<') && peek(1) == QLatin1Char('=')) {
            op = Node::Le;
            m_pos += 2;
        } else if (peek() == QLatin1Char('>') && peek(1) == QLatin1Char('=')) {
            op = Node::Ge;
            m_pos += 2;
        } else if (peek() == QLatin1Char('<')) {
            op = Node::Lt;
            m_pos += 1;
        } else if (peek() == QLatin1Char('>')) {
            op = Node::Gt;
            m_pos += 1;
        }
        if (op < 0)
            return l;
        // A '<' reached here follows an operand, so it is a comparison; parsePrimary reads '<' as
        // an angle reference only where an operand is expected.
        return binary(op, std::move(l), parseAdd());
    }
    NodePtr parseAdd()
    {
        NodePtr l = parseMul();
        for (;;) {
            if (accept(QLatin1Char('+')))
                l = binary(Node::Add, std::move(l), parseMul());
            else if (accept(QLatin1Char('-')))
                l = binary(Node::Sub, std::move(l), parseMul());
            else
                return l;
        }
    }
    NodePtr parseMul()
    {
        NodePtr l = parseUnary();
        for (;;) {
            if (accept(QLatin1Char('*')))
                l = binary(Node::Mul, std::move(l), parseUnary());
            else if (accept(QLatin1Char('/')))
                l = binary(Node::Div, std::move(l), parseUnary());
            else
                return l;
        }
    }
    NodePtr parseUnary()
    {
        // Signs bind tighter than * and /, so "-2 * 3" is (-2) * 3. A leading '+' builds no node
        // but still counts one level.
        if (accept(QLatin1Char('-'))) {
            const Nest nest(*this);
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Unary;
            n->op = Node::Neg;
            n->args.push_back(parseUnary());
            return n;
        }
        if (accept(QLatin1Char('+'))) {
            const Nest nest(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr constant(const QVariant& v)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Const;
        n->value = v;
        return n;
    }

    QString readQuoted(QChar quote)
    {
        // m_pos is on the opening quote; a doubled quote stands for one.
        ++m_pos;
        QString out;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("kapanmayan tırnak"));
            const QChar c = peek();
            ++m_pos;
            if (c == quote) {
                if (peek() == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    QString readIdentifier()
    {
        // This returns an empty string when the cursor is not on an identifier character.
        const int start = m_pos;
        while (!atEnd() && isIdentChar(peek()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // A reference after its name: ds."field", ds.field, Name# or a plain name.
    NodePtr reference(const QString& name)
    {
        // '#' must follow the name directly, and the name with '#' must be in the special table,
        // so "Foo#" fails as unknown.
        if (peek() == QLatin1Char('#')) {
            ++m_pos;
            return special(name + QLatin1Char('#'));
        }
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Field;
            n->name = name;
            // A quoted field name may hold blanks and dots, for example ds."Birim Fiyat".
            if (peek() == QLatin1Char('"'))
                n->field = readQuoted(QLatin1Char('"'));
            else if (isIdentStart(peek()))
                n->field = readIdentifier();
            else
                fail(QStringLiteral("alan adı bekleniyordu"));
            return n;
        }
        // Special names win over variables: a bare Date is Special::Date, not a variable called
        // Date. After them come True, False and Null, in any case; any other name is a variable.
        if (NodePtr s = special(name, false))
            return s;
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return constant(true);
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return constant(false);
        if (name.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            return constant(QVariant());
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Variable;
        n->name = name;
        return n;
    }

    NodePtr special(const QString& name, bool required = true)
    {
        // The lookup ignores case, so "page#" matches Page#.
        static const struct { const char* name; Special s; } table[] = {
            {"Page#", Special::Page}, {"TotalPages#", Special::TotalPages}, {"Line#", Special::Line},
            {"Date", Special::Date}, {"Time", Special::Time}, {"Now", Special::Now},
        };
        for (const auto& e : table) {
            if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
                auto n = std::make_unique<Node>();
                n->kind = Node::Kind::Special;
                n->op = int(e.s);
                return n;
            }
        }
        if (required)
            fail(QStringLiteral("bilinmeyen \"%1\"").arg(name));
        return nullptr;
    }

    NodePtr parseAngleReference()
    {
        // m_pos is past '<'; the reference runs to the matching '>' outside quotes.
        skipSpace();
        if (!isIdentStart(peek()))
            fail(QStringLiteral("alan ya da değişken adı bekleniyordu"));
        // A variable name in angle brackets may hold blanks.
        const int start = m_pos;
        int end = m_pos;
        bool quoted = false;
        // The scan toggles on double quotes only, so in <ds."a>b"> the first '>' is inside the
        // quotes and the reference ends at the last one.
        while (end < m_text.size() && (quoted || m_text.at(end) != QLatin1Char('>'))) {
            if (m_text.at(end) == QLatin1Char('"'))
                quoted = !quoted;
            ++end;
        }
        if (end >= m_text.size())
            fail(QStringLiteral("\">\" bekleniyordu"));
        const QString inner = m_text.mid(start, end - start).trimmed();
        NodePtr n;
        // A dot or a trailing '#' means a field or special, which is read again from start with
        // the ordinary rules and must end exactly at the '>'. Anything else, blanks included, is
        // taken whole as a variable name, so <Toplam Tutar> is the variable "Toplam Tutar" and
        // <Date> is a variable, not the special.
        if (inner.contains(QLatin1Char('.')) || inner.endsWith(QLatin1Char('#'))) {
            const QString name = readIdentifier();
            n = reference(name);
            skipSpace();
            if (m_pos != end)
                fail(QStringLiteral("\">\" bekleniyordu"));
        } else {
            n = std::make_unique<Node>();
            n->kind = Node::Kind::Variable;
            n->name = inner;
        }
        // The cursor jumps past the closing '>', whichever branch built the node.
        m_pos = end + 1;
        return n;
    }

    NodePtr parseCall(const QString& name)
    {
        // m_pos is past '('.
        static const struct { const char* name; AggregateKind k; } aggregates[] = {
            {"SUM", AggregateKind::Sum}, {"COUNT", AggregateKind::Count}, {"MIN", AggregateKind::Min},
            {"MAX", AggregateKind::Max}, {"AVG", AggregateKind::Avg},
        };
        for (const auto& a : aggregates) {
            if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) != 0)
                continue;
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Aggregate;
            n->aggregate = a.k;
            // Every aggregate except COUNT takes its value expression first; COUNT takes no value.
            if (a.k != AggregateKind::Count)
                n->args.push_back(parseOr());
            bool needBand = a.k == AggregateKind::Count;
            // COUNT goes straight to its optional band and accepts "COUNT()" with no band. The
            // others read a band only after a comma, and it must be an identifier, e.g. SUM(ds.x,
            // Ana, 1).
            if (needBand || accept(QLatin1Char(','))) {
                skipSpace();
                if (isIdentStart(peek())) {
                    n->name = readIdentifier();
                    if (accept(QLatin1Char(','))) {
                        skipSpace();
                        const QString digits = readNumberText();
                        if (digits.isEmpty())
                            fail(QStringLiteral("seçenek sayısı bekleniyordu"));
                        // The option text comes from readNumberText and is converted with toInt,
                        // which gives 0 for text it cannot read as a whole number.
                        n->op = digits.toInt();
                    }
                } else if (!needBand || peek() != QLatin1Char(')')) {
                    fail(QStringLiteral("bant adı bekleniyordu"));
                }
            }
            expect(QLatin1Char(')'));
            return n;
        }
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Call;
        // The name is upper-cased here, so "iif" and "IIF" are the same function and evaluate
        // compares upper-case names only.
        n->name = name.toUpper();
        static const QStringList known = {
            QStringLiteral("IIF"), QStringLiteral("FORMATFLOAT"), QStringLiteral("FORMATDATETIME"),
            QStringLiteral("UPPERCASE"), QStringLiteral("LOWERCASE"), QStringLiteral("TRIM"),
            QStringLiteral("ABS"), QStringLiteral("ROUND")};
        if (!known.contains(n->name))
            fail(QStringLiteral("bilinmeyen işlev \"%1\"").arg(name));
        if (!accept(QLatin1Char(')'))) {
            do {
                n->args.push_back(parseOr());
            } while (accept(QLatin1Char(',')));
            expect(QLatin1Char(')'));
        }
        // IIF takes 3 arguments, FORMATFLOAT and FORMATDATETIME take 2, the rest take 1; "ROUND(x,
        // 2)" is refused here.
        const size_t want = n->name == QLatin1String("IIF") ? 3
            : (n->name.startsWith(QLatin1String("FORMAT")) ? 2 : 1);
        if (n->args.size() != want)
            fail(QStringLiteral("%1 işlevi %2 değer alır").arg(name).arg(want));
        return n;
    }

    QString readNumberText()
    {
        const int start = m_pos;
        while (!atEnd() && (peek().isDigit() || peek() == QLatin1Char('.')))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    NodePtr parsePrimary()
    {
        skipSpace();
        const QChar c = peek();
        // A number must start with a digit: ".5" falls through to "beklenmeyen". Every number
        // becomes a double constant.
        if (c.isDigit()) {
            const QString t = readNumberText();
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("sayı okunamadı"));
            return constant(v);
        }
        if (c == QLatin1Char('\''))
            return constant(readQuoted(QLatin1Char('\'')));
        if (c == QLatin1Char('(')) {
            ++m_pos;
            NodePtr n = parseOr();
            expect(QLatin1Char(')'));
            return n;
        }
        if (c == QLatin1Char('<')) {
            ++m_pos;
            return parseAngleReference();
        }
        if (isIdentStart(c)) {
            const QString name = readIdentifier();
            // Blanks between a name and '(' are allowed, so "SUM (x)" is a call. The blanks
            // skipped below also let "ds .field" reach reference as a field.
            if (peek() == QLatin1Char('(')) {
                ++m_pos;
                return parseCall(name);
            }
            skipSpace();
            if (peek() == QLatin1Char('(')) {
                ++m_pos;
                return parseCall(name);
            }
            return reference(name);
        }
        if (atEnd())
            fail(QStringLiteral("ifade eksik"));
        fail(QStringLiteral("beklenmeyen \"%1\"").arg(c));
    }

    QString m_text;
    int m_pos = 0;
    int m_depth = 0;
};

}

double toNumber(const QVariant& v)
{
    // Null and invalid values count as 0, booleans as 1 or 0.
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString s = v.toString().trimmed();
        // Text is read as a C-locale number first, then in the report locale; for example "1,5"
        // fails the first reading and is tried again with the locale's separators.
        double d = s.toDouble(&ok);
        if (!ok)
            d = reportformat::locale().toDouble(s, &ok);
        if (!ok)
            throw ReportError(QStringLiteral("\"%1\" bir sayı değil.").arg(v.toString()));
        return d;
    }
    if (isDate(v))
        throw ReportError(QStringLiteral("Tarih ile sayı işlemi yapılamaz."));
    return v.toDouble();
}

namespace {

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

QDateTime toDateTime(const QVariant& v)
{
    // A QDate becomes midnight of that day, so a date and a date-time compare on one scale.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Two nulls are equal, and a null orders before anything else.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isDate(a) && isDate(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // If either side is text, both are compared as their defaultText, so the number 10 against the
    // text "9" is ordered as text, not by value.
    if (isText(a) || isText(b)) {
        // The collator is built once and shared by every call.
        static const QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
        return collator.compare(defaultText(a), defaultText(b));
    }
    // The remaining cases compare by value through toNumber, which counts booleans as 1 or 0 and
    // throws when one side is a date and the other is not.
    const double x = toNumber(a), y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}


NodePtr parseExpression(const QString& text)
{
    return Parser(text).parseAll();
}

ParsedText parseText(const QString& text)
{
    ParsedText out;
    QString literal;
    int i = 0;
    // For example "a[x]b" gives the literal "a", the expression x and the literal "b". A ']'
    // outside any bracket stays in the literal.
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' outside quotes, allowing nested brackets.
        int depth = 0;
        int j = i;
        QChar quote;
        int quoteAt = 0;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            // Inside single or double quotes brackets are ignored until the same quote character
            // closes, so [IIF(a, ']', 'x')] ends at the last ']'.
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
                quoteAt = j;
            }
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']') && --depth == 0)
                break;
        }
        // An unclosed quote is reported at the quote itself, not at the bracket.
        if (j >= text.size() && !quote.isNull())
            throw ExpressionError(syntaxError(text, quoteAt, QStringLiteral("kapanmayan tırnak")), quoteAt);
        if (j >= text.size())
            throw ExpressionError(syntaxError(text, i, QStringLiteral("köşeli parantez kapanmıyor")), i);
        // Literal text gathered so far is flushed first, so segments keep the order of the text.
        if (!literal.isEmpty()) {
            out.segments.push_back({literal, nullptr, QString()});
            literal.clear();
        }
        const QString source = text.mid(i + 1, j - i - 1);
        NodePtr expr;
        try {
            expr = parseExpression(source);
        } catch (const ExpressionError& e) {
            // The inner position is moved into the outer text. For example, in "Toplam: [1 +]" the
            // inner text "1 +" fails at 3, so the position becomes 8 + 1 + 3 = 12, the ']'.
            throw ExpressionError(e.text(), i + 1 + e.position());
        }
        out.segments.push_back({QString(), std::move(expr), source});
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.segments.push_back({literal, nullptr, QString()});
    return out;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        // A null numeric variant does not count as a number.
        return !v.isNull();
    default:
        return false;
    }
}

bool isDate(const QVariant& v)
{
    return (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) && !v.isNull();
}

bool isTrue(const QVariant& v)
{
    // Null is false, numbers are true when not 0, and any other non-text value, such as a date, is
    // true.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        // Trimmed text is false when empty, "0", or "false" in any case; " 0 " is false, "00" is
        // true.
        return !s.isEmpty() && s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0
            && s != QLatin1String("0");
    }
    return true;
}

QString defaultText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles below 1e15 print as integers, so 3.0 gives "3"; other values use up to 15
        // significant digits in the report locale, without grouping.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QLocale loc = reportformat::locale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case QMetaType::QDate:
        return shortDateText(v.toDate(), reportformat::locale());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight shows its date only.
        if (dt.time() == QTime(0, 0))
            return shortDateText(dt.date(), reportformat::locale());
        return shortDateText(dt.date(), reportformat::locale()) + QLatin1Char(' ')
            + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

QVariant evaluate(const Node& n, EvalContext& ctx)
{
    switch (n.kind) {
    case Node::Kind::Const:
        return n.value;
    case Node::Kind::Field:
        return ctx.field(n);
    case Node::Kind::Variable:
        return ctx.variable(n);
    case Node::Kind::Aggregate:
        return ctx.aggregate(n);
    case Node::Kind::Special:
        return ctx.special(Special(n.op));
    case Node::Kind::Unary: {
        const QVariant v = evaluate(*n.args[0], ctx);
        if (n.op == Node::Not)
            return !isTrue(v);
        return -toNumber(v);
    }
    case Node::Kind::Binary: {
        if (n.op == Node::And)
            return isTrue(evaluate(*n.args[0], ctx)) && isTrue(evaluate(*n.args[1], ctx));
        if (n.op == Node::Or)
            return isTrue(evaluate(*n.args[0], ctx)) || isTrue(evaluate(*n.args[1], ctx));
        const QVariant a = evaluate(*n.args[0], ctx);
        const QVariant b = evaluate(*n.args[1], ctx);
        switch (n.op) {
        case Node::Add:
            // Text or a date on either side concatenates: 1 + '2' gives "12", while 1 + 2 gives 3.
            if (isText(a) || isText(b) || isDate(a) || isDate(b))
                return defaultText(a) + defaultText(b);
            return toNumber(a) + toNumber(b);
        case Node::Sub: return toNumber(a) - toNumber(b);
        case Node::Mul: return toNumber(a) * toNumber(b);
        case Node::Div: {
            const double d = toNumber(b);
            // Division by exactly zero raises ReportError instead of giving infinity.
            if (d == 0)
                throw ReportError(QStringLiteral("Sıfıra bölme."));
            return toNumber(a) / d;
        }
        case Node::Eq: return compareValues(a, b) == 0;
        case Node::Ne: return compareValues(a, b) != 0;
        case Node::Lt: return compareValues(a, b) < 0;
        case Node::Gt: return compareValues(a, b) > 0;
        case Node::Le: return compareValues(a, b) <= 0;
        case Node::Ge: return compareValues(a, b) >= 0;
        default: break;
        }
        // Any operator code not handled above gives a null QVariant.
        return {};
    }
    case Node::Kind::Call: {
        if (n.name == QLatin1String("IIF"))
            return isTrue(evaluate(*n.args[0], ctx)) ? evaluate(*n.args[1], ctx) : evaluate(*n.args[2], ctx);
        // For FORMATFLOAT and FORMATDATETIME the first argument is the format text; for the other
        // functions it is the value itself.
        const QVariant a = evaluate(*n.args[0], ctx);
        if (n.name == QLatin1String("FORMATFLOAT")) {
            const QVariant v = evaluate(*n.args[1], ctx);
            return reportformat::number(a.toString(), toNumber(v));
        }
        if (n.name == QLatin1String("FORMATDATETIME")) {
            const QVariant v = evaluate(*n.args[1], ctx);
            // A value that is not a date gives empty text here, not an error.
            if (!isDate(v))
                return QString();
            return reportformat::dateTime(a.toString(), toDateTime(v));
        }
        if (n.name == QLatin1String("UPPERCASE"))
            return QLocale(QLocale::Turkish).toUpper(defaultText(a));
        if (n.name == QLatin1String("LOWERCASE"))
            return QLocale(QLocale::Turkish).toLower(defaultText(a));
        if (n.name == QLatin1String("TRIM"))
            return defaultText(a).trimmed();
        if (n.name == QLatin1String("ABS"))
            return std::fabs(toNumber(a));
        // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (n.name == QLatin1String("ROUND"))
            return std::round(toNumber(a));
        return {};
    }
    }
    return {};
}

void forEachNode(const Node& node, const std::function<void(const Node&)>& visit)
{
    // The node is visited before its arguments, depth first, in argument order.
    visit(node);
    for (auto& child : node.args)
        forEachNode(*child, visit);
}

} // namespace report
