#pragma once

// Display formats of the program: numbers, dates and edit masks written in the classic desktop
// format language that the settings and the report templates use, shown in the display locale.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The locale the program shows numbers and dates in: the system's, or Turkish when the system
// names none (the C / POSIX locale).
QLocale displayLocale();
// The same choice for a given system locale.
QLocale displayLocaleFor(const QLocale& system);

// Formats a number with a picture such as "###,###,##0.00":
// - '0' shows a digit always, '#' a digit only where the number has one;
// - the first '.' is the decimal point (the locale's decimal separator), later ones are ignored;
// - a ',' anywhere turns on grouping of the integer digits by three (the locale's group
//   separator); the ',' itself is not shown;
// - "E+00" / "E-00" (or e) after the digits gives the scientific form;
// - text in '...' or "..." and every other character is shown as it stands, at its place
//   ("###,###,### .00" of 1234.5 gives "1.234 ,50");
// - up to three sections "positive;negative;zero"; an empty or missing section falls back to
//   the first one, and the first one puts a '-' in front of a negative number;
// - the number is first rounded to 15 significant digits, then half away from zero at the last
//   shown decimal; a result that rounds to zero is formatted as zero (no minus sign);
// - an empty picture, or a number of 10^18 or more, gives the general form (formatGeneral).
QString formatFloat(const QString& format, double value, const QLocale& locale = displayLocale());

// The magnitude of an amount rounded to hundredths as the pictures round it (15 significant
// digits, then half away from zero), as its whole part and its hundredths: 1250.75 gives
// {1250, 75}, 1.005 gives {1, 1} as "0.00" shows "1,01". Whole parts of 10^19 and more do not
// fit and give {0, 0}.
struct WholeAndHundredths
{
    quint64 whole = 0;
    int hundredths = 0;
};
WholeAndHundredths splitHundredths(double value);

// The general number form: up to 15 significant digits, no grouping, no trailing zeros, the
// locale's decimal separator; the exponent form ("1,5E20", "1E-7") when the number has more
// than 15 integer digits or is below 0.00001. -1234.5 gives "-1234,5".
QString formatGeneral(double value, const QLocale& locale = displayLocale());

// The report engine's numeric formats, printf-like: "%w.dn" (grouped, d decimals, default 2),
// "%w.df" (no grouping), "%d" (rounded to a whole number), "%%" for a percent sign; w is the
// least width (padded with blanks on the left, or on the right after a '-' flag). Text around
// the conversion is kept. "%2.2n" of 1234.5 gives "1.234,50". A width or precision above
// kMaxReportNumberWidth gives nothing: such a format is an error, not a giant text.
constexpr int kMaxReportNumberWidth = 255;
std::optional<QString> formatReportNumber(const QString& format, double value,
                                          const QLocale& locale = displayLocale());

// Formats a date and time with a picture such as "dd.mm.yyyy": d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (m/mm right after h/hh are minutes), yy yyyy, h hh, n nn, s ss, z zzz,
// am/pm a/p ampm (12-hour clock), c t tt, '/' the locale's date separator, ':' its time
// separator, quoted text as it stands. Letters may be in either case.
QString formatDateTime(const QString& format, const QDateTime& value,
                       const QLocale& locale = displayLocale());
QString formatDateTime(const QString& format, const QDate& value,
                       const QLocale& locale = displayLocale());

// The locale's short date form with a four-digit year and two-digit day and month
// (Turkish: "01.09.2026").
QString shortDateText(const QDate& date, const QLocale& locale = displayLocale());

// The locale's date and time separators as the format language uses them.
QChar dateSeparator(const QLocale& locale);
QChar timeSeparator(const QLocale& locale);

// Turns a classic edit mask ("!90/90/0000;1;_") into a Qt input mask ("09.09.9999;_" in
// Turkish). In the classic language 0 is a required digit and 9 an optional one, L/l a
// required/optional letter, A/a a required/optional letter or digit, C/c a required/optional
// character, # an optional digit or sign, '/' and ':' the locale's separators, '_' a blank,
// '>' '<' "<>" case conversion, '\' takes the next character literally, '!' (trim side) has
// no Qt counterpart and is dropped. The second field (keep literals) does not apply: Qt's text
// always keeps them. The third field is the blank character ('_' when missing). An empty
// edit mask gives an empty Qt mask (no mask).
QString toQtInputMask(const QString& editMask, const QLocale& locale = displayLocale());

// Reads an amount typed by a person as readAmount (values/Money.h) does: no exponent, nothing
// beyond 999.999.999.999,99 either way. Returns nothing for anything else (empty, letters,
// "1,2,3", "12a", "1E20").
std::optional<double> parseAmount(const QString& text, const QLocale& locale = displayLocale());
// The message for an amount that parseAmount refuses, naming the field, the text and why.
QString amountErrorText(const QString& caption, const QString& text);
