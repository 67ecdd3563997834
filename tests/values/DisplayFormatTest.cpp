/*
 * Tests the text conversions behind values/DisplayFormat: number pictures, general and report
 * number formats, date-time formats, short dates, edit masks converted to Qt input masks, amount
 * parsing and the display locale fallback. Most cases run as value-parameterized suites over small
 * structs, each with a PrintTo overload so gtest names the picture or text of a failing case.
 * Expectations use the Turkish locale, with ',' for decimals and '.' for grouping, and the US
 * locale where a test checks that separators follow the locale.
 */
#include "values/DisplayFormat.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QLocale tr(QLocale::Turkish, QLocale::Turkey);
const QLocale us(QLocale::English, QLocale::UnitedStates);

struct NumberCase
{
    const char* format;
    double value;
    const char* expected;
};

// gtest looks up this overload by argument type to print a failing parameter.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.format << "\" of " << c.value;
}

class FormatFloatTurkish : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatFloatTurkish, ShowsTheNumberThroughThePicture)
{
    const NumberCase& c = GetParam();
    // Pictures are read as UTF-8 because some carry Turkish letters in literals.
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value, tr), QString::fromUtf8(c.expected));
}

// Amount picture: '#' digits, ',' grouping by three, '0' forcing a digit (so 0.5 shows "0,50"),
// and two fixed decimals.
INSTANTIATE_TEST_SUITE_P(AmountFormat, FormatFloatTurkish, ::testing::Values(
    NumberCase{"###,###,##0.00", 1234.5, "1.234,50"},
    NumberCase{"###,###,##0.00", 0, "0,00"},
    NumberCase{"###,###,##0.00", 0.5, "0,50"},
    NumberCase{"###,###,##0.00", -1234.5, "-1.234,50"},
    NumberCase{"###,###,##0.00", 1234567.891, "1.234.567,89"},
    NumberCase{"###,###,##0.00", 123456789012.25, "123.456.789.012,25"},
    // More than 15 digits: the 16th and later digits show as zeros.
    NumberCase{"###,###,##0.00", 123456789012345678.0, "123.456.789.012.346.000,00"},
    NumberCase{"###,###,##0.00", 1e18, "1E18"}));

// Binary fractions just below a half are first rounded to 15 digits, so they round up.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatFloatTurkish, ::testing::Values(
    NumberCase{"###,###,##0.00", 12.345, "12,35"},
    NumberCase{"###,###,##0.00", 1.005, "1,01"},
    NumberCase{"###,###,##0.00", 2.675, "2,68"},
    NumberCase{"###,###,##0.00", 0.125, "0,13"},
    NumberCase{"###,###,##0.00", -0.125, "-0,13"},
    NumberCase{"###,###,##0.00", 1.004999, "1,00"},
    NumberCase{"###,###,##0.00", 999.995, "1.000,00"},
    NumberCase{"###,###,##0.00", 0.1 + 0.2, "0,30"},
    NumberCase{"0.################", 0.1 + 0.2, "0,3"},
    NumberCase{"###,###,##0.00", -0.005, "-0,01"},
    // Rounded to nothing: no minus sign.
    NumberCase{"###,###,##0.00", -0.001, "0,00"},
    NumberCase{"###,###,##0.00", -1e-20, "0,00"},
    NumberCase{"##0", 1234.5, "1235"},
    NumberCase{"##0", -2.5, "-3"},
    NumberCase{"##0", 0.4, "0"},
    NumberCase{"##0", -0.4, "0"}));

// With only '#' before the point, a zero integer part prints nothing, so 0.5 gives ",50".
INSTANTIATE_TEST_SUITE_P(OtherPictures, FormatFloatTurkish, ::testing::Values(
    // The blank before the decimal point stays at its place.
    NumberCase{"###,###,### .00", 1234.5, "1.234 ,50"},
    NumberCase{"###,###,### .00", 0, " ,00"},
    NumberCase{"###,###,### .00", 0.5, " ,50"},
    NumberCase{"###,###,### .00", -1234567, "-1.234.567 ,00"},
    NumberCase{"#########.00", 0.5, ",50"},
    NumberCase{"#########.00", 1234.5, "1234,50"},
    NumberCase{"#########.00", 1234567890123.0, "1234567890123,00"},
    NumberCase{"###,###,###.00", 1234.5, "1.234,50"},
    NumberCase{"###,###,###.00", 0, ",00"},
    // Optional decimals drop trailing zeros and the separator with them.
    NumberCase{"###,###,###.####", 1234.5, "1.234,5"},
    NumberCase{"###,###,###.####", 1234, "1.234"},
    NumberCase{"###,###,###.####", 1.23456, "1,2346"},
    NumberCase{"###,###,###.####", 2.00001, "2"},
    NumberCase{"###,###,###.####", 0, ""},
    NumberCase{"0.0#", 1.5, "1,5"},
    NumberCase{"0.0#", 1.25, "1,25"},
    NumberCase{"00000", 42, "00042"},
    NumberCase{"#,##0", 999, "999"},
    NumberCase{"#,##0", 1000, "1.000"},
    NumberCase{".00", 12.5, "12,50"}));

