#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QXmlStreamReader;

// The reader's bounds and byte-level checks of a template file, before and while it is parsed.
namespace report {

// Far above any real template (a few kilobytes, some dozens of objects): a file beyond them
// is refused before reading it whole would freeze the program.
constexpr qint64 kMaxTemplateBytes = 8 * 1024 * 1024;
constexpr int kMaxTemplateElements = 10000;  // bands, objects and variables together

// Throws ReportError naming the file when it is larger than kMaxTemplateBytes.
void checkTemplateSize(qint64 bytes, const QString& origin);
// The offset of the first byte that is not valid UTF-8; nothing when all are.
std::optional<qsizetype> firstInvalidUtf8(const QByteArray& bytes);
// The XML parser's error in Turkish.
QString xmlErrorText(const QXmlStreamReader& xml);

} // namespace report
