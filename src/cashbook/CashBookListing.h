#pragma once

#include "ui/LedgerGrid.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The statements of the cash book, built from what its controls hold. Kept apart from the
// window so that the exact lines can be checked without widgets.
namespace CashBookListing {

enum class Ledger { Incoming, Outgoing };

// What a listing (and each refresh of the sums) reads from the window.
struct Conditions
{
    bool dateRange = true;        // "Tarih Aralığı"
    QDate start;                  // "Başla T."
    QDate end;                    // "Bitiş T."
    bool skipZeroRows = false;    // "SIFIR olanları listeleme"
    QString incomingFilter;       // the grids' filter texts, as the grids give them
    QString outgoingFilter;
};

// The order a ledger takes when none of its columns is sorted.
inline const QString kDefaultOrder = QStringLiteral(" Tarih");

// The condition line of a ledger: the date range, the zero rows, the grid's filter.
QString conditionText(Ledger ledger, const Conditions& conditions);

// The four lines of a ledger's listing for box 'box'; the last is " order By " + order.
QStringList ledgerSql(Ledger ledger, int box, const Conditions& conditions, const QString& order);

// The three lines of the sum of a ledger's listed rows (TopGirenFiltreli / TopCikanFiltreli).
QStringList sumSql(Ledger ledger, int box, const Conditions& conditions);

// The ordering text of a grid's sorting ("[Tarih] DESC,[Aciklama] ASC"); the default order
// when no column is sorted, so a listing never ends in " order By ".
QString orderText(const QList<GridSortColumn>& sorting);

// The date range a showing starts with: the first day of the month three months back and the
// last day of this month.
QDate defaultStart(const QDate& today);
QDate defaultEnd(const QDate& today);

// The report variable TarihAralik: "'01.02.2026 İle 31.05.2026 '" in the short date form.
QString dateRangeVariable(const QDate& start, const QDate& end);

} // namespace CashBookListing
