#pragma once

#include "ui/export/TableWriter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tableexport {

// An Excel workbook (libxlsxwriter, rows streamed to disk): a header row, amounts as numbers
// shown "#,##0.00", whole numbers as numbers, dates as dates in the reader's own short date,
// the rest as text; columns as wide as their widest text. A table longer than a sheet's
// 1.048.576 rows continues on sheets "<title> 2", "<title> 3", ... each with the header.
class XlsxWriter : public TableWriter
{
public:
    XlsxWriter(const QString& path, const QString& title);
    ~XlsxWriter() override;

    void header(const QStringList& names) override;
    void row(const QStringList& texts, const QVariantList& values) override;
    void commit() override;

    // A sheet name Excel accepts: none of []:*?/\, at most 31 characters, never empty.
    static QString sheetName(const QString& title, int part = 1);

private:
    void newSheet();
    void check(int error, const char* what);
    void writeHeader();
    void setWidths();

    PendingFile m_file;
    QString m_title;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_amount = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    QStringList m_header;
    ColumnWidths m_widths;
    int m_sheets = 0;
    unsigned m_row = 0;   // the next row of the sheet
};

} // namespace tableexport