// Quoted parts are copied, '$' and '%' appear as given, and ';' splits positive, negative and zero
// sections; a negative section prints without minus, and a value rounding to zero, such as -0.001,
// takes the zero section.
INSTANTIATE_TEST_SUITE_P(LiteralsAndSections, FormatFloatTurkish, ::testing::Values(
    NumberCase{"#,##0.00' TL'", 1234.5, "1.234,50 TL"},
    NumberCase{"\"#\"0", 5, "#5"},
    NumberCase{"$#,##0.00", -1234.5, "-$1.234,50"},
    NumberCase{"%##", 5, "%5"},
    NumberCase{"0.00;(0.00);'sıfır'", 5, "5,00"},
    NumberCase{"0.00;(0.00);'sıfır'", -5, "(5,00)"},
    NumberCase{"0.00;(0.00);'sıfır'", 0, "sıfır"},
    NumberCase{"0.00;(0.00);'sıfır'", -0.001, "sıfır"},
    NumberCase{"0.00;;", -5, "-5,00"},
    NumberCase{"0.00;'a;b'", -5, "a;b"}));

// "E+" always shows the exponent sign and "E-" only a minus; the zeros after E set its width, and
// 9.999 rounds to 10,00 and is shifted to 1,00E+01.
INSTANTIATE_TEST_SUITE_P(Scientific, FormatFloatTurkish, ::testing::Values(
    NumberCase{"0.00E+00", 1234.5, "1,23E+03"},
    NumberCase{"0.00E+00", 0.000123, "1,23E-04"},
    NumberCase{"0.00E+00", 0, "0,00E+00"},
    NumberCase{"0.0E-0", 1234.5, "1,2E3"},
    NumberCase{"0.00E+00", 9.999, "1,00E+01"}));

TEST(FormatFloat, TakesSeparatorsFromTheLocale)
{
    // The same picture takes the US separators, and the blank before the point stays a blank.
    EXPECT_EQ(formatFloat("###,###,##0.00", 1234567.5, us), "1,234,567.50");
    EXPECT_EQ(formatFloat("###,###,### .00", 1234.5, us), "1,234 .50");
}

TEST(FormatFloat, ShowsSpecialValuesByName)
{
    // NaN and infinities print by name whatever the picture says.
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), tr), "NAN");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity(), tr), "-INF");
}

class FormatGeneralTurkish : public ::testing::TestWithParam<NumberCase> {};

// Up to 15 significant digits with no grouping; exponent form from 1e15 up and for 0.000001 down,
// while 0.00001 still prints plainly.
TEST_P(FormatGeneralTurkish, ShowsUpToFifteenDigitsWithoutGrouping)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatGeneral(c.value, tr), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatGeneralTurkish, ::testing::Values(
    NumberCase{"", -1234.5, "-1234,5"},
    NumberCase{"", 0, "0"},
    NumberCase{"", 100, "100"},
    NumberCase{"", 0.1 + 0.2, "0,3"},
    NumberCase{"", 2.0 / 3.0, "0,666666666666667"},
    NumberCase{"", -1234567.25, "-1234567,25"},
    NumberCase{"", 999999999999999.0, "999999999999999"},
    NumberCase{"", 1e15, "1E15"},
    NumberCase{"", 123456789012345678.0, "1,23456789012346E17"},
    NumberCase{"", 0.0001, "0,0001"},
    NumberCase{"", 0.00001, "0,00001"},
    NumberCase{"", 0.000001, "1E-6"},
    NumberCase{"", -1.5e-7, "-1,5E-7"}));

class ReportNumberTurkish : public ::testing::TestWithParam<NumberCase> {};

// printf-like: %w.pn groups with the locale's separator and p decimals, the width pads left with
// spaces and '-' pads right, %f does not group, %d rounds half away from zero, %% is a literal and
// other text is copied.
TEST_P(ReportNumberTurkish, FormatsLikeTheReportEngine)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatReportNumber(QString::fromUtf8(c.format), c.value, tr), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportNumberTurkish, ::testing::Values(
    NumberCase{"%2.2n", 1234.5, "1.234,50"},
    NumberCase{"%2.2n", 0, "0,00"},
    NumberCase{"%2.2n", 5, "5,00"},
    NumberCase{"%2.2n", -1234.567, "-1.234,57"},
    NumberCase{"%2.2n", -0.001, "0,00"},
    NumberCase{"%2.2n", 1.005, "1,01"},
    NumberCase{"%2.2n", 1234567890.5, "1.234.567.890,50"},
    NumberCase{"%8.2n", 5, "    5,00"},
    NumberCase{"%-8.2n|", 5, "5,00    |"},
    NumberCase{"%.0n", 1234567, "1.234.567"},
    NumberCase{"%.2f", 1234.5, "1234,50"},
    NumberCase{"%d", 2.5, "3"},
    NumberCase{"%d", -1234.4, "-1234"},
    NumberCase{"Toplam: %2.2n TL", 1234.5, "Toplam: 1.234,50 TL"},
    NumberCase{"%5.0n%%", 12, "   12%"}));

