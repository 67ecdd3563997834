/*
 * Writes an OpenDocument spreadsheet in two passes. Rows are written as table XML into a temporary
 * body file as they come in, and a new table starts whenever a sheet is full. Each table's column
 * list is left as a mark line, because the widths are known only after the last row. commit then
 * builds content.xml from the style head, the body with each mark replaced by the column list, and
 * the closing tags. It zips content.xml with the mime type and the manifest at m_file's temporary
 * path.
 */
#include "ui/export/OdsWriter.h"

#include "ui/export/XlsxWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <zip.h>

namespace tableexport {

namespace {

// The most rows a sheet of the spreadsheet programs holds; longer tables continue on another.
constexpr qint64 kSheetRows = 1048576;
// Marks where a table's column widths go once every row is known.
const QByteArray kColumnsMark = QByteArrayLiteral("\x01columns\x01");

const char* const kContentHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2">
<office:automatic-styles>
<number:number-style style:name="N1"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:date-style style:name="N2" number:automatic-order="true"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<number:date-style style:name="N3" number:automatic-order="true"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
<style:style style:name="amount" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="date" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="datetime" style:family="table-cell" style:data-style-name="N3"/>
<style:style style:name="head" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style>
)";
const char* const kManifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

} // namespace

QString OdsWriter::xmlText(const QString& text)
{
    QString clean = text;
    // XML 1.0 text may not hold control characters other than tab and line breaks, so these are
    // removed before escaping.
    clean.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                                       && c != QLatin1Char('\r'); });
    return clean.toHtmlEscaped();
}

OdsWriter::OdsWriter(const QString& path, const QString& title)
    : m_file(path), m_title(title), m_body(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".ods-rows.XXXXXX")))
{
    if (!m_body.open())
        cannotWrite(path, m_body.errorString());
    startTable();
}

void OdsWriter::put(const QString& text)
{
    if (m_body.write(text.toUtf8()) < 0)
        cannotWrite(m_file.path(), m_body.errorString());
}

void OdsWriter::startTable()
{
    // Tables are numbered from 1 for their sheet names, and the row count starts again with each
    // table.
    ++m_tables;
    m_rowsInTable = 0;
    put(QStringLiteral("<table:table table:name=\"%1\">\n")
            .arg(xmlText(XlsxWriter::sheetName(m_title, m_tables))));
    // The mark sits on a line of its own, so commit can find it with readLine and startsWith.
    m_body.write(kColumnsMark + '\n');
    // Once the header is known, every later table repeats it as its first row.
    if (!m_header.isEmpty())
        writeCells(m_header, {}, "head");
}

void OdsWriter::endTable()
{
    put(QStringLiteral("</table:table>\n"));
}

void OdsWriter::writeCells(const QStringList& texts, const QVariantList& values, const char* textStyle)
{
    QString line = QStringLiteral("<table:table-row>");
    for (qsizetype c = 0; c < texts.size(); ++c) {
        const QVariant v = c < values.size() ? values[c] : QVariant();
        const QString text = xmlText(texts[c]);
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
            // Doubles get the two-decimal amount style, and long longs are written as plain
            // floats. FloatingPointShortest writes the shortest text that reads back as the same
            // double.
            line += QStringLiteral("<table:table-cell%1 office:value-type=\"float\" office:value=\"%2\"><text:p>%3</text:p></table:table-cell>")
                        .arg(v.typeId() == QMetaType::Double ? QStringLiteral(" table:style-name=\"amount\"") : QString(),
                             QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest), text);
            break;
        case QMetaType::QDate:
            line += QStringLiteral("<table:table-cell table:style-name=\"date\" office:value-type=\"date\" office:date-value=\"%1\"><text:p>%2</text:p></table:table-cell>")
                        .arg(v.toDate().toString(Qt::ISODate), text);
            break;
        case QMetaType::QDateTime:
            line += QStringLiteral("<table:table-cell table:style-name=\"datetime\" office:value-type=\"date\" office:date-value=\"%1\"><text:p>%2</text:p></table:table-cell>")
                        .arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), text);
            break;
        default:
            if (text.isEmpty())
                line += QStringLiteral("<table:table-cell/>");
            else
                line += QStringLiteral("<table:table-cell%1 office:value-type=\"string\"><text:p>%2</text:p></table:table-cell>")
                            .arg(textStyle ? QStringLiteral(" table:style-name=\"%1\"").arg(QLatin1String(textStyle)) : QString(), text);
        }
    }
    put(line + QStringLiteral("</table:table-row>\n"));
}

void OdsWriter::header(const QStringList& names)
{
    m_header = names;
    m_widths.note(names);
    writeCells(names, {}, "head");
    ++m_rowsInTable;
}

