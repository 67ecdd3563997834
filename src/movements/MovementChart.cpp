/*
 * Reads the chart's sums from the ledger and lays them out as series of periods. read fills the
 * box list from KasaTanim when none is given, runs the grouping statement once over the range, and
 * folds each grouped day row into a map keyed by box (or 0) and period start. It then walks every
 * period from the start's period to the end, carrying a running balance, so periods without rows
 * still get a bucket. Because periodStart makes both the map keys and the walk's steps, they meet
 * on the same dates.
 */
#include "movements/MovementChart.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QLocale>
#include <QMap>

namespace MovementChart {

namespace {

// Joins the codes with commas for the statement's In list, e.g. 3 and 7 give "3,7".
QString boxTerm(const QList<int>& boxCodes)
{
    QStringList codes;
    for (int code : boxCodes)
        codes << QString::number(code);
    return codes.join(QLatin1Char(','));
}

// A null sum counts as 0 kuruş; a double that Money::fromDouble refuses throws a DbError, so read
// gives no chart at all instead of a wrong total.
qint64 kurus(const Statement& st, int column)
{
    if (st.isNull(column))
        return 0;
    const auto money = Money::fromDouble(st.doubleValue(column));
    if (!money)
        throw DbError(QStringLiteral("Grafiğin toplamları geçerli bir tutar değil."));
    return money->kurus();
}

// A stored day: a date of the server, or the file's ISO text, with a time part or not.
QDate dayOf(const QVariant& value)
{
    // Only the first 10 characters, the yyyy-MM-dd part, are read, so text with a time after the
    // day still gives its day.
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return value.toDate();
}

} // namespace

QDate periodStart(const QDate& day, Period period)
{
    switch (period) {
    case Period::Day: return day;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday (4) goes back 3 days to its
    // Monday.
    case Period::Week: return day.addDays(1 - day.dayOfWeek());
    case Period::Month: return QDate(day.year(), day.month(), 1);
    }
    return day;
}

QString periodLabel(const QDate& start, Period period)
{
    switch (period) {
    case Period::Day: return start.toString(QStringLiteral("dd.MM.yyyy"));
    case Period::Week: return start.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" haftası");
    case Period::Month: return QLocale(QLocale::Turkish).toString(start, QStringLiteral("MMMM yyyy"));
    }
    return QString();
}

QString groupingStatement(const QList<int>& boxCodes)
{
    // Box, kind and day lead the ledger index, which carries the amounts too: the sums are
    // read from the index alone, a range of it for each box and kind, already in group order.
    return QStringLiteral("Select KasaKodu, IslemKodu, Tarih, Sum(Giren), Sum(Cikan) from KasaHareket "
                          "Where KasaKodu In (%1) And IslemKodu In (0,1) And Tarih>=?1 And Tarih<?2 "
                          "Group By KasaKodu, IslemKodu, Tarih")
        .arg(boxTerm(boxCodes));
}

QList<Series> read(Connection& db, const Request& request)
{
    // An invalid or reversed range gives no series, so the page draws empty axes.
    if (!request.start.isValid() || !request.end.isValid() || request.end < request.start)
        return {};
    QList<int> boxes = request.boxCodes;
    // When there are no boxes at all, the grouping statement is not run: boxes together give one
    // series of zero buckets, per box gives none.
    if (boxes.isEmpty()) {
        Statement all(db, QStringLiteral("Select KasaKodu from KasaTanim"));
        while (all.step())
            boxes << int(all.intValue(0));
    }
    // box (0 when the boxes go together) → period start → in, out in kuruş
    QMap<int, QMap<QDate, QPair<qint64, qint64>>> sums;
    // When the series are not per box, every box folds into key 0, so their sums add up in one
    // map.
    const auto key = [&](int box) { return request.perBox ? box : 0; };
    if (!boxes.isEmpty()) {
        Statement grouped(db, groupingStatement(boxes));
        grouped.bind(1, request.start);
        // The end is bound as the next day with Tarih<?2, so movements of the end day written with
        // a time are still counted.
        grouped.bind(2, request.end.addDays(1));
        while (grouped.step()) {
            // A day written with a time joins its day.
            auto& cell = sums[key(int(grouped.intValue(0)))][periodStart(dayOf(grouped.value(2)), request.period)];
            // Kind 0 and kind 1 rows of the same day arrive separately and both add into this
            // cell, each with its own in and out sums.
            cell.first += kurus(grouped, 3);
            cell.second += kurus(grouped, 4);
        }
    }

    QList<Series> out;
    // Per box, one series for each box in list order, even a box without movements; otherwise the
    // single key 0.
    for (int box : request.perBox ? boxes : QList<int>{0}) {
        Series series{box, {}};
        qint64 balance = 0;
        const auto& periods = sums[box];
        // The walk starts at the period holding the start, which may begin before it (a Wednesday
        // start gives that week's Monday bucket, summed from the Wednesday only), and ends with
        // the period holding the end.
        for (QDate p = periodStart(request.start, request.period); p <= request.end;) {
            const auto cell = periods.value(p);
            balance += cell.first - cell.second;
            series.buckets.append({p, Money::fromKurus(cell.first), Money::fromKurus(cell.second), Money::fromKurus(balance)});
            // Months step with addMonths from a first day, so every bucket starts on the 1st.
            p = request.period == Period::Day ? p.addDays(1) : request.period == Period::Week ? p.addDays(7) : p.addMonths(1);
        }
        out << series;
    }
    return out;
}

QPair<QDate, QDate> bookDays(Connection& db, const QList<int>& boxCodes)
{
    Statement st(db, boxCodes.isEmpty() ? QStringLiteral("Select Min(Tarih), Max(Tarih) from KasaHareket")
                                        : QStringLiteral("Select Min(Tarih), Max(Tarih) from KasaHareket Where KasaKodu In (%1)")
                                              .arg(boxTerm(boxCodes)));
    // Min over no rows still gives one row of nulls, so a null first column means no movements and
    // the dates stay invalid.
    if (!st.step() || st.isNull(0))
        return {};
    return {dayOf(st.value(0)), dayOf(st.value(1))};
}

} // namespace MovementChart
