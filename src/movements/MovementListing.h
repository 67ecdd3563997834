#pragma once

#include "ui/LedgerGrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What the movement list is asked to show: one box, optionally a date range, a kind, and the
// grid's own column filter.
struct MovementListRequest
{
    enum Kind { All = 0, In = 1, Out = 2 };   // the items of " [ İşlem Türü  ]" in order

    int boxCode = 0;
    bool dateRange = true;
    QDate start;
    QDate end;
    int kind = All;
    bool skipZero = false;   // "SIFIR olanları listeleme": leave out rows whose amount is 0 or empty
    QString gridFilter;      // the grid's filter text as the grid gives it
};

// The SQL the movement list runs. The condition W serves both the list and its totals
// ("LİSTE TOPLAMI"), so the totals always cover exactly the listed rows.
namespace MovementListing {

// " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) and IslemKodu=1 "
QString condition(const MovementListRequest& request);

// The totals of the listed rows: TopGiren, TopCikan, TopKalan.
QStringList totalsStatement(const QString& condition);
// The list itself, ordered by the order clause.
QStringList listStatement(const QString& condition, const QString& orderClause);

// The order clause for the grid's sorted columns ("[Tarih] DESC,[Giren] ASC"); "Tarih" when no
// column is sorted.
QString orderClause(const QList<GridSortColumn>& sortColumns);
inline QString defaultOrder() { return QStringLiteral("Tarih"); }

// The range a showing starts with: the first day of the month three months back, and the last
// day of the current month.
QDate defaultStart(const QDate& today);
QDate defaultEnd(const QDate& today);

// The list prints' TarihAralik variable: "'01.09.2026 İle 31.12.2026 '", or "'Tüm'" when the
// range is off.
QString tarihAralik(bool dateRange, const QDate& start, const QDate& end);

// The kind as the grid shows it: "[ GİREN ]".
QString kindCellText(const QString& storedKind);

} // namespace MovementListing
