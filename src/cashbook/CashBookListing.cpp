/*
 * Builds the statement lines for the cash book's two ledgers and their filtered sums from a
 * Conditions value, and computes the default date range and the report's date text. Incoming rows
 * are those with Islemkodu=0 and outgoing rows those with Islemkodu=1. The zero-row test, the grid
 * filter and the summed column follow the same split. Nothing here opens a query; the callers hand
 * the lines to one.
 */
#include "cashbook/CashBookListing.h"

#include "data/SqlText.h"
#include "values/DisplayFormat.h"

namespace CashBookListing {

namespace {

// For example, box 3 in the incoming ledger with a trailing blank gives "Where KasaKodu=3 and
// (Islemkodu=0) ".
QString boxLine(Ledger ledger, int box, bool trailingBlank)
{
    return QStringLiteral("Where KasaKodu=") + QString::number(box)
        + (ledger == Ledger::Incoming ? QStringLiteral(" and (Islemkodu=0)") : QStringLiteral(" and (Islemkodu=1)"))
        + (trailingBlank ? QStringLiteral(" ") : QString());
}

} // namespace

// Returns an empty string when there is no date range, no zero skipping and no filter for this
// ledger.
QString conditionText(Ledger ledger, const Conditions& c)
{
    const bool in = ledger == Ledger::Incoming;
    QString text;
    if (c.dateRange)
        text += QStringLiteral("and (Tarih Between ") + SQLTarihFonk(c.start) + QStringLiteral(" And ")
            + SQLTarihFonk(c.end) + QLatin1Char(')');
    if (c.skipZeroRows)
        text += in ? QStringLiteral(" and (Giren<>0)") : QStringLiteral(" and (Cikan<>0)");
    const QString& filter = in ? c.incomingFilter : c.outgoingFilter;
    if (!filter.isEmpty())
        text += QStringLiteral(" AND ") + FncSQLMetinDuzelt(filter);
    return text;
}

QStringList ledgerSql(Ledger ledger, int box, const Conditions& conditions, const QString& order)
{
    // The incoming ledger's second line ends in a blank, the outgoing one's does not.
    return {QStringLiteral("Select * From KasaHareket"), boxLine(ledger, box, ledger == Ledger::Incoming),
            conditionText(ledger, conditions), QStringLiteral(" order By ") + order};
}

QStringList sumSql(Ledger ledger, int box, const Conditions& conditions)
{
    const QString first = ledger == Ledger::Incoming
        ? QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket")
        : QStringLiteral("Select Sum(Cikan) as TopCikanFiltreli from KasaHareket");
    return {first, boxLine(ledger, box, true), conditionText(ledger, conditions)};
}

QString orderText(const QList<GridSortColumn>& sorting)
{
    const QString text = gridOrderText(sorting);
    // When no column is sorted the default is used, so the listing ends in " order By  Tarih".
    return text.isEmpty() ? kDefaultOrder : text;
}

QDate defaultStart(const QDate& today)
{
    // For example, on 17.05.2026 going back three months gives 17.02.2026, so the range starts on
    // 01.02.2026. When addMonths clamps the day, for example from 31 May to 28 February, the month
    // stays correct.
    const QDate back = today.addMonths(-3);
    return QDate(back.year(), back.month(), 1);
}

QDate defaultEnd(const QDate& today)
{
    // On 17.05.2026 this gives 31.05.2026.
    return QDate(today.year(), today.month(), today.daysInMonth());
}

QString dateRangeVariable(const QDate& start, const QDate& end)
{
    return QLatin1Char('\'') + shortDateText(start) + QStringLiteral(" İle ") + shortDateText(end) + QStringLiteral(" '");
}

} // namespace CashBookListing
