/*
 * Streams a table into a libxlsxwriter workbook written at PendingFile's temporary path. The
 * constructor makes the cell formats once, and every cell reuses them. row() picks a number, date
 * or text cell from each value's type. When a sheet is full, newSheet() gives the finished sheet
 * its widths and starts the next one with the header repeated. commit() sizes the last sheet,
 * closes the workbook and only then moves the file to its name.
 */
#include "ui/export/XlsxWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace tableexport {

namespace {

// Excel's own number formats that follow the reader's locale: short date, date and time.
constexpr int kLocaleShortDate = 14;
constexpr int kLocaleDateTime = 22;
// The longest text a cell holds; a longer description is cut there rather than refused.
constexpr qsizetype kMostCellChars = 32767;

lxw_datetime excelDate(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Milliseconds ride on the seconds: 12:30:05.250 gives 5.25 seconds.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

} // namespace

QString XlsxWriter::sheetName(const QString& title, int part)
{
    QString name = title.simplified();
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('-');
    // An apostrophe at either end turns every apostrophe into a space, and the trim below then
    // drops the spaces at the ends.
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name.replace(QLatin1Char('\''), QLatin1Char(' '));
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Rapor");
    const QString suffix = part > 1 ? QStringLiteral(" %1").arg(part) : QString();
    // The base is cut before the suffix is added, so the suffix is never lost: with " 2" the base
    // keeps LXW_SHEETNAME_MAX minus 2 characters and is trimmed, so no space is left before the
    // number. For example, "Q1/Q2 [x]" gives "Q1-Q2 -x-".
    return name.left(LXW_SHEETNAME_MAX - suffix.size()).trimmed() + suffix;
}

XlsxWriter::XlsxWriter(const QString& path, const QString& title) : m_file(path), m_title(title)
{
    // The rows go to temporary files beside the workbook, not into memory.
    const QByteArray tmp = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // Constant memory writes each row out as it goes, so cells must come in row order and a row
    // cannot change once a later one starts. zip64 lets the archive grow past 4 GB.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(QFile::encodeName(m_file.temporaryPath()).constData(), &options);
    if (!m_book)
        cannotWrite(path, QStringLiteral("çalışma kitabı açılamadı"));
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_amount = workbook_add_format(m_book);
    format_set_num_format(m_amount, "#,##0.00");
    m_date = workbook_add_format(m_book);
    format_set_num_format_index(m_date, kLocaleShortDate);
    m_dateTime = workbook_add_format(m_book);
    format_set_num_format_index(m_dateTime, kLocaleDateTime);
    // m_header is still empty here, so the first sheet gets its header from header().
    newSheet();
}

// commit() sets m_book to null before it checks the close result, so a workbook that was closed is
// never freed here again.
XlsxWriter::~XlsxWriter()
{
    // Cancelled or failed: dropped without assembling the file (its row files go with it).
    if (m_book)
        lxw_workbook_free(m_book);
}

void XlsxWriter::check(int error, const char* what)
{
    if (error != LXW_NO_ERROR)
        cannotWrite(m_file.path(), QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                                               QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxWriter::newSheet()
{
    // Widths are set through m_sheet, so the outgoing sheet must get them before m_sheet is
    // replaced.
    if (m_sheet)
        setWidths();
    ++m_sheets;
    m_sheet = workbook_add_worksheet(m_book, sheetName(m_title, m_sheets).toUtf8().constData());
    if (!m_sheet)
        cannotWrite(m_file.path(), QStringLiteral("sayfa eklenemedi"));
    m_row = 0;
    if (!m_header.isEmpty())
        writeHeader();
}

void XlsxWriter::writeHeader()
{
    for (qsizetype c = 0; c < m_header.size(); ++c)
        check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c), m_header[c].toUtf8().constData(), m_bold), "başlık");
    // The header stays in view while the rows scroll.
    worksheet_freeze_panes(m_sheet, 1, 0);
    // The header takes row 0, so data rows start at 1 on every sheet.
    ++m_row;
}

void XlsxWriter::header(const QStringList& names)
{
    m_header = names;
    m_widths.note(names);
    writeHeader();
}

void XlsxWriter::row(const QStringList& texts, const QVariantList& values)
{
    // Rows count from 0, so when m_row reaches LXW_ROW_MAX the sheet's last row, LXW_ROW_MAX - 1,
    // is already used and this row goes to a new sheet.
    if (m_row >= LXW_ROW_MAX)
        newSheet();
    m_widths.note(texts);
    for (qsizetype c = 0; c < texts.size(); ++c) {
        // If the values list is shorter than texts, the remaining cells fall to the text branch.
        const QVariant v = c < values.size() ? values[c] : QVariant();
        const lxw_col_t col = lxw_col_t(c);
        int error = LXW_NO_ERROR;
        switch (v.typeId()) {
        case QMetaType::Double:
            error = worksheet_write_number(m_sheet, m_row, col, v.toDouble(), m_amount);
            break;
        case QMetaType::LongLong:
            // A whole number takes no format, so it shows in the sheet's default number format.
            error = worksheet_write_number(m_sheet, m_row, col, v.toDouble(), nullptr);
            break;
        case QMetaType::QDate: {
            lxw_datetime d = excelDate(v.toDate().startOfDay());
            error = worksheet_write_datetime(m_sheet, m_row, col, &d, m_date);
            break;
        }
        case QMetaType::QDateTime: {
            lxw_datetime d = excelDate(v.toDateTime());
            error = worksheet_write_datetime(m_sheet, m_row, col, &d, m_dateTime);
            break;
        }
        default:
            // An empty text writes no cell, which leaves the cell blank rather than holding an
            // empty string.
            if (!texts[c].isEmpty())
                error = worksheet_write_string(m_sheet, m_row, col, texts[c].left(kMostCellChars).toUtf8().constData(), nullptr);
        }
        check(error, "hücre");
    }
    ++m_row;
}

void XlsxWriter::setWidths()
{
    for (int c = 0; c < m_widths.columns(); ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_widths.width(c), nullptr);
}

void XlsxWriter::commit()
{
    setWidths();
    const lxw_error error = workbook_close(m_book);
    m_book = nullptr;
    // The workbook is gone whether or not the close failed. On failure the throw skips
    // m_file.commit(), and ~PendingFile deletes the partial file.
    if (error != LXW_NO_ERROR)
        cannotWrite(m_file.path(), QString::fromUtf8(lxw_strerror(error)));
    m_file.commit();
}

} // namespace tableexport
