#pragma once

#include "ui/LedgerGrid.h"

#include <QDate>
#include <QList>
#include <QVariantList>
#include <QString>
#include <QStringList>

// The statements of the daily movement analysis, built from what its controls hold. The
// condition lists movements of every box; each choice adds a term in a fixed order, so the
// condition shown to the person reads the same way every time.
struct DailyMovementQuery
{
    enum class Kind { All, In, Out };   // the order of the "İŞLEM TÜRÜ" choices

    Kind kind = Kind::All;
    bool dateRange = true;
    QDate start;
    QDate end;
    QString word;             // a word of the description, as typed
    QList<int> boxCodes;      // the chosen boxes, in the order they were added
    bool transfersOnly = false;
    QString gridFilter;       // the grid's filter condition, as the grid wrote it
    QString order = QStringLiteral("Tarih");

    // The condition: "Where KasaHareketKodu>=0 " and the terms of the choices.
    QString condition() const;
    // The condition followed by " Order By " and the order.
    QString orderedCondition() const;
    // The amounts in and out of the listed movements, to be summed: the condition, its first
    // term kept from walking the table by key.
    QStringList amountsSql() const;
    // The filter totals (Expr1000, Expr1001, Expr1002) from the sums of in and out: in, out and
    // their difference, which is empty when either sum is.
    static QVariantList totals(const QVariantList& sums);
    // The listed movements.
    QStringList listSql() const;
    // The list over a condition the person wrote.
    static QStringList handWrittenSql(const QString& condition);

    // The order of the grid's sorted columns; "Tarih" when no column is sorted, so the list
    // keeps a defined order.
    static QString orderFor(const QList<GridSortColumn>& columns);
};

// The report variable TarihAralik: "'01.09.2026 İle 31.12.2026 '" in the locale's short dates,
// or "'Tüm'" when the date range is off.
QString tarihAralikValue(bool dateRange, const QDate& start, const QDate& end);
