/*
 * Checks how Report::prepare lays data out into pages: page breaks that keep rows clear of the
 * page footer, headers that repeat and are not left alone, carried page sums and group subtotals,
 * stretched rows, fitting of figures and names into their boxes, errors that name what is missing,
 * variables as expressions, cancellation and the total page count. Each test registers in-memory
 * data sets from the fixtures, may load an XML template (without one, prepare lays out the
 * report's built-in layout) and calls prepare. The resulting PreparedReport holds pages whose
 * items each point back to their band, which bandOf and bandTexts read.
 */
#include "Fixtures.h"
#include "printing/ReportError.h"
#include "printing/TextFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace report;
using fixtures::bandOf;
using fixtures::bandTexts;

namespace {

// A small ledger: column header, rows with running page sums carried from page to page,
// group subtotals by box, a footer and a page footer with page numbers.
const char* kLedger = R"xml(<report>
  <page paper="A5" margins="10">
    <band type="PageHeader" name="Head" height="6"><text left="0" top="0" width="100" height="5">Başlık</text></band>
    <band type="ColumnHeader" name="Cols" height="5"><text left="0" top="0" width="60" height="5">AÇIKLAMA</text><text left="60" top="0" width="30" height="5">TUTAR</text></band>
    <band type="CarryHeader" name="CarryIn" height="5"><text left="0" top="0" width="60" height="5">Nakli Yekün</text><text left="60" top="0" width="30" height="5">[SUM(&lt;M."Tutar"&gt;,Rows,2)]</text></band>
    <band type="GroupHeader" name="GH" height="5" condition="&lt;M.&quot;KasaKodu&quot;&gt;"><text left="0" top="0" width="90" height="5">Kasa [M."KasaAdi"]</text></band>
    <band type="MasterData" name="Rows" dataset="M" height="5"><text left="0" top="0" width="60" height="5">[Line#]. [M."Aciklama"]</text><text left="60" top="0" width="30" height="5">[M."Tutar"]</text></band>
    <band type="GroupFooter" name="GF" height="5"><text left="0" top="0" width="60" height="5">Ara Toplam</text><text left="60" top="0" width="30" height="5">[SUM(&lt;M."Tutar"&gt;,Rows)]/[COUNT(Rows)]</text></band>
    <band type="CarryFooter" name="CarryOut" height="5"><text left="0" top="0" width="60" height="5">Nakli Yekün</text><text left="60" top="0" width="30" height="5">[SUM(&lt;M."Tutar"&gt;,Rows,2)]</text></band>
    <band type="Footer" name="Foot" height="5"><text left="0" top="0" width="60" height="5">Genel Toplam</text><text left="60" top="0" width="30" height="5">[SUM(&lt;M."Tutar"&gt;,Rows)] [M."Aciklama"]</text></band>
    <band type="PageFooter" name="PF" height="8"><text left="0" top="0" width="60" height="5">[SUM(&lt;M."Tutar"&gt;,Rows)]</text><text left="60" top="0" width="30" height="5">[Page#]/[TotalPages#]</text><text left="0" top="5" width="60" height="3">[M."Aciklama"]</text></band>
  </page>
</report>)xml";

// Amount of row i: even rows get ten times their 1-based number, odd rows just the number, so i=0
// gives 10, i=1 gives 2 and i=2 gives 30. The expected sums below are computed from this, so they
// hold only while the rows carry these amounts.
double amount(int i) { return i % 2 == 0 ? 10.0 * (i + 1) : double(i + 1); }

// The ledger prepared over a data set; the report holds the bands the pages point into.
struct PreparedLedger
{
    // Held by pointer so that returning a PreparedLedger by value moves only the pointer, and the
    // Report, whose bands the prepared items point into, keeps its address.
    std::unique_ptr<Report> report = std::make_unique<Report>();
    PreparedReport pages;
};
// The order is locale, data set, template, then prepare. The data set comes in as a raw pointer;
// in both callers the test owns it and it outlives the returned ledger.
PreparedLedger prepareLedger(MemoryReportDataSet* rows)
{
    PreparedLedger out;
    out.report->setLocale(fixtures::turkish());
    out.report->registerDataSet(rows);
    out.report->loadFromXml(kLedger, QStringLiteral("ledger"));
    out.pages = out.report->prepare();
    return out;
}

} // namespace

TEST(ReportLayout, BuiltInBreaksPagesWithFooterReservedAndHeaderRepeated)
{
    // No template is loaded, so prepare lays out the built-in report over these two data sets; 150
    // movements must make more than two pages.
    auto box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    auto moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 150);
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(box.get());
    r.registerDataSet(moves.get());
    const PreparedReport p = r.prepare();
    ASSERT_GT(p.pageCount(), 2);

