#pragma once

#include "ui/export/TableWriter.h"

#include <QSaveFile>
#include <QTextStream>

namespace tableexport {

// Cells separated by ';', rows by CR LF, UTF-8 with a byte order mark (so that spreadsheet
// programs read it as UTF-8).
class CsvWriter : public TableWriter
{
public:
    explicit CsvWriter(const QString& path);
    ~CsvWriter() override;

    void header(const QStringList& names) override { write(names); }
    void row(const QStringList& texts, const QVariantList&) override { write(texts); }
    void commit() override;

    // A cell quoted where a reader would split it: at the separator, at a comma (a program
    // importing with ',' as its separator too would cut "1.234,50" in two), at a quote and at
    // any line break.
    static QString cell(const QString& text);

private:
    void write(const QStringList& texts);

    QSaveFile m_file;
    QTextStream m_out;
};

} // namespace tableexport
