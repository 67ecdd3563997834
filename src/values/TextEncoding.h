#pragma once

#include <QByteArray>
#include <QString>

// The two encodings Turkish text files come in: UTF-8, and Windows-1254 (Turkish Windows,
// which most banks' exports still use).
enum class TextEncoding { Utf8, Windows1254 };

// UTF-8 when the bytes have a UTF-8 byte order mark or are valid UTF-8 throughout, else
// Windows-1254 (every byte is a character there, so nothing is lost).
TextEncoding guessEncoding(const QByteArray& bytes);

// The text of the bytes in that encoding, without a byte order mark. Bytes that are not UTF-8
// become U+FFFD.
QString decodeText(const QByteArray& bytes, TextEncoding encoding);

QString encodingName(TextEncoding encoding);
