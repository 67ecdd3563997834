/*
 * Drives TFrmYazdirDizayn, which loads a template from the Yazdir folder of a program directory,
 * prepares it, and shows it in a ReportPreview. ScriptedDialogs stands in for the user. Its
 * onModal callback answers each modal dialog, and shown records every dialog with its kind and
 * text, so tests can tell a preview from an error message. The tests cover a missing or broken
 * template, exports and paging from the preview, the zoom box, cancelling preparation, and sending
 * the report by mail to a local SMTP server.
 */
#include "Fixtures.h"
#include "TinySmtpServer.h"
#include "common/ScriptedDialogs.h"
#include "printing/ReportPageView.h"
#include "printing/ReportPreview.h"
#include "printing/TFrmYazdirDizayn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HolderFixture : ::testing::Test
{
    QTemporaryDir program;
    ScriptedDialogs dialogs;
    std::unique_ptr<MemoryReportDataSet> box = fixtures::boxes(QStringLiteral("FrAktifKasa"));
    // 120 movements make the built-in template three pages long.
    std::unique_ptr<MemoryReportDataSet> moves = fixtures::movements(QStringLiteral("KasaHareketleri"), 120);
    std::unique_ptr<TFrmYazdirDizayn> holder;

    void SetUp() override
    {
        // The Yazdir folder must exist before writeTemplate writes into it. The holder is created
        // after the folder.
        QDir(program.path()).mkdir(QStringLiteral("Yazdir"));
        holder = std::make_unique<TFrmYazdirDizayn>(program.path());
        holder->frxReport1().setLocale(fixtures::turkish());
        holder->registerDataSet(box.get());
        holder->registerDataSet(moves.get());
    }

    void writeTemplate(const QString& name, const QByteArray& xml)
    {
        // templatePath places the name inside the program's Yazdir folder. ASSERT_TRUE in a void
        // helper returns only from the helper, not from the test.
        QFile f(holder->templatePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
};

} // namespace

TEST_F(HolderFixture, MissingTemplateIsToldAndNothingElseHappens)
{
    // The missing file is reported by exactly one message that names it, and printTemplate returns
    // false.
    EXPECT_FALSE(holder->printTemplate(QStringLiteral("KSKasaHareket1.fr3"), {{QStringLiteral("TarihAralik"), QStringLiteral("'Tüm'")}}));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("KSKasaHareket1.fr3")));
    // A caller that goes on regardless still gets no empty preview.
    holder->setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'Tüm'"));
    // Showing the report after a failed load returns false and opens no dialog at all.
    EXPECT_FALSE(holder->showReport());
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(HolderFixture, PrintPatternShowsThePreparedReportAndExports)
{
    writeTemplate(QStringLiteral("Liste.fr3"), report::builtInTemplateXml());
    int pages = 0;
    QString footer;
    QTemporaryDir out;
    // Any dialog other than the preview is rejected. The preview is inspected, paged to its end,
    // and used for all three exports before being accepted.
    dialogs.onModal = [&](QDialog* d) {
        auto* preview = qobject_cast<ReportPreview*>(d);
        if (!preview)
            return int(QDialog::Rejected);
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        if (const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP"); !dump.isEmpty()) {
            preview->resize(1200, 800);
            QCoreApplication::processEvents();
            preview->grab().save(QDir(dump).filePath(QStringLiteral("preview.png")));
        }
        pages = preview->pageCount();
        // bandTexts takes a zero-based page index while goToPage below takes a one-based page
        // number, so both address the last page.
        footer = fixtures::bandTexts(preview->prepared(), pages - 1, QStringLiteral("Footer1")).join('|');
        preview->goToPage(pages);
        EXPECT_EQ(preview->currentPage(), pages);
        EXPECT_EQ(preview->view()->pageCount(), pages);
        EXPECT_TRUE(preview->exportPdfTo(QDir(out.path()).filePath(QStringLiteral("a.pdf"))));
        EXPECT_TRUE(preview->exportCsvTo(QDir(out.path()).filePath(QStringLiteral("a.csv"))));
        EXPECT_TRUE(preview->exportImagesTo(QDir(out.path()).filePath(QStringLiteral("a.png"))));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(holder->printTemplate(QStringLiteral("Liste.fr3"),
                                      {{QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '")}}));
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(footer.contains(QStringLiteral("01.09.2026 İle 31.12.2026")));
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("a.pdf"))));
    // The third page's image carries the _3 suffix.
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("a_3.png"))));
    EXPECT_EQ(dialogs.shown.size(), 1);  // the preview, no message

    // The next print starts from a clean report: the variable set before is gone.
    holder->loadTemplate(holder->templatePath(QStringLiteral("Liste.fr3")));
    // Loading the template again clears variables set by the previous print.
    EXPECT_EQ(holder->frxReport1().variable(QStringLiteral("TarihAralik")), QString());
}

