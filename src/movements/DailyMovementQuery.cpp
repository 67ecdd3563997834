#include "movements/DailyMovementQuery.h"

#include "data/Dialect.h"
#include "data/SqlText.h"
#include "values/DisplayFormat.h"
#include "values/Money.h"

namespace {

const QString kListLine = QStringLiteral("Select * From KasaHareket");

} // namespace

QString DailyMovementQuery::condition() const
{
    QString w = QStringLiteral("Where KasaHareketKodu>=0 ");
    if (kind == Kind::In)
        w += QStringLiteral(" and IslemKodu=0 ");
    else if (kind == Kind::Out)
        w += QStringLiteral("and IslemKodu=1 ");
    if (dateRange)
        w += QStringLiteral("and (Tarih Between ") + SQLTarihFonk(start) + QStringLiteral(" And ") + SQLTarihFonk(end)
             + QStringLiteral(") ");
    // The word is a quoted literal: quotes in it are searched for, never read as SQL.
    if (!word.isEmpty())
        w += QStringLiteral(" and Aciklama like ") + Dialect::textLiteral(QLatin1Char('%') + word + QLatin1Char('%'))
             + QLatin1Char(' ');
    if (!boxCodes.isEmpty()) {
        QStringList terms;
        for (int code : boxCodes)
            terms << QStringLiteral(" KasaKodu=") + QString::number(code) + QLatin1Char(' ');
        w += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (transfersOnly)
        w += QStringLiteral(" and TransferKodu<>0");
    if (!gridFilter.isEmpty())
        w += QStringLiteral(" AND ") + FncSQLMetinDuzelt(gridFilter);
    return w;
}

QString DailyMovementQuery::orderedCondition() const
{
    return condition() + QStringLiteral(" Order By ") + order;
}

QStringList DailyMovementQuery::amountsSql() const
{
    // The first term holds for every movement. Taken as a range of keys it has the engine read
    // the whole table row by row when no date narrows the list; written "+KasaHareketKodu" it is
    // only checked, and the amounts come from an index that carries them.
    QString w = condition();
    w.insert(int(qstrlen("Where ")), QLatin1Char('+'));
    return {QStringLiteral("Select Giren, Cikan from KasaHareket"), w};
}

QVariantList DailyMovementQuery::totals(const QVariantList& sums)
{
    const QVariant in = sums.value(0), out = sums.value(1);
    const QVariant left = in.isNull() || out.isNull() ? QVariant() : QVariant(amountDifference(in.toDouble(), out.toDouble()));
    return {in, out, left};
}

QStringList DailyMovementQuery::listSql() const
{
    return {kListLine, orderedCondition()};
}

QStringList DailyMovementQuery::handWrittenSql(const QString& condition)
{
    return {kListLine, condition};
}

QString DailyMovementQuery::orderFor(const QList<GridSortColumn>& columns)
{
    const QString text = gridOrderText(columns);
    return text.isEmpty() ? QStringLiteral("Tarih") : text;
}

QString tarihAralikValue(bool dateRange, const QDate& start, const QDate& end)
{
    if (!dateRange)
        return QStringLiteral("'Tüm'");
    return QLatin1Char('\'') + shortDateText(start) + QStringLiteral(" İle ") + shortDateText(end) + QStringLiteral(" '");
}