// --- dates -----------------------------------------------------------------------------------

struct DateCase
{
    const char* format;
    const char* expected;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

class FormatDateTimeTurkish : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTimeTurkish, ShowsSaturdayFifthOfMarch2016)
{
    // One moment for all cases: Saturday 5 March 2016, 14:07:09.042.
    const QDateTime moment(QDate(2016, 3, 5), QTime(14, 7, 9, 42));
    EXPECT_EQ(formatDateTime(QString::fromUtf8(GetParam().format), moment, tr),
              QString::fromUtf8(GetParam().expected));
}

// Tokens ignore case; 'n' is minutes, zzz milliseconds; an am/pm marker switches to the 12-hour
// clock and keeps its own case; ddddd is the short date and c the short date with time.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTimeTurkish, ::testing::Values(
    DateCase{"dd.mm.yyyy", "05.03.2016"},
    DateCase{"DD.MM.YYYY", "05.03.2016"},
    DateCase{"d/m/yy", "5.3.16"},
    DateCase{"yyyy-mm-dd", "2016-03-05"},
    DateCase{"dddd d mmmm yyyy", "Cumartesi 5 Mart 2016"},
    DateCase{"ddd, mmm", "Cmt, Mar"},
    // m right after an hour field means minutes, across the separator.
    DateCase{"hh:mm", "14:07"},
    DateCase{"dd.mm.yyyy hh:nn:ss.zzz", "05.03.2016 14:07:09.042"},
    DateCase{"h:mm am/pm", "2:07 pm"},
    DateCase{"hh AM/PM", "02 PM"},
    DateCase{"h a/p", "2 p"},
    DateCase{"'Tarih: 'dd.mm.yyyy", "Tarih: 05.03.2016"},
    DateCase{"\"mm\" mm", "mm 03"},
    DateCase{"ddddd", "05.03.2016"},
    DateCase{"c", "05.03.2016 14:07:09"}));

TEST(FormatDateTime, MidnightAndTheTwelveHourClock)
{
    const QDateTime midnight(QDate(2016, 3, 5), QTime(0, 30));
    // Half past midnight shows as 12 on the 12-hour clock.
    EXPECT_EQ(formatDateTime("hh:nn am/pm", midnight, tr), "12:30 am");
    // With only a date, c leaves out the time.
    EXPECT_EQ(formatDateTime("c", QDate(2016, 3, 5), tr), "05.03.2016");
}

TEST(FormatDateTime, UsesTheLocaleDateSeparatorForSlash)
{
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", QDate(2016, 3, 5), us), "05/03/2016");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", QDate(2016, 3, 5), tr), "05.03.2016");
    // An invalid date gives an empty text.
    EXPECT_EQ(formatDateTime("dd.mm.yyyy", QDate(), tr), "");
}

TEST(ShortDateText, WidensDayMonthAndYear)
{
    // Day and month are padded to two digits and the year to four, in the locale's order with its
    // separator.
    EXPECT_EQ(shortDateText(QDate(2026, 9, 1), tr), "01.09.2026");
    EXPECT_EQ(shortDateText(QDate(2026, 12, 31), tr), "31.12.2026");
    EXPECT_EQ(shortDateText(QDate(2026, 9, 1), us), "09/01/2026");
}

// --- edit masks ------------------------------------------------------------------------------

struct MaskCase
{
    const char* editMask;
    const char* expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << '"' << c.editMask << '"'; }

class InputMaskTurkish : public ::testing::TestWithParam<MaskCase> {};

