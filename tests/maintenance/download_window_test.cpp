// The download window driving real downloads from a loopback server: its texts while the
// file arrives, success closing it, failure keeping it open, and every way of cancelling.

#include "LocalHttpServer.h"
#include "common/ScriptedDialogs.h"
#include "maintenance/TfDownLoad.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Status = DownloadOutcome::Status;

// Runs the dialog's modal showing until the window closes itself.
int untilClosed(QDialog* d)
{
    // A nested event loop runs until the dialog emits finished, so the thread's queued reports are
    // handled while the test waits; the dialog's result is then returned as a modal run would.
    QEventLoop loop;
    QObject::connect(d, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return d->result();
}

QString lastLogLine(const TfDownLoad& w)
{
    // Section -1 takes the text after the last newline, the newest log line; an empty log gives an
    // empty string.
    return w.mmBilgi->toPlainText().section(QLatin1Char('\n'), -1);
}

TEST(TfDownLoadTexts, StatusAndLabelTexts)
{
    // Kilobytes are whole 1024-byte units rounded down: 1023 gives 0, 5000 gives 4, and
    // 5,000,000,000 gives 4882812, a count past the 32-bit range.
    const struct { qint64 bytes; const char* text; } counts[] = {
        {0, "İndiriliyor... Toplam :0 kb"},
        {1023, "İndiriliyor... Toplam :0 kb"},
        {1024, "İndiriliyor... Toplam :1 kb"},
        {5000, "İndiriliyor... Toplam :4 kb"},
        {5'000'000'000, "İndiriliyor... Toplam :4882812 kb"},
    };
    for (const auto& c : counts)
        EXPECT_EQ(TfDownLoad::receivingText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;

    // The repeated path is longer than 60 characters and holds non-ASCII letters; lengths around
    // 60 check that a label is cut at exactly 60 characters and that shorter texts pass unchanged.
    const QString text = QStringLiteral("http://127.0.0.1/ındirme/çok/uzun/bir/yol/").repeated(3);
    for (int length : {0, 59, 60, 61, 120}) {
        const QString label = TfDownLoad::labelText(text.left(length));
        EXPECT_EQ(label, text.left(qMin(length, 60))) << length;
    }
}

// One window lives through a whole test, so tests that loop must clear its log and trace between
// cases.
class DownloadWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TfDownLoad window;
    // Each log line with the status shown when it was written.
    QStringList trace;

    void SetUp() override
    {
        // clear() also emits textChanged; the empty check keeps those resets out of the trace.
        QObject::connect(window.mmBilgi, &QPlainTextEdit::textChanged, [this] {
            if (!window.mmBilgi->toPlainText().isEmpty())
                trace << lastLogLine(window) + QStringLiteral(" | ") + window.lblDurum->text();
        });
    }
};

TEST_F(DownloadWindow, WholeDownloadShowsProgressAndClosesOnSuccess)
{
    // A 1023-byte file ends with "0 kb" because the status rounds down to whole kilobytes.
    const struct { int size; const char* lastStatus; } cases[] = {{5000, "4 kb"}, {1023, "0 kb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LocalHttpServer server(c.size);
        trace.clear();
        window.mmBilgi->clear();
        const QString target = dir.filePath(QStringLiteral("dosya%1.bin").arg(c.size));
        QString shownStatus, shownTitle;
        // The status is read when the window is shown modally, before any progress arrives, and
        // then the test waits for the window to close itself.
        dialogs.onModal = [&](QDialog* d) {
            shownStatus = window.lblDurum->text();
            shownTitle = d->windowTitle();
            return untilClosed(d);
        };

        const DownloadOutcome outcome = window.myDownFile(server.url("/file"), target, QStringLiteral("Deneme İndir"));

        EXPECT_EQ(outcome.status, Status::Completed) << outcome.error.toStdString();
        EXPECT_EQ(shownTitle, QStringLiteral("Deneme İndir"));
        EXPECT_EQ(shownStatus, QStringLiteral("Lütfen Bekleyin.."));
        ASSERT_GE(trace.size(), 2);
        // The first log line gives the announced total while the status still reads the start
        // text.
        EXPECT_EQ(trace.first(), QStringLiteral("totalbytes_ :%1 | İndirme Başlıyor..").arg(c.size));
        EXPECT_EQ(trace.last(), QStringLiteral("workcount :%1 | İndiriliyor... Toplam :%2")
                                    .arg(c.size).arg(QString::fromUtf8(c.lastStatus)));
        EXPECT_EQ(window.lblDurum->text(), QStringLiteral("İndirme Tamamlandı."));
        EXPECT_EQ(window.DownProgress->maximum(), c.size);
        EXPECT_EQ(window.DownProgress->value(), c.size);
        EXPECT_EQ(window.result(), int(QDialog::Accepted));
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.downloading());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), server.body);
    }
}

