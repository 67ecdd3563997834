/*
 * Converts stored floating-point amounts into whole kuruş counts, sums them, and reads amounts
 * people type. toKurus is the shared conversion: a fast product-and-round for most values, or
 * decimalKurus, which rounds through the printed decimal digits, near a half kuruş or for very
 * large amounts. Money::fromDouble and MoneySum::add both go through it. MoneySum keeps an exact
 * kuruş total until a value cannot convert or the total would overflow; from then on it stays a
 * double sum. readAmount checks typed text against the locale's separators and the typing range,
 * then hands the digits to std::from_chars.
 */
#include "values/Money.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The kuruş of a non-negative amount through its decimal digits: the exact binary value to
// 15 significant digits, then to the kuruş, both half away from zero.
qint64 decimalKurus(double magnitude)
{
    // "%.40e" prints 41 significant digits, well past the 16 that the rounding below reads.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.40e", magnitude);
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exp = std::atoi(p + 1) + 1;  // magnitude = 0.d1d2d3... x 10^exp
    quint64 first15 = std::stoull(digits.substr(0, 15));
    if (digits[15] >= '5')
        ++first15;
    // kuruş = first15 x 10^(exp - 13)
    const int shift = exp - 13;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i)
            first15 *= 10;
        return qint64(first15);
    }
    // first15 is at most 10^15, so from 16 places down it always rounds to zero; returning here
    // also keeps unit within quint64, which holds 10^19 but not 10^20.
    if (-shift >= 16)
        return 0;
    quint64 unit = 1;
    for (int i = 0; i < -shift; ++i)
        unit *= 10;
    // For 1.005 the digits start 100499999999999989, so first15 rounds up to 100500000000000; exp
    // is 1, shift -12, unit 10^12, and quotient 100 plus the half-remainder round-up gives 101
    // kuruş.
    return qint64(first15 / unit + (first15 % unit * 2 >= unit ? 1 : 0));
}

// The kuruş of a stored amount, false when it has none. Plain arithmetic: it runs for every
// row the engine sums.
bool toKurus(double value, qint64& kurus)
{
    const double magnitude = std::fabs(value);
    // Refuses NaN, infinities and any magnitude whose kuruş count, near 9.2e18, would not fit in
    // qint64.
    if (!(magnitude < 9.2e16))   // NaN too
        return false;
    // Below 10^12 liras the 15-digit rounding moves an amount by at most 0,05 kuruş: away
    // from the half kuruş the plain product rounds the same, and far faster.
    const double scaled = magnitude * 100;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // 12.34 scales to about 1234.0000000000002, far from a half, and gives 1234 here; 1.005 scales
    // to about 100.49999999999999, inside the band, and goes to decimalKurus.
    if (magnitude < 1e12 && (fraction < 0.44 || fraction > 0.56))
        kurus = qint64(whole) + (fraction > 0.5 ? 1 : 0);
    else
        kurus = decimalKurus(magnitude);
    // The magnitude is rounded first and the sign put back after, so -1.005 gives -101.
    if (value < 0)
        kurus = -kurus;
    return true;
}

} // namespace

std::optional<Money> Money::fromDouble(double value)
{
    qint64 kurus = 0;
    if (!toKurus(value, kurus))
        return std::nullopt;
    return Money(kurus);
}

std::optional<Money> Money::plus(Money other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_kurus, other.m_kurus, &sum))
        return std::nullopt;
    return Money(sum);
}

void MoneySum::add(double value)
{
    qint64 kurus = 0, sum = 0;
    // Once the sum is inexact, later values are added raw, without rounding to the kuruş.
    if (m_exact && toKurus(value, kurus) && !__builtin_add_overflow(m_kurus, kurus, &sum)) {
        m_kurus = sum;
        return;
    }
    // The first failure turns the exact total into a double once; the flag never goes back to
    // exact.
    if (m_exact) {
        m_inexact = Money::fromKurus(m_kurus).toDouble();
        m_exact = false;
    }
    m_inexact += value;
}

void MoneySum::merge(const MoneySum& other)
{
    if (m_exact && other.m_exact) {
        if (const auto sum = Money::fromKurus(m_kurus).plus(Money::fromKurus(other.m_kurus))) {
            m_kurus = sum->kurus();
            return;
        }
    }
    // value() of each side is used, so an exact side brings in its kuruş total as a double.
    m_inexact = value() + other.value();
    m_exact = false;
}

