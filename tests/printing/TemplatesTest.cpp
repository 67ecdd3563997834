/*
 * Runs the shipped report templates against fixture data sets in a Turkish locale and checks what
 * comes out. Each test builds its own AllDataSets and Report, registers the data sets, loads a
 * template and sets the receipt variables, then calls prepare. The prepared pages of placed items
 * are checked for margins, fitting text, group footers and totals, and for what the CSV, XLSX and
 * ODS exporters write. The last test checks that bad template XML, or a sum over text, throws a
 * ReportError naming the template. When KASA_REPORT_DUMP names a folder, PDFs and spreadsheets are
 * kept there.
 */
#include "Fixtures.h"
#include "common/SpreadsheetRead.h"
#include "ui/export/TableWriter.h"
#include "printing/ReportError.h"
#include "printing/ReportRenderer.h"
#include "printing/TextFit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

using fixtures::AllDataSets;
using fixtures::templateFolder;

// Every template must prepare without throwing at 0, 1 and 130 rows, giving at least one page and
// keeping each item inside the left, right and bottom margins.
TEST(ShippedTemplates, EveryTemplatePreparesWithTheWindowsDataSets)
{
    // The same six files as kTemplates further down.
    const QStringList files{QStringLiteral("KSKasaDefteri.fr3"), QStringLiteral("KSKasaDefteridikey.fr3"),
                            QStringLiteral("KSKasaHareket1.fr3"), QStringLiteral("KasaTahsilTediye.fr3"),
                            QStringLiteral("KSGunlukKasaHareket1.fr3"), QStringLiteral("KSGunlukKasaHareket2.fr3")};
    // An empty value means nothing is written to disk.
    const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP");
    for (int rows : {0, 1, 130}) {
        AllDataSets data(rows);
        // One Report serves all six files: locale and data sets are set once, and each pass loads
        // the next template into it.
        Report r;
        r.setLocale(fixtures::turkish());
        data.registerIn(r);
        for (const QString& file : files) {
            ASSERT_TRUE(r.loadFromFile(QDir(templateFolder()).filePath(file))) << file.toStdString();
            r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
            r.setVariable(QStringLiteral("TutarYaziIle"), QStringLiteral("' BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş '"));
            r.setVariable(QStringLiteral("IslemTuru"), QStringLiteral("' TAHSİLAT MAKBUZU '"));
            r.setVariable(QStringLiteral("Aciklama"), QStringLiteral("' tahsil edilmiştir. '"));
            PreparedReport p;
            // ASSERT stops this test at the first template that throws, and the message names the
            // file and the row count.
            ASSERT_NO_THROW(p = r.prepare()) << file.toStdString() << " with " << rows << " rows";
            EXPECT_GE(p.pageCount(), 1);
            // Nothing is placed outside the paper's printable area.
            for (const auto& page : p.pages)
                for (const auto& item : page.items) {
                    // The 0.01 tolerance absorbs rounding in the computed edges, so an item ending
                    // exactly on the margin passes.
                    EXPECT_GE(item.rect.left(), p.page.margins.left() - 0.01) << file.toStdString();
                    EXPECT_LE(item.rect.right(), p.page.size.width() - p.page.margins.right() + 0.01) << file.toStdString();
                    EXPECT_LE(item.rect.bottom(), p.page.size.height() - p.page.margins.bottom() + 0.01) << file.toStdString();
                }
            // Only the 130-row run is dumped, once per template; completeBaseName drops ".fr3", so
            // KSKasaDefteri.fr3 becomes KSKasaDefteri.pdf.
            if (!dump.isEmpty() && rows == 130) {
                QDir().mkpath(dump);
                exportPdf(p, QDir(dump).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
            }
        }
    }
}

// The second daily template must gather rows by box under one header and one subtotal footer each,
// even when the input interleaves the boxes.
TEST(ShippedTemplates, DailyReportTwoGroupsByBoxWithSubtotals)
{
    AllDataSets data(30);
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    ASSERT_TRUE(r.loadFromFile(QDir(templateFolder()).filePath(QStringLiteral("KSGunlukKasaHareket2.fr3"))));
    // The list comes in date order with the boxes mixed: reverse it so box 3 comes first.
    auto mixed = fixtures::movements(QStringLiteral("GunlukKasaHareket"), 30, 3);
    // The copy keeps the data set name, so it replaces nothing in the fixture set object but is
    // registered under the name the template reads.
    auto reversed = std::make_unique<MemoryReportDataSet>(QStringLiteral("GunlukKasaHareket"), fixtures::movementFields());
    // Copies rows 29 down to 0, field by field in movementFields order, so the row order is
    // exactly reversed.
    for (int row = 29; row >= 0; --row) {
        QVariantList values;
        for (const QString& f : fixtures::movementFields())
            values << mixed->value(row, f);
        reversed->appendRow(values);
    }
    r.registerDataSet(reversed.get());
    const PreparedReport p = r.prepare();
    QStringList headers, totals;
    // Texts are collected across all pages in order, so a group split over a page break still
    // counts once per band placement.
    for (int page = 0; page < p.pageCount(); ++page) {
        headers += fixtures::bandTexts(p, page, QStringLiteral("KasaBaslik"));
        totals += fixtures::bandTexts(p, page, QStringLiteral("KasaToplam"));
    }
    // Exactly three headers, in box order, although the reversed list starts with box 3: a new
    // group at every change of box would give many more.
    EXPECT_EQ(headers, (QStringList{QStringLiteral("KASA : MERKEZ KASA"), QStringLiteral("KASA : ŞUBE KASA 2"),
                                    QStringLiteral("KASA : ŞUBE KASA 3")}));
    // Box 1 holds rows 0..9: incoming 10+30+...+90, outgoing 2+4+...+10.
    ASSERT_GE(totals.size(), 5);
    // Ten rows give "(10 hareket)". Incoming 10+30+50+70+90 = 250 and outgoing 2+4+6+8+10 = 30,
    // both printed with the Turkish decimal comma; totals[4] is the balance 250 − 30 = 220, and
    // totals[3] is not checked.
    EXPECT_EQ(totals[0], QStringLiteral("MERKEZ KASA Toplamı  (10 hareket) :"));
    EXPECT_EQ(totals[1], QStringLiteral("250,00"));
    EXPECT_EQ(totals[2], QStringLiteral("30,00"));
    EXPECT_EQ(totals[4], QStringLiteral("220,00"));
}

namespace {

// The six shipped templates, shared by the tests below.
const QStringList kTemplates{QStringLiteral("KSKasaDefteri.fr3"), QStringLiteral("KSKasaDefteridikey.fr3"),
                             QStringLiteral("KSKasaHareket1.fr3"), QStringLiteral("KasaTahsilTediye.fr3"),
                             QStringLiteral("KSGunlukKasaHareket1.fr3"), QStringLiteral("KSGunlukKasaHareket2.fr3")};

// The largest amounts, the longest names and descriptions a person can type.
void makeExtreme(AllDataSets& data)
{
    const QString boxName = QStringLiteral("ÇARŞI ŞUBESİ İKİNCİ KAT TAHSİLAT VE ÖDEME KASASI İĞ");  // 50
    const QString description = QStringLiteral("Müşteri Şükrü Öztürk'ün Ağustos ayı faturası için yapılan ödeme, "
                                               "çek ve senet karşılığı, İstanbul Çağlayan şubesinden gönderilen "
                                               "havale ile kapatılmıştır; kalan tutar gelecek ay ödenecektir. "
                                               "Açıklama uzun ığüşöç ĞÜŞİÖÇ.");
    // Every nonzero amount in every set becomes 9999999999.99, ten integer digits; zeros stay
    // zero, so a row that moved money only one way still does.
    for (auto& ds : data.sets) {
        for (int row = 0; row < ds->rowCount(); ++row) {
            for (const char* f : {"Giren", "Cikan", "Tutar", "TopGiren", "TopCikan", "TopKalan", "TopGirenFiltreli",
                                  "TopCikanFiltreli", "Expr1000", "Expr1001", "Expr1002"}) {
                const QString field = QString::fromLatin1(f);
                if (ds->hasField(field) && ds->value(row, field).toDouble() != 0)
                    ds->setValue(row, field, 9999999999.99);
            }
            if (ds->hasField(QStringLiteral("KasaAdi")))
                ds->setValue(row, QStringLiteral("KasaAdi"), boxName);
            // Only sets holding both a description and an amount get the long text, cut by left()
            // to at most 225 characters.
            if (ds->hasField(QStringLiteral("Aciklama")) && ds->hasField(QStringLiteral("Tutar")))
                ds->setValue(row, QStringLiteral("Aciklama"), description.left(225));
            if (ds->hasField(QStringLiteral("Yetkili")))
                ds->setValue(row, QStringLiteral("Yetkili"), QStringLiteral("Şükrü Çağatay Öztürkoğlu"));
        }
    }
}

// The words go inside "' %1 '", so "yüzTL" becomes "' yüzTL '"; the other three values are fixed.
void setReceiptVariables(Report& r, const QString& words)
{
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
    r.setVariable(QStringLiteral("TutarYaziIle"), QStringLiteral("' %1 '").arg(words));
    r.setVariable(QStringLiteral("IslemTuru"), QStringLiteral("' TAHSİLAT MAKBUZU '"));
    r.setVariable(QStringLiteral("Aciklama"), QStringLiteral("' tahsil edilmiştir. '"));
}

// A fresh Report per call. EXPECT rather than ASSERT is used because gtest's fatal assertions only
// compile in functions returning void.
PreparedReport prepareTemplate(AllDataSets& data, const QString& file, const QString& words = QStringLiteral("on TL"))
{
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    EXPECT_TRUE(r.loadFromFile(QDir(templateFolder()).filePath(file)));
    setReceiptVariables(r, words);
    return r.prepare();
}

} // namespace

TEST(ShippedTemplates, LargestAmountsAndLongestNamesPrintWhole)
{
    // The largest amount spelled out as one unbroken word, so it cannot be wrapped at a space.
    const QString words = QStringLiteral("dokuzmilyardokuzyüzdoksandokuzmilyondokuzyüzdoksandokuzbindokuzyüzdoksandokuz"
                                         "TürkLirasıdoksandokuzKuruş");
    AllDataSets data(40);
    makeExtreme(data);
    Report builtIn;
    builtIn.setLocale(fixtures::turkish());
    data.registerIn(builtIn);
    // "dahili" is a Report given no template, so it prepares its built-in layout from the same
    // extreme data.
    std::vector<std::pair<QString, PreparedReport>> reports{{QStringLiteral("dahili"), builtIn.prepare()}};
    for (const QString& file : kTemplates)
        reports.emplace_back(file, prepareTemplate(data, file, words));
    if (const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP"); !dump.isEmpty()) {
        QDir().mkpath(dump);
        // Each report is written as "<base>-en-uzun.pdf"; "dahili" has no suffix to drop.
        for (const auto& [name, p] : reports)
            exportPdf(p, QDir(dump).filePath(QFileInfo(name).completeBaseName() + QStringLiteral("-en-uzun.pdf")));
    }
    for (const auto& [name, p] : reports) {
        for (const auto& page : p.pages) {
            for (const auto& item : page.items) {
                // Only text items have lines and a font to measure; every other kind is skipped.
                if (item.kind != ReportObject::Kind::Text)
                    continue;
                const ReportObject& o = *item.object;
                // Report name, object name and the placed lines joined by '|', attached to every
                // failure below.
                const std::string where = QStringLiteral("%1 %2: %3").arg(name, o.name, item.lines.join('|')).toStdString();
                // Amounts of single rows fit at their own size; sums may shrink, never cut.
                EXPECT_NE(item.lines.join(QString()), QStringLiteral("###")) << where;
                // On MasterData rows a number-formatted item must report fontSize 0, which these
                // checks take as the object's own size kept.
                if (!o.numberFormat.isEmpty() && fixtures::bandOf(p, item)->type == BandType::MasterData) {
                    EXPECT_EQ(item.fontSize, 0) << where;
                }
                for (const QString& line : item.lines) {
                    // textWidthMm measures each placed line in the item's own font, and it must
                    // fit the rect width less 1.0, with 1e-6 slack for rounding.
                    EXPECT_LE(textWidthMm(fontOf(item), line), item.rect.width() - 1.0 + 1e-6) << where;
                }
                // Headings, names and the whole receipt are never cut short.
                const BandType band = fixtures::bandOf(p, item)->type;
                // U+2026 is the ellipsis. No band but MasterData may show one, and on the receipt
                // template no band at all; data rows of the other templates may be shortened.
                if (band != BandType::MasterData || name == QStringLiteral("KasaTahsilTediye.fr3")) {
                    EXPECT_FALSE(item.lines.join(QString()).contains(QChar(0x2026))) << where;
                }
            }
        }
    }
}

// Adjacent row counts (37–38, 61–65, 87–90) shift each group's end by one row at a time across the
// page breaks.
TEST(ShippedTemplates, AGroupFooterNeverStartsAPageAlone)
{
    for (int rows : {25, 37, 38, 61, 62, 63, 64, 65, 87, 88, 89, 90}) {
        AllDataSets data(rows);
        const PreparedReport p = prepareTemplate(data, QStringLiteral("KSGunlukKasaHareket2.fr3"));
        for (int page = 0; page < p.pageCount(); ++page) {
            // Walks items in placement order per page: a data row sets rowSeen and a group header
            // clears it, so a footer placed first on a page, or right after a header, fails.
            bool rowSeen = false;
            // Pages are indexed by size_t, hence the cast.
            for (const auto& item : p.pages[size_t(page)].items) {
                const Band* band = fixtures::bandOf(p, item);
                rowSeen = rowSeen || band->type == BandType::MasterData;
                if (band->type == BandType::GroupHeader)
                    rowSeen = false;  // a repeated group header: its rows come after it
                if (band->type == BandType::GroupFooter) {
                    EXPECT_TRUE(rowSeen) << rows << " rows: the subtotal on page " << page + 1 << " has no row above it";
                }
            }
        }
    }
}

// Empty words and a lone space must both drop the "yalnız" text and its parentheses from the
// receipt, while real words print as "(yalnız yüzTL)".
TEST(ShippedTemplates, ReceiptLeavesOutEmptyAmountWords)
{
    AllDataSets data(3);
    for (const QString& words : {QStringLiteral(""), QStringLiteral(" ")}) {
        const PreparedReport p = prepareTemplate(data, QStringLiteral("KasaTahsilTediye.fr3"), words);
        // Items are joined with '|', so "()" can only match inside a single item.
        const QString all = fixtures::pageTexts(p.pages[0]).join(QLatin1Char('|'));
        EXPECT_FALSE(all.contains(QStringLiteral("yalnız"), Qt::CaseInsensitive)) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("()")));
    }
    const PreparedReport p = prepareTemplate(data, QStringLiteral("KasaTahsilTediye.fr3"), QStringLiteral("yüzTL"));
    EXPECT_TRUE(fixtures::pageTexts(p.pages[0]).join(QLatin1Char(' ')).contains(QStringLiteral("(yalnız yüzTL)")));
}

