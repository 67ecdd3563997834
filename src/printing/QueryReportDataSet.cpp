/*
 * Adapts a Query to the ReportDataSet interface by reading through it: the row count, values by
 * row and the current record number. The query is held by a QPointer, so once it is gone the
 * methods answer with no rows, no values, no display formats and row -1. Row counts, values and
 * the current row also need the query to be open. An optional field list narrows which of the
 * query's fields the templates may use.
 */
#include "printing/QueryReportDataSet.h"

#include "data/Query.h"

QueryReportDataSet::QueryReportDataSet(const QString& name, Query* source, const QStringList& fields)
    : m_name(name), m_source(source), m_fields(fields)
{
}

QStringList QueryReportDataSet::fieldNames() const
{
    if (!m_fields.isEmpty())
        return m_fields;
    return m_source ? m_source->fieldNames() : QStringList();
}

bool QueryReportDataSet::hasField(const QString& field) const
{
    // A field must exist in the query and, when a list is given, must also be on the list,
    // compared case-insensitively.
    if (!m_source || !m_source->hasField(field))
        return false;
    if (m_fields.isEmpty())
        return true;
    for (const QString& f : m_fields)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int QueryReportDataSet::rowCount() const
{
    return m_source && m_source->isOpen() ? m_source->recordCount() : 0;
}

QVariant QueryReportDataSet::value(int row, const QString& field) const
{
    // Unlike hasField, this checks only the query's own fields and not m_fields.
    if (!m_source || !m_source->isOpen() || !m_source->hasField(field))
        return {};
    return m_source->valueAt(row, field);
}

int QueryReportDataSet::currentRow() const
{
    return m_source && m_source->isOpen() ? m_source->recNo() : -1;
}

QString QueryReportDataSet::displayFormat(const QString& field) const
{
    if (!m_source || !m_source->hasField(field))
        return {};
    return m_source->field(field).displayFormat;
}
