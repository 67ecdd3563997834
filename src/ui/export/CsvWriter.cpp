/*
 * Writes rows as CSV through a QSaveFile, so the target file is replaced only when commit
 * succeeds. A writer destroyed before commit cancels the write and discards the temporary output.
 */
#include "ui/export/CsvWriter.h"

#include <QStringConverter>

namespace tableexport {

CsvWriter::CsvWriter(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        cannotWrite(path, m_file.errorString());
    m_out.setDevice(&m_file);
    m_out.setEncoding(QStringConverter::Utf8);
    m_out.setGenerateByteOrderMark(true);
}

CsvWriter::~CsvWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString CsvWriter::cell(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r')) {
            // Example: 3;4 becomes "3;4", and x"y becomes "x""y", because each quote inside the
            // cell is written twice.
            QString t = text;
            t.replace(QLatin1String("\""), QLatin1String("\"\""));
            return QLatin1Char('"') + t + QLatin1Char('"');
        }
    }
    return text;
}

void CsvWriter::write(const QStringList& texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            m_out << QLatin1Char(';');
        m_out << cell(texts[i]);
    }
    m_out << "\r\n";
    // The stream's status catches a write error at the row where it happens, not only at commit.
    if (m_out.status() != QTextStream::Ok)
        cannotWrite(m_file.fileName(), m_file.errorString());
}

void CsvWriter::commit()
{
    m_out.flush();
    if (!m_file.commit())
        cannotWrite(m_file.fileName(), m_file.errorString());
}

} // namespace tableexport
