/*
 * Picks UTF-8 or Windows-1254 for a byte array and turns the bytes into text. guessEncoding tries
 * a strict UTF-8 decode. decodeText either passes the bytes, less a leading byte order mark, to
 * Qt's UTF-8 conversion, or maps each byte alone through windows1254.
 */
#include "values/TextEncoding.h"

#include <QStringDecoder>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// 0x80..0x9F of Windows-1254; 0 marks the five bytes it leaves undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0, 0x0178,
};

char16_t windows1254(unsigned char b)
{
    // Bytes in this range are looked up in the table, and a zero entry becomes U+FFFD, so an
    // undefined byte still yields one character.
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(0xFFFD);
    switch (b) {   // where it differs from Latin-1: the Turkish letters
    case 0xD0: return 0x011E;   // Ğ
    case 0xDD: return 0x0130;   // İ
    case 0xDE: return 0x015E;   // Ş
    case 0xF0: return 0x011F;   // ğ
    case 0xFD: return 0x0131;   // ı
    case 0xFE: return 0x015F;   // ş
    default: return b;
    }
}

} // namespace

TextEncoding guessEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return TextEncoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // The decoded text is thrown away and only the error flag counts, so a single invalid sequence
    // anywhere sends the whole input to Windows-1254.
    return utf8.hasError() ? TextEncoding::Windows1254 : TextEncoding::Utf8;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes.startsWith(kUtf8Bom) ? bytes.mid(kUtf8Bom.size()) : bytes);
    QString text;
    // Each byte gives exactly one UTF-16 unit, so the text is sized once and filled in place.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(windows1254(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1254 (Türkçe)");
}
