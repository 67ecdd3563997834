/*
 * Checks that a prepared report exports to PDF, PNG images and CSV, prints through a PDF-writing
 * QPrinter onto the same spot as the exported PDF, and raises ReportError with a reason when
 * writing fails. Each test builds a BuiltIn fixture, calls prepare() once, and passes the
 * resulting PreparedReport to the free export and print functions. PDF output is read back through
 * the external pdftotext and pdftoppm tools started with QProcess, so those tools must be on the
 * path. When KASA_REPORT_DUMP is set, the PDF and PNG pages of the first two tests go to that
 * folder instead of a temporary one.
 */
#include "Fixtures.h"
#include "printing/ReportError.h"
#include "printing/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Runs pdftotext with -layout and "-" as the output, so the page text arrives on standard output
// with its columns kept. It returns an empty string if the process fails to start or runs past 30
// seconds, so the callers' contains() checks fail instead of hanging.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Where a person looking at the output wants the files (KASA_REPORT_DUMP), else a temp dir.
QString outDir(const QTemporaryDir& tmp)
{
    // When the variable is set, the folder is created if needed and the QTemporaryDir goes unused,
    // so the written files outlive the test.
    const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP");
    if (!dump.isEmpty()) {
        QDir().mkpath(dump);
        return dump;
    }
    return tmp.path();
}

// Builds the report that the export tests share. registerDataSet receives raw pointers, so box and
// moves are declared before report; members are destroyed in reverse order, which destroys the
// report before the data sets it was given.
struct BuiltIn
{
    std::unique_ptr<MemoryReportDataSet> box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    std::unique_ptr<MemoryReportDataSet> moves;
    Report report;

    // rows is the number of movement rows. With 80 rows the built-in template yields two pages,
    // which the export tests rely on.
    explicit BuiltIn(int rows) : moves(fixtures::movements(QStringLiteral("KasaHareketleri"), rows))
    {
        report.setLocale(fixtures::turkish());
        // These formats make the money fields print with grouping under the Turkish locale. For
        // example, TopGiren 1500.5 prints as "1.500,50", a text the PDF test looks for.
        box->setDisplayFormat(QStringLiteral("TopGiren"), QStringLiteral("###,###,##0.00"));
        box->setDisplayFormat(QStringLiteral("TopCikan"), QStringLiteral("###,###,##0.00"));
        box->setDisplayFormat(QStringLiteral("TopKalan"), QStringLiteral("###,###,##0.00"));
        moves->setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
        moves->setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,##0.00"));
        report.registerDataSet(box.get());
        report.registerDataSet(moves.get());
        // The value is written as a single-quoted expression string. The footer shows the text
        // inside the quotes, followed by its own words.
        report.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
    }
};

} // namespace

