#include "Fixtures.h"
#include "printing/ReportError.h"
#include "printing/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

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
    const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP");
    if (!dump.isEmpty()) {
        QDir().mkpath(dump);
        return dump;
    }
    return tmp.path();
}

struct BuiltIn
{
    std::unique_ptr<MemoryReportDataSet> box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    std::unique_ptr<MemoryReportDataSet> moves;
    Report report;

    explicit BuiltIn(int rows) : moves(fixtures::movements(QStringLiteral("KasaHareketleri"), rows))
    {
        report.setLocale(fixtures::turkish());
        box->setDisplayFormat(QStringLiteral("TopGiren"), QStringLiteral("###,###,##0.00"));
        box->setDisplayFormat(QStringLiteral("TopCikan"), QStringLiteral("###,###,##0.00"));
        box->setDisplayFormat(QStringLiteral("TopKalan"), QStringLiteral("###,###,##0.00"));
        moves->setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
        moves->setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,##0.00"));
        report.registerDataSet(box.get());
        report.registerDataSet(moves.get());
        report.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
    }
};

} // namespace

TEST(ReportExport, BuiltInPdfHoldsItsTurkishTexts)
{
    QTemporaryDir tmp;
    BuiltIn b(80);
    const PreparedReport p = b.report.prepare();
    const QString pdf = QDir(outDir(tmp)).filePath(QStringLiteral("dahili.pdf"));
    ASSERT_TRUE(exportPdf(p, pdf));
    const QString text = pdfText(pdf);
    for (const char* expected : {"KASA HAREKET LİSTESİ", "Kasa Bilgileri :", "MERKEZ KASA", "Şükrü Öztürk",
                                 "Kasa Toplamı :", "1.500,50", "İŞLEM TÜRÜ", "AÇIKLAMA", "EVRAK NO", "ÇIKAN",
                                 "Açıklama 1 ığüşöç", "01.09.2026", "FİLTRE TOPLAMI", "Sayfa : 2",
                                 "01.09.2026 İle 31.12.2026 Tarihleri arası", "kayıtları içerir"}) {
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
    ASSERT_EQ(p.pageCount(), 2);
    QStringList files;
    ASSERT_TRUE(exportImages(p, QDir(outDir(tmp)).filePath(QStringLiteral("dahili.png")), 60, {}, &files));
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("dahili_2.png")));
    const QImage page1(files[0]);
    EXPECT_EQ(page1.width(), qRound(210 / 25.4 * 60));
    EXPECT_EQ(page1.height(), qRound(297 / 25.4 * 60));

    const QString csv = QDir(tmp.path()).filePath(QStringLiteral("liste.csv"));
    ASSERT_TRUE(exportCsv(p, csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // so spreadsheet programs read it as UTF-8
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 81);
    EXPECT_EQ(lines[0], QStringLiteral("İŞLEM TÜRÜ;TARİH;AÇIKLAMA;GİREN;ÇIKAN;EVRAK NO"));
    EXPECT_EQ(lines[2], QStringLiteral("ÇIKAN;01.09.2026;Açıklama 2 ığüşöç;0,00;2,00;KS-2"));
    // Writing again over the files is no question.
    EXPECT_TRUE(exportCsv(p, csv));
    // A cancelled export leaves nothing half-written.
    const QString cancelled = QDir(tmp.path()).filePath(QStringLiteral("iptal.pdf"));
    EXPECT_FALSE(exportPdf(p, cancelled, [](int, int) { return false; }));
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_THROW(exportPdf(p, QStringLiteral("/nonexistent-dir/x.pdf")), ReportError);
}
