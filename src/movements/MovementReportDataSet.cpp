/*
 * Wraps a QueryReportDataSet and adds one computed field, Bakiye, whose name is matched without
 * regard to case. Every other field, value and format is handed to the base data set.
 */
#include "movements/MovementReportDataSet.h"

#include "data/Query.h"

MovementReportDataSet::MovementReportDataSet(const QString& name, Query* source, Balance balance, Format amountFormat)
    : QueryReportDataSet(name, source), m_balance(std::move(balance)), m_format(std::move(amountFormat))
{
}

QStringList MovementReportDataSet::fieldNames() const
{
    return QueryReportDataSet::fieldNames() << balanceField();
}

bool MovementReportDataSet::hasField(const QString& field) const
{
    return isBalance(field) || QueryReportDataSet::hasField(field);
}

QVariant MovementReportDataSet::value(int row, const QString& field) const
{
    if (!isBalance(field))
        return QueryReportDataSet::value(row, field);
    // A row outside 0..rowCount()-1 gives an empty QVariant, and the balance function is not
    // called for it.
    return row >= 0 && row < rowCount() ? m_balance(row) : QVariant();
}

QString MovementReportDataSet::displayFormat(const QString& field) const
{
    return isBalance(field) ? m_format() : QueryReportDataSet::displayFormat(field);
}
