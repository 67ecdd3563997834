#include "values/TurkishText.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

TEST(TurkishText, ComparesWithoutCaseInAlphabetOrder)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"merkez kasa", "MERKEZ KASA", 0},
        {"istanbul", "İSTANBUL", 0},
        {"ılık", "ILIK", 0},
        {"ılık", "ilik", -1},      // ı before i
        {"sabun", "şeker", -1},    // s before ş
        {"şeker", "tuz", -1},      // ş before t
        {"çay", "dere", -1},       // ç between c and d
        {"cam", "çay", -1},
        {"öz", "pul", -1},
        {"üzüm", "vazo", -1},
        {"Zeytin", "zeytinyağı", -1},
        {"10", "9", -1},           // texts, not numbers
        {"1 kasa", "a kasa", -1},  // digits before letters
        {"kar", "kâr", -1},        // an accent counts only between otherwise equal texts
        {"kâr", "karpuz", -1},
        {"hâlâ", "Hale", -1},
        {"KÂR", "kâr", 0},
        {"Îmaj", "ılık", 1},       // Î is the capital of ı with an accent, as I is of ı
        {"kasa 1", "kasa_1", -1},  // blanks, then punctuation in the Unicode collation's order
        {"kasa_1", "kasa-1", -1},
        {"kasa.1", "kasa(1)", -1},
        {"a'b", "a\"b", -1},
        {"x:y", "x1", -1},         // punctuation before digits
        {"#1", "$1", -1},
        {"° derece", "$ 3", -1},   // symbols, then currencies
        {"a\u00a0b", "a b", 0},     // a no-break space is a blank
        {"Şube çek", "Şube ödeme", -1},   // letters sharing their first byte: ç C3 A7, ö C3 B6
        {"Şube ödeme", "ŞUBE ÖDEME", 0},
        // As the server's ICU collation reads them: æ, œ and ß as two letters (just after
        // those), a fraction as its digits.
        {"a", "æ", -1},
        {"ae", "æ", -1},
        {"æ", "Æ", 0},
        {"æ", "az", -1},
        {"aea", "æa", -1},
        {"æa", "aeb", -1},
        {"oe", "œ", -1},
        {"œ", "oz", -1},
        {"Œ", "ö", -1},
        {"ss", "ß", -1},
        {"ß", "st", -1},
        {"1/2", "½", -1},
        {"½", "1⁄2", 0},
        {"½", "11", -1},
        {"½", "⅓", -1},
        {"¼", "2", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const int r = TurkishText::compare(a, b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        const int u = TurkishText::compareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
        EXPECT_EQ((u > 0) - (u < 0), c.sign) << "utf8 " << c.a << " / " << c.b;
    }
}

// The texts as stored are compared where they lie, skipping the bytes they share: the same order
// as comparing their characters, also for texts cut inside a character or not valid UTF-8.
TEST(TurkishText, StoredTextsCompareAsTheirCharacters)
{
    const char* pieces[] = {"a", "A", "ş", "Ş", "ç", "ö", "ü", "ı", "İ", "â", " ", "1", "\xC3", "\xA7", "\xE2\x82", "\xF0\x9F\x98\x80",
                            "e", "æ", "Œ", "ß", "s", "½", "2", "⁄"};
    quint32 seed = 12345;
    const auto pick = [&](int n) { seed = seed * 1103515245u + 12345u; return int((seed >> 16) % quint32(n)); };
    const auto text = [&](int length) {
        std::string t;
        for (int i = 0; i < length; ++i)
            t += pieces[pick(int(std::size(pieces)))];
        return t;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string shared = text(pick(4));
        const std::string a = shared + text(pick(4)), b = shared + text(pick(4));
        const int expected = TurkishText::compare(TurkishText::decodePattern(a.c_str()), TurkishText::decodePattern(b.c_str()));
        const int got = TurkishText::compareUtf8(a.data(), int(a.size()), b.data(), int(b.size()));
        ASSERT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0)) << a << " / " << b;
    }
}

TEST(TurkishText, LikeMatchesWildcardsWithoutCase)
{
    struct Case { const char* pattern; const char* text; bool match; };
    const Case cases[] = {
        {"%şube%", "ŞUBE KASA", true},
        {"%ŞUBE%", "merkez şube", true},
        {"merkez%", "MERKEZ KASA", true},
        {"merkez", "MERKEZ KASA", false},
        {"%kasa", "MERKEZ KASA", true},
        {"k_sa", "KASA", true},
        {"k_sa", "KAASA", false},
        {"%i%", "IRMAK", false},
        {"%ı%", "IRMAK", true},
        {"%", "", true},
        {"%a%b%", "xaxxbx", true},
        {"%a%b%", "xbxa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurkishText::like(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " ~ " << c.text;
    EXPECT_TRUE(TurkishText::like(QStringLiteral("100!%"), QStringLiteral("100%"), QLatin1Char('!')));
    EXPECT_FALSE(TurkishText::like(QStringLiteral("100!%"), QStringLiteral("1000"), QLatin1Char('!')));
}

TEST(TurkishText, CaseMapping)
{
    EXPECT_EQ(TurkishText::upper(QStringLiteral("şube kasası iğne")), QStringLiteral("ŞUBE KASASI İĞNE"));
    EXPECT_EQ(TurkishText::fold(QStringLiteral("IŞIK İZİ")), QStringLiteral("ışık izi"));
}