TEST(ShippedTemplates, CsvHoldsTheDataRows)
{
    AllDataSets data(4);
    // A description typed with a line break, and one long enough to wrap.
    MemoryReportDataSet* daily = data.sets[4].get();
    // The line break must come out as a space, giving "İki satır bir açıklama" in the first row.
    daily->setValue(0, QStringLiteral("Aciklama"), QStringLiteral("İki satır\nbir açıklama"));
    // Thirty "Kira; " with the last space trimmed: long enough to wrap on paper, and its
    // semicolons force quoting in the CSV.
    daily->setValue(1, QStringLiteral("Aciklama"), QStringLiteral("Kira; ").repeated(30).trimmed());
    // A lone carriage return (typed on another system) breaks no record either.
    daily->setValue(2, QStringLiteral("Aciklama"), QStringLiteral("Kira\rödendi"));
    // lines counts the nonempty CRLF-separated lines, header included: 4 rows give 5, and a
    // receipt gives 2.
    struct Case
    {
        QString file;
        QString header;
        QString firstRow;
        int lines;
    };
    const Case cases[] = {
        // The group's column holds the box's name alone; amounts, which hold a comma, are quoted.
        {QStringLiteral("KSGunlukKasaHareket2.fr3"), QStringLiteral("KASA;TARİH;İŞLEM TÜRÜ;EVRAK NO;AÇIKLAMA;GİREN;ÇIKAN"),
         QStringLiteral("MERKEZ KASA;01.09.2026;GİREN;KS-1;İki satır bir açıklama;\"10,00\";\"0,00\""), 5},
        // The cash book names its box on every row.
        {QStringLiteral("KSKasaDefteri.fr3"), QStringLiteral("KASA;BÖLÜM;SIRA;TARİH;EVRAK NO;AÇIKLAMA;TUTAR (TL)"),
         QStringLiteral("MERKEZ KASA;KASAYA GİRENLER (TAHSİLATLAR);1;01.09.2026;KS-1;Açıklama 1 ığüşöç;\"10,00\""), 5},
        {QStringLiteral("KasaTahsilTediye.fr3"), QStringLiteral("Tarih;Makbuz No;İşlem No;Makbuz;Tutar;İşlem Türü;Kasa;Yalnız;Açıklama"),
         QStringLiteral("01.09.2026;KS-3;3;TAHSİLAT MAKBUZU;\"30,00 TL\";GİREN;MERKEZ KASA;on TL;Açıklama 3 ığüşöç"), 2},
    };
    QTemporaryDir tmp;
    for (const Case& c : cases) {
        const PreparedReport p = prepareTemplate(data, c.file);
        // Every case writes to the same path inside the temporary folder.
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("x.csv"));
        ASSERT_TRUE(exportCsv(p, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark must lead the file.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) drops the mark before decoding. Splitting on CRLF only means an embedded \n or \r
        // left in a field would surface as a wrong line count.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_EQ(lines.size(), c.lines) << lines.join('\n').toStdString();
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.firstRow);
        if (c.file == QStringLiteral("KSGunlukKasaHareket2.fr3")) {
            EXPECT_TRUE(lines[2].contains(QStringLiteral(";\"Kira; Kira; ")));  // quoted where needed, unwrapped
            // The lone carriage return in row 2 must show as a space.
            EXPECT_TRUE(lines[3].contains(QStringLiteral(";Kira ödendi;"))) << lines[3].toStdString();
        }
    }
}