    // Top of the page footer as the test expects it: a 297 mm page less a 10 mm bottom margin and
    // a 6 mm footer, 281 mm. The built-in layout must use these sizes for the checks below to
    // hold.
    const double footerTop = 297 - 10 - 6;
    int rowsSeen = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        // Only the first column header text is compared, so a page without the header fails here
        // as an empty list.
        const QStringList cols = bandTexts(p, page, QStringLiteral("Header1"));
        EXPECT_EQ(cols.mid(0, 1), QStringList{QStringLiteral("İŞLEM TÜRÜ")}) << "page " << page + 1;
        EXPECT_EQ(bandTexts(p, page, QStringLiteral("PageFooter1")),
                  QStringList{QStringLiteral("Sayfa : %1").arg(page + 1)});
        // Lowest bottom of the column header items seen so far on this page; rows must start below
        // it. This relies on header items coming before rows in the item list, otherwise it is
        // still 0 when rows are checked.
        double headerBottom = 0;
        for (const auto& item : p.pages[size_t(page)].items) {
            const Band* b = bandOf(p, item);
            if (b->type == BandType::ColumnHeader)
                headerBottom = std::max(headerBottom, item.rect.bottom());
            if (b->type == BandType::MasterData) {
                // The 1e-6 slack absorbs floating-point error from adding band heights in
                // millimetres.
                EXPECT_LE(item.rect.bottom(), footerTop + 1e-6) << "row over the page footer on page " << page + 1;
                EXPECT_GE(item.rect.top(), headerBottom - 1e-6);
            }
            if (b->type == BandType::PageFooter) {
                EXPECT_NEAR(item.rect.top(), footerTop, 1e-6);
            }
        }
        const QStringList rows = bandTexts(p, page, QStringLiteral("MasterData1"));
        // Each row of the built-in master band prints six texts; the sixth is the movement code
        // checked below.
        ASSERT_EQ(rows.size() % 6, 0);
        for (int i = 0; i < rows.size(); i += 6) {
            // Rows come in the data set's order, each exactly once.
            EXPECT_EQ(rows[i + 5], QStringLiteral("KS-%1").arg(rowsSeen + 1));
            ++rowsSeen;
        }
    }
    EXPECT_EQ(rowsSeen, 150);
    // The title only on the first page; the sums in the footer after the last row.
    EXPECT_FALSE(bandTexts(p, 0, QStringLiteral("ReportTitle1")).isEmpty());
    EXPECT_TRUE(bandTexts(p, 1, QStringLiteral("ReportTitle1")).isEmpty());
    // in sums the even rows and out the odd ones, matching amount(); for the first two rows in is
    // 10 and out is 2.
    double in = 0, out = 0;
    for (int i = 0; i < 150; ++i)
        (i % 2 == 0 ? in : out) += amount(i);
    const QStringList foot = bandTexts(p, p.pageCount() - 1, QStringLiteral("Footer1"));
    // QStringList::contains matches a whole element, so the footer must hold a text that is
    // exactly the Turkish two-decimal form, such as "10,00" for 10. The next check expects the
    // balance, in less out, in the same form.
    EXPECT_TRUE(foot.contains(QLocale(QLocale::Turkish).toString(in, 'f', 2))) << foot.join('|').toStdString();
    EXPECT_TRUE(foot.contains(QLocale(QLocale::Turkish).toString(in - out, 'f', 2)));
}

