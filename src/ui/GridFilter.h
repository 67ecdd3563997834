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
// ignored). Values come back as stored.
QVariantList gridDistinctValues(Connection& db, const QString& table, const QString& field,
                                const QString& search, int limit);