// The daily report as a spreadsheet: the rows of the CSV, with dates and amounts kept as such.
TEST(ShippedTemplates, SpreadsheetsKeepTheDailyReportsDatesAndAmounts)
{
    AllDataSets data(4);
    const PreparedReport p = prepareTemplate(data, QStringLiteral("KSGunlukKasaHareket2.fr3"));
    QTemporaryDir tmp;
    // KASA_REPORT_DUMP keeps the files for a look in a spreadsheet program.
    const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP");
    // The dump folder is used when set, else the temporary one; mkpath(".") creates the folder
    // itself if missing.
    const QDir out(dump.isEmpty() ? tmp.path() : dump);
    out.mkpath(QStringLiteral("."));
    const QString xlsx = out.filePath(QStringLiteral("gunluk.xlsx"));
    const QString ods = out.filePath(QStringLiteral("gunluk.ods"));
    ASSERT_TRUE(exportTable(p, tableexport::Format::Xlsx, xlsx));
    ASSERT_TRUE(exportTable(p, tableexport::Format::Ods, ods));
    // xlsxCells reads the first sheet's cells by reference; odsTables gives, per table, its name
    // and its cells.
    const auto x = spreadsheet::xlsxCells(spreadsheet::zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    const auto o = spreadsheet::odsTables(spreadsheet::zipEntry(ods, "content.xml"));
    ASSERT_EQ(o.size(), 1);
    // XLSX stores a date as its day count from the epoch named here, so B2 must hold that count,
    // while ODS keeps the ISO text.
    const double september1 = QDate(1899, 12, 30).daysTo(QDate(2026, 9, 1));
    // Each row gives a cell reference, the XLSX cell type and text, and the ODS value type and
    // value; amounts are plain numbers such as "10", not formatted text.
    struct Expect { const char* ref; const char* xlsxType; QString xlsxValue; const char* odsType; QString odsValue; };
    const Expect expected[] = {
        {"A1", "inlineStr", QStringLiteral("KASA"), "string", QStringLiteral("KASA")},
        {"E1", "inlineStr", QStringLiteral("AÇIKLAMA"), "string", QStringLiteral("AÇIKLAMA")},
        {"A2", "inlineStr", QStringLiteral("MERKEZ KASA"), "string", QStringLiteral("MERKEZ KASA")},
        {"B2", "n", QString::number(september1), "date", QStringLiteral("2026-09-01")},
        {"E2", "inlineStr", QStringLiteral("Açıklama 1 ığüşöç"), "string", QStringLiteral("Açıklama 1 ığüşöç")},
        {"F2", "n", QStringLiteral("10"), "float", QStringLiteral("10")},
        {"G3", "n", QStringLiteral("2"), "float", QStringLiteral("2")},
    };
    for (const Expect& e : expected) {
        const QString ref = QString::fromLatin1(e.ref);
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(x.value(ref).type, QString::fromLatin1(e.xlsxType));
        EXPECT_EQ(x.value(ref).value, e.xlsxValue);
        EXPECT_EQ(o[0].second.value(ref).type, QString::fromLatin1(e.odsType));
        EXPECT_EQ(o[0].second.value(ref).value, e.odsValue);
    }
    // The sheet name is the report title cut to 31 characters, the length limit spreadsheet
    // programs put on sheet names.
    EXPECT_EQ(o[0].first, p.definition->title.left(31));
}

TEST(ShippedTemplates, ReadingRefusesMistakesAndNamesWhere)
{
    struct Case
    {
        const char* band;  // placed in a title band of an otherwise good template
        const char* mentions;
    };
    // Three faults: a misspelled attribute, an unclosed bracket expression, and an unknown
    // element. Each error must mention its word, and "parantez" is the word for the bracket.
    const Case cases[] = {
        {R"(<text name="Tutar" left="0" top="0" widht="23" height="5">x</text>)", "widht"},
        {R"(<text name="Tutar" left="0" top="0" width="23" height="5">[D."V"</text>)", "parantez"},
        {R"(<txt name="Tutar" left="0" top="0" width="23" height="5">x</txt>)", "txt"},
    };
    for (const Case& c : cases) {
        // The text element sits on the fourth line of this XML (report, page, band, text), hence
        // "satır 4" below.
        const QByteArray xml = QStringLiteral("<report>\n<page>\n<band type=\"ReportTitle\" name=\"Baslik\" height=\"9\">\n%1\n</band>\n</page>\n</report>")
                                   .arg(QString::fromUtf8(c.band)).toUtf8();
        Report r;
        try {
            r.loadFromXml(xml, QStringLiteral("Yazdir/Bozuk.fr3"));
            ADD_FAILURE() << "read without complaint: " << c.band;
        } catch (const ReportError& e) {
            const QString text = e.text();
            EXPECT_TRUE(text.contains(QStringLiteral("Yazdir/Bozuk.fr3"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("satır 4"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.mentions))) << text.toStdString();
            // The unknown element is the one case whose message need not name the object.
            if (QByteArray(c.mentions) != "txt") {
                EXPECT_TRUE(text.contains(QStringLiteral("Tutar"))) << text.toStdString();
            }
        }
    }
    // A failed preparation names the template too, whatever failed.
    Report r;
    // One text value, "yazı", in field V of data set D.
    auto d = std::make_unique<MemoryReportDataSet>(QStringLiteral("D"), QStringList{QStringLiteral("V")});
    d->appendRow({QStringLiteral("yazı")});
    r.registerDataSet(d.get());
    // The footer sums D."V" over band M; &lt; and &gt; are the XML escapes for the angle brackets.
    r.loadFromXml(R"(<report><page><band type="MasterData" name="M" dataset="D" height="5"><text left="0" top="0" width="20" height="5">x</text></band>
      <band type="Footer" height="5"><text left="0" top="0" width="20" height="5">[SUM(&lt;D."V"&gt;,M)]</text></band></page></report>)",
                  QStringLiteral("Yazdir/Toplam.fr3"));
    try {
        r.prepare();
        ADD_FAILURE() << "summed a text";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Yazdir/Toplam.fr3"))) << e.text().toStdString();
    }
}
