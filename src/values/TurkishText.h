#pragma once

#include <QString>
#include <string>
#include <string_view>

// Turkish text rules without regard to case: "i/İ" and "ı/I" are pairs, and the alphabet
// order is a b c ç d e f g ğ h ı i j k l m n o ö p (q) r s ş t u ü v (w x) y z.
// Blanks and punctuation come first, then digits, then letters; an accented letter sorts with
// its letter and only the accents of otherwise equal texts decide (kar < kâr < karpuz).
// As in the Unicode collation, æ, œ and ß read as "ae", "oe" and "ss" (each just after those:
// ae < æ < af), and a fraction as its digits (½ as "1⁄2", equal to it).
// The database's comparisons and the grids' sorting both use these, so their orders agree, and
// they agree with the Turkish collation a shared book uses on a PostgreSQL server.
namespace TurkishText {

// Lower case by Turkish rules ("I" → "ı", "İ" → "i").
char32_t fold(char32_t c);
QString fold(const QString& text);
QString upper(const QString& text);

// Negative, zero or positive; zero for texts that differ only in case.
int compare(std::u32string_view a, std::u32string_view b);
int compare(const QString& a, const QString& b);
int compareUtf8(const char* a, int aLength, const char* b, int bLength);

// SQL LIKE: '%' any run, '_' one character, optional escape character; case-insensitive.
bool like(const QString& pattern, const QString& text, QChar escape = QChar());
bool likeUtf8(const char* pattern, const char* text, char32_t escape = 0);
// The same with the pattern decoded once (a statement matches one pattern against many rows).
std::u32string decodePattern(const char* pattern);
bool likeUtf8(std::u32string_view pattern, const char* text, int textLength, char32_t escape = 0);

} // namespace TurkishText
