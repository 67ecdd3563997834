/*
 * Tests how readTemplateXml and readTemplate refuse bad templates with a ReportError. The message
 * is in Turkish and names the file, the line, and the band or object involved. The cases cover
 * expressions that are too long or too deeply nested, files over the size bound or with too many
 * elements, XML mistakes, and bad number formats or unclosed quotes. withTitle and textObject
 * build a one-object template. readError returns the reader's message, or an empty string when the
 * template was accepted, so a test expecting an error fails on its contains checks.
 */
#include "Fixtures.h"
#include "printing/ReportError.h"
#include "printing/TemplateChecks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A good template whose title band holds 'objects' on line 4.
QByteArray withTitle(const QByteArray& objects)
{
    return "<report>\n<page>\n<band type=\"ReportTitle\" name=\"Baslik\" height=\"9\">\n" + objects
        + "\n</band>\n</page>\n</report>";
}

QByteArray textObject(const QByteArray& attrs, const QByteArray& body)
{
    return "<text name=\"Tutar\" left=\"0\" top=\"0\" width=\"23\" height=\"5\"" + attrs + ">" + body + "</text>";
}

// The reader's message; empty when the template was read.
QString readError(const QByteArray& xml)
{
    try {
        readTemplateXml(xml, QStringLiteral("Yazdir/Bozuk.fr3"));
    } catch (const ReportError& e) {
        return e.text();
    }
    return {};
}

QByteArray repeated(const char* part, int times)
{
    return QByteArray(part).repeated(times);
}

} // namespace

// Deep or endless expressions used to overflow the stack of the parser and the evaluator.
TEST(TemplateReader, RefusesExpressionsTooDeepOrTooLong)
{
    struct Case
    {
        const char* what;
        QByteArray body;
        const char* mentions;
    };
    // The first two cases must mention "uzun" and the rest "derin". The 7800 brackets are also
    // very deep, yet the case expects the length message.
    const Case cases[] = {
        {"7800 brackets", "[" + repeated("(", 7800) + "1" + repeated(")", 7800) + "]", "uzun"},
        {"flat sum", "[1" + repeated("+1", 35000) + "]", "uzun"},
        {"400 brackets", "[" + repeated("(", 400) + "1" + repeated(")", 400) + "]", "derin"},
        {"nots", "[" + repeated("not ", 200) + "1]", "derin"},
        {"signs", "[" + repeated("-", 900) + "1]", "derin"},
        {"deep in a function", "[Abs(" + repeated("Abs(", 150) + "1" + repeated(")", 151) + "]", "derin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString e = readError(withTitle(textObject({}, c.body)));
        EXPECT_TRUE(e.contains(QStringLiteral("Yazdir/Bozuk.fr3"))) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("satır 4"))) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("Tutar"))) << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(c.mentions))) << e.toStdString();
        // The message stays short, so a long expression is not quoted in full.
        EXPECT_LT(e.size(), 400) << "the whole expression quoted";
    }
    // Within the bounds an expression still reads and evaluates.
    Report r;
    // Sixty nested brackets and 400 additions stay within both bounds: 2 plus 400 ones evaluates
    // to 402.
    r.loadFromXml(withTitle(textObject({}, "[" + repeated("(", 60) + "2" + repeated(")", 60) + repeated("+1", 400) + "]")),
                  QStringLiteral("Yazdir/Derin.fr3"));
    const PreparedReport p = r.prepare();
    EXPECT_EQ(fixtures::pageTexts(p.pages.at(0)), QStringList{QStringLiteral("402")});
}

TEST(TemplateReader, RefusesHugeFilesBeforeReadingThem)
{
    // A file past the size bound is refused by its size alone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Buyuk.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is sized one byte over the bound without writing any content. It must be refused
    // before its contents are parsed, with a message naming the path.
    ASSERT_TRUE(f.resize(kMaxTemplateBytes + 1));
    f.close();
    try {
        readTemplate(path);
        ADD_FAILURE() << "read a huge file";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("çok büyük"))) << e.text().toStdString();
    }
    // So is one that fits but holds more objects than any template.
    const QByteArray many = repeated("<line left=\"0\" top=\"0\" width=\"1\" height=\"0\"/>\n", kMaxTemplateElements + 1);
    const QString e = readError(withTitle(many));
    EXPECT_TRUE(e.contains(QStringLiteral("fazlası olamaz"))) << e.toStdString();
}

TEST(TemplateReader, TellsXmlMistakesInTurkishOnTheirLine)
{
    struct Case
    {
        const char* what;
        QByteArray xml;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"cut short", "<report>\n<page>\n<band type=\"ReportTitle\" height=\"9\">\n<text>", 4, "erken bitiyor"},
        {"element in a text", withTitle(textObject({}, "a<b/>c")), 4, "yalnız yazı"},
        {"mismatched tags", withTitle("<text>a</txt>"), 4, "uyuşmuyor"},
        {"invalid UTF-8", withTitle(textObject({}, "T\xfc" "rk\xe7" "e")), 4, "UTF-8"},
        {"truncated UTF-8", withTitle(textObject({}, "\xc4")), 4, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString e = readError(c.xml);
        EXPECT_TRUE(e.contains(QStringLiteral("satır %1").arg(c.line))) << e.toStdString();
        EXPECT_TRUE(e.contains(QString::fromUtf8(c.mentions))) << e.toStdString();
        // None of the listed phrases may appear in the message. That includes English parser
        // wording such as "Premature" or "Expected".
        for (const char* english : {"Premature", "Expected", "document", "kök öğe"})
            EXPECT_FALSE(e.contains(QLatin1String(english))) << e.toStdString();
    }
}

TEST(TemplateReader, QuotesBadFormatsAndQuotesAsWritten)
{
    const QString format = readError(withTitle(textObject(" numberFormat=\"%2.99999n\"", "[1]")));
    // A bad number format is quoted exactly as written, in single quotes, together with the band,
    // the object and the line.
    EXPECT_TRUE(format.contains(QStringLiteral("'%2.99999n'"))) << format.toStdString();
    EXPECT_TRUE(format.contains(QStringLiteral("Baslik"))) << format.toStdString();
    EXPECT_TRUE(format.contains(QStringLiteral("Tutar"))) << format.toStdString();
    EXPECT_TRUE(format.contains(QStringLiteral("satır 4"))) << format.toStdString();

    const QString quote = readError(withTitle(textObject({}, "Toplam [D.\"V]")));
    EXPECT_TRUE(quote.contains(QStringLiteral("kapanmayan tırnak"))) << quote.toStdString();
    // The position is counted from 1 in the object's text: in "Toplam [D.\"V]" the double quote is
    // the 11th character.
    EXPECT_TRUE(quote.contains(QStringLiteral("11. karakter"))) << quote.toStdString();
    // The closing bracket falls inside the open quote, so only the quote is reported, not a
    // missing bracket.
    EXPECT_FALSE(quote.contains(QStringLiteral("köşeli parantez"))) << quote.toStdString();
}
