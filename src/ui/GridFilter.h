#pragma once

#include "ui/LedgerGrid.h"

#include <QVariantList>
#include <functional>

class Connection;

// The plain parts of a ledger grid's filtering and sorting, kept apart from the widget.

// Columns are named by their field, without regard to case.
inline bool sameGridField(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The filter as an SQL condition over the field names, in the dialect the windows write:
// "([Aciklama] LIKE 'ab%') AND ([Tarih] >= '#2024-01-01#')". Dates are '#yyyy-mm-dd#' in
// quotes (FncSQLMetinDuzelt makes them date literals), texts go through Dialect::textLiteral,
// numbers are written in decimal with a point, an empty value is NULL.
QString gridFilterCondition(const QList<GridColumnFilter>& filters);

// A column the search box looks through: a text column holds the typed text anywhere (Turkish
// rules, case ignored, % and _ taken as typed); an amount column equals the typed text when it
// reads as an amount.
struct GridSearchColumn
{
    QString field;
    bool amount = false;
};
// The search box's condition, in the same dialect: "([Aciklama] LIKE '%kira%' ESCAPE '!' OR
// [Giren] = 250.5)". Empty when nothing is typed.
QString gridSearchCondition(const QString& typed, const QList<GridSearchColumn>& columns);

// The same filter in Turkish words for the filter bar: "Açıklama benzer 'ab%' VE Giren > 100".
using GridCaptionOf = std::function<QString(const QString& field)>;
QString gridFilterWords(const QList<GridColumnFilter>& filters, const GridCaptionOf& captionOf);
// The Turkish name of an operator, as the custom filter dialog lists it.
QString gridOperatorName(GridFilterCondition::Op op);

// The sorting after a click on a column's header: unsorted → ascending → descending → off.
// A plain click sorts by that column alone; with adding (Shift) the other columns stay.
QList<GridSortColumn> gridSortAfterClick(const QList<GridSortColumn>& sort, const QString& field, bool adding);

// Up to `limit` distinct values of a column of a table (the first ones the database meets),
// in Turkish order; with a search text, only values that start with it (Turkish rules, case
// ignored). Values come back as stored. With a scope (a statement of the windows' dialect that
// lists rows of the table), only the values of those rows.
QVariantList gridDistinctValues(Connection& db, const QString& table, const QString& field,
                                const QString& search, int limit, const QStringList& scope = {});
