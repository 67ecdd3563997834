#pragma once

#include "printing/ReportError.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The expression language of report texts. A text holds literal parts and expressions in
// square brackets; an expression reads data set fields (<ds."field"> or ds."field"),
// variables (<Name> or Name), text in single quotes, numbers, + - * /, comparisons, and/or/not,
// parentheses, the aggregates SUM, COUNT, MIN, MAX, AVG over a master band, a few functions
// (IIF, FormatFloat, FormatDateTime, UpperCase, LowerCase, Trim, Abs, Round), Page#,
// TotalPages#, Line# and Date, Time, Now.
namespace report {

enum class AggregateKind { Sum, Count, Min, Max, Avg };
enum class Special { Page, TotalPages, Line, Date, Time, Now };

struct Node
{
    enum class Kind { Const, Field, Variable, Unary, Binary, Call, Aggregate, Special };
    enum Op { Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or };

    Kind kind = Kind::Const;
    QVariant value;        // Const
    QString name;          // Field: data set; Variable: name; Call: function; Aggregate: band
    QString field;         // Field: field name
    int op = 0;            // Unary/Binary: Op; Special: Special; Aggregate: flags
    AggregateKind aggregate = AggregateKind::Sum;
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

// What an expression reads from the report being prepared.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const Node& node) = 0;
    virtual QVariant variable(const Node& node) = 0;
    virtual QVariant aggregate(const Node& node) = 0;
    virtual QVariant special(Special which) = 0;
};

// Bounds of one expression, far above any real template: deeper or longer ones are refused,
// since parsing and evaluating recurse once per level and a flat sum nests one level per term.
constexpr int kMaxExpressionLength = 1000;
constexpr int kMaxExpressionNesting = 64;

// A text or expression that does not parse; position is the character at fault, from 0, in
// the text given to parseText or parseExpression.
class ExpressionError : public ReportError
{
public:
    ExpressionError(const QString& text, int position) : ReportError(text), m_position(position) {}
    int position() const { return m_position; }

private:
    int m_position;
};

// Parses one expression (the text between the brackets). Throws ExpressionError.
NodePtr parseExpression(const QString& text);

// A text with its expressions: literal parts and parsed expressions in order.
struct ParsedText
{
    struct Segment
    {
        QString literal;  // when expr is null
        NodePtr expr;
        QString source;   // the expression as written, for messages
    };
    std::vector<Segment> segments;

    bool isPlain() const { return segments.size() <= 1 && (segments.empty() || !segments[0].expr); }
    // The single expression when the text is exactly "[expr]", else null.
    const Node* soleExpression() const
    {
        return segments.size() == 1 && segments[0].expr ? segments[0].expr.get() : nullptr;
    }
};

// Splits a text into literal parts and [expressions]. Throws ExpressionError naming the bad one.
ParsedText parseText(const QString& text);

QVariant evaluate(const Node& node, EvalContext& context);
bool isTrue(const QVariant& value);
// The text of a value without a display format: numbers without grouping, dates in the short
// form (01.09.2026), a time part only when there is one; in the report's locale.
QString defaultText(const QVariant& value);
// Whether a value counts as a number for arithmetic and number formats.
bool isNumber(const QVariant& value);
// A value as a number for arithmetic: null is 0, text is read as a number (ReportError if not).
double toNumber(const QVariant& value);
// Orders two values: nulls first, dates and numbers by value, text by Turkish collation.
int compareValues(const QVariant& a, const QVariant& b);
bool isDate(const QVariant& value);

// Visits a node and all its children, parents first.
void forEachNode(const Node& node, const std::function<void(const Node&)>& visit);

} // namespace report
