/*
 * Turns grid column filters and the search box's text into SQL conditions in the windows'
 * bracketed dialect, and turns the filters into Turkish words for the filter bar. sqlValue,
 * sqlOperator and conditionSql build one condition; gridFilterCondition wraps each column's one or
 * two conditions and joins the columns with AND. conditionWords and wordValue follow the same
 * shape in words. gridSortAfterClick steps a sort list through a header click, and
 * gridDistinctValues reads a column's values through Connection and Statement, sorting them here.
 */
#include "ui/GridFilter.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/SqlText.h"
#include "values/TurkishText.h"
#include "values/DisplayFormat.h"
#include "values/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace {

using Op = GridFilterCondition::Op;

// A missing value, a null or an empty text counts as blank; zero and false do not.
bool isBlank(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString sqlValue(const QVariant& v)
{
    if (isBlank(v))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Dates and date-times both go through SQLTarihFonk and are put in single quotes.
        return QLatin1Char('\'') + SQLTarihFonk(v.toDate()) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + SQLTarihFonk(v.toDateTime()) + QLatin1Char('\'');
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale keeps a decimal point whatever the user's locale: 1234.5 is written
        // "1234.5", never "1234,5".
        return QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // Texts and every type not listed above go through Dialect::textLiteral.
        return Dialect::textLiteral(v.toString());
    }
}

QString sqlOperator(Op op)
{
    switch (op) {
    case Op::Equal: return QStringLiteral("=");
    case Op::NotEqual: return QStringLiteral("<>");
    case Op::Less: return QStringLiteral("<");
    case Op::LessOrEqual: return QStringLiteral("<=");
    case Op::Greater: return QStringLiteral(">");
    case Op::GreaterOrEqual: return QStringLiteral(">=");
    case Op::Like: return QStringLiteral("LIKE");
    // NotLike, Between, Blank and NotBlank are all written out in conditionSql before the generic
    // form, so they need no operator text here.
    default: return QString();
    }
}

QString conditionSql(const QString& field, const GridFilterCondition& c)
{
    // The field goes in brackets, so a filter on Tarih reads [Tarih].
    const QString name = QLatin1Char('[') + field + QLatin1Char(']');
    const bool blankValue = isBlank(c.value);
    switch (c.op) {
    case Op::Blank:
        // Blank matches both NULL and an empty text, and NotBlank excludes both.
        return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(name);
    case Op::NotBlank:
        return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(name);
    case Op::Between:
        return QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(name, sqlValue(c.value), sqlValue(c.value2));
    case Op::NotLike:
        return QStringLiteral("(NOT (%1 LIKE %2))").arg(name, sqlValue(c.value));
    case Op::Equal:
        // A comparison with NULL is never true in SQL, so Equal and NotEqual with a blank value
        // become IS NULL and IS NOT NULL.
        if (blankValue)
            return QStringLiteral("(%1 IS NULL)").arg(name);
        break;
    case Op::NotEqual:
        if (blankValue)
            return QStringLiteral("(%1 IS NOT NULL)").arg(name);
        break;
    default:
        break;
    }
    // Every other operator takes the generic form: GreaterOrEqual with 100 on Giren gives
    // "([Giren] >= 100)".
    return QStringLiteral("(%1 %2 %3)").arg(name, sqlOperator(c.op), sqlValue(c.value));
}

QString wordValue(const QVariant& v)
{
    if (isBlank(v))
        return QStringLiteral("boş");
    switch (v.typeId()) {
    case QMetaType::QDate: return shortDateText(v.toDate());
    case QMetaType::QDateTime: return shortDateText(v.toDateTime().date());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Whole and decimal numbers alike are shown through formatGeneral on a double.
        return formatGeneral(v.toDouble());
    default:
        // Texts are quoted so that spaces and patterns such as 'ab%' show as typed.
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    }
}

QString conditionWords(const QString& caption, const GridFilterCondition& c)
{
    switch (c.op) {
    case Op::Blank:
    case Op::NotBlank:
        // Blank and NotBlank take no value, as in "Açıklama boş".
        return caption + QLatin1Char(' ') + gridOperatorName(c.op);
    case Op::Between:
        // For example: "Giren 100 ile 200 arasında".
        return QStringLiteral("%1 %2 ile %3 arasında").arg(caption, wordValue(c.value), wordValue(c.value2));
    default:
        return QStringLiteral("%1 %2 %3").arg(caption, gridOperatorName(c.op), wordValue(c.value));
    }
}

} // namespace

QString gridOperatorName(GridFilterCondition::Op op)
{
    switch (op) {
    case Op::Equal: return QStringLiteral("eşittir");
    case Op::NotEqual: return QStringLiteral("eşit değildir");
    case Op::Less: return QStringLiteral("küçüktür");
    case Op::LessOrEqual: return QStringLiteral("küçük veya eşittir");
    case Op::Greater: return QStringLiteral("büyüktür");
    case Op::GreaterOrEqual: return QStringLiteral("büyük veya eşittir");
    case Op::Like: return QStringLiteral("benzer");
    case Op::NotLike: return QStringLiteral("benzemez");
    case Op::Between: return QStringLiteral("arasında");
    case Op::Blank: return QStringLiteral("boş");
    case Op::NotBlank: return QStringLiteral("boş değil");
    }
    // Reached only for a value outside the listed operators.
    return QString();
}

