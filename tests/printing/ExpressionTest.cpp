/*
 * Tests the bracketed expressions inside report texts. Each case is wrapped by show() into a
 * one-band XML report, prepared, and the printed text of its single item is compared with the
 * expected result. The cases cover field references with and without quotes and angle brackets,
 * string literals with doubled quotes, arithmetic precedence, comparisons and IIF, formatting
 * functions under the Turkish locale, and page counters. The other two tests check that malformed
 * expressions, and number forms too wide or too precise, throw ReportError naming what could not
 * be read.
 */
#include "Fixtures.h"
#include "printing/ReportError.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// A one-band report whose title shows the text under test; the result is that band's text.
QString show(const QString& text, Report& r)
{
    // The text is HTML-escaped so that quotes, < and > inside expressions reach the report as XML
    // character data.
    QString xml = QStringLiteral(
        "<report><page><band type=\"ReportTitle\" height=\"10\">"
        "<text left=\"0\" top=\"0\" width=\"190\" height=\"10\">%1</text></band></page></report>")
        .arg(text.toHtmlEscaped());
    r.loadFromXml(xml.toUtf8(), QStringLiteral("test"));
    PreparedReport p = r.prepare();
    // The result is the first item of the first page. Its lines are joined with '|' so that a text
    // split across lines stays visible in the comparison.
    return p.pages.at(0).items.at(0).lines.join(QLatin1Char('|'));
}

} // namespace

TEST(ReportExpression, TableOfCases)
{
    auto box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    // "[10 / 4]" giving "2,5" shows that division is not integer division and that numbers print
    // with the locale's decimal comma. The field difference 1500.5 − 250.25 prints as "1250,25"
    // because a computed value carries no display format. In "['A' + 'B' + 1]", adding a number to
    // a string concatenates.
    struct Case { const char* text; const char* expected; } cases[] = {
        {"[FrAktifKasa.\"KasaAdi\"]", "MERKEZ KASA"},
        {"Kasa: [<FrAktifKasa.\"KasaAdi\">] / [FrAktifKasa.Yetkili]", "Kasa: MERKEZ KASA / Şükrü Öztürk"},
        {"['Tüm']", "Tüm"},
        {"['it''s']", "it's"},
        {"[1 + 2 * 3]", "7"},
        {"[(1 + 2) * 3]", "9"},
        {"[10 / 4]", "2,5"},
        {"[-3 + 1]", "-2"},
        {"[<FrAktifKasa.\"TopGiren\"> - <FrAktifKasa.\"TopCikan\">]", "1250,25"},
        {"['A' + 'B' + 1]", "AB1"},
        {"[IIF(<FrAktifKasa.\"TopKalan\"> > 1000, 'çok', 'az')]", "çok"},
        {"[IIF(1 = 2 or not (2 <> 2), 'e', 'h')]", "e"},
        {"[IIF(1 <= 1 and 2 >= 3, 'e', 'h')]", "h"},
        {"[FormatFloat('###,###,##0.00', 1234567.891)]", "1.234.567,89"},
        {"[FormatFloat('###,###,##0.00', -0.5)]", "-0,50"},
        {"[FormatDateTime('dd.mm.yyyy', Date)]", "11.12.2026"},
        {"[UpperCase('istanbul ılık')]", "İSTANBUL ILIK"},
        {"no brackets at all", "no brackets at all"},
        {"[Page#] / [TotalPages#]", "1 / 1"},
    };
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(box.get());
    // A fixed clock makes Date, and therefore the FormatDateTime case, give the same result on
    // every run.
    r.setClock(QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
    for (const auto& c : cases) {
        r.loadBuiltIn();
        EXPECT_EQ(show(QString::fromUtf8(c.text), r), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(ReportExpression, SyntaxErrorsNameTheExpression)
{
    Report r;
    r.setLocale(fixtures::turkish());
    // The last case lacks its closing bracket.
    for (const char* bad : {"[1 +]", "[(1]", "[Foo(1)]", "['a' 'b']", "[SUM(1,)]", "Toplam [1 + 2"}) {
        try {
            show(QString::fromUtf8(bad), r);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("okunamadı"))) << e.text().toStdString();
        }
    }
}

// A number form whose width or precision is beyond reason is an error naming it, not a text
// of gigabytes (nor an overflowing int).
TEST(ReportExpression, HugeNumberFormIsAnErrorNamingIt)
{
    Report r;
    r.setLocale(fixtures::turkish());
    // A width of 255 is accepted and pads the result to exactly 255 characters.
    EXPECT_EQ(show(QStringLiteral("[FormatFloat('%255.2n', 1)]"), r).size(), 255);
    // The width INT_MAX, a width beyond int range, a precision of 256, and a 20-digit width must
    // each throw, with the form quoted in the message.
    for (const char* form : {"%2147483647n", "%3000000000n", "%2.256n", "%99999999999999999999.2f"}) {
        try {
            show(QStringLiteral("[FormatFloat('%1', 1)]").arg(QString::fromLatin1(form)), r);
            ADD_FAILURE() << "no error for " << form;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(form))) << e.text().toStdString();
        }
    }
}