TEST(ReportLayout, PageSumsCarryForwardAndGroupSubtotals)
{
    // Two boxes; the tutar of row i is amount(i).
    auto m = std::make_unique<MemoryReportDataSet>(QStringLiteral("M"), fixtures::movementFields());
    const int rows = 70;
    for (int i = 0; i < rows; ++i)
        m->appendRow({i + 1, i < 40 ? 1 : 2, i < 40 ? QStringLiteral("MERKEZ") : QStringLiteral("ŞUBE"), 0,
                      QString(), QString(), QDate(2026, 1, 1), QStringLiteral("R%1").arg(i + 1), amount(i)});
    // Row 5, printed as R6, is current, so bands outside the master band read R6; the last check
    // of the test makes sure prepare leaves it there.
    m->setCurrentRow(5);
    const PreparedLedger ledger = prepareLedger(m.get());
    const PreparedReport& p = ledger.pages;
    ASSERT_GT(p.pageCount(), 2);

    // running is the sum of all rows on earlier pages; next counts rows seen, which is also one
    // less than the Line# of the next row.
    double running = 0;
    int next = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        const bool last = page == p.pageCount() - 1;
        // Carried sum at the head of every page but the first equals all rows before it.
        const QStringList carryIn = bandTexts(p, page, QStringLiteral("CarryIn"));
        if (page == 0) {
            EXPECT_TRUE(carryIn.isEmpty());
        } else {
            // The expectation is the plain QString::number form; every amount here is a whole
            // number, so the carried sum carries no decimals.
            EXPECT_EQ(carryIn, (QStringList{QStringLiteral("Nakli Yekün"), QString::number(running)}));
        }
        double pageSum = 0;
        // Each row gives two texts: "n. Rn" with a dot, and the amount without one. The dot tells
        // them apart only because every amount stays below 1000 (the largest is 690, at i=68), so
        // none gets a grouping dot.
        for (const QString& row : bandTexts(p, page, QStringLiteral("Rows"))) {
            if (row.contains(QLatin1Char('.'))) {
                // Both placeholders take the same number: the first row gives "1. R1", and Line#
                // keeps counting across pages.
                EXPECT_EQ(row, QStringLiteral("%1. R%1").arg(next + 1));
            } else {
                pageSum += row.toDouble();
                ++next;
            }
        }
        // Added after the carry header check and before the carry footer check, so a page's carry
        // footer must equal the next page's carry header.
        running += pageSum;
        const QStringList carryOut = bandTexts(p, page, QStringLiteral("CarryOut"));
        if (last) {
            EXPECT_TRUE(carryOut.isEmpty());
        } else {
            EXPECT_EQ(carryOut, (QStringList{QStringLiteral("Nakli Yekün"), QString::number(running)}));
        }
        // The page footer reads the current row also when a row's page break places it.
        EXPECT_EQ(bandTexts(p, page, QStringLiteral("PF")),
                  (QStringList{QString::number(pageSum), QStringLiteral("%1/%2").arg(page + 1).arg(p.pageCount()),
                               QStringLiteral("R6")}));
        EXPECT_EQ(bandTexts(p, page, QStringLiteral("Cols")).size(), 2) << "column header missing on page " << page + 1;
    }
    EXPECT_EQ(next, rows);

    // Worked totals: box 1 is 4000 from even rows plus 420 from odd rows, 4420; box 2 is 8250 plus
    // 840, 9090; together 13510.
    double first = 0, second = 0;
    for (int i = 0; i < rows; ++i)
        (i < 40 ? first : second) += amount(i);
    QStringList subtotals, groups;
    for (int page = 0; page < p.pageCount(); ++page) {
        subtotals += bandTexts(p, page, QStringLiteral("GF"));
        // Collected over all pages, so each group header and group footer must appear exactly once
        // in the whole report.
        groups += bandTexts(p, page, QStringLiteral("GH"));
    }
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Kasa MERKEZ"), QStringLiteral("Kasa ŞUBE")}));
    // COUNT(Rows) in a group footer counts that group's rows: 40 and 30.
    EXPECT_EQ(subtotals, (QStringList{QStringLiteral("Ara Toplam"), QStringLiteral("%1/40").arg(first),
                                      QStringLiteral("Ara Toplam"), QStringLiteral("%1/30").arg(second)}));
    // Outside the master band a field reads the data set's current row.
    EXPECT_EQ(bandTexts(p, p.pageCount() - 1, QStringLiteral("Foot")).value(1),
              QStringLiteral("%1 R6").arg(first + second));
    // prepare walks through the rows but must put the current row back.
    EXPECT_EQ(m->currentRow(), 5);
}

