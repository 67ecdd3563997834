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
quint32 computeWeight(char32_t c)
{
    // Folding first gives a capital and its small letter one weight: 'I' folds to 'ı', rank 10,
    // just below 'i' at 11, and 'Ç' and 'ç' both rank 3, between c and d.
    const char32_t lower = fold(c);
    const int rank = letterRank(lower);
    if (rank >= 0)
        return 0x200000u + quint32(rank);
    // Non-letters below 0x80 keep their code, far below the letters' 0x200000 base; any other
    // character gets 0x300000 plus its code, which puts it after z.
    if (lower < 0x80)
        return quint32(lower);
    return 0x300000u + quint32(lower);
}

// The weights of Latin-1 and Latin Extended-A (every Turkish letter) are looked up: the
// database compares texts this way for every row it sorts.
constexpr char32_t kTabled = 0x180;
const std::array<quint32, kTabled>& weightTable()
{
    static const std::array<quint32, kTabled> table = [] {
        std::array<quint32, kTabled> t{};
        for (char32_t c = 0; c < kTabled; ++c)
            t[c] = computeWeight(c);
        return t;
    }();
    return table;
}

quint32 weight(char32_t c)
{
    return c < kTabled ? weightTable()[c] : computeWeight(c);
}

// Decodes one UTF-8 character; invalid bytes read as themselves.
char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // A byte from 0x80 to 0xBF in first position has no extra bytes and is returned as itself.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t value = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
    if (extra == 0)
        return c;
    for (int i = 0; i < extra; ++i) {
        // A missing or wrong continuation byte gives U+FFFD and is left unread, so decoding goes
        // on from that byte.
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
    // A negative length means the text runs to its terminating zero; the byte count bounds the
    // reservation.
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

// '%' any run, '_' one character, an escaped character stands for itself. The text is read
// where it lies, one character at a time; backtracking goes back to a remembered position.
template <typename Text>
bool likeMatch(std::u32string_view p, Text text, char32_t escape)
{
    size_t pi = 0;
    size_t starP = std::u32string_view::npos;
    // Only the latest '%' is remembered, with the text position it met; a cursor is a small value,
    // so remembering one is a copy.
    Text starT = text;
    while (!text.atEnd()) {
        Text after = text;
        const char32_t tc = fold(after.next());
        if (pi < p.size()) {
            const char32_t pc = p[pi];
            // An escape as the last pattern character has nothing to escape and falls through to
            // the ordinary checks below.
            if (escape && pc == escape && pi + 1 < p.size()) {
                if (fold(p[pi + 1]) == tc) {
                    pi += 2;
                    text = after;
                    continue;
                }
            } else if (pc == U'%') {
                starP = pi++;
                starT = text;
                continue;
            } else if (pc == U'_' || fold(pc) == tc) {
                ++pi;
                text = after;
                continue;
            }
        }
        if (starP == std::u32string_view::npos)
            return false;
        // After a mismatch, the last '%' takes one more text character: "a%c" against "abc" fails
        // on 'b' versus 'c', lets '%' take 'b', then matches 'c'.
        pi = starP + 1;
        starT.next();
        text = starT;
    }
    // Once the text is used up, only trailing '%' may be left in the pattern.
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

struct Utf8Cursor
{
    const unsigned char* p;
    const unsigned char* end;
    bool atEnd() const { return p >= end; }
    char32_t next() { return nextUtf8(p, end); }
};

struct U32Cursor
{
    std::u32string_view s;
    size_t i = 0;
    bool atEnd() const { return i >= s.size(); }
    char32_t next() { return s[i++]; }
};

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
        // Characters that differ but weigh the same, such as 'A' and 'a', count as equal, so
        // "Ankara" and "ankara" compare 0; when one text is a prefix of the other, the shorter
        // sorts first.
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
    // Character by character where the texts lie: no copy of either.
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const auto* endA = pa + aLength;
    const auto* endB = pb + bLength;
    while (pa < endA && pb < endB) {
        // Equal ASCII bytes are skipped without decoding; equal non-ASCII bytes still decode,
        // since they may start a multi-byte character.
        if (*pa == *pb && *pa < 0x80) {
            ++pa;
            ++pb;
            continue;
        }
        const char32_t ca = nextUtf8(pa, endA);
        const char32_t cb = nextUtf8(pb, endB);
        if (ca == cb)
            continue;
        const quint32 wa = weight(ca), wb = weight(cb);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return pa < endA ? 1 : pb < endB ? -1 : 0;
}

bool like(const QString& pattern, const QString& text, QChar escape)
{
    const std::u32string t = toU32(text);
    return likeMatch(toU32(pattern), U32Cursor{t}, escape.isNull() ? 0 : escape.unicode());
}

std::u32string decodePattern(const char* pattern)
{
    return decodeUtf8(pattern, -1);
}

bool likeUtf8(std::u32string_view pattern, const char* text, int textLength, char32_t escape)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    return likeMatch(pattern, Utf8Cursor{p, p + textLength}, escape);
}

bool likeUtf8(const char* pattern, const char* text, char32_t escape)
{
    return likeUtf8(decodePattern(pattern), text, int(std::char_traits<char>::length(text)), escape);
}

} // namespace TurkishText
