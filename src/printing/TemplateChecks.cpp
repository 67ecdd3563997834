/*
 * Three independent checks used when reading a template: a size limit that throws ReportError
 * naming the origin, the byte offset of the first malformed UTF-8 sequence, and Turkish wording
 * for QXmlStreamReader errors.
 */
#include "printing/TemplateChecks.h"

#include "printing/ReportError.h"

#include <QXmlStreamReader>

namespace report {

// A size exactly at the limit passes. Sizes are printed in MB with one decimal, e.g. 3670016 bytes
// gives "3.5".
void checkTemplateSize(qint64 bytes, const QString& origin)
{
    if (bytes <= kMaxTemplateBytes)
        return;
    const auto mb = [](qint64 b) { return QString::number(double(b) / (1024 * 1024), 'f', 1); };
    throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1: dosya çok büyük (%2 MB; en çok %3 MB olabilir)")
                          .arg(origin, mb(bytes), mb(kMaxTemplateBytes)));
}

// Returns the offset of the lead byte of the first bad sequence. Empty or fully valid input gives
// nullopt.
std::optional<qsizetype> firstInvalidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Stray continuation bytes (0x80–0xBF) and bytes 0xF8 and above fit none of these lead
        // patterns, so they fall to the else branch.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return i;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the data is also reported at its lead byte.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, below 0x80 (overlong); ED A0 80 decodes to 0xD800 (a
        // surrogate); F4 90 80 80 decodes to 0x110000 (past the range).
        if (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return i;
        i += extra + 1;
    }
    return std::nullopt;
}

QString xmlErrorText(const QXmlStreamReader& xml)
{
    // With no error the text is empty. A CustomError keeps the message the reader was given.
    switch (xml.error()) {
    case QXmlStreamReader::NoError:
        return {};
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("dosya erken bitiyor: kapanmayan bir öğe var ya da dosya yarım");
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("bu öğenin içinde yalnız yazı olabilir, başka bir öğe olamaz");
    case QXmlStreamReader::CustomError:
        return xml.errorString();
    default:
        break;
    }
    // The parser's own wording is English; the common cases are told in Turkish.
    const QString e = xml.errorString();
    static const struct { const char* english; const char* turkish; } known[] = {
        {"Opening and ending tag mismatch", "açılış ve kapanış etiketleri uyuşmuyor"},
        {"Extra content at end of document", "kök öğeden sonra fazladan içerik var"},
        {"Start tag expected", "bir öğe bekleniyordu"},
        {"Invalid XML character", "XML'de kullanılamayan bir karakter var"},
        {"Invalid XML name", "geçersiz öğe ya da özellik adı"},
        {"Attribute redefined", "aynı özellik iki kez yazılmış"},
        {"not declared", "tanımsız bir & kısaltması var (& yerine &amp; yazın)"},
        {"incorrectly encoded", "dosya UTF-8 değil"},
        {"Expected", "XML yazımı bozuk: tırnak, eşittir ya da > eksik"},
        {"Unexpected", "XML yazımı bozuk: beklenmeyen bir karakter var"},
    };
    // The first entry in table order whose English text occurs in the message wins. Anything
    // unmatched gets the generic wording.
    for (const auto& k : known)
        if (e.contains(QLatin1String(k.english), Qt::CaseInsensitive))
            return QString::fromUtf8(k.turkish);
    return QStringLiteral("XML yazımı bozuk");
}

} // namespace report