TEST(ReportLayout, ColumnHeaderIsNeverLeftAloneAtThePageFoot)
{
    // The title fills the page so that the header fits but its first row does not.
    const QString xml = QStringLiteral(R"xml(<report><page width="100" height="100" margins="10">
      <band type="ReportTitle" name="T" height="%1"><text left="0" top="0" width="80" height="5">Title</text></band>
      <band type="ColumnHeader" name="H" height="5"><text left="0" top="0" width="80" height="5">HEAD</text></band>
      <band type="MasterData" name="D" dataset="M" height="5"><text left="0" top="0" width="80" height="5">[M."Aciklama"]</text></band>
      <band type="PageFooter" name="F" height="10"><text left="0" top="0" width="80" height="5">[Page#]</text></band>
    </page></report>)xml");
    auto m = fixtures::movements(QStringLiteral("M"), 3);
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(m.get());
    // The same Report is reused; each loadFromXml replaces the template, with %1 becoming the
    // title height. In both passes the header must move to the second page together with all three
    // rows instead of ending page one alone.
    for (double titleHeight : {66.0, 70.0}) {
        // 80 mm of body less 10 mm of page footer: 70 mm. With a 66 mm title the header (5)
        // alone would fit, the header and a row (10) would not.
        r.loadFromXml(xml.arg(titleHeight).toUtf8(), QStringLiteral("t"));
        const PreparedReport p = r.prepare();
        ASSERT_EQ(p.pageCount(), 2) << titleHeight;
        EXPECT_TRUE(bandTexts(p, 0, QStringLiteral("H")).isEmpty());
        EXPECT_EQ(bandTexts(p, 1, QStringLiteral("H")), QStringList{QStringLiteral("HEAD")});
        EXPECT_EQ(bandTexts(p, 1, QStringLiteral("D")).size(), 3);
    }
}

TEST(ReportLayout, StretchedRowsGrowAndKeepTheirFramesEven)
{
    // stretch lets the band grow to its tallest object; the first two texts are framed, and the
    // third is shorter than the band.
    const char* xml = R"xml(<report><page margins="10">
      <band type="MasterData" name="D" dataset="M" height="5" stretch="true">
        <text left="0" top="0" width="20" height="5" frame="all">[M."KasaHareketKodu"]</text>
        <text left="20" top="0" width="30" height="5" wrap="true" frame="all">[M."Aciklama"]</text>
        <text left="50" top="0" width="20" height="3">small</text>
      </band></page></report>)xml";
    auto m = fixtures::movements(QStringLiteral("M"), 2);
    // Only row 0 gets a description too long for 30 mm, so only the first row stretches.
    m->setValue(0, QStringLiteral("Aciklama"), QStringLiteral("Uzun bir açıklama ki otuz milimetreye sığmaz, birkaç satıra bölünür"));
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(m.get());
    r.loadFromXml(xml, QStringLiteral("t"));
    const PreparedReport p = r.prepare();
    const auto& items = p.pages.at(0).items;
    // Three items per row, in the band's object order: items 0 to 2 are row 1, items 3 to 5 row 2.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_GT(items[1].lines.size(), 1);
    EXPECT_GT(items[1].rect.height(), 5.0);
    EXPECT_DOUBLE_EQ(items[0].rect.height(), items[1].rect.height());  // cell reaching the foot grows
    EXPECT_DOUBLE_EQ(items[2].rect.height(), 3.0);                    // a smaller one does not
    // The second row is placed at the grown bottom of the first, not 5 mm below its top.
    EXPECT_NEAR(items[3].rect.top(), items[1].rect.bottom(), 1e-9);    // next row starts below
    // Row 2's description stays on a single line, so the growth of row 1 does not carry over.
    EXPECT_EQ(items[4].lines.size(), 1);
}

