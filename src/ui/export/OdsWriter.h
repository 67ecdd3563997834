#pragma once

#include "ui/export/TableWriter.h"

#include <QFile>
#include <QTemporaryFile>

namespace tableexport {

// An OpenDocument spreadsheet with the content of the Excel export: a bold header row,
// amounts as numbers shown with two decimals and grouping, dates as dates, texts as texts,
// columns as wide as their widest text. The rows go to a temporary file and are zipped at the
// end (libzip).
class OdsWriter : public TableWriter
{
public:
    OdsWriter(const QString& path, const QString& title);

    void header(const QStringList& names) override;
    void row(const QStringList& texts, const QVariantList& values) override;
    void commit() override;

    // Text for an XML element: escaped, without the control characters XML does not allow.
    static QString xmlText(const QString& text);

private:
    void startTable();
    void endTable();
    void writeCells(const QStringList& texts, const QVariantList& values, const char* textStyle);
    void put(const QString& text);
    QByteArray assembleContent() const;

    PendingFile m_file;
    QString m_title;
    QTemporaryFile m_body;   // the tables, one row a line
    QStringList m_header;
    ColumnWidths m_widths;
    int m_tables = 0;
    qint64 m_rowsInTable = 0;
};

} // namespace tableexport
