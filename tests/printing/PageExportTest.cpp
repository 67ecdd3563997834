/*
 * Checks the exporters of a prepared report: HTML, RTF and ODT files must hold the page texts in
 * tables, JPEG export writes one image per page at the given resolution, printer text fits a line
 * width with a form feed per page, raw text goes to the lp command, and a cancelled or failed
 * export leaves no file behind. Each test builds TwoPages, which prepares the built-in layout over
 * 80 movements, and looks for the strings of kExpected in the text recovered from each format.
 */
#include "Fixtures.h"
#include "common/SpreadsheetRead.h"
#include "printing/ReportError.h"
#include "printing/export/PageExports.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace report;

namespace {

// The built-in movement list over 80 movements: two pages.
struct TwoPages
{
    // The data sets are declared before report and prepared, so they exist before the constructor
    // body registers them and are destroyed only after the report.
    std::unique_ptr<MemoryReportDataSet> box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    std::unique_ptr<MemoryReportDataSet> moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 80);
    Report report;
    PreparedReport prepared;

    TwoPages()
    {
        report.setLocale(fixtures::turkish());
        report.registerDataSet(box.get());
        report.registerDataSet(moves.get());
        // The date range is given as a quoted string expression, as the built-in footer reads it.
        report.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
        prepared = report.prepare();
    }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of an RTF: \uN? back to its letter, control words and groups dropped.
QString rtfPlain(const QByteArray& rtf)
{
    QString s = QString::fromLatin1(rtf);
    static const QRegularExpression unicode(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString out;
    qsizetype at = 0;
    for (auto m = unicode.globalMatch(s); m.hasNext();) {
        const auto match = m.next();
        out += s.mid(at, match.capturedStart() - at) + QChar(ushort(match.captured(1).toShort()));
        at = match.capturedEnd();
    }
    out += s.mid(at);
    // Every control word with its number and one following space turns into a space, so the result
    // has extra spaces but keeps words apart.
    out.replace(QRegularExpression(QStringLiteral("\\\\[a-z]+-?\\d* ?")), QStringLiteral(" "));
    return out.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

// Texts every export must contain: the report title, a box name, a description with Turkish
// letters and the second page's footer.
const char* const kExpected[] = {"KASA HAREKET LİSTESİ", "MERKEZ KASA", "Açıklama 1 ığüşöç", "Sayfa : 2"};

} // namespace

TEST(PageExport, HtmlRtfAndOdtHoldThePagesTextsInTables)
{
    TwoPages r;
    ASSERT_EQ(r.prepared.pageCount(), 2);
    QTemporaryDir tmp;
    const QString html = QDir(tmp.path()).filePath(QStringLiteral("r.html"));
    const QString rtf = QDir(tmp.path()).filePath(QStringLiteral("r.rtf"));
    const QString odt = QDir(tmp.path()).filePath(QStringLiteral("r.odt"));
    ASSERT_TRUE(exportHtml(r.prepared, html));
    ASSERT_TRUE(exportRtf(r.prepared, rtf));
    ASSERT_TRUE(exportOdt(r.prepared, odt));

    const QByteArray htmlBytes = readAll(html);
    EXPECT_TRUE(htmlBytes.contains("<meta charset=\"utf-8\">"));
    EXPECT_FALSE(htmlBytes.contains("<script"));
    // One page div per prepared page.
    EXPECT_EQ(htmlBytes.count("<div class=\"page\""), 2);
    EXPECT_GT(htmlBytes.count("<table"), 10) << "a table per band";
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(htmlBytes));
    const QString htmlText = doc.toPlainText();

    const QByteArray rtfBytes = readAll(rtf);
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1"));
    // Opening and closing braces must balance once escaped braces are left out.
    EXPECT_EQ(rtfBytes.count('{') - rtfBytes.count("\\{"), rtfBytes.count('}') - rtfBytes.count("\\}"));
    // One page break between the two pages, none after the last.
    EXPECT_EQ(rtfBytes.count("\\page"), 1);
    // More than 80 table row starts: at least one per movement.
    EXPECT_GT(rtfBytes.count("\\trowd"), 80);
    const QString rtfText = rtfPlain(rtfBytes);

    // An ODF package must store mimetype as its first entry.
    EXPECT_EQ(spreadsheet::firstZipEntry(odt).first, QStringLiteral("mimetype"));
    const QByteArray content = spreadsheet::zipEntry(odt, "content.xml");
    EXPECT_GT(content.count("<table:table "), 10);
    QXmlStreamReader x(content);
    QString odtText;
    // Character data of content.xml, each piece followed by a space so that words from adjacent
    // cells stay apart.
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::Characters)
            odtText += x.text().toString() + QLatin1Char(' ');

    for (const char* e : kExpected) {
        const QString expected = QString::fromUtf8(e);
        EXPECT_TRUE(htmlText.contains(expected)) << "html: " << e;
        EXPECT_TRUE(rtfText.contains(expected)) << "rtf: " << e;
        EXPECT_TRUE(odtText.contains(expected)) << "odt: " << e;
    }
}

