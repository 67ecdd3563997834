#include "data/TurkishText.h"

#include <QChar>
#include <array>
#include <vector>

namespace TurkishText {

namespace {

// Position of each lower-case letter in the alphabet; q, w and x sit where Turkish keyboards
// and dictionaries put them.
constexpr std::u32string_view kAlphabet = U"abcçdefgğhıijklmnoöpqrsştuüvwxyz";

int letterRank(char32_t lower)
{
    auto pos = kAlphabet.find(lower);
    return pos == std::u32string_view::npos ? -1 : int(pos);
}

// Sort weight of a folded character: punctuation and digits first (by code), then the
// alphabet, then every other character by code.
quint32 weight(char32_t c)
{
    const char32_t lower = fold(c);
    const int rank = letterRank(lower);
    if (rank >= 0)
        return 0x200000u + quint32(rank);
    if (lower < 0x80)
        return quint32(lower);
    return 0x300000u + quint32(lower);
}

// Decodes one UTF-8 character; invalid bytes read as themselves.
char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t value = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
    if (extra == 0)
        return c;
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        value = (value << 6) | (*p++ & 0x3F);
    }
    return value;
}

std::u32string decodeUtf8(const char* text, int length)
{
    std::u32string out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = length < 0 ? p + std::char_traits<char>::length(text) : p + length;
    out.reserve(end - p);
    while (p < end)
        out.push_back(nextUtf8(p, end));
    return out;
}

std::u32string toU32(const QString& s)
{
    std::u32string out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out.push_back(c);
    return out;
}

bool likeMatch(std::u32string_view p, std::u32string_view t, char32_t escape)
{
    size_t pi = 0, ti = 0;
    size_t starP = std::u32string_view::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (escape && pc == escape && pi + 1 < p.size()) {
                if (fold(p[pi + 1]) == fold(t[ti])) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == U'%') {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == U'_' || fold(pc) == fold(t[ti])) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string_view::npos)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

} // namespace

char32_t fold(char32_t c)
{
    if (c < 0x80) {
        if (c == U'I')
            return U'ı';
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    }
    if (c == U'İ')
        return U'i';
    return QChar::toLower(c);
}

QString fold(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        char32_t f = fold(c);
        out.append(QString::fromUcs4(&f, 1));
    }
    return out;
}

QString upper(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        char32_t u = c == U'i' ? U'İ' : c == U'ı' ? U'I' : QChar::toUpper(c);
        out.append(QString::fromUcs4(&u, 1));
    }
    return out;
}

int compare(std::u32string_view a, std::u32string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        quint32 wa = weight(a[i]), wb = weight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compare(const QString& a, const QString& b)
{
    return compare(toU32(a), toU32(b));
}

int compareUtf8(const char* a, int aLength, const char* b, int bLength)
{
    // Fast path over the common ASCII prefix; decode only from the first difference on.
    int i = 0;
    const int n = std::min(aLength, bLength);
    while (i < n && a[i] == b[i] && (unsigned char)a[i] < 0x80)
        ++i;
    return compare(decodeUtf8(a + i, aLength - i), decodeUtf8(b + i, bLength - i));
}

bool like(const QString& pattern, const QString& text, QChar escape)
{
    return likeMatch(toU32(pattern), toU32(text), escape.isNull() ? 0 : escape.unicode());
}

bool likeUtf8(const char* pattern, const char* text, char32_t escape)
{
    return likeMatch(decodeUtf8(pattern, -1), decodeUtf8(text, -1), escape);
}

} // namespace TurkishText
