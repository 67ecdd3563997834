// Amounts exact to the kuruş: what a person may type, how a stored amount becomes kuruş, and
// sums that do not drift however many rows they add.

#include "values/DisplayFormat.h"
#include "values/Money.h"

#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QLocale tr(QLocale::Turkish, QLocale::Turkey);

TEST(ReadAmount, RefusesExponentsAndAmountsBeyondTheLargest)
{
    struct Case { const char* typed; std::optional<double> value; AmountRefusal why; };
    const Case cases[] = {
        {"999.999.999.999,99", 999999999999.99, {}},
        {"-999.999.999.999,99", -999999999999.99, {}},
        {"999999999999,990", 999999999999.99, {}},
        {"000999999999999", 999999999999, {}},
        {"1,005", 1.005, {}},
        {"1E20", std::nullopt, AmountRefusal::Exponent},
        {"1,5e3", std::nullopt, AmountRefusal::Exponent},
        {"2e-2", std::nullopt, AmountRefusal::Exponent},
        {"1.000.000.000.000", std::nullopt, AmountRefusal::TooLarge},
        {"-1000000000000", std::nullopt, AmountRefusal::TooLarge},
        {"999.999.999.999,991", std::nullopt, AmountRefusal::TooLarge},
        {"99999999999999999999999999", std::nullopt, AmountRefusal::TooLarge},
        {"12a", std::nullopt, AmountRefusal::NotANumber},
        {"E5", std::nullopt, AmountRefusal::NotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const AmountReading read = readAmount(QString::fromUtf8(c.typed), tr);
        EXPECT_EQ(read.value, c.value);
        // The reason is compared only for refused inputs; an accepted reading's refusal is left
        // unchecked.
        if (!c.value) {
            EXPECT_EQ(read.refusal, c.why);
        }
    }
}

TEST(ReadAmount, MessagesSayWhyInTurkish)
{
    // The two sentences of the message are joined by "\r".
    EXPECT_EQ(amountRefusalText(AmountRefusal::Exponent, QStringLiteral("Tutar"), QStringLiteral("1E20")),
              QStringLiteral("Tutar bölümüne yazılan \"1E20\" kabul edilmedi: tutar üslü (E'li) yazılamaz.\r"
                             "Tutarı rakamlarla yazınız (örnek: 1.234,50)."));
    EXPECT_TRUE(amountRefusalText(AmountRefusal::TooLarge, QStringLiteral("Tutar"), QStringLiteral("1.000.000.000.000"))
                    .contains(QStringLiteral("en çok 999.999.999.999,99")));
    // The edits' message finds the reason itself, blanks of the amount format dropped.
    EXPECT_TRUE(amountErrorText(QStringLiteral("Giren"), QStringLiteral("1.000.000.000.000 ,00")).contains(QStringLiteral("çok büyük")));
}

TEST(Money, StoredAmountsBecomeTheKurusTheyShow)
{
    // 1.005 is stored just below 1.005, yet it becomes 101 kuruş, and -1.005 becomes -101, so ties
    // round away from zero. 0.1 + 0.2 is 0.30000000000000004 and gives 30. -0.004 gives 0. 1e15 +
    // 0.25 lira is accepted as 10^17 kuruş, while 1e17 lira, infinity and NaN give no Money.
    struct Case { double stored; std::optional<qint64> kurus; };
    const Case cases[] = {
        {0, 0}, {0.1 + 0.2, 30}, {1.005, 101}, {-1.005, -101}, {2.675, 268}, {0.125, 13}, {-0.004, 0},
        {9999999999.99, 999999999999}, {999999999999.99, 99999999999999}, {1e15 + 0.25, 100000000000000000},
        {1e17, std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt}, {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto m = Money::fromDouble(c.stored);
        ASSERT_EQ(m.has_value(), c.kurus.has_value());
        if (m) {
            EXPECT_EQ(m->kurus(), *c.kurus);
        }
    }
}

// The quick way and the amount formats' way of rounding must never part.
TEST(Money, KurusAgreeWithTheAmountFormatEverywhere)
{
    // With a fixed seed, each run draws the same 100000 amounts.
    QRandomGenerator random(23);
    for (int i = 0; i < 100000; ++i) {
        // scale 0 to 12 makes the factor 10^-9 to 10^3: a draw of 123456789 gives 0.123456789 at
        // scale 0 and 123456789 at scale 9. The added 0.005 puts half the amounts on kuruş ties.
        const int scale = int(random.bounded(13));
        const double stored = double(random.bounded(1'000'000'000)) * std::pow(10.0, scale - 9)
                              + (random.bounded(2) ? 0.005 : 0.0);
        const WholeAndHundredths shown = splitHundredths(stored);
        // The amount is negated before conversion and negated back. It matches the positive split
        // only if negatives round as the mirror of positives.
        const auto m = Money::fromDouble(-stored);
        ASSERT_TRUE(m.has_value());
        ASSERT_EQ(-m->kurus(), qint64(shown.whole) * 100 + shown.hundredths) << stored;
    }
}

TEST(MoneySum, AThousandLargeAmountsAddUpExactly)
{
    // half copies the sum after 500 adds, when i is 499.
    MoneySum sum, half;
    double plain = 0;
    for (int i = 0; i < 1000; ++i) {
        sum.add(9999999999.99);
        plain += 9999999999.99;
        if (i == 499)
            half = sum;
    }
    EXPECT_NE(plain, 9999999999990.0);   // what adding doubles gives
    EXPECT_EQ(sum.value(), 9999999999990.0);
    // Merging half with itself doubles its 500 rows to 1000, which must equal the sum of all 1000
    // adds.
    half.merge(half);
    EXPECT_EQ(half.value(), sum.value());
    EXPECT_TRUE(sum.isExact());
    // As doubles, 0.3 - 0.1 is 0.19999999999999998, so an exact 0.2 shows that amountDifference
    // does not simply subtract.
    EXPECT_EQ(amountDifference(0.3, 0.1), 0.2);
}

TEST(MoneySum, AnAbsurdRowGivesAPlainSumNotAnError)
{
    MoneySum sum;
    // A 1e20 row lies beyond what an exact sum holds, so the sum stops being exact but still gives
    // a value. The 10.25 can vanish beside 1e20, hence the wide tolerance.
    sum.add(10.25);
    sum.add(1e20);
    sum.add(-1e20);
    EXPECT_FALSE(sum.isExact());
    EXPECT_NEAR(sum.value(), 0, 1e5);
    MoneySum overflow;
    for (int i = 0; i < 3; ++i)
        overflow.add(9e16 - 1);  // each fits, their sum does not
    EXPECT_FALSE(overflow.isExact());
    // Three rows of 9e16 - 1 add to about 2.7e17, given as a plain double.
    EXPECT_NEAR(overflow.value(), 2.7e17, 1e3);
}

} // namespace
