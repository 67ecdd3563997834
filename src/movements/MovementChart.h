#pragma once

#include "values/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The money in and out of the daily analysis's boxes and date range, per day, week or month,
// with the running balance at the end of each, drawn as the analysis's chart.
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
    Money balance;   // the running balance at the end of the period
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

// The one grouping statement: the sums in and out per box and day of the range (a bound start
// and end, ?1 and ?2), answered from the ledger index.
QString groupingStatement(const QList<int>& boxCodes);

// Reads the chart: the grouping statement, and the balance each box had before the range for
// the running balance.
QList<Series> read(Connection& db, const Request& request);

// The first and last day the boxes (every box when none is given) have movements on; invalid
// dates for boxes without any.
QPair<QDate, QDate> bookDays(Connection& db, const QList<int>& boxCodes);

} // namespace MovementChart