TEST_F(HolderFixture, PreparationErrorNamesTheFieldAndOpensNoPreview)
{
    QByteArray xml = report::builtInTemplateXml();
    // The field is renamed to one the data set lacks, so preparation fails and the message must
    // name it.
    xml.replace("[KasaHareketleri.\"EvrakKodu\"]", "[KasaHareketleri.\"ChKodu\"]");
    writeTemplate(QStringLiteral("Bozuk.fr3"), xml);
    EXPECT_FALSE(holder->printTemplate(QStringLiteral("Bozuk.fr3"), {}));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("ChKodu")));

    // A file that is not a template is named too.
    writeTemplate(QStringLiteral("Eski.fr3"), "<?xml version=\"1.0\"?><TfrxReport Version=\"4.0\"/>");
    EXPECT_FALSE(holder->printTemplate(QStringLiteral("Eski.fr3"), {}));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("Eski.fr3")));
}

TEST_F(HolderFixture, PreviewZoomBoxFollowsTheZoom)
{
    writeTemplate(QStringLiteral("Liste.fr3"), report::builtInTemplateXml());
    QStringList seen;
    dialogs.onModal = [&](QDialog* d) {
        auto* preview = qobject_cast<ReportPreview*>(d);
        if (!preview)
            return int(QDialog::Rejected);
        seen << preview->zoomBox()->currentText();
        preview->view()->zoomIn();
        seen << preview->zoomBox()->currentText();
        preview->view()->zoomOut();
        preview->view()->zoomOut();
        seen << preview->zoomBox()->currentText();
        preview->view()->setZoom(1.5);
        seen << preview->zoomBox()->currentText();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(holder->printTemplate(QStringLiteral("Liste.fr3"), {}));
    // Starting at 100%, zooming in gives 125%, two zoom-outs give 100% then 80%, and setZoom(1.5)
    // gives 150%. The box writes the percent sign before the number.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("%100"), QStringLiteral("%125"), QStringLiteral("%80"), QStringLiteral("%150")}));
}

TEST_F(HolderFixture, CancellingALongPreparationShowsNothing)
{
    writeTemplate(QStringLiteral("Liste.fr3"), report::builtInTemplateXml());
    // After a cancel, the data set must be back on the row it was on.
    moves->setCurrentRow(4);
    // A zero delay shows the progress dialog at once, and the preparing signal hands that dialog
    // over.
    holder->setProgressDelay(0);  // as if preparing took long
    QString label;
    // Cancelling inside the signal stops preparation before any preview or message appears.
    QObject::connect(holder.get(), &TFrmYazdirDizayn::preparing, [&](QProgressDialog* progress) {
        label = progress->labelText();
        progress->cancel();
    });
    EXPECT_FALSE(holder->printTemplate(QStringLiteral("Liste.fr3"), {}));
    EXPECT_TRUE(label.startsWith(QStringLiteral("Rapor hazırlanıyor"))) << label.toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());  // no preview, no message
    EXPECT_EQ(moves->currentRow(), 4);
}

TEST_F(HolderFixture, TheReportGoesByMailThroughTheSettingsAccountWithAPdfByDefault)
{
    writeTemplate(QStringLiteral("Liste.fr3"), report::builtInTemplateXml());
    // The local server offers no TLS, so the mail goes out in plain SMTP on its port.
    TinySmtpServer server(TinySmtpServer::Tls::NotOffered);
    // The account is supplied as a callable, which points the sender at the local server.
    holder->setMailAccount([&] {
        report::MailAccount a;
        a.fromAddress = QStringLiteral("kasa@ornek.example");
        a.host = QStringLiteral("127.0.0.1");
        a.port = server.port();
        return a;
    });
    dialogs.onModal = [&](QDialog* d) {
        if (auto* preview = qobject_cast<ReportPreview*>(d)) {
            preview->sendByMail();
            return int(QDialog::Accepted);
        }
        // The mail dialog: recipient, subject, format (PDF unless changed).
        const QList<QLineEdit*> edits = d->findChildren<QLineEdit*>();
        EXPECT_EQ(d->findChild<QComboBox*>()->currentText(), QStringLiteral("PDF"));
        edits.value(0)->setText(QStringLiteral("muhasebe@ornek.example"));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(holder->printTemplate(QStringLiteral("Liste.fr3"), {{QStringLiteral("TarihAralik"), QStringLiteral("'Tüm'")}}));
    const QByteArray commands = server.commands().join(" | ");
    EXPECT_TRUE(commands.contains("RCPT TO:<muhasebe@ornek.example>")) << commands.toStdString();
    const QByteArray m = server.message();
    const qsizetype at = m.indexOf("Content-Type: application/pdf");
    ASSERT_GE(at, 0) << m.left(600).toStdString();
    // The attachment body starts after the blank line following its Content-Type header and ends
    // before the next CRLF-- boundary. The base64 line breaks are removed before decoding.
    const qsizetype start = m.indexOf("\r\n\r\n", at) + 4;
    const QByteArray pdf = QByteArray::fromBase64(m.mid(start, m.indexOf("\r\n--", start) - start).replace("\r\n", ""));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(m.contains(".pdf\""));
    // Any message dialog means a failure was shown to the user, and its text is reported.
    for (const auto& s : dialogs.shown)
        EXPECT_NE(s.kind, QStringLiteral("message")) << s.text.toStdString();
}
