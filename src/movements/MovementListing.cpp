/*
 * Builds the SQL text for the movement list and its totals from one MovementListRequest, along
 * with the default date range and the texts a print and the grid show. condition() is built first
 * and passed to both totalsStatement() and listStatement(). Each of those returns its statement as
 * a list: the select comes first and the condition follows.
 */
#include "movements/MovementListing.h"

#include "data/SqlText.h"
#include "values/DisplayFormat.h"

namespace MovementListing {

QString condition(const MovementListRequest& request)
{
    // Every condition starts with the box, so each later part can simply be joined with "and". For
    // box 3, no range and kind In the result is " Where KasaKodu=3  and IslemKodu=0 ".
    QString w = QStringLiteral(" Where KasaKodu=") + QString::number(request.boxCode) + QLatin1Char(' ');
    if (request.dateRange)
        w += QStringLiteral(" and (Tarih Between ") + SQLTarihFonk(request.start) + QStringLiteral(" And ")
             + SQLTarihFonk(request.end) + QStringLiteral(") ");
    // All adds nothing, while In and Out become IslemKodu 0 and 1.
    if (request.kind == MovementListRequest::In)
        w += QStringLiteral(" and IslemKodu=0 ");
    else if (request.kind == MovementListRequest::Out)
        w += QStringLiteral("and IslemKodu=1 ");
    // An empty amount compares as unknown, so it is left out too.
    if (request.skipZero)
        w += QStringLiteral(" and (Tutar<>0) ");
    // The grid's own filter is joined last, after passing through FncSQLMetinDuzelt.
    if (!request.gridFilter.isEmpty())
        w += QStringLiteral(" AND ") + FncSQLMetinDuzelt(request.gridFilter);
    return w;
}

QStringList totalsStatement(const QString& condition)
{
    return {QStringLiteral("Select Sum(giren) as TopGiren,Sum(cikan) as TopCikan,Sum(Giren)-Sum(Cikan) as TopKalan from KasaHareket "),
            condition};
}

QStringList listStatement(const QString& condition, const QString& orderClause)
{
    return {QStringLiteral("Select * From KasaHareket"), condition + QStringLiteral(" Order By ") + orderClause};
}

QString orderClause(const QList<GridSortColumn>& sortColumns)
{
    const QString order = gridOrderText(sortColumns);
    return order.isEmpty() ? defaultOrder() : order;
}

QDate defaultStart(const QDate& today)
{
    const QDate back = today.addMonths(-3);
    return QDate(back.year(), back.month(), 1);
}

QDate defaultEnd(const QDate& today)
{
    return QDate(today.year(), today.month(), today.daysInMonth());
}

QString tarihAralik(bool dateRange, const QDate& start, const QDate& end)
{
    if (!dateRange)
        return QStringLiteral("'Tüm'");
    return QLatin1Char('\'') + shortDateText(start) + QStringLiteral(" İle ") + shortDateText(end) + QStringLiteral(" '");
}

QString kindCellText(const QString& storedKind)
{
    return QStringLiteral("[ ") + storedKind + QStringLiteral(" ]");
}

} // namespace MovementListing