TEST(PageExport, JpegPagesAndPrinterTextPages)
{
    TwoPages r;
    QTemporaryDir tmp;
    QStringList files;
    // 50 dpi and no progress callback; files receives the path of each image written, one per
    // page.
    ASSERT_TRUE(exportImages(r.prepared, QDir(tmp.path()).filePath(QStringLiteral("r.jpg")), 50, {}, &files));
    ASSERT_EQ(files.size(), 2);
    for (const QString& f : files) {
        QImageReader reader(f);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << f.toStdString();
        const QImage image = reader.read();
        // A4 at 50 dpi: 210 mm / 25.4 × 50 ≈ 413.4, rounded to 413, and 297 mm gives 584.6,
        // rounded to 585 pixels.
        EXPECT_EQ(image.size(), QSize(qRound(210 / 25.4 * 50), qRound(297 / 25.4 * 50)));
    }

    const QString text = QString::fromUtf8(printerText(r.prepared, 80));
    // A form feed ends each page, the last included, so splitting with SkipEmptyParts gives
    // exactly two pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\f')));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Lines end in CR LF; after dropping form feeds none may pass the 80-column width.
    for (QString line : text.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.remove(QLatin1Char('\f')).size(), 80) << line.toStdString();
    for (const char* e : kExpected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Sayfa : 2")));
}

TEST(PageExport, RawTextGoesToThePrinterQueueAsItIs)
{
    TwoPages r;
    QTemporaryDir tmp;
    // A stand-in for the system's lp: keeps what it gets, refuses a queue called "yok".
    const QString lp = QDir(tmp.path()).filePath(QStringLiteral("lp"));
    QFile script(lp);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script rejects queue "yok" with an lp-like message on stderr; otherwise it saves its
    // arguments and standard input in the temp dir. $2 is the queue because the arguments start
    // with -d.
    script.write(QStringLiteral("#!/bin/sh\n[ \"$2\" = yok ] && { echo \"lp: The printer or class does not exist.\" >&2; exit 1; }\n"
                                "echo \"$@\" > '%1/args'; cat > '%1/job'\n").arg(tmp.path()).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temp dir goes first on PATH so sendRawToPrinter finds this lp; the old PATH is put back
    // at the end.
    qputenv("PATH", QFile::encodeName(tmp.path()) + ':' + path);
    const QByteArray text = printerText(r.prepared, 80);
    sendRawToPrinter(text, QStringLiteral("Depo_Yazicisi"));
    // The job must arrive unchanged on lp's standard input, with -d queue -o raw as arguments.
    EXPECT_EQ(readAll(QDir(tmp.path()).filePath(QStringLiteral("job"))), text);
    EXPECT_EQ(readAll(QDir(tmp.path()).filePath(QStringLiteral("args"))).trimmed(), QByteArray("-d Depo_Yazicisi -o raw"));
    try {
        sendRawToPrinter(text, QStringLiteral("yok"));
        ADD_FAILURE() << "sent to a queue that is not there";
    } catch (const ReportError& e) {
        // The error must quote the queue name and pass on lp's stderr.
        EXPECT_TRUE(e.text().contains(QStringLiteral("\"yok\" yazıcısına gönderilemedi: lp: The printer")))
            << e.text().toStdString();
    }
    qputenv("PATH", path);
}

TEST(PageExport, CancelledOrFailedLeavesNoFile)
{
    TwoPages r;
    QTemporaryDir tmp;
    // Refuses at the very first progress call.
    const auto cancel = [](int, int) { return false; };
    using Write = std::function<bool(const QString&, const Progress&)>;
    // Each exporter is wrapped to the same signature so one loop tests all five.
    const std::pair<const char*, Write> writes[] = {
        {"r.html", [&](const QString& f, const Progress& p) { return exportHtml(r.prepared, f, p); }},
        {"r.rtf", [&](const QString& f, const Progress& p) { return exportRtf(r.prepared, f, p); }},
        {"r.odt", [&](const QString& f, const Progress& p) { return exportOdt(r.prepared, f, p); }},
        {"r.txt", [&](const QString& f, const Progress& p) { return exportPrinterText(r.prepared, f, 80, p); }},
        {"r.jpg", [&](const QString& f, const Progress& p) { return exportImages(r.prepared, f, 30, p); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // Cancelled at the last page: even the pages done are gone.
        EXPECT_FALSE(write(QDir(tmp.path()).filePath(QString::fromLatin1(name)), [](int done, int total) { return done < total; }));
        EXPECT_FALSE(write(QDir(tmp.path()).filePath(QString::fromLatin1(name)), cancel));
        // Hidden files are listed too, so no partly written or temporary file may be left.
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        // An empty Progress means no callback; a directory that does not exist must throw
        // ReportError rather than return false.
        EXPECT_THROW(write(QStringLiteral("/nonexistent-dir/") + QString::fromLatin1(name), {}), ReportError);
    }
}