QString gridFilterCondition(const QList<GridColumnFilter>& filters)
{
    QStringList columns;
    for (const GridColumnFilter& f : filters) {
        // A second condition wraps the pair, as in "(([Aciklama] LIKE 'ab%') OR ([Aciklama] IS
        // NULL))". The columns are then joined with AND, and an empty list gives an empty text.
        QString text = conditionSql(f.field, f.first);
        if (f.second)
            text = QStringLiteral("(%1 %2 %3)").arg(text, f.joinWithOr ? QStringLiteral("OR") : QStringLiteral("AND"),
                                                   conditionSql(f.field, *f.second));
        columns << text;
    }
    return columns.join(QStringLiteral(" AND "));
}

QString gridSearchCondition(const QString& typed, const QList<GridSearchColumn>& columns)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    QString pattern = text;
    // '!' is the escape character, so it is doubled before % and _ get their '!' marks; in the
    // other order the added marks would be doubled too. For example, "50%" becomes "50!%".
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    // The amount is read from the trimmed text by Turkish rules, so "250,5" gives 250.5. An amount
    // column gets a term only when the text reads as an amount.
    const std::optional<double> amount = readAmount(text, QLocale(QLocale::Turkish, QLocale::Turkey)).value;
    QStringList terms;
    for (const GridSearchColumn& c : columns) {
        const QString name = QLatin1Char('[') + c.field + QLatin1Char(']');
        if (!c.amount)
            terms << name + QStringLiteral(" LIKE ") + sqlValue(QLatin1Char('%') + pattern + QLatin1Char('%')) + QStringLiteral(" ESCAPE '!'");
        else if (amount)
            terms << name + QStringLiteral(" = ") + sqlValue(*amount);
    }
    // Nothing to look through: no row holds the text.
    return terms.isEmpty() ? QStringLiteral("(1=0)") : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString gridFilterWords(const QList<GridColumnFilter>& filters, const GridCaptionOf& captionOf)
{
    QStringList columns;
    for (const GridColumnFilter& f : filters) {
        const QString caption = captionOf(f.field);
        QString text = conditionWords(caption, f.first);
        if (f.second)
            text = QStringLiteral("(%1 %2 %3)").arg(text, f.joinWithOr ? QStringLiteral("VEYA") : QStringLiteral("VE"),
                                                   conditionWords(caption, *f.second));
        columns << text;
    }
    return columns.join(QStringLiteral(" VE "));
}

QList<GridSortColumn> gridSortAfterClick(const QList<GridSortColumn>& sort, const QString& field, bool adding)
{
    // Fields are compared without regard to case, as in sameGridField.
    const auto same = [&](const GridSortColumn& c) { return c.field.compare(field, Qt::CaseInsensitive) == 0; };
    const auto it = std::find_if(sort.begin(), sort.end(), same);
    // A plain click starts from an empty list, so only the clicked column stays sorted.
    QList<GridSortColumn> result = adding ? sort : QList<GridSortColumn>();
    // A column not yet sorted is added as ascending; with adding, it goes after the others.
    if (it == sort.end()) {
        result.append({field, Qt::AscendingOrder});
        return result;
    }
    // On a plain click, an ascending column turns descending and stays alone; a descending one
    // leaves the list empty, so sorting is off.
    if (!adding) {
        if (it->order == Qt::AscendingOrder)
            result.append({it->field, Qt::DescendingOrder});
        return result;
    }
    // result is a copy of sort, which holds the column, so mine is always found. An ascending
    // column turns descending and keeps its place; a descending one is removed.
    const auto mine = std::find_if(result.begin(), result.end(), same);
    if (mine->order == Qt::AscendingOrder)
        mine->order = Qt::DescendingOrder;
    else
        result.erase(mine);
    return result;
}

QVariantList gridDistinctValues(Connection& db, const QString& table, const QString& field,
                                const QString& search, int limit, const QStringList& scope)
{
    // Double quotes are doubled in the field and table names so they stay inside the quoted
    // identifiers.
    QString name = field;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString from = table;
    from.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Empty texts are left out here, not in SQL: a date or number column has no empty text to
    // compare with on a server.
    const QString source = scope.isEmpty() ? QLatin1Char('"') + from + QLatin1Char('"')
                                           : QLatin1Char('(') + db.translate(scope.join(QLatin1Char('\n'))) + QStringLiteral(") AS kapsam");
    QString sql = QStringLiteral("SELECT DISTINCT \"%1\" FROM %2 WHERE \"%1\" IS NOT NULL").arg(name, source);
    QVariantList params;
    if (!search.isEmpty()) {
        // The search text is a bound value; the column's first characters are compared with
        // it by the connection's Turkish collation, case ignored.
        sql += QStringLiteral(" AND substr(\"%1\", 1, ?2) = ?1 COLLATE %2").arg(name, db.caselessCollation());
        params << search << int(search.size());
    }
    // No ORDER BY: the database stops after `limit` different values instead of sorting the
    // whole table; the few found are put in Turkish order here.
    sql += QStringLiteral(" LIMIT %1").arg(limit);
    Statement st(db, sql);
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    QVariantList values;
    // Empty texts are dropped while the rows are read, as the note above says.
    while (st.step())
        if (st.kind(0) != ValueKind::Text || !st.utf8(0).isEmpty())
            values << st.value(0);
    // Two texts compare by TurkishText::compare and two non-texts by their double value.
    std::sort(values.begin(), values.end(), [](const QVariant& a, const QVariant& b) {
        const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
        if (aText && bText)
            return TurkishText::compare(a.toString(), b.toString()) < 0;
        if (aText != bText)
            return bText;   // numbers before texts, as the database orders them
        return a.toDouble() < b.toDouble();
    });
    return values;
}
