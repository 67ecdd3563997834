/*
 * Writes through QSaveFile, which writes to a temporary file and replaces the target only on
 * commit, so a failed or short write leaves any existing file as it was. Any failure throws
 * ReportError with the native path and the file's error text.
 */
#include "printing/export/SaveWhole.h"

#include "printing/ReportError.h"

#include <QDir>
#include <QSaveFile>

namespace report {

void saveWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace report