TEST(ReportLayout, MissingNamesStopThePreparationAndAreNamed)
{
    auto moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 3);
    auto box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    // Each case puts a text object called Bad into a band of the given type; the error must name
    // both the missing thing and Bad. The cases miss, in order, a field, a data set, a variable, a
    // band inside SUM and a field inside SUM.
    struct Case { const char* band; const char* text; const char* named; } cases[] = {
        {"MasterData", "[KasaHareketleri.\"ChKodu\"]", "ChKodu"},
        {"Footer", "[&lt;GunlukKasaHareket.\"Tarih\"&gt;]", "GunlukKasaHareket"},
        {"Footer", "[&lt;YokDegisken&gt;]", "YokDegisken"},
        {"Footer", "[SUM(&lt;KasaHareketleri.\"Giren\"&gt;,MasterData9)]", "MasterData9"},
        {"PageFooter", "[SUM(&lt;KasaHareketleri.\"Yok\"&gt;,MasterData1)]", "Yok"},
    };
    for (const auto& c : cases) {
        const bool inMaster = QLatin1String(c.band) == QLatin1String("MasterData");
        // The case texts already carry XML escapes such as &lt;, so they are inserted as they
        // stand.
        const QString bad = QStringLiteral(R"(<text name="Bad" left="0" top="0" width="50" height="5">%1</text>)")
                                .arg(QString::fromUtf8(c.text));
        // The object goes inside MasterData1 for the master case; otherwise MasterData1 stays
        // empty and a second band of the case's type holds it.
        const QString xml = QStringLiteral(R"xml(<report><page>
          <band type="MasterData" name="MasterData1" dataset="KasaHareketleri" height="5">%1</band>
          %2
        </page></report>)xml").arg(inMaster ? bad : QString(),
                                    inMaster ? QString() : QStringLiteral(R"(<band type="%1" height="5">%2</band>)").arg(QLatin1String(c.band), bad));
        // A fresh Report per case, while the two data sets are shared by all cases.
        Report r;
        r.setLocale(fixtures::turkish());
        r.registerDataSet(moves.get());
        r.registerDataSet(box.get());
        r.loadFromXml(xml.toUtf8(), QStringLiteral("t"));
        try {
            r.prepare();
            // Reached only if prepare returns normally.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.named))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Bad"))) << e.text().toStdString();
        }
    }
    // A master band over a data set nobody registered.
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(box.get());
    try {
        r.prepare();  // the built-in report walks KasaHareketleri
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("KasaHareketleri"))) << e.text().toStdString();
    }
    // A sort key over a field that does not exist.
    r.registerDataSet(moves.get());
    r.loadFromXml(R"xml(<report><page><band type="MasterData" name="MasterData1" dataset="KasaHareketleri" height="5"
        sortBy="&lt;KasaHareketleri.&quot;ChKodu&quot;&gt;"><text left="0" top="0" width="50" height="5">x</text></band></page></report>)xml",
                  QStringLiteral("t"));
    try {
        r.prepare();
        ADD_FAILURE() << "no error for the sort key";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ChKodu"))) << e.text().toStdString();
    }
}

