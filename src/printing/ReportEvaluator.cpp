/*
 * Evaluates template expressions against the report's data sets, variables and page counters, and
 * formats the results as text. checkAll walks every band and object expression once before layout.
 * It resolves each data set and field, parses each variable on first use, and reports each
 * aggregate with its master band to a callback; errors from it name the band and object. During
 * layout, RowScope points field reads of one data set at a given row, and variable() evaluates a
 * variable's parsed expression with a guard against self-reference. text() builds an object's
 * printed text and, when the text is one expression, its typed value.
 */
#include "printing/ReportEvaluator.h"

#include "printing/ReportDataSet.h"
#include "printing/ReportError.h"
#include "printing/ReportFormat.h"

#include <cmath>

namespace report {

ReportEvaluator::ReportEvaluator(const ReportDefinition& definition, const QHash<QString, ReportDataSet*>& dataSets,
                                 const QDateTime& now)
    : m_def(definition), m_dataSets(dataSets), m_now(now)
{
    // Keyed by the lower-cased name. Each variable starts unparsed, unchecked and not busy;
    // check() fills in its parse.
    for (const Variable& v : m_def.variables)
        m_variables.insert(v.name.toLower(), {v.name, v.expression, nullptr, false, false});
}

// Saves the current data set and row and installs the new ones; the destructor puts the saved ones
// back, so nested scopes unwind in order even when an expression throws.
ReportEvaluator::RowScope::RowScope(ReportEvaluator& e, ReportDataSet* dataSet, int row)
    : m_e(e), m_dataSet(e.m_rowDataSet), m_row(e.m_row)
{
    e.m_rowDataSet = dataSet;
    e.m_row = row;
}

ReportEvaluator::RowScope::~RowScope()
{
    m_e.m_rowDataSet = m_dataSet;
    m_e.m_row = m_row;
}

// Always throws, with the template origin and the place put in front of the message, so no code
// after a call to it runs.
void ReportEvaluator::fail(const QString& where, const QString& what) const
{
    throw ReportError(QStringLiteral("Rapor hazırlanamadı: %1: %2: %3").arg(m_def.origin, where, what));
}

QVariant ReportEvaluator::field(const Node& n)
{
    ReportDataSet* ds = dataSet(n.name);
    // No origin is added here; value() catches the error and adds the origin and the place.
    if (!ds)
        throw ReportError(QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(n.name));
    // Inside a RowScope for this data set, the scope's row is used; any other data set is read at
    // its own current row. A row out of range, such as -1 for an empty set, gives null.
    const int row = ds == m_rowDataSet ? m_row : ds->currentRow();
    if (row < 0 || row >= ds->rowCount())
        return {};
    return ds->value(row, n.field);
}

QVariant ReportEvaluator::variable(const Node& n)
{
    auto it = m_variables.find(n.name.toLower());
    if (it == m_variables.end())
        throw ReportError(QStringLiteral("\"%1\" değişkeni bulunamadı.").arg(n.name));
    VariableState& v = *it;
    // busy stays set while the variable evaluates, so a variable that reaches itself, directly or
    // through others, is reported instead of recursing without end.
    if (v.busy)
        throw ReportError(QStringLiteral("\"%1\" değişkeni kendisine başvuruyor.").arg(v.name));
    // A variable that check() never reached, or whose expression is blank, has no parse and
    // evaluates to null.
    if (!v.parsed)
        return {};
    v.busy = true;
    try {
        QVariant r = evaluate(*v.parsed, *this);
        v.busy = false;
        return r;
    } catch (...) {
        v.busy = false;
        throw;
    }
}

QVariant ReportEvaluator::aggregate(const Node& n)
{
    return aggregates(n);
}

QVariant ReportEvaluator::special(Special which)
{
    switch (which) {
    case Special::Page: return double(page);
    case Special::TotalPages: return double(totalPages);
    case Special::Line: return double(line);
    case Special::Date: return m_now.date();
    case Special::Time: return m_now.time();
    case Special::Now: return m_now;
    }
    return {};
}

void ReportEvaluator::check(const Node& root, const QString& where,
                            const std::function<void(const Node&, const Band&)>& onAggregate)
{
    forEachNode(root, [&](const Node& n) {
        switch (n.kind) {
        case Node::Kind::Field: {
            ReportDataSet* ds = dataSet(n.name);
            if (!ds)
                fail(where, QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(n.name));
            if (!ds->hasField(n.field))
                fail(where, QStringLiteral("%1 veri kümesinde \"%2\" alanı bulunamadı.").arg(n.name, n.field));
            break;
        }
        case Node::Kind::Variable: {
            auto it = m_variables.find(n.name.toLower());
            if (it == m_variables.end())
                fail(where, QStringLiteral("\"%1\" değişkeni bulunamadı.").arg(n.name));
            // checked is set before recursing, so each variable is parsed and checked once however
            // many expressions use it, and variables that refer to each other do not loop here.
            if (!it->checked) {
                it->checked = true;
                if (!it->expression.trimmed().isEmpty()) {
                    const QString at = QStringLiteral("%1 değişkeni").arg(it->name);
                    try {
                        // A parse error is reported at the variable, not at the expression that
                        // used it.
                        it->parsed = std::shared_ptr<Node>(parseExpression(it->expression));
                    } catch (const ReportError& e) {
                        fail(at, e.text());
                    }
                    check(*it->parsed, at, onAggregate);
                }
            }
            break;
        }
        case Node::Kind::Aggregate: {
            const Band* master = nullptr;
            // An aggregate with no band name uses the first master data band in template order.
            if (n.name.isEmpty()) {
                for (const auto& b : m_def.bands)
                    if (b->type == BandType::MasterData) {
                        master = b.get();
                        break;
                    }
                if (!master)
                    fail(where, QStringLiteral("toplam için veri bandı yok."));
            } else {
                master = m_def.findBand(n.name);
                if (!master || master->type != BandType::MasterData)
                    fail(where, QStringLiteral("toplam için \"%1\" veri bandı bulunamadı.").arg(n.name));
            }
            // master is never null here, because fail() has already thrown in that case.
            onAggregate(n, *master);
            break;
        }
        case Node::Kind::Special:
            if (Special(n.op) == Special::TotalPages)
                m_usesTotalPages = true;
            break;
        default:
            break;
        }
    });
}

void ReportEvaluator::checkAll(const std::function<void(const Node&, const Band&)>& onAggregate)
{
    for (const auto& b : m_def.bands) {
        // Names are looked up lower-cased, matching the keys that Report::registerDataSet stores.
        if (b->type == BandType::MasterData && !m_dataSets.contains(b->dataSet.toLower()))
            fail(QStringLiteral("%1 bandı").arg(b->name), QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(b->dataSet));
    }
    for (const auto& b : m_def.bands) {
        const QString where = QStringLiteral("%1 bandı").arg(b->name);
        // All three band expressions are optional; only those present are checked.
        for (const NodePtr* e : {&b->conditionExpr, &b->printIfExpr, &b->sortExpr})
            if (*e)
                check(**e, where, onAggregate);
        for (const auto& o : b->objects) {
            const QString at = QStringLiteral("%1, %2").arg(where, o->name);
            if (o->printIfExpr)
                check(*o->printIfExpr, at, onAggregate);
            for (const auto& seg : o->parsed.segments)
                if (seg.expr)
                    check(*seg.expr, at, onAggregate);
        }
    }
}

std::pair<QString, QString> ReportEvaluator::formats(const ReportObject& o, const Node& expr) const
{
    // Only a bare field on an object with neither format borrows the data set's display format,
    // for numbers and dates alike. Any other expression uses the object's own formats, even when
    // they are empty.
    if (o.numberFormat.isEmpty() && o.dateFormat.isEmpty() && expr.kind == Node::Kind::Field) {
        if (ReportDataSet* ds = dataSet(expr.name)) {
            const QString f = ds->displayFormat(expr.field);
            return {f, f};
        }
    }
    return {o.numberFormat, o.dateFormat};
}

QString ReportEvaluator::format(const ReportObject& o, const Node& expr, const QVariant& v) const
{
    const auto [numberFormat, dateFormat] = formats(o, expr);
    if (isNumber(v) && !numberFormat.isEmpty())
        return reportformat::number(numberFormat, v.toDouble());
    if (isDate(v) && !dateFormat.isEmpty()) {
        // A QDate is taken at the start of its day, so one date-time formatter serves both types.
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        return reportformat::dateTime(dateFormat, dt);
    }
    return defaultText(v);
}

QVariant ReportEvaluator::typedValue(const ReportObject& o, const Node& expr, const QVariant& v) const
{
    if (isNumber(v)) {
        const double d = v.toDouble();
        // whole means integral and below 1e15 in size, so the conversion to qlonglong is exact.
        // For example, 42.0 with no number format becomes the integer 42, while 42.5, or 42.0 with
        // a format, stays a double.
        const bool whole = d == std::trunc(d) && std::abs(d) < 1e15;
        if (formats(o, expr).first.isEmpty() && whole)
            return QVariant(qlonglong(d));
        return QVariant(d);
    }
    if (isDate(v)) {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        // A date-time at midnight is reduced to its date.
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    // Anything that is neither a number nor a date gives an invalid QVariant.
    return {};
}

QVariant ReportEvaluator::value(const Node& expression, const QString& where)
{
    // Any ReportError from evaluation is rethrown through fail(), which adds the origin and the
    // place; since fail() always throws, control never reaches the end of the function.
    try {
        return evaluate(expression, *this);
    } catch (const ReportError& e) {
        fail(where, e.text());
    }
}

TextValue ReportEvaluator::text(const ReportObject& o, const QString& where)
{
    TextValue out;
    // A number format makes the text numeric even before any value is seen.
    out.numeric = !o.numberFormat.isEmpty();
    bool seenExpression = false;
    for (const auto& seg : o.parsed.segments) {
        if (!seg.expr) {
            out.text += seg.literal;
            continue;
        }
        const QVariant v = value(*seg.expr, QStringLiteral("%1, %2: [%3]").arg(where, o.name, seg.source));
        // Only a text that is a single expression carries a typed value and can become numeric
        // through its value.
        if (o.parsed.soleExpression()) {
            out.numeric = out.numeric || isNumber(v);
            out.value = typedValue(o, *seg.expr, v);
        }
        // labelLength is the length of the literal text before the first expression; for example,
        // "Toplam: " before the first expression gives 8.
        if (!seenExpression)
            out.labelLength = out.text.size();
        seenExpression = true;
        out.text += format(o, *seg.expr, v);
    }
    return out;
}

bool ReportEvaluator::printIf(const Node* expression, const QString& where)
{
    // No condition means the item prints; otherwise its value must pass isTrue.
    return !expression || isTrue(value(*expression, where));
}

} // namespace report