TEST_F(DownloadWindow, FailureStaysOpenUntilIptal)
{
    LocalHttpServer server;
    // An 80-character query makes the source longer than 60 characters, so the label must show
    // only its first 60.
    const QString source = server.url("/missing?") + QString(80, QLatin1Char('a'));
    // A 70-character folder name makes the target longer than 60 characters; the folder does not
    // exist yet.
    const QString target = dir.filePath(QString(70, QLatin1Char('k')) + QStringLiteral("/dosya.bin"));
    bool openAfterFailure = false;
    QString statusAfterFailure;
    dialogs.onModal = [&](QDialog* d) {
        // Every report of the thread has been handled once it is let go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.downloading(); }, 10000));
        openAfterFailure = d->isVisible();
        statusAfterFailure = window.lblDurum->text();
        // After a failure the window stays open, and İptal is what closes it, with Rejected.
        QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
        return d->result();
    };

    const DownloadOutcome outcome = window.myDownFile(source, target, QStringLiteral("İndir"));

    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_EQ(outcome.httpStatus, 404);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(statusAfterFailure, QStringLiteral("İndirme Hatası. Tekrar Deneyin."));
    EXPECT_EQ(window.lblKaynak->text(), source.left(60));
    EXPECT_EQ(window.lblHedef->text(), target.left(60));
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
    EXPECT_FALSE(window.isVisible());
}

// A server that stops sending and never announced a total: İptal, the close box and Escape
// each stop the transfer, and the window closes once the thread has ended.
TEST_F(DownloadWindow, ClosingTheWindowCancelsAStalledDownload)
{
    LocalHttpServer server;
    // Each way of closing is run against a fresh download on the same window and server.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"İptal", [this] { QTest::mouseClick(window.BitBtn1, Qt::LeftButton); }},
        {"close box", [this] { window.close(); }},
        {"Escape", [this] { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QStringLiteral("yarim.bin"));
        QFile::remove(target);
        window.mmBilgi->clear();
        dialogs.onModal = [&](QDialog* d) {
            // A workcount line means the first 100 bytes have arrived and the server is now
            // sending nothing.
            EXPECT_TRUE(QTest::qWaitFor([&] { return lastLogLine(window).startsWith(QStringLiteral("workcount")); },
                                        10000));
            close();
            return d->result();
        };

        const DownloadOutcome outcome = window.myDownFile(server.url("/stalls"), target, QStringLiteral("İndir"));

        EXPECT_EQ(outcome.status, Status::Cancelled);
        EXPECT_EQ(window.result(), int(QDialog::Rejected));
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.downloading());
        // Cancelling leaves the 100 bytes that arrived in the target file.
        EXPECT_EQ(QFileInfo(target).size(), 100);   // kept for a later resume
    }
}

} // namespace

namespace {

// Set KASA_SCREENSHOT_DIR to look at the window in the middle of a slow download.
TEST_F(DownloadWindow, ScreenshotDuringASlowDownload)
{
    const QString shots = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so normal runs do not pay for the slow download.
    if (shots.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR not set";
    // 200 KiB at one kilobyte every 20 ms take about four seconds, so the window is caught mid-way
    // once more than 60 KiB are in.
    LocalHttpServer server(200 * 1024);
    server.trickleDelay = std::chrono::milliseconds(20);
    // Spaces and a folder chain that does not exist yet fill the target label the way a real
    // installer path would.
    const QString target = dir.filePath(QStringLiteral("Cari Hesap/kurulum/vemlosetup.exe.part"));
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.DownProgress->value() > 60 * 1024; }, 20000));
        d->grab().save(QDir(shots).filePath(QStringLiteral("indirme.png")));
        // Rejecting cancels the rest of the download once the picture is saved.
        d->reject();
        return d->result();
    };
    // The long query makes the source label reach its 60-character cut in the picture.
    window.myDownFile(server.url("/trickles?surum=1.2&dil=tr&kaynak=kasa-programi-ana-menu"), target,
                      QStringLiteral("Cari Hesap Programı İndir"));
}

} // namespace