TEST(ReportLayout, VariablesAreExpressions)
{
    auto moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 2);
    auto box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(moves.get());
    r.registerDataSet(box.get());
    // The value is an expression, so the text sits in single quotes; its trailing space is why the
    // expected footer has two spaces before the next word.
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
    PreparedReport p = r.prepare();
    EXPECT_TRUE(bandTexts(p, 0, QStringLiteral("Footer1"))
                    .contains(QStringLiteral("01.09.2026 İle 31.12.2026  Tarihleri arası kayıtları içerir")))
        << bandTexts(p, 0, QStringLiteral("Footer1")).join('|').toStdString();
    // A new value takes effect on the next prepare without reloading.
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'Tüm'"));
    p = r.prepare();
    EXPECT_TRUE(bandTexts(p, 0, QStringLiteral("Footer1")).contains(QStringLiteral("Tüm Tarihleri arası kayıtları içerir")));

    // A variable the template does not declare is added; variables may use each other.
    const char* xml = R"xml(<report><variable name="A">'x'</variable><page>
      <band type="ReportTitle" height="5"><text left="0" top="0" width="90" height="5">[&lt;B&gt;]</text></band>
    </page></report>)xml";
    r.loadFromXml(xml, QStringLiteral("t"));
    // B is used in the template but not declared, so it does not exist yet.
    EXPECT_FALSE(r.hasVariable(QStringLiteral("B")));
    // B refers to variable A and to a field of the box data set, read at its current row; the
    // title is expected to print "x MERKEZ KASA".
    r.setVariable(QStringLiteral("B"), QStringLiteral("<A> + ' ' + FrAktifKasa.\"KasaAdi\""));
    EXPECT_TRUE(r.hasVariable(QStringLiteral("B")));
    p = r.prepare();
    EXPECT_EQ(fixtures::pageTexts(p.pages[0]), QStringList{QStringLiteral("x MERKEZ KASA")});
    // A and B now refer to each other, so neither can be evaluated and prepare must throw.
    r.setVariable(QStringLiteral("A"), QStringLiteral("<B>"));
    EXPECT_THROW(r.prepare(), ReportError);
    // Loading starts from a clean report: nothing of the last variables is left.
    r.loadFromXml(xml, QStringLiteral("t"));
    EXPECT_FALSE(r.hasVariable(QStringLiteral("B")));
    // variable returns the expression text with its quotes, not its value.
    EXPECT_EQ(r.variable(QStringLiteral("A")), QStringLiteral("'x'"));
}

namespace {

// One text object in a title band: width, font size, wrap, and the number format. The report
// keeps the object its item points to.
PreparedReport placeOne(const QString& object, const QVariant& value)
{
    // One field V and one row holding the value; making row 0 current lets the title band, outside
    // any master band, read it. The 40 mm title band is taller than every tested box.
    auto ds = std::make_unique<MemoryReportDataSet>(QStringLiteral("D"), QStringList{QStringLiteral("V")});
    ds->appendRow({value});
    ds->setCurrentRow(0);
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(ds.get());
    r.loadFromXml(QStringLiteral("<report><page><band type=\"ReportTitle\" height=\"40\">%1</band></page></report>")
                      .arg(object).toUtf8(), QStringLiteral("fit"));
    return r.prepare();
}

// Widest line of an item in millimetres, measured with the font the item was placed in, including
// any reduced size.
double widestLine(const PreparedItem& item)
{
    double w = 0;
    for (const QString& line : item.lines)
        w = std::max(w, textWidthMm(fontOf(item), line));
    return w;
}

} // namespace

