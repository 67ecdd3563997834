/*
 * Exports every row of a query through the TableWriter for the chosen format. Field names are
 * turned into field indexes once. Each row then gives the grid's text for every cell, plus a typed
 * value for numbers and dates. The writer is committed only after the last row.
 */
#include "ui/export/GridExport.h"

#include "data/Query.h"

#include <QDateTime>

namespace tableexport {

namespace {

// How often the progress is told, in rows.
constexpr int kProgressRows = 2000;

// The value a spreadsheet keeps for a cell, by the field's type (see TableWriter::row).
QVariant typedValue(FieldType type, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (type) {
    case FieldType::Float: return QVariant(v.toDouble());
    case FieldType::Integer:
    case FieldType::AutoNumber: return QVariant(v.toLongLong());
    case FieldType::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!dt.isValid())
            return {};
        // A date-time at exactly midnight is written as a date, so a column of dates alone keeps
        // date cells.
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    default: return {};
    }
}

} // namespace

bool exportGridRows(Query& query, const QList<GridExportColumn>& columns, Format format, const QString& path,
                    const QString& title, const CellText& text, const Progress& progress)
{
    const auto writer = openTableWriter(format, path, title);
    QStringList captions;
    QList<int> fields;
    QList<FieldType> types;
    for (const GridExportColumn& c : columns) {
        captions << c.caption;
        const int fi = query.fieldIndex(c.field);
        fields << fi;
        // A column whose field the query lacks exports empty values with no typed value.
        types << (fi >= 0 ? query.field(fi).type : FieldType::Unknown);
    }
    writer->header(captions);
    const qint64 total = query.recordCount();
    QStringList texts;
    QVariantList values;
    for (int row = 0; row < total; ++row) {
        texts.clear();
        values.clear();
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant v = fields[c] >= 0 ? query.valueAt(row, fields[c]) : QVariant();
            texts << text(columns[c].field, v);
            values << typedValue(types[c], v);
        }
        writer->row(texts, values);
        // Progress is reported every 2000 rows and at the last row. A false answer returns before
        // commit is called.
        if (progress && ((row + 1) % kProgressRows == 0 || row + 1 == total) && !progress(row + 1, total))
            return false;
    }
    writer->commit();
    return true;
}

} // namespace tableexport
