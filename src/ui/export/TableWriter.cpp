/*
 * Creates the writer for a chosen format and holds the pieces all writers share: the error raised
 * on any write failure, the widest-text count behind column widths, and PendingFile. A writer
 * creates its PendingFile first, fills it under temporaryPath() and finishes with commit(). A
 * writer destroyed before that removes the half-written file through ~PendingFile.
 */
#include "ui/export/TableWriter.h"

#include "ui/export/CsvWriter.h"
#include "ui/export/OdsWriter.h"
#include "ui/export/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tableexport {

void cannotWrite(const QString& path, const QString& why)
{
    const QString where = QDir::toNativeSeparators(path);
    throw ExportError(why.isEmpty() ? QStringLiteral("Dosya yazılamadı: %1").arg(where)
                                    : QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(where, why));
}

std::unique_ptr<TableWriter> openTableWriter(Format format, const QString& path, const QString& title)
{
    switch (format) {
    case Format::Csv: return std::make_unique<CsvWriter>(path);
    case Format::Xlsx: return std::make_unique<XlsxWriter>(path, title);
    case Format::Ods: return std::make_unique<OdsWriter>(path, title);
    }
    // Reached only for a value outside the three enumerators, and the caller then gets no writer.
    return nullptr;
}

void ColumnWidths::note(const QStringList& texts)
{
    // The vector grows to the widest row seen, and a shorter row leaves the later columns as they
    // were. Width counts the UTF-16 units of QString::size.
    if (m_widths.size() < size_t(texts.size()))
        m_widths.resize(size_t(texts.size()), 0);
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_widths[size_t(i)] = std::max(m_widths[size_t(i)], int(texts[i].size()));
}

double ColumnWidths::width(int column) const
{
    const int chars = column < columns() ? m_widths[size_t(column)] : 0;
    // Two characters of margin, then the bounds: a widest text of 10 gives 12, an empty or unseen
    // column gives 2 raised to 6, and a 100-character text is cut to 60.
    return std::clamp(chars + 2, 6, 60);
}

PendingFile::PendingFile(const QString& path) : m_path(path)
{
    // A name of its own in the target's folder, so the last step is a rename on one disk.
    QTemporaryFile probe(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    // The file is kept after probe is destroyed at the end of the constructor, so the writer can
    // write to it later by its name.
    probe.setAutoRemove(false);
    if (!probe.open())
        cannotWrite(path, probe.errorString());
    m_temporary = probe.fileName();
    // Readable as any other document, not private as a temporary file is.
    probe.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

PendingFile::~PendingFile()
{
    if (!m_done)
        QFile::remove(m_temporary);
}

// If the rename fails, m_done stays false, so the destructor removes the temporary file.
void PendingFile::commit()
{
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
        cannotWrite(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    m_done = true;
}

} // namespace tableexport