TEST(ReportLayout, APrintedFigureIsNeverCut)
{
    const QString big = QStringLiteral("9.999.999.999,99");
    const QString name = QStringLiteral("ÇARŞI ŞUBESİ İKİNCİ KAT GÜNLÜK TAHSİLAT KASASI (İĞDIR)");
    struct Case
    {
        const char* object;
        QVariant value;
        QString expected;  // the lines joined with '|'; empty: the value's text, whatever the size
        // Whether the layout had to choose a smaller type size than the template's.
        bool shrunk;
    };
    // Cases two and three must keep every digit at a smaller size; case four has a 10 mm box no
    // size can fit, so it shows "###" on one line even with wrap on.
    const Case cases[] = {
        // Wide enough: as it is.
        {R"(<text left="0" top="0" width="40" height="5" size="8" align="right" numberFormat="###,###,##0.00">[D."V"]</text>)",
         9999999999.99, big, false},
        // A little too narrow: smaller type, every digit there.
        {R"(<text left="0" top="0" width="20" height="5" size="8" align="right" numberFormat="###,###,##0.00">[D."V"]</text>)",
         9999999999.99, big, true},
        {R"(<text left="0" top="0" width="20" height="5" size="8" align="right">[D."V"]</text>)", 30015555648.73,
         QStringLiteral("30015555648,73"), true},
        // Far too narrow: visibly not a number, never a wrong one; and never wrapped.
        {R"(<text left="0" top="0" width="10" height="9" size="8" wrap="true" numberFormat="###,###,##0.00">[D."V"]</text>)",
         9999999999.99, QStringLiteral("###"), false},
        // A name shrinks to fit, a wrapped text wraps in its box.
        {R"(<text left="0" top="0" width="100" height="5" size="10" bold="true" align="center">[D."V"]</text>)", name,
         name, true},
        {R"(<text left="0" top="0" width="60" height="12" size="9" wrap="true">[D."V"]</text>)", name, QString(), false},
    };
    for (const Case& c : cases) {
        const PreparedReport p = placeOne(QString::fromUtf8(c.object), c.value);
        const PreparedItem& item = p.pages.at(0).items.at(0);
        SCOPED_TRACE(c.object);
        if (!c.expected.isEmpty()) {
            // Lines are joined with '|' so that the number of lines is compared too; a single line
            // has no bar.
            EXPECT_EQ(item.lines.join(QLatin1Char('|')), c.expected);
        }
        else
            EXPECT_EQ(item.lines.join(QLatin1Char(' ')), name);
        // fontSize is 0 when the template's size was kept and positive when the layout chose a
        // smaller one.
        EXPECT_EQ(item.fontSize > 0, c.shrunk) << item.fontSize;
        // Every line must leave at least 1 mm of the box width unused, and all lines together must
        // fit the box height.
        EXPECT_LE(widestLine(item), item.rect.width() - 1.0 + 1e-6);
        EXPECT_LE(item.lines.size() * item.lineHeight, item.rect.height() + 1e-6);
    }

    // A text that does not fit even at the smallest size ends in "…" inside its box.
    const QString longText = QString(name + QLatin1Char(' ')).repeated(4);
    // Both a single-line and a wrapped object must cut the text and end the last line with the
    // ellipsis, still within the box.
    for (const char* object : {R"(<text left="0" top="0" width="40" height="5" size="9">[D."V"]</text>)",
                               R"(<text left="0" top="0" width="40" height="9" size="9" wrap="true">[D."V"]</text>)"}) {
        const PreparedReport p = placeOne(QString::fromUtf8(object), longText);
        const PreparedItem& item = p.pages.at(0).items.at(0);
        SCOPED_TRACE(object);
        ASSERT_FALSE(item.lines.isEmpty());
        EXPECT_TRUE(item.lines.constLast().endsWith(QChar(0x2026))) << item.lines.join('|').toStdString();
        EXPECT_LE(widestLine(item), item.rect.width() - 1.0 + 1e-6);
        EXPECT_LE(item.lines.size() * item.lineHeight, item.rect.height() + 1e-6);
    }
}

TEST(ReportLayout, CancelledPreparationGivesNothingAndLeavesTheDataSets)
{
    auto box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    auto moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 300);
    // Current row 7 must survive a cancelled preparation.
    moves->setCurrentRow(7);
    Report r;
    r.registerDataSet(box.get());
    r.registerDataSet(moves.get());
    QList<int> told;
    // The callback gets each finished page's 1-based number and returns whether to go on; here it
    // refuses after page 3.
    const auto cancelled = r.prepare([&](int page) {
        told << page;
        return page < 3;
    });
    // A cancelled preparation returns an empty optional, not the pages made so far.
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_EQ(told, (QList<int>{1, 2, 3}));
    EXPECT_EQ(moves->currentRow(), 7);
    // Same report, never cancelled: the full result has more than the three pages laid out before.
    const auto whole = r.prepare([](int) { return true; });
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(whole->pageCount(), 3);
}

