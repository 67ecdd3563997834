/*
 * Checks that whole numbers become Turkish words written together, and that a receipt turns an
 * amount into lira and kuruş words and into the variables its template gets. FncSayiYaziIle spells
 * a quint64 through the magnitudes up to katrilyon. MovementReceipt::amountText rounds the amount
 * as the amount formats do, then joins the lira words, "-TL" and any kuruş words with dashes.
 * MovementReceipt::variables wraps such texts in single quotes.
 */
#include "movements/MovementReceipt.h"
#include "values/NumberWords.h"
#include "values/DisplayFormat.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase
{
    quint64 value;
    const char* words;
};

// 999.999.999.999.999.999 is the largest number spelled out, ending at katrilyon; from 10^18 up
// the digits come back unchanged.
TEST(NumberWords, WholeNumbers)
{
    const WordsCase cases[] = {
        {7, "YEDİ"},
        {40, "KIRK"},
        {60, "ALTMIŞ"},
        {125, "YÜZYİRMİBEŞ"},
        {1000, "Bin"},
        {1250, "BinİKİYÜZELLİ"},
        {2005, "İKİBİNBEŞ"},
        {15300, "ONBEŞBİNÜÇYÜZ"},
        {1000000, "BİRMİLYON"},
        {1001000, "BİRMİLYONBİN"},
        {2000500, "İKİMİLYONBEŞYÜZ"},
        {0, "SIFIR"},
        {999999999999999999ULL,
         "DOKUZYÜZDOKSANDOKUZKATRİLYONDOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYAR"
         "DOKUZYÜZDOKSANDOKUZMİLYONDOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ"},
        // Beyond the magnitude words the digits stand as they are.
        {1000000000000000000ULL, "1000000000000000000"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(FncSayiYaziIle(c.value), QString::fromUtf8(c.words)) << c.value;
}

// The receipt's amount: lira and kuruş from the amount rounded as the amount formats round it.
TEST(NumberWords, ReceiptAmountText)
{
    // Zero kuruş drops the kuruş part: 300 gives "ÜÇYÜZ-TL". A zero lira part is still spelled:
    // 0.50 gives "SIFIR-TL-ELLİ-Kuruş". 99.999 rounds to 100,00 and so reads "YÜZ-TL". Zero and
    // negative amounts give empty text.
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {1250.75, "BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş"},
        {300.0, "ÜÇYÜZ-TL"},
        {0.50, "SIFIR-TL-ELLİ-Kuruş"},
        {0.29, "SIFIR-TL-YİRMİDOKUZ-Kuruş"},   // 0.29 is 0.28999... in binary
        {1.005, "BİR-TL-BİR-Kuruş"},           // as "0.00" shows it: 1,01
        {99.999, "YÜZ-TL"},
        {0.0, ""},
        {-5.0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovementReceipt::amountText(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(NumberWords, ReceiptVariables)
{
    using Vars = QList<QPair<QString, QString>>;
    // The second argument picks the receipt's kind: 0 a collection, 1 a payment, each with its own
    // title and explanation.
    EXPECT_EQ(MovementReceipt::variables(1250.75, 0),
              (Vars{{"TutarYaziIle", "' BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş '"},
                    {"IslemTuru", "' TAHSİLAT MAKBUZU '"},
                    {"Aciklama", "' tahsil edilmiştir. '"}}));
    EXPECT_EQ(MovementReceipt::variables(300, 1),
              (Vars{{"TutarYaziIle", "' ÜÇYÜZ-TL '"}, {"IslemTuru", "' TEDİYE MAKBUZU '"}, {"Aciklama", "' ödeme yapılmıştır.'"}}));
    // For a kind that is neither 0 nor 1, here 7, only the amount variable comes back; with amount
    // 0 it holds empty text between the quotes and blanks.
    EXPECT_EQ(MovementReceipt::variables(0, 7), (Vars{{"TutarYaziIle", "'  '"}}));
}

} // namespace