double MoneySum::value() const
{
    return m_exact ? Money::fromKurus(m_kurus).toDouble() : m_inexact;
}

double amountDifference(double in, double out)
{
    // Both amounts are rounded to the kuruş before subtracting: 0.3 - 0.1 gives 30 - 10 = 20
    // kuruş, so 0.2 and not 0.19999999999999998.
    MoneySum difference;
    difference.add(in);
    difference.add(-out);
    return difference.value();
}

// --- reading typed amounts -------------------------------------------------------------------

namespace {

// Whether the integer and fraction digits name more than 999.999.999.999,99.
bool aboveTypingRange(const std::string& integer, const std::string& fraction)
{
    // Leading zeros do not count: "000123" has three significant digits, and all zeros leave an
    // empty string.
    const size_t firstDigit = integer.find_first_not_of('0');
    const std::string significant = firstDigit == std::string::npos ? std::string() : integer.substr(firstDigit);
    if (significant.size() != 12)
        return significant.size() > 12;
    if (significant != std::string(12, '9'))
        return false;
    // With exactly twelve nines, only a nonzero digit past the kuruş goes over: "999999999999,991"
    // is refused, "999999999999,990" is not.
    return fraction.size() > 2 && fraction.find_first_not_of('0', 2) != std::string::npos;
}

} // namespace

AmountReading readAmount(const QString& text, const QLocale& locale)
{
    const QString s = text.trimmed();
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const int n = int(s.size());
    int i = 0;
    bool negative = false;
    std::string integer, fraction;

    // ASCII plus, hyphen-minus and U+2212 are accepted; anything but '+' makes the amount
    // negative.
    if (i < n && (s[i] == u'+' || s[i] == u'-' || s[i] == QChar(0x2212))) {
        negative = s[i] != u'+';
        ++i;
    }
    // Integer digits, with group separators only between whole groups of three.
    int digitsInGroup = 0;
    bool grouped = false;
    while (i < n) {
        if (s[i] >= u'0' && s[i] <= u'9') {
            integer += char(s[i].unicode());
            ++digitsInGroup;
            ++i;
        } else if (!group.isEmpty() && s.mid(i, group.size()) == group) {
            if (digitsInGroup == 0 || digitsInGroup > 3 || (grouped && digitsInGroup != 3))
                return {};
            grouped = true;
            digitsInGroup = 0;
            i += int(group.size());
        } else {
            break;
        }
    }
    // The last group must also be three digits, which refuses "12.34" and "1.2345" in Turkish.
    if (grouped && digitsInGroup != 3)
        return {};
    if (i < n && s.mid(i, point.size()) == point) {
        i += int(point.size());
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            fraction += char(s[i++].unicode());
    }
    if (integer.empty() && fraction.empty())
        return {};
    // An exponent gets its own refusal so the message can say so; "1E20" stops here.
    if (i < n && (s[i] == u'e' || s[i] == u'E'))
        return {std::nullopt, AmountRefusal::Exponent};
    if (i != n)
        return {};
    if (aboveTypingRange(integer, fraction))
        return {std::nullopt, AmountRefusal::TooLarge};

    // The number is rebuilt with '.' as the point because from_chars ignores the locale; ",5"
    // becomes "0.5".
    const std::string plain = (negative ? "-" : "") + (integer.empty() ? std::string("0") : integer)
                              + (fraction.empty() ? std::string() : "." + fraction);
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size())
        return {};
    return {value};
}

QString amountRefusalText(AmountRefusal why, const QString& caption, const QString& text)
{
    // NotANumber, like any value outside the enum, falls through to the general message after the
    // switch.
    switch (why) {
    case AmountRefusal::Exponent:
        return QStringLiteral("%1 bölümüne yazılan \"%2\" kabul edilmedi: tutar üslü (E'li) yazılamaz.\rTutarı rakamlarla yazınız (örnek: 1.234,50).")
            .arg(caption, text);
    case AmountRefusal::TooLarge:
        return QStringLiteral("%1 bölümüne yazılan \"%2\" çok büyük.\rBir tutar en çok 999.999.999.999,99 (eksi yönde -999.999.999.999,99) olabilir.")
            .arg(caption, text);
    case AmountRefusal::NotANumber:
        break;
    }
    return QStringLiteral("%1 bölümüne yazılan \"%2\" bir sayı olarak okunamadı.\rOndalık ayıracı olarak virgül kullanınız (örnek: 1.234,50).")
        .arg(caption, text);
}
