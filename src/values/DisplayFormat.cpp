/*
 * Formats doubles as text in three ways: number pictures such as "#,##0.00" with up to three ';'
 * sections, a general form, and printf-like report formats built on those two. Each first turns
 * the magnitude into a Decimal of 15 significant digits and rounds those decimal digits half away
 * from zero. So 12.345 rounds to 12.35, although its binary value lies just below. formatFloat
 * splits the format, picks a section by sign and takes the parsed picture from a per-thread cache.
 * renderPicture then lays the rounded digits into the picture's placeholders with the locale's
 * separators.
 */
#include "values/DisplayFormat.h"

#include "values/Money.h"

#include <QHash>
#include <QList>

#include <cmath>
#include <cstdio>

QLocale displayLocaleFor(const QLocale& system)
{
    // The C locale is replaced by Turkish for Turkey, and any other system locale is used as it
    // is.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return system;
}

QLocale displayLocale()
{
    return displayLocaleFor(QLocale::system());
}

namespace {

// A non-negative number in decimal: 0.digits x 10^exp, no leading or trailing zeros in
// digits; empty digits mean zero.
struct Decimal
{
    QByteArray digits;
    // For example, 1.25 is digits "125" with exp 1, 0.0005 is "5" with exp -3, and 1200 is "12"
    // with exp 4.
    int exp = 0;

    bool isZero() const { return digits.isEmpty(); }

    void trim()
    {
        int end = int(digits.size());
        while (end > 0 && digits[end - 1] == '0')
            --end;
        digits.truncate(end);
        // Zero thus has a single form: empty digits and exp 0.
        if (digits.isEmpty())
            exp = 0;
    }

    // Keeps the first `keep` digits, rounding half away from zero on the rest.
    void keepDigits(int keep)
    {
        // If keep reaches the number of digits, there is nothing to drop. If keep is negative, the
        // whole number lies below the kept place and becomes zero: 0.004 rounded to 0 decimals has
        // keep -2.
        if (keep >= digits.size())
            return;
        if (keep < 0) {
            digits.clear();
            exp = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        // The carry turns trailing 9s into 0s. If it runs off the front, a '1' is prepended and
        // exp grows: 0.999 kept to 2 digits becomes "100" with exp 1, trimmed to "1", which is 1.
        // With keep 0, 0.6 likewise becomes 1.
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                digits[i] = char(digits[i] + 1);
            } else {
                digits.prepend('1');
                ++exp;
            }
        }
        trim();
    }

    // exp + decimals counts the digits up to the wanted decimal place: 129.95 (exp 3) rounded to 1
    // decimal keeps 4 digits, which become "1300" after the carry, that is 130.
    void roundToDecimals(int decimals) { keepDigits(exp + decimals); }

    // The integer digits (empty for a number below 1).
    QByteArray integerDigits() const
    {
        if (exp <= 0)
            return {};
        QByteArray out = digits.left(exp);
        // Zeros fill the integer places the digits do not reach: "12" with exp 4 gives "1200".
        out.append(QByteArray(exp - out.size(), '0'));
        return out;
    }

    // The first `count` digits after the decimal point.
    QByteArray fractionDigits(int count) const
    {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            const int at = exp + i;
            // Places before the first digit or past the last one read as '0': 0.0005 to 4 decimals
            // gives "0005".
            out.append(at >= 0 && at < digits.size() ? digits[at] : '0');
        }
        return out;
    }
};

