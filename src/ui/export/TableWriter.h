#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>

// Writers of a table of rows into a file a spreadsheet program opens: CSV, Excel (.xlsx) and
// OpenDocument (.ods). Rows are written one after another and not kept, so a table of millions
// of rows takes little memory. Nothing appears at the file's name until commit() succeeds; a
// writer destroyed without it leaves no file behind (and no half of one).
namespace tableexport {

// A failure to write, with a Turkish text that names the file and the reason.
class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

enum class Format { Csv, Xlsx, Ods };

// Called now and then with the rows written so far and the whole; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

class TableWriter
{
public:
    virtual ~TableWriter() = default;
    // The column names, once, before the rows.
    virtual void header(const QStringList& names) = 0;
    // A row's texts as shown; values[i], when present and valid, is the number (double: an
    // amount, qlonglong: a whole number) or the date (QDate, QDateTime) behind texts[i], which a
    // spreadsheet keeps as such. A CSV writes the texts.
    virtual void row(const QStringList& texts, const QVariantList& values) = 0;
    // Finishes the file and puts it at its name (an existing file there is replaced).
    virtual void commit() = 0;
};

// 'title' names the sheet of a spreadsheet.
std::unique_ptr<TableWriter> openTableWriter(Format format, const QString& path, const QString& title);

// "Dosya yazılamadı: <path> (<why>)".
[[noreturn]] void cannotWrite(const QString& path, const QString& why = QString());

// The widest text of each column, in characters, for column widths that fit.
class ColumnWidths
{
public:
    void note(const QStringList& texts);
    // Characters of the widest text of a column, between a floor and a cap that keep a sheet
    // readable with one long description.
    double width(int column) const;
    int columns() const { return int(m_widths.size()); }

private:
    std::vector<int> m_widths;
};

// A file written under a temporary name beside its final one and moved there by commit();
// removed when destroyed before that.
class PendingFile
{
public:
    explicit PendingFile(const QString& path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& temporaryPath() const { return m_temporary; }
    const QString& path() const { return m_path; }
    void commit();

private:
    QString m_path;
    QString m_temporary;
    bool m_done = false;
};

} // namespace tableexport
