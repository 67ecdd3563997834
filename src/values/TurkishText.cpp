#include "values/TurkishText.h"

#include <QChar>
#include <array>
#include <iterator>
#include <vector>

namespace TurkishText {

namespace {

// Position of each lower-case letter in the alphabet; q, w and x sit where Turkish keyboards
// and dictionaries put them.
constexpr std::u32string_view kAlphabet = U"abcçdefgğhıijklmnoöpqrsştuüvwxyz";

// Blanks, punctuation and symbols in the order of the Unicode collation (and so of PostgreSQL's
// ICU collations): a shared book on a server lists texts in the same order as a file. Others of
// these follow them by code, before the digits.
constexpr std::u32string_view kPunctuation = U"\t\n\v\f\r _-–—,;:!¡?¿.…·'‘’‚‹›\"“”„«»()[]{}§¶@*/\\&#%‰†‡•′″`´^¯¨¸°©®+±÷×<=>¬|¦~¤¢$£¥€₺№™";

// Accents in the order the Unicode collation ranks them: "kar" < "kâr" < "karpuz".
constexpr char16_t kAccentOrder[] = {
    0x34f, 0x332, 0x313, 0x343, 0x314, 0x301, 0x341, 0x300, 0x340, 0x306, 0x302, 0x30c, 0x30a, 0x342, 0x308,
    0x344, 0x30b, 0x303, 0x307, 0x338, 0x327, 0x328, 0x304, 0x30d, 0x30e, 0x312, 0x315, 0x31a, 0x33d, 0x33e,
    0x33f, 0x346, 0x34a, 0x34b, 0x34c, 0x350, 0x351, 0x352, 0x357, 0x35b, 0x35d, 0x35e, 0x316, 0x317, 0x318,
    0x319, 0x31c, 0x31d, 0x31e, 0x31f, 0x320, 0x329, 0x32a, 0x32b, 0x32c, 0x32f, 0x333, 0x33a, 0x33b, 0x33c,
    0x347, 0x348, 0x349, 0x34d, 0x34e, 0x353, 0x354, 0x355, 0x356, 0x359, 0x35a, 0x35c, 0x35f, 0x362, 0x336,
    0x337, 0x335, 0x305, 0x309, 0x30f, 0x310, 0x311, 0x31b, 0x321, 0x322, 0x323, 0x324, 0x325, 0x326, 0x32d,
    0x32e, 0x330, 0x331, 0x334, 0x339, 0x345, 0x358, 0x360, 0x361, 0x363, 0x368, 0x369, 0x364, 0x36a, 0x365,
    0x36b, 0x366, 0x36c, 0x36d, 0x367, 0x36e, 0x36f};

int letterRank(char32_t lower)
{
    auto pos = kAlphabet.find(lower);
    return pos == std::u32string_view::npos ? -1 : int(pos);
}

quint32 accentRank(char32_t mark)
{
    for (size_t i = 0; i < std::size(kAccentOrder); ++i)
        if (kAccentOrder[i] == mark)
            return quint32(i + 1);
    return quint32(std::size(kAccentOrder) + 1);
}

// Letters with a stroke rank as their letter with an accent, as in the Unicode collation.
char32_t strokeBase(char32_t lower)
{
    switch (lower) {
    case U'ø': return U'o';
    case U'đ': return U'd';
    case U'ħ': return U'h';
    case U'ł': return U'l';
    case U'ŧ': return U't';
    default: return 0;
    }
}

// Sort weight of a character: the primary weight (letter, digit, punctuation) in the high bits,
// the accent in the low 8 bits. Texts compare by primary weights first and by accents only where
// those are all equal; case never counts. Order: control characters, blanks and punctuation,
// other symbols, digits, the alphabet (an accented letter with its letter: â with a, Î with ı),
// every other character by code.
quint32 computeWeight(char32_t c, bool decompose)
{
    auto weight = [](quint32 primary, quint32 accent) { return (primary << 8) | accent; };
    const char32_t lower = fold(c);
    if (const int rank = letterRank(lower); rank >= 0)
        return weight(0x200000u + quint32(rank), 0);
    if (const auto pos = kPunctuation.find(c == 0xA0 ? U' ' : c); pos != std::u32string_view::npos)
        return weight(0x100u + quint32(pos), 0);
    if (c < 0x20)
        return weight(quint32(c), 0);
    if (c >= U'0' && c <= U'9')
        return weight(0x20000u + quint32(c - U'0'), 0);
    if (decompose) {
        if (const char32_t base = strokeBase(lower))
            return weight(0x200000u + quint32(letterRank(base)), quint32(std::size(kAccentOrder) + 1));
        const QString parts = QChar::decomposition(c);
        if (QChar::decompositionTag(c) == QChar::Canonical && parts.size() == 2) {
            const int rank = letterRank(fold(char32_t(parts[0].unicode())));
            if (rank >= 0)
                return weight(0x200000u + quint32(rank), accentRank(parts[1].unicode()));
        }
    }
    const QChar::Category category = QChar::category(c);
    if (category >= QChar::Punctuation_Connector || (category >= QChar::Separator_Space && category <= QChar::Separator_Paragraph))
        return weight(0x1000u + quint32(c), 0);
    return weight(0x300000u + quint32(lower), 0);
}

// The weights of Latin-1, Latin Extended-A and -B (every Turkish letter and accented Latin
// letter) are looked up: the database compares texts this way for every row it sorts.
constexpr char32_t kTabled = 0x250;
const std::array<quint32, kTabled>& weightTable()
{
    static const std::array<quint32, kTabled> table = [] {
        std::array<quint32, kTabled> t{};
        for (char32_t c = 0; c < kTabled; ++c)
            t[c] = computeWeight(c, true);
        return t;
    }();
    return table;
}

quint32 weight(char32_t c)
{
    return c < kTabled ? weightTable()[c] : computeWeight(c, false);
}

// Characters the Unicode collation reads as two or more: æ as "ae", œ as "oe" and ß as "ss",
// each after those letters (an accent-like mark on the second), and a fraction as its digits
// (½ as "1⁄2", the same text at the collation's level).
bool expands(char32_t c)
{
    switch (c) {
    case U'æ': case U'Æ': case U'œ': case U'Œ': case U'ß': case U'ẞ': return true;
    default: return c >= 0xBC && QChar::decompositionTag(c) == QChar::Fraction;
    }
}

void appendWeights(char32_t c, std::vector<quint32>& out)
{
    if (!expands(c)) {
        out.push_back(weight(c));
        return;
    }
    const char32_t lower = fold(c);
    const char32_t pair = lower == U'æ' ? U'a' : lower == U'œ' ? U'o' : lower == U'ß' || c == U'ẞ' ? U's' : 0;
    if (pair) {
        const char32_t second = pair == U's' ? U's' : U'e';
        out.push_back(weight(pair));
        out.push_back(weight(second) | quint32(std::size(kAccentOrder) + 2));
        return;
    }
    for (const QChar part : QChar::decomposition(c))
        out.push_back(weight(part.unicode()));
}

// Texts from where they first differ in a character that expands: both read as weights.
template <typename Text>
int compareExpanded(Text a, Text b, int accent)
{
    std::vector<quint32> wa, wb;
    while (!a.atEnd())
        appendWeights(a.next(), wa);
    while (!b.atEnd())
        appendWeights(b.next(), wb);
    const size_t n = std::min(wa.size(), wb.size());
    for (size_t i = 0; i < n; ++i) {
        if ((wa[i] >> 8) != (wb[i] >> 8))
            return wa[i] < wb[i] ? -1 : 1;
        if (accent == 0 && wa[i] != wb[i])
            accent = wa[i] < wb[i] ? -1 : 1;
    }
    return wa.size() == wb.size() ? accent : (wa.size() < wb.size() ? -1 : 1);
}

// The order of two differing characters: by primary weight, or else (0) with the accents'
// order kept in accent for the end.
int orderOf(char32_t a, char32_t b, int& accent)
{
    const quint32 wa = weight(a), wb = weight(b);
    if ((wa >> 8) != (wb >> 8))
        return wa < wb ? -1 : 1;
    if (accent == 0 && wa != wb)
        accent = wa < wb ? -1 : 1;
    return 0;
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

// '%' any run, '_' one character, an escaped character stands for itself. The text is read
// where it lies, one character at a time; backtracking goes back to a remembered position.
template <typename Text>
bool likeMatch(std::u32string_view p, Text text, char32_t escape)
{
    size_t pi = 0;
    size_t starP = std::u32string_view::npos;
    Text starT = text;
    while (!text.atEnd()) {
        Text after = text;
        const char32_t tc = fold(after.next());
        if (pi < p.size()) {
            const char32_t pc = p[pi];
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
        pi = starP + 1;
        starT.next();
        text = starT;
    }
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
    int accent = 0;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        if (expands(a[i]) || expands(b[i]))
            return compareExpanded(U32Cursor{a, i}, U32Cursor{b, i}, accent);
        if (const int order = orderOf(a[i], b[i], accent))
            return order;
    }
    return a.size() == b.size() ? accent : (a.size() < b.size() ? -1 : 1);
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
    // The bytes both texts share are skipped at once; then both go back to the start of the
    // character they differ in (a byte that continues a character is never where one starts).
    const auto* startA = pa;
    while (pa < endA && pb < endB && *pa == *pb) {
        ++pa;
        ++pb;
    }
    const auto continues = [](const unsigned char* p, const unsigned char* end) { return p < end && (*p & 0xC0) == 0x80; };
    while (pa > startA && (continues(pa, endA) || continues(pb, endB))) {
        --pa;
        --pb;
    }
    int accent = 0;
    while (pa < endA && pb < endB) {
        if (*pa == *pb && *pa < 0x80) {
            ++pa;
            ++pb;
            continue;
        }
        const auto* atA = pa;
        const auto* atB = pb;
        const char32_t ca = nextUtf8(pa, endA);
        const char32_t cb = nextUtf8(pb, endB);
        if (ca == cb)
            continue;
        if (expands(ca) || expands(cb))
            return compareExpanded(Utf8Cursor{atA, endA}, Utf8Cursor{atB, endB}, accent);
        if (const int order = orderOf(ca, cb, accent))
            return order;
    }
    return pa < endA ? 1 : pb < endB ? -1 : accent;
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