TEST(ReportLayout, PageCountIsRightWhereverItIsPrinted)
{
    // In a page footer the count is filled in after one pass; in a row, in a text that also
    // reads a field, or through a variable the report is laid out twice.
    struct Case
    {
        const char* rowText;
        const char* footerText;
        const char* variable;
    };
    // The first case prints the count only in the page footer; the others print it in a row, next
    // to a field in the footer, or through variable V whose expression is TotalPages#. "''" is an
    // empty string expression for the cases that do not use V.
    const Case cases[] = {
        {"[M.\"Aciklama\"]", "[Page#]/[TotalPages#]", "''"},
        {"[M.\"Aciklama\"] [TotalPages#]", "[Page#]/[TotalPages#]", "''"},
        {"[M.\"Aciklama\"]", "[Page#]/[TotalPages#] [M.\"Aciklama\"]", "''"},
        {"[M.\"Aciklama\"]", "[Page#]/[<V>]", "TotalPages#"},
    };
    auto m = fixtures::movements(QStringLiteral("M"), 100);
    m->setCurrentRow(0);
    for (const Case& c : cases) {
        // toHtmlEscaped turns the quotes and angle brackets of the texts into entities so they
        // survive as XML text; %3 is V's expression.
        const QString xml = QStringLiteral(R"xml(<report><variable name="V">%3</variable><page paper="A5">
          <band type="MasterData" name="Rows" dataset="M" height="6"><text left="0" top="0" width="120" height="6">%1</text></band>
          <band type="PageFooter" name="PF" height="6"><text left="0" top="0" width="120" height="6">%2</text></band>
        </page></report>)xml").arg(QString::fromUtf8(c.rowText).toHtmlEscaped(), QString::fromUtf8(c.footerText).toHtmlEscaped(),
                                   QString::fromUtf8(c.variable).toHtmlEscaped());
        Report r;
        r.registerDataSet(m.get());
        r.loadFromXml(xml.toUtf8(), QStringLiteral("sayfa"));
        const PreparedReport p = r.prepare();
        SCOPED_TRACE(c.footerText);
        ASSERT_GT(p.pageCount(), 2);
        for (int page = 0; page < p.pageCount(); ++page) {
            // value(0) gives an empty string if the footer is missing, which then fails the check.
            const QString footer = bandTexts(p, page, QStringLiteral("PF")).value(0);
            EXPECT_TRUE(footer.startsWith(QStringLiteral("%1/%2").arg(page + 1).arg(p.pageCount()))) << footer.toStdString();
        }
        if (QByteArray(c.rowText).contains("TotalPages")) {
            // When a row prints TotalPages#, the first row must already end with the final count.
            EXPECT_TRUE(bandTexts(p, 0, QStringLiteral("Rows")).value(0).endsWith(QString::number(p.pageCount())));
        }
    }
}

// A thousand of the largest amounts: every carried sum is the exact kuruş of the rows before
// it, and the last carried sum plus the last page is the final total, to the kuruş.
TEST(ReportLayout, CarriedSumsAndTheTotalAgreeToTheKurus)
{
    auto m = std::make_unique<MemoryReportDataSet>(QStringLiteral("M"), fixtures::movementFields());
    const int rows = 1000;
    // A thousand of these is 999999999999000 kuruş, below 2^53, so rounding each sum to whole
    // kuruş can be compared exactly.
    const qint64 kurusPerRow = 999999999999;   // 9.999.999.999,99
    for (int i = 0; i < rows; ++i)
        m->appendRow({i + 1, 1, QStringLiteral("MERKEZ"), 0, QString(), QString(), QDate(2026, 1, 1),
                      QStringLiteral("R%1").arg(i + 1), 9999999999.99});
    const PreparedLedger ledger = prepareLedger(m.get());
    const PreparedReport& p = ledger.pages;
    ASSERT_GT(p.pageCount(), 2);

    const auto kurusOf = [](const QString& text) { return std::llround(fixtures::turkish().toDouble(text) * 100); };
    qint64 rowsBefore = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        SCOPED_TRACE(page + 1);
        if (page > 0)
            EXPECT_EQ(kurusOf(bandTexts(p, page, QStringLiteral("CarryIn")).value(1)), rowsBefore * kurusPerRow);
        // Two texts per row in the Rows band, so half the texts is the row count.
        rowsBefore += bandTexts(p, page, QStringLiteral("Rows")).size() / 2;
        if (page + 1 < p.pageCount())
            EXPECT_EQ(kurusOf(bandTexts(p, page, QStringLiteral("CarryOut")).value(1)), rowsBefore * kurusPerRow);
    }
    ASSERT_EQ(rowsBefore, rows);
    // The footer prints the total, then the current description after a space; section keeps the
    // part before the first space, expected as 1000 × 9999999999.99 = 9999999999990 with no
    // grouping or decimals.
    EXPECT_EQ(bandTexts(p, p.pageCount() - 1, QStringLiteral("Foot")).value(1).section(QLatin1Char(' '), 0, 0),
              QStringLiteral("9999999999990"));
}
