/*
 * Gives ReportDataSet its default field lookup and display format, and implements
 * MemoryReportDataSet, which keeps rows as lists of values in field order. A hash from lower-cased
 * field name to column index serves every lookup, so names match regardless of case. Display
 * formats are kept in a second hash under the same lower-cased key.
 */
#include "printing/ReportDataSet.h"

bool ReportDataSet::hasField(const QString& field) const
{
    // A linear, case-insensitive scan of fieldNames(); MemoryReportDataSet overrides it with its
    // index.
    for (const QString& f : fieldNames())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ReportDataSet::displayFormat(const QString&) const
{
    return {};
}

MemoryReportDataSet::MemoryReportDataSet(const QString& name, const QStringList& fields)
    : m_name(name), m_fields(fields)
{
    // When two field names differ only in case, the later column takes the key.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

int MemoryReportDataSet::column(const QString& field) const
{
    return m_index.value(field.toLower(), -1);
}

bool MemoryReportDataSet::hasField(const QString& field) const
{
    return column(field) >= 0;
}

QVariant MemoryReportDataSet::value(int row, const QString& field) const
{
    const int c = column(field);
    // Rows out of range and unknown fields read as null; a row shorter than the field list also
    // reads as null for its missing columns.
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    const QVariantList& r = m_rows.at(row);
    return c < r.size() ? r.at(c) : QVariant();
}

QString MemoryReportDataSet::displayFormat(const QString& field) const
{
    return m_formats.value(field.toLower());
}

void MemoryReportDataSet::appendRow(const QVariantList& values)
{
    m_rows.append(values);
    // The first row appended becomes the current row; later rows leave the current row alone.
    if (m_current < 0)
        m_current = 0;
}

void MemoryReportDataSet::clear()
{
    m_rows.clear();
    m_current = -1;
}

void MemoryReportDataSet::setValue(int row, const QString& field, const QVariant& value)
{
    const int c = column(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return;
    QVariantList& r = m_rows[row];
    // A short row is padded with nulls up to the column before the value is stored.
    while (r.size() <= c)
        r.append(QVariant());
    r[c] = value;
}

void MemoryReportDataSet::setDisplayFormat(const QString& field, const QString& format)
{
    m_formats.insert(field.toLower(), format);
}