void OdsWriter::row(const QStringList& texts, const QVariantList& values)
{
    // Example: with a header, the first table holds the header plus 1048575 rows, and the next row
    // ends that table and starts table 2.
    if (m_rowsInTable >= kSheetRows) {
        endTable();
        startTable();
        // startTable wrote the repeated header without counting it, so it is counted here.
        m_rowsInTable = m_header.isEmpty() ? 0 : 1;
    }
    m_widths.note(texts);
    writeCells(texts, values, nullptr);
    ++m_rowsInTable;
}

// content.xml: the styles, with a column style per column, then the tables.
QByteArray OdsWriter::assembleContent() const
{
    QByteArray head = kContentHead;
    QByteArray columns;
    for (int c = 0; c < m_widths.columns(); ++c) {
        // About 0,22 cm a character at the default font.
        head += QStringLiteral("<style:style style:name=\"co%1\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"%2cm\"/></style:style>\n")
                    .arg(c + 1).arg(m_widths.width(c) * 0.22, 0, 'f', 2).toUtf8();
        columns += QStringLiteral("<table:table-column table:style-name=\"co%1\"/>").arg(c + 1).toUtf8();
    }
    head += "</office:automatic-styles>\n<office:body>\n<office:spreadsheet>\n";
    // The column list holds no newline, so the last newline of the result marks where the list
    // starts.
    return head + '\n' + columns;
}

void OdsWriter::commit()
{
    endTable();
    if (!m_body.flush())
        cannotWrite(m_file.path(), m_body.errorString());
    const QByteArray head = assembleContent();
    // The head bytes before columnsAt are written once; the column list after it is written in
    // place of each table's mark.
    const qsizetype columnsAt = head.lastIndexOf('\n') + 1;
    // The whole content.xml, the column widths put in at each table's mark.
    QTemporaryFile content(QFileInfo(m_file.path()).absoluteDir().filePath(QStringLiteral(".ods-content.XXXXXX")));
    if (!content.open())
        cannotWrite(m_file.path(), content.errorString());
    content.write(head.left(columnsAt));
    // The body is read back from its start through the same file, which has stayed open since the
    // constructor.
    m_body.seek(0);
    while (!m_body.atEnd()) {
        const QByteArray line = m_body.readLine();
        if (line.startsWith(kColumnsMark))
            content.write(head.mid(columnsAt) + '\n');
        else if (content.write(line) < 0)
            cannotWrite(m_file.path(), content.errorString());
    }
    content.write("</office:spreadsheet>\n</office:body>\n</office:document-content>\n");
    if (!content.flush())
        cannotWrite(m_file.path(), content.errorString());

    int error = 0;
    // ZIP_TRUNCATE empties any file already at m_file's temporary path before the archive is built
    // there.
    zip_t* zip = zip_open(QFile::encodeName(m_file.temporaryPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_error_t e;
        // zip_open reports a failure only as a code, so a zip_error_t turns that code into a
        // message.
        zip_error_init_with_code(&e, error);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        cannotWrite(m_file.path(), why);
    }
    static const char mimetype[] = "application/vnd.oasis.opendocument.spreadsheet";
    const auto fail = [&] {
        const QString why = QString::fromLocal8Bit(zip_strerror(zip));
        // zip_discard closes the archive without writing it, before the failure is reported.
        zip_discard(zip);
        cannotWrite(m_file.path(), why);
    };
    // The mime type first and stored as it is, as the format asks.
    zip_source_t* source = zip_source_buffer(zip, mimetype, sizeof mimetype - 1, 0);
    // The buffer is static and the last argument is 0, so libzip reads the buffer when it writes
    // the archive and never frees it.
    const zip_int64_t first = source ? zip_file_add(zip, "mimetype", source, ZIP_FL_ENC_UTF_8) : -1;
    if (first < 0 || zip_set_file_compression(zip, zip_uint64_t(first), ZIP_CM_STORE, 0) < 0)
        fail();
    source = zip_source_buffer(zip, kManifest, strlen(kManifest), 0);
    if (!source || zip_file_add(zip, "META-INF/manifest.xml", source, ZIP_FL_ENC_UTF_8) < 0)
        fail();
    // content.xml is added from the temporary file by its name and is read when zip_close writes
    // the archive. content lives until this function returns, so it still exists at that point.
    source = zip_source_file(zip, QFile::encodeName(content.fileName()).constData(), 0, -1);
    if (!source || zip_file_add(zip, "content.xml", source, ZIP_FL_ENC_UTF_8) < 0)
        fail();
    if (zip_close(zip) < 0)
        fail();
    m_file.commit();
}

} // namespace tableexport
