#pragma once

#include "printing/ReportDataSet.h"

#include <QPointer>

class Query;

// A window's data set offered to report templates under a name: rows in the query's current
// order, its current row, its fields' display formats. Reading never moves the query, so the
// window keeps its data set open on the row where it was.
class QueryReportDataSet : public ReportDataSet
{
public:
    // 'fields': the fields the templates may print; empty offers every field of the query. A
    // field listed here that the query does not carry is "not found" when a report uses it.
    QueryReportDataSet(const QString& name, Query* source, const QStringList& fields = {});

    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    bool hasField(const QString& field) const override;
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;
    int currentRow() const override;
    QString displayFormat(const QString& field) const override;

    Query* source() const { return m_source; }

private:
    QString m_name;
    QPointer<Query> m_source;
    QStringList m_fields;
};