TEST_P(InputMaskTurkish, BecomesTheQtMask)
{
    // Expected mapping: '!' and the save-literals section drop; '0' becomes Qt '9' and '9' becomes
    // '0'; L, l, A, a, C, c become A, a, N, n, X, x; "<>" becomes '!'; '_' a space; '/' the locale
    // separator; the blank defaults to '_'.
    EXPECT_EQ(toQtInputMask(QString::fromUtf8(GetParam().editMask), tr),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, InputMaskTurkish, ::testing::Values(
    MaskCase{"!90/90/0000;1;_", "09.09.9999;_"},
    MaskCase{"!99/99/0000;1;_", "00.00.9999;_"},
    MaskCase{"!90:00;1;_", "09:99;_"},
    MaskCase{"(000) 000-0000;0;*", "(999) 999-9999;*"},
    MaskCase{">LL<l<>c", ">AA<a!x;_"},
    MaskCase{"AaCc#", "NnXx#;_"},
    // Literal characters that mean something to Qt are escaped.
    MaskCase{"\\A\\9-b", "\\A\\9-\\b;_"},
    MaskCase{"_0", " 9;_"},
    MaskCase{"0000", "9999;_"},
    MaskCase{"0000;1", "9999;_"},
    MaskCase{"", ""}));

TEST(InputMask, UsesTheLocaleDateSeparator)
{
    EXPECT_EQ(toQtInputMask("!90/90/0000;1;_", us), "09/09/9999;_");
}

TEST(InputMask, DateMaskTakesAFullDateInALineEdit)
{
    QLineEdit edit;
    edit.setInputMask(toQtInputMask("!90/90/0000;1;_", tr));
    EXPECT_EQ(edit.displayText(), "__.__.____");
    // All eight digits fill the mask and the line edit adds the separators itself.
    QTest::keyClicks(&edit, "05032016");
    EXPECT_EQ(edit.text(), "05.03.2016");
    EXPECT_TRUE(edit.hasAcceptableInput());

    edit.clear();
    QTest::keyClicks(&edit, "0503201");
    EXPECT_FALSE(edit.hasAcceptableInput());  // the year needs all four digits
}

// --- reading amounts -------------------------------------------------------------------------

struct ParseCase
{
    const char* text;
    double expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseAmountAccepts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAmountAccepts, ReadsTheNumber)
{
    // An empty optional means the text was refused.
    const auto value = parseAmount(QString::fromUtf8(GetParam().text), tr);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, GetParam().expected);
}

// Accepted: the locale's decimal comma, '.' grouping only in whole groups of three, a sign,
// surrounding blanks, and a comma at either end.
INSTANTIATE_TEST_SUITE_P(Turkish, ParseAmountAccepts, ::testing::Values(
    ParseCase{"1234,5", 1234.5},
    ParseCase{"1.234,50", 1234.5},
    ParseCase{"-1.234,5", -1234.5},
    ParseCase{"1.234.567", 1234567},
    ParseCase{"-12", -12},
    ParseCase{"+3", 3},
    ParseCase{" 150 ", 150},
    ParseCase{"0", 0},
    ParseCase{",5", 0.5},
    ParseCase{"12,", 12},
    ParseCase{"0,1", 0.1},
    ParseCase{"999.999.999.999,99", 999999999999.99}));

class ParseAmountRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(ParseAmountRefuses, GivesNothing)
{
    EXPECT_FALSE(parseAmount(QString::fromUtf8(GetParam()), tr).has_value());
}

// A blank is no grouping in Turkish, so "1 234" is refused like letters, lone signs or a second
// comma.
INSTANTIATE_TEST_SUITE_P(Turkish, ParseAmountRefuses, ::testing::Values(
    "", "   ", "abc", "1,2,3", "12a", "a12", "-", "+", ",", "--1", "12,5-", "1 234",
    // A '.' in the wrong place is no grouping: most likely a decimal point typed by habit.
    "1.5", "12.34", "1.2345", "1234.567", "1..234", ".123", "1.234.56", "123.",
    "1e", "1,5E+", "1e999", "INF", "nan",
    // No exponent, and nothing beyond 999.999.999.999,99: a receipt could not spell it out.
    "1,5E3", "2e-2", "1E20", "1.000.000.000.000", "-1000000000000", "999.999.999.999,999"));

TEST(ParseAmount, FollowsTheLocale)
{
    // With the US locale the roles of ',' and '.' swap, and the Turkish form is refused.
    EXPECT_EQ(parseAmount("1,234.5", us), 1234.5);
    EXPECT_FALSE(parseAmount("1.234,5", us).has_value());
}

TEST(ParseAmount, ReadsBackWhatTheAmountFormatShows)
{
    // Values with at most two decimals, so the amount picture loses nothing and each text must
    // read back equal.
    for (double v : {0.0, 0.5, 1234.5, -98765.43, 123456789.01}) {
        const auto back = parseAmount(formatFloat("###,###,##0.00", v, tr), tr);
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_DOUBLE_EQ(*back, v);
    }
}

// --- display locale --------------------------------------------------------------------------

TEST(DisplayLocale, FallsBackToTurkishWhenTheSystemNamesNone)
{
    // The C locale names no language and falls back to Turkish, while a real locale such as German
    // comes back unchanged.
    EXPECT_EQ(displayLocaleFor(QLocale::c()).language(), QLocale::Turkish);
    EXPECT_EQ(formatFloat("###,###,##0.00", 1234.5, displayLocaleFor(QLocale::c())), "1.234,50");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(displayLocaleFor(german), german);
}

} // namespace