// The magnitude of a finite number rounded to 15 significant digits, half away from zero.
Decimal toDecimal(double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0)
        return d;
    // glibc prints the exact binary value correctly rounded to the asked number of digits.
    char buf[64];
    // "%.40e" prints 41 significant digits and an exponent, such as "1.2500...e+00" for 1.25. The
    // digits collected are "125000...", and exp is 0 + 1 = 1, which matches 0.125 x 10^1.
    std::snprintf(buf, sizeof buf, "%.40e", value);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.append(*p);
    d.exp = std::atoi(p + 1) + 1;
    // Strip leading zeros (there are none for a normal number, but stay safe).
    while (!d.digits.isEmpty() && d.digits[0] == '0') {
        d.digits.remove(0, 1);
        --d.exp;
    }
    // Fifteen digits drop the binary tail: 0.1, printed as 0.10000000000000000555..., becomes
    // digits "1" with exp 0.
    d.keepDigits(15);
    return d;
}

QString specialValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// --- number pictures -------------------------------------------------------------------------

struct Item
{
    enum Kind { Digit, Point, Literal, Exponent } kind;
    QChar ch;          // Digit: '0' or '#'; Exponent: 'E' or 'e'
    QString text;      // Literal
    // expPlus means the picture asked for '+', so a positive exponent shows its sign. expDigits is
    // the least number of exponent digits, at most 4.
    bool expPlus = false;
    int expDigits = 0;
};

struct Picture
{
    QList<Item> items;
    bool grouping = false;
    bool scientific = false;
    int intPlaces = 0;      // digit placeholders before the decimal point
    int fracPlaces = 0;     // digit placeholders after it
    int forcedInt = 0;      // integer digits always shown (from the first '0' on)
    int forcedFrac = 0;     // decimals always shown (up to the last '0')
};

