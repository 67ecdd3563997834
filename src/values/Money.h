#pragma once

// Amounts of money, exact to the kuruş: a whole number of kuruş, so that a long column of
// amounts adds up to the same total on the paper, in the window and in the engine.

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

class Money
{
public:
    // The largest amount a person may type: 999.999.999.999,99 (and its negative).
    static constexpr qint64 kMaxKurus = 99'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromKurus(qint64 kurus) { return Money(kurus); }
    // The amount as the amount formats show it: rounded to 15 significant digits, then half
    // away from zero to the kuruş (1,005 is 1,01). Nothing for a value that is not finite or
    // does not fit (about 92 trillion liras).
    static std::optional<Money> fromDouble(double value);

    constexpr qint64 kurus() const { return m_kurus; }
    double toDouble() const { return double(m_kurus) / 100.0; }
    // Whether a person may type this amount.
    constexpr bool inTypingRange() const { return m_kurus >= -kMaxKurus && m_kurus <= kMaxKurus; }

    // Exact sum; nothing when it does not fit.
    std::optional<Money> plus(Money other) const;

    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(qint64 kurus) : m_kurus(kurus) {}
    qint64 m_kurus = 0;
};

// A sum of stored amounts, each rounded to the kuruş as it is added. A value that no kuruş
// count can hold (a damaged or absurd row) turns the sum into a plain floating-point one
// rather than an error, so a listing still opens.
class MoneySum
{
public:
    void add(double value);
    void merge(const MoneySum& other);
    double value() const;
    bool isExact() const { return m_exact; }

private:
    qint64 m_kurus = 0;
    double m_inexact = 0;
    bool m_exact = true;
};

// in - out of two amounts, exact to the kuruş (a remaining balance).
double amountDifference(double in, double out);

// Why a typed amount was refused.
enum class AmountRefusal { NotANumber, Exponent, TooLarge };

// Reads an amount typed by a person: optional blanks around, an optional sign, digits with
// the locale's decimal separator, grouping separators only between correct groups of three
// integer digits ("1.234.567,5" but not "1.2345" nor "12.34"). No exponent ("1E20"), and
// nothing beyond 999.999.999.999,99 either way. Decimals past the kuruş are kept as typed.
struct AmountReading
{
    std::optional<double> value;
    AmountRefusal refusal = AmountRefusal::NotANumber;
};
AmountReading readAmount(const QString& text, const QLocale& locale);

// The Turkish message for a refused amount, naming the field and the text.
QString amountRefusalText(AmountRefusal why, const QString& caption, const QString& text);
