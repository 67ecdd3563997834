#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A named data set as a report template sees it: rows in the source's current order, fields by
// name (case-insensitive), and the source's current row. The engine only reads through this
// interface; it never moves the source's cursor, so a window's data set stays where it was.
class ReportDataSet
{
public:
    virtual ~ReportDataSet() = default;

    // The name templates use, e.g. "KasaHareketleri".
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual bool hasField(const QString& field) const;
    virtual int rowCount() const = 0;
    // Value of a field in a row (0-based); an invalid QVariant for null.
    virtual QVariant value(int row, const QString& field) const = 0;
    // The source's current row (0-based), -1 when there is none.
    virtual int currentRow() const = 0;
    // The display format the window gives a field ("###,###,##0.00", "dd.mm.yyyy"); empty
    // when it gives none. Used when a text prints the bare field without a format of its own.
    virtual QString displayFormat(const QString& field) const;
};

// A data set held in memory: used for fixtures and for the totals a window computes itself.
class MemoryReportDataSet : public ReportDataSet
{
public:
    MemoryReportDataSet(const QString& name, const QStringList& fields);

    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    bool hasField(const QString& field) const override;
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override;
    int currentRow() const override { return m_current; }
    QString displayFormat(const QString& field) const override;

    // Appends a row; values in the order of the field list (missing ones are null).
    void appendRow(const QVariantList& values);
    void clear();
    void setValue(int row, const QString& field, const QVariant& value);
    void setCurrentRow(int row) { m_current = row; }
    void setDisplayFormat(const QString& field, const QString& format);

private:
    int column(const QString& field) const;

    QString m_name;
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QVector<QVariantList> m_rows;
    QHash<QString, QString> m_formats;
    int m_current = -1;
};