// Checks that the dotted and undotted i, ş, ğ, ü, ö and ç survive as extractable text in the
// title, box block, column headers, data rows, totals and the second page's footer.
TEST(ReportExport, BuiltInPdfHoldsItsTurkishTexts)
{
    QTemporaryDir tmp;
    BuiltIn b(80);
    const PreparedReport p = b.report.prepare();
    const QString pdf = QDir(outDir(tmp)).filePath(QStringLiteral("dahili.pdf"));
    // Asserting here stops the test before pdftotext reads a file that was never written.
    ASSERT_TRUE(exportPdf(p, pdf));
    const QString text = pdfText(pdf);
    for (const char* expected : {"KASA HAREKET LİSTESİ", "Kasa Bilgileri :", "MERKEZ KASA", "Şükrü Öztürk",
                                 "Kasa Toplamı :", "1.500,50", "İŞLEM TÜRÜ", "AÇIKLAMA", "EVRAK NO", "ÇIKAN",
                                 "Açıklama 1 ığüşöç", "01.09.2026", "FİLTRE TOPLAMI", "Sayfa : 2",
                                 "01.09.2026 İle 31.12.2026 Tarihleri arası", "kayıtları içerir"}) {
        // The streamed string names which expected text is missing when a check fails.
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // pdftotext separates pages by form feeds.
    EXPECT_EQ(text.count(QLatin1Char('\f')), p.pageCount());
}

TEST(ReportExport, ImagesOnePerPageAndCsvRows)
{
    QTemporaryDir tmp;
    BuiltIn b(80);
    const PreparedReport p = b.report.prepare();
    // The page count is asserted first so that files[1] below is a valid index.
    ASSERT_EQ(p.pageCount(), 2);
    QStringList files;
    // The trailing pointer receives the path of each image written, one per page.
    ASSERT_TRUE(exportImages(p, QDir(outDir(tmp)).filePath(QStringLiteral("dahili.png")), 60, {}, &files));
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("dahili_2.png")));
    const QImage page1(files[0]);
    // At 60 dpi an A4 page of 210 × 297 mm comes to qRound(496.06) = 496 by qRound(701.57) = 702
    // pixels.
    EXPECT_EQ(page1.width(), qRound(210 / 25.4 * 60));
    EXPECT_EQ(page1.height(), qRound(297 / 25.4 * 60));

    const QString csv = QDir(tmp.path()).filePath(QStringLiteral("liste.csv"));
    ASSERT_TRUE(exportCsv(p, csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // so spreadsheet programs read it as UTF-8
    // The 3-byte BOM is dropped before decoding. SkipEmptyParts discards the empty piece left
    // after the final CRLF.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 81 lines: one header line plus one line for each of the 80 movements.
    ASSERT_EQ(lines.size(), 81);
    EXPECT_EQ(lines[0], QStringLiteral("İŞLEM TÜRÜ;TARİH;AÇIKLAMA;GİREN;ÇIKAN;EVRAK NO"));
    // Row index 2 is movement i = 1. Because 1 is odd, the movement is outgoing with amount 2, so
    // Giren is 0 and Cikan is 2. The money cells come quoted while the text cells do not.
    EXPECT_EQ(lines[2], QStringLiteral("ÇIKAN;01.09.2026;Açıklama 2 ığüşöç;\"0,00\";\"2,00\";KS-2")) << lines[2].toStdString();
    // Writing again over the files is no question.
    EXPECT_TRUE(exportCsv(p, csv));
    // A cancelled export leaves nothing half-written.
    const QString cancelled = QDir(tmp.path()).filePath(QStringLiteral("iptal.pdf"));
    // A progress callback that returns false cancels the export. The call then returns false, and
    // the target file must not exist afterwards.
    EXPECT_FALSE(exportPdf(p, cancelled, [](int, int) { return false; }));
    EXPECT_FALSE(QFile::exists(cancelled));
    // An unwritable path is reported by throwing ReportError, not by returning false as a cancel
    // does.
    EXPECT_THROW(exportPdf(p, QStringLiteral("/nonexistent-dir/x.pdf")), ReportError);
}

namespace {

// The first page of a PDF as an image, through poppler (as a person would look at it).
QImage pdfPage(const QString& pdf, int dpi)
{
    // Renders only page 1 (-f 1 -l 1). -singlefile makes pdftoppm write stem.png without a
    // page-number suffix.
    QProcess p;
    const QString stem = pdf + QStringLiteral("-page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, stem});
    // The exit status is not checked. A failed run leaves no PNG, so the returned QImage is null,
    // which the caller asserts against.
    p.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".png"));
}

// The smallest rectangle holding every non-white pixel.
QRect inkBox(const QImage& image)
{
    // A gray level under 200 counts as ink, so faint anti-aliased edges stay out of the box. An
    // image with no ink gives an empty QRect, because uniting a null rect with a pixel yields just
    // that pixel.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Prints through the same path the preview uses and checks that the printed page's ink sits within
// about a millimetre of the exported PDF's ink.
TEST(ReportExport, PrintedPagesSitWhereThePdfPutsThem)
{
    QTemporaryDir tmp;
    BuiltIn b(80);
    const PreparedReport p = b.report.prepare();
    const QString exported = QDir(tmp.path()).filePath(QStringLiteral("disa.pdf"));
    ASSERT_TRUE(exportPdf(p, exported));
    // A printer as the preview sets one up for "Yazdır", writing PDF instead of paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = QDir(tmp.path()).filePath(QStringLiteral("yazici.pdf"));
    printer.setOutputFileName(printed);
    // The printer takes its paper and layout from the prepared page setup before printing, as the
    // preview sets it up.
    preparePrinter(printer, p.page);
    ASSERT_TRUE(printReport(p, printer));

    constexpr int dpi = 50;  // a pixel is half a millimetre
    const QImage a = pdfPage(exported, dpi), b2 = pdfPage(printed, dpi);
    ASSERT_FALSE(a.isNull());
    // Equal image sizes mean both PDFs use the same paper size, so the ink boxes can be compared
    // in the same pixel coordinates.
    ASSERT_EQ(a.size(), b2.size());
    const QRect inkA = inkBox(a), inkB = inkBox(b2);
    // At 50 dpi, a Manhattan distance of 2 pixels is roughly one millimetre of drift in total
    // across x and y.
    EXPECT_LE((inkA.topLeft() - inkB.topLeft()).manhattanLength(), 2) << "shifted on paper";
    EXPECT_LE((inkA.bottomRight() - inkB.bottomRight()).manhattanLength(), 2);
}

TEST(ReportExport, FailuresSayWhy)
{
    // Three rows are enough here, because only the error texts are checked.
    BuiltIn b(3);
    const PreparedReport p = b.report.prepare();
    QTemporaryDir tmp;
    // A file in a folder that does not exist.
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { exportImages(p, QStringLiteral("/nonexistent-dir/x.png")); },
             [&] { exportPdf(p, QStringLiteral("/nonexistent-dir/x.pdf")); },
             [&] { exportCsv(p, QStringLiteral("/nonexistent-dir/x.csv")); }}) {
        try {
            write();
            // This line is reached only if the export returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("/nonexistent-dir/x.")));
            // The parenthesis is taken as the sign that the system's reason follows the file name.
            EXPECT_TRUE(e.text().contains(QLatin1Char('('))) << "no reason: " << e.text().toStdString();
        }
    }
    // A printer that is not there is named, with the reason.
    QPrinter printer;
    // A printer name that matches no installed printer makes printReport throw.
    printer.setPrinterName(QStringLiteral("Muhasebe Yazıcısı 3"));
    try {
        printReport(p, printer);
        ADD_FAILURE() << "printed to a printer that does not exist";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Yazıcıya yazdırılamadı: "))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("yazıcı"), Qt::CaseInsensitive));
        // The message must exceed the prefix and the printer name by more than 10 characters, so a
        // reason has to follow the name.
        EXPECT_GT(e.text().size(), QStringLiteral("Yazıcıya yazdırılamadı: Muhasebe Yazıcısı 3").size() + 10)
            << e.text().toStdString();
    }
}

// A long report keeps each printed text once: the rows kept for the data export are the very
// texts placed on the pages, not copies of them.
TEST(ReportExport, ExportRowsShareThePrintedTexts)
{
    BuiltIn b(400);
    const PreparedReport p = b.report.prepare();
    // Texts are identified by their character buffer. QString shares buffers between copies, so a
    // table cell that is a shared copy of a printed line has the same constData.
    QSet<const QChar*> printed;
    for (const PreparedPage& page : p.pages)
        for (const PreparedItem& item : page.items)
            for (const QString& line : item.lines)
                printed.insert(line.constData());
    int cells = 0;
    QStringList copied;
    for (const QStringList& row : p.table)
        for (const QString& cell : row)
            if (!cell.isEmpty() && ++cells && !printed.contains(cell.constData()))
                copied << cell;
    // 400 rows with more than five non-empty cells each, which confirms that the table was
    // actually filled.
    ASSERT_GT(cells, 400 * 5);
    // Fewer than 400 separate buffers are allowed across the whole table. The first 20 are printed
    // on failure.
    EXPECT_LT(copied.size(), 400) << copied.mid(0, 20).join(QStringLiteral(" | ")).toStdString();
}