// For example, "#,##0.00" gives four integer and two decimal placeholders, grouping on, forcedInt
// 1 (the '0' is the last of the four) and forcedFrac 2. "0.0#" gives forcedFrac 1. A comma
// anywhere only sets grouping and adds no item.
Picture parsePicture(const QString& section)
{
    Picture pic;
    bool seenPoint = false;
    int firstIntZero = -1;
    int lastFracZero = -1;
    const int n = int(section.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = section[i];
        // Once an exponent has been read, any later '0', '#' or '.' falls to the last branch and
        // becomes literal text.
        if (c == u'"' || c == u'\'') {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            pic.items.append({Item::Literal, {}, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if ((c == u'0' || c == u'#') && !pic.scientific) {
            pic.items.append({Item::Digit, c, {}});
            if (seenPoint) {
                if (c == u'0')
                    lastFracZero = pic.fracPlaces;
                ++pic.fracPlaces;
            } else {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = pic.intPlaces;
                ++pic.intPlaces;
            }
        } else if (c == u'.' && !pic.scientific) {
            // A second point adds nothing, not even literal text.
            if (!seenPoint)
                pic.items.append({Item::Point, c, {}});
            seenPoint = true;
        } else if (c == u',') {
            pic.grouping = true;
        } else if ((c == u'E' || c == u'e') && !pic.scientific && i + 1 < n
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            Item e{Item::Exponent, c, {}};
            e.expPlus = section[i + 1] == u'+';
            i += 2;
            while (i < n && section[i] == u'0') {
                ++e.expDigits;
                ++i;
            }
            // i steps back one so the loop's ++i lands on the first character after the exponent
            // zeros. "E+00" gives expDigits 2.
            --i;
            e.expDigits = qMin(e.expDigits, 4);
            pic.items.append(e);
            pic.scientific = true;
        } else {
            if (!pic.items.isEmpty() && pic.items.last().kind == Item::Literal)
                pic.items.last().text.append(c);
            else
                pic.items.append({Item::Literal, {}, QString(c)});
        }
    }
    if (firstIntZero >= 0)
        pic.forcedInt = pic.intPlaces - firstIntZero;
    // With no '0' after the point, lastFracZero stays -1 and forcedFrac is 0.
    pic.forcedFrac = lastFracZero + 1;
    return pic;
}

// A ';' inside quotes stays in its section, and the quotes are kept for parsePicture:
// "#,##0.00;(#,##0.00);-" gives three sections, and "0" gives one.
QList<QString> splitSections(const QString& format)
{
    QList<QString> sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections.append(current);
    return sections;
}

// Writes the magnitude through the picture. Returns false (and writes nothing) when the
// shown digits are all zero while the number is not.
bool renderPicture(const Picture& pic, double magnitude, const QLocale& locale, QString& out)
{
    Decimal d = toDecimal(magnitude);
    QByteArray intDigits;
    QByteArray fracDigits;
    int shownExp = 0;
    const bool wasZero = d.isZero();

    if (pic.scientific) {
        // Scientific form keeps one digit per placeholder. "0.00E+00" with 12345 keeps "123",
        // shows "1" before the point, exponent 5 - 1 = 4 and decimals "23", giving 1.23E+04.
        const int significant = qMax(1, pic.intPlaces + pic.fracPlaces);
        d.keepDigits(significant);
        if (!d.isZero()) {
            intDigits = d.digits.left(pic.intPlaces);
            intDigits.append(QByteArray(pic.intPlaces - intDigits.size(), '0'));
            shownExp = d.exp - pic.intPlaces;
            fracDigits = d.digits.mid(pic.intPlaces);
            fracDigits.append(QByteArray(pic.fracPlaces - fracDigits.size(), '0'));
        } else {
            fracDigits = QByteArray(pic.fracPlaces, '0');
        }
    } else {
        d.roundToDecimals(pic.fracPlaces);
        intDigits = d.integerDigits();
        fracDigits = d.fractionDigits(pic.fracPlaces);
    }
    // The number has rounded to nothing, such as 0.004 under "0.00", so the caller shows the zero
    // section instead.
    if (!wasZero && d.isZero())
        return false;

    // These are the zeros the picture requires: 0.5 under "0.00" has no integer digits and gets
    // "0".
    if (intDigits.size() < pic.forcedInt)
        intDigits.prepend(QByteArray(pic.forcedInt - intDigits.size(), '0'));
    int shownFrac = pic.forcedFrac;
    // The decimals shown run from forcedFrac to the last non-zero digit: under "0.0#", 1.25 shows
    // "25" and 1.20 shows "2".
    for (int i = int(fracDigits.size()) - 1; i >= shownFrac; --i)
        if (fracDigits[i] != '0') {
            shownFrac = i + 1;
            break;
        }

    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const bool grouping = pic.grouping && !pic.scientific;
    const int intCount = int(intDigits.size());
    // place counts from the units digit, which is 0. A separator follows places 3, 6 and so on, so
    // it lands before the hundreds digit of each group.
    auto putIntDigit = [&](int place) {
        out.append(QChar(intDigits[intCount - 1 - place]));
        if (grouping && place > 0 && place % 3 == 0)
            out.append(group);
    };
    bool intWritten = false;
    // This writes the digits that have no placeholder of their own, from the top down to
    // fromPlace. For 1234567 under "#,##0", the first placeholder writes places 6 to 4 as "1,23"
    // and its own place 3 as "4,", and the rest give "567".
    auto putLeadingDigits = [&](int fromPlace) {
        for (int place = intCount - 1; place >= fromPlace; --place)
            putIntDigit(place);
        intWritten = true;
    };

    int intPlace = pic.intPlaces - 1;
    int fracIndex = 0;
    for (const Item& item : pic.items) {
        switch (item.kind) {
        case Item::Digit:
            if (intPlace >= 0) {
                if (!intWritten)
                    putLeadingDigits(pic.intPlaces);
                // A '#' beyond the number's digits writes nothing. The zeros for '0' placeholders
                // were already added through forcedInt.
                if (intPlace < intCount)
                    putIntDigit(intPlace);
                --intPlace;
            } else {
                if (fracIndex < shownFrac)
                    out.append(QChar(fracDigits[fracIndex]));
                ++fracIndex;
            }
            break;
        case Item::Point:
            // A picture without integer placeholders shows the integer digits here.
            if (!intWritten)
                putLeadingDigits(0);
            intPlace = -1;
            // "0.##" with 3 shows "3", with no point.
            if (shownFrac > 0)
                out.append(point);
            break;
        case Item::Literal:
            out.append(item.text);
            break;
        case Item::Exponent: {
            out.append(item.ch);
            // A negative exponent always shows '-', while '+' shows only when the picture asked
            // for it.
            if (shownExp < 0)
                out.append(u'-');
            else if (item.expPlus)
                out.append(u'+');
            out.append(QString::number(std::abs(shownExp)).rightJustified(item.expDigits, u'0'));
            break;
        }
        }
    }
    return true;
}

// A section's picture, parsed once: a listing formats every row with the same few formats.
const Picture& pictureOf(const QString& section)
{
    // The cache is cleared as a whole once it holds 64 pictures, so a later call can leave an
    // earlier reference dangling. Each caller here uses the reference before asking again.
    thread_local QHash<QString, Picture> parsed;
    auto it = parsed.constFind(section);
    if (it == parsed.cend()) {
        if (parsed.size() >= 64)
            parsed.clear();
        it = parsed.insert(section, parsePicture(section));
    }
    return *it;
}

} // namespace

QString formatFloat(const QString& format, double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return specialValue(value);
    // An empty format and magnitudes of 1e18 and above use the general form.
    if (format.isEmpty() || std::fabs(value) >= 1e18)
        return formatGeneral(value, locale);

    const QList<QString> sections = splitSections(format);
    auto sectionFor = [&](int index) -> int {
        return index < sections.size() && !sections[index].isEmpty() ? index : 0;
    };
    // Positive values take section 0, negatives section 1 and zero section 2. A missing or empty
    // section falls back to 0.
    const int chosen = sectionFor(value > 0 ? 0 : value < 0 ? 1 : 2);

    QString out;
    if (renderPicture(pictureOf(sections[chosen]), value, locale, out)) {
        // Only the first section gets a '-' from here, since a negative section writes its own
        // sign: -5 under "0.00;(0.00)" gives "(5.00)", while under "0.00" alone it gives "-5.00".
        if (value < 0 && chosen == 0)
            out.prepend(u'-');
        return out;
    }
    // Rounded away to nothing: shown as zero, without a sign.
    out.clear();
    // For example, -0.004 under "0.00;(0.00);-" shows "-", the text of the zero section.
    renderPicture(pictureOf(sections[sectionFor(2)]), 0.0, locale, out);
    return out;
}

WholeAndHundredths splitHundredths(double value)
{
    if (!std::isfinite(value))
        return {};
    // Only the magnitude counts: -3.5 gives whole 3 and hundredths 50, and 12.345 gives 12 and 35.
    // A whole part beyond the range of unsigned long long gives the default-constructed result.
    Decimal d = toDecimal(value);
    d.roundToDecimals(2);
    bool ok = false;
    const QByteArray whole = d.integerDigits();
    WholeAndHundredths out;
    out.whole = whole.isEmpty() ? 0 : whole.toULongLong(&ok);
    if (!whole.isEmpty() && !ok)
        return {};
    out.hundredths = d.fractionDigits(2).toInt();
    return out;
}

QString formatGeneral(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return specialValue(value);
    const Decimal d = toDecimal(value);
    if (d.isZero())
        return QStringLiteral("0");

    QString out;
    if (value < 0)
        out.append(u'-');
    const QString digits = QString::fromLatin1(d.digits);
    // Plain notation covers exp from -4 to 15: 1234.5 gives "1234.5" and 0.00012 (exp -3) gives
    // "0.00012". Beyond that range the number shows one digit, the rest after the point and E with
    // exp - 1: 1.5e20 (exp 21) gives "1.5E20", and 0.000001 (exp -5) gives "1E-6".
    if (d.exp <= 15 && d.exp >= -4) {
        if (d.exp <= 0) {
            out += u'0' + locale.decimalPoint() + QString(-d.exp, u'0') + digits;
        } else {
            out += QString::fromLatin1(d.integerDigits());
            if (digits.size() > d.exp)
                out += locale.decimalPoint() + digits.mid(d.exp);
        }
    } else {
        out += digits.left(1);
        if (digits.size() > 1)
            out += locale.decimalPoint() + digits.mid(1);
        out += u'E' + QString::number(d.exp - 1);
    }
    return out;
}

// Each %[-][width][.precision]type is replaced. n gives a grouped number and f a plain one, with
// precision decimals (2 by default, 18 at most). d gives a whole number zero-padded to precision
// digits, g the general form, and "%%" a percent sign. For example, "%10.1n" with 1234.56 gives
// 1,234.6 in the locale's separators, right-aligned in 10 columns.
std::optional<QString> formatReportNumber(const QString& format, double value, const QLocale& locale)
{
    // Reads a width or precision; nothing once it passes the bound (no int overflow).
    auto readNumber = [&](int& j) -> std::optional<int> {
        int number = 0;
        while (j < int(format.size()) && format[j].isDigit()) {
            number = number * 10 + format[j++].digitValue();
            if (number > kMaxReportNumberWidth)
                return std::nullopt;
        }
        return number;
    };
    QString out;
    const int n = int(format.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out.append(c);
            continue;
        }
        if (i + 1 < n && format[i + 1] == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        int j = i + 1;
        const bool leftAlign = j < n && format[j] == u'-';
        if (leftAlign)
            ++j;
        const std::optional<int> width = readNumber(j);
        // A width or precision past the bound makes the whole result empty, not just that field.
        if (!width)
            return std::nullopt;
        int precision = -1;
        if (j < n && format[j] == u'.') {
            ++j;
            const std::optional<int> read = readNumber(j);
            if (!read)
                return std::nullopt;
            precision = *read;
        }
        // A conversion cut off by the end of the format is copied as written.
        if (j >= n) {
            out.append(format.mid(i));
            break;
        }
        // The type is lowercased, so "%N" and "%n" act alike.
        const QChar type = format[j].toLower();
        QString text;
        if (type == u'n' || type == u'f') {
            const int decimals = qMin(precision < 0 ? 2 : precision, 18);
            QString picture = type == u'n' ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (decimals > 0)
                picture += u'.' + QString(decimals, u'0');
            text = formatFloat(picture, value, locale);
        } else if (type == u'd') {
            text = formatFloat(QStringLiteral("0"), value, locale);
            // "%.5d" with -42 gives "-00042". The "0" picture rounds half away from zero, so 2.5
            // gives "3".
            if (precision > 0) {
                const bool negative = text.startsWith(u'-');
                const QString digits = negative ? text.mid(1) : text;
                text = (negative ? QStringLiteral("-") : QString()) + digits.rightJustified(precision, u'0');
            }
        } else if (type == u'g') {
            text = formatGeneral(value, locale);
        } else {
            // Not a number conversion this program knows: kept as written.
            out.append(format.mid(i, j - i + 1));
            i = j;
            continue;
        }
        // Justifying pads a shorter text but never cuts a longer one.
        out.append(leftAlign ? text.leftJustified(*width, u' ') : text.rightJustified(*width, u' '));
        i = j;
    }
    return out;
}

// --- reading amounts -------------------------------------------------------------------------

std::optional<double> parseAmount(const QString& text, const QLocale& locale)
{
    // Only the value of readAmount's result is returned, and the reason for a refusal is dropped.
    return readAmount(text, locale).value;
}

QString amountErrorText(const QString& caption, const QString& text)
{
    // The edits drop blanks before reading ("1.250 ,00"), so the reason is read the same way.
    const AmountRefusal why = readAmount(QString(text).remove(QLatin1Char(' ')), displayLocale()).refusal;
    return amountRefusalText(why, caption, text);
}
