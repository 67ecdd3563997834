#pragma once

#include "values/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The money in and out of the daily analysis's boxes and date range, per day, week or month,
// with the running balance of the range (the analysis's "KALAN" as it grows day by day), drawn
// as the analysis's chart. Movements are those of the boxes in the box list, of kind 0 or 1.
namespace MovementChart {

enum class Period { Day, Week, Month };

// The first day of the period a day falls in (weeks start on Monday).
QDate periodStart(const QDate& day, Period period);
// The period's label under its bar: "13.12.2026", "07.12.2026 haftası", "Aralık 2026".
QString periodLabel(const QDate& start, Period period);

struct Bucket
{
    QDate start;
    Money in;
    Money out;
    Money balance;   // in minus out from the range's first day to the period's end
};

struct Series
{
    int boxCode = 0;     // 0: the chosen boxes together
    QList<Bucket> buckets;   // every period of the range, also those without movements
};

struct Request
{
    QList<int> boxCodes;   // empty: every box
    QDate start;
    QDate end;
    Period period = Period::Day;
    bool perBox = false;   // one series a box, else one for all the chosen boxes together
};

// The one grouping statement: the sums in and out per box, kind and day of the range (a bound
// start and end, ?1 and ?2) for the given boxes, answered from the ledger index alone.
QString groupingStatement(const QList<int>& boxCodes);

// Reads the chart through the grouping statement; no boxes given: every box of the box list.
QList<Series> read(Connection& db, const Request& request);

// The first and last day the boxes (every box when none is given) have movements on; invalid
// dates for boxes without any.
QPair<QDate, QDate> bookDays(Connection& db, const QList<int>& boxCodes);

} // namespace MovementChart
