// The download thread against a real HTTP server on a loopback port: what it writes into
// the target file, which events it reports, and how each kind of answer ends.

#include "LocalHttpServer.h"
#include "common/QtPrint.h"
#include "maintenance/DownloadThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Status = DownloadOutcome::Status;

// Runs one download to its end and records the events as the window would see them.
struct Recorded
{
    QStringList events;
    DownloadOutcome outcome;
};

Recorded download(const QString& url, const QString& target,
             std::chrono::milliseconds readTimeout = TIndyInAThread::DefaultReadTimeout)
{
    Recorded run;
    TIndyInAThread thread(url, target, 7);
    thread.setReadTimeout(readTimeout);
    QObject receiver;
    const auto note = [&run](const QString& what) { run.events << what; };
    QObject::connect(&thread, &TIndyInAThread::workBegin, &receiver, [=](int id, qint64 total) {
        note(QStringLiteral("begin %1 id%2").arg(total).arg(id));
    }, Qt::QueuedConnection);
    QObject::connect(&thread, &TIndyInAThread::work, &receiver,
                     [=](int, qint64 count) { note(QStringLiteral("work %1").arg(count)); }, Qt::QueuedConnection);
    QObject::connect(&thread, &TIndyInAThread::workEnd, &receiver, [=](int) { note(QStringLiteral("end")); },
                     Qt::QueuedConnection);
    QObject::connect(&thread, &TIndyInAThread::downloadSucceeded, &receiver,
                     [=](int id) { note(QStringLiteral("success id%1").arg(id)); }, Qt::QueuedConnection);
    QObject::connect(&thread, &TIndyInAThread::downloadFailed, &receiver,
                     [=](int id) { note(QStringLiteral("failure id%1").arg(id)); }, Qt::QueuedConnection);
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    run.outcome = thread.outcome();
    return run;
}

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DownloadThread : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    LocalHttpServer server;
    QString target() const { return dir.filePath(QStringLiteral("indir/alt/dosya.bin")); }
};

TEST_F(DownloadThread, WholeFileIntoAFolderChainThatDidNotExist)
{
    const Recorded run = download(server.url("/moved"), target());

    EXPECT_EQ(run.outcome.status, Status::Completed) << run.outcome.error.toStdString();
    EXPECT_EQ(contents(target()), server.body);
    EXPECT_EQ(run.outcome.announcedSize, 5000);
    EXPECT_TRUE(server.lastRange().isEmpty());
    EXPECT_TRUE(server.lastUserAgent().startsWith("TunevKasa/1.2")) << server.lastUserAgent().toStdString();
    // begin with the total, rising counts ending at the total, end, success; the id echoed.
    ASSERT_GE(run.events.size(), 4);
    EXPECT_EQ(run.events.first(), QStringLiteral("begin 5000 id7"));
    EXPECT_EQ(run.events.mid(run.events.size() - 3),
              (QStringList{QStringLiteral("work 5000"), QStringLiteral("end"), QStringLiteral("success id7")}));
    qint64 previous = 0;
    for (const QString& event : run.events.mid(1, run.events.size() - 3)) {
        ASSERT_TRUE(event.startsWith(QStringLiteral("work "))) << event.toStdString();
        const qint64 count = event.mid(5).toLongLong();
        EXPECT_GT(count, previous);
        previous = count;
    }
}

// An existing target is resumed from its size; what comes back decides where it goes.
TEST_F(DownloadThread, ExistingTargetIsResumedOrRestartedByTheAnswer)
{
    struct Case
    {
        const char* path;
        int existing;          // bytes of the file already on disk
        const char* begin;     // the begin event
    };
    const Case cases[] = {
        {"/file", 1000, "begin 4000 id7"},           // 206: the rest is appended
        {"/ignores-range", 700, "begin 0 id7"},      // 200 whole body: the file starts again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QDir().mkpath(QFileInfo(target()).absolutePath());
        // The part on disk for /file is the real start; for the other one it is not.
        writeFile(target(), c.existing == 1000 ? server.body.left(1000) : QByteArray(c.existing, 'Z'));

        const Recorded run = download(server.url(c.path), target());

        EXPECT_EQ(run.outcome.status, Status::Completed) << run.outcome.error.toStdString();
        EXPECT_EQ(server.lastRange(), QByteArray("bytes=") + QByteArray::number(c.existing) + '-');
        EXPECT_EQ(contents(target()), server.body);
        EXPECT_EQ(run.events.value(0), QString::fromLatin1(c.begin));
        EXPECT_EQ(run.events.value(run.events.size() - 1), QStringLiteral("success id7"));
    }
}

// Answers that are no download: the file keeps what it had, and only a 416 on a file that
// is already whole counts as done.
TEST_F(DownloadThread, RefusedAndBrokenAnswers)
{
    struct Case
    {
        const char* path;
        QByteArray before;     // the target's bytes before (empty: no file)
        Status status;
        QByteArray after;
        const char* errorPart;
    };
    const QByteArray whole = server.body;
    const Case cases[] = {
        {"/beyond-end", whole, Status::Completed, whole, ""},
        {"/beyond-end", whole + "fazla", Status::Failed, whole + "fazla", "HTTP 416"},
        {"/missing", whole.left(300), Status::Failed, whole.left(300), "HTTP 404"},
        {"/broken", {}, Status::Failed, {}, "HTTP 500"},
        {"/drops", {}, Status::Failed, whole.left(2000), "Bağlantı hatası"},
        {"/drops", whole.left(1000), Status::Failed, whole.left(2000), "Bağlantı hatası"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2 bytes").arg(QLatin1String(c.path)).arg(c.before.size()).toStdString());
        QFile::remove(target());
        if (!c.before.isEmpty()) {
            QDir().mkpath(QFileInfo(target()).absolutePath());
            writeFile(target(), c.before);
        }

        const Recorded run = download(server.url(c.path), target());

        EXPECT_EQ(run.outcome.status, c.status);
        EXPECT_TRUE(run.outcome.error.contains(QString::fromUtf8(c.errorPart))) << run.outcome.error.toStdString();
        EXPECT_EQ(contents(target()), c.after);
        EXPECT_EQ(run.events.last(), c.status == Status::Completed ? QStringLiteral("success id7")
                                                                   : QStringLiteral("failure id7"));
    }
}

// A server that stops sending and announced no total: a stop request ends the transfer
// and so does the read time-out, each as what it is.
TEST_F(DownloadThread, StalledTransferEndsOnStopOrTimeOut)
{
    {
        TIndyInAThread thread(server.url("/stalls"), target(), 1);
        QObject receiver;
        bool someBytesIn = false;
        QObject::connect(&thread, &TIndyInAThread::work, &receiver, [&] { someBytesIn = true; },
                         Qt::QueuedConnection);
        thread.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return someBytesIn; }, 10000));   // the first 100 bytes
        thread.requestStop();
        ASSERT_TRUE(thread.wait(QDeadlineTimer(10000)));
        EXPECT_EQ(thread.outcome().status, Status::Cancelled);
        EXPECT_EQ(contents(target()), server.body.left(100));
    }
    const Recorded run = download(server.url("/stalls"), target(), std::chrono::milliseconds(300));
    EXPECT_EQ(run.outcome.status, Status::TimedOut);
    EXPECT_TRUE(run.outcome.error.contains(QStringLiteral("veri gelmedi"))) << run.outcome.error.toStdString();
    EXPECT_EQ(run.events.last(), QStringLiteral("failure id7"));
}

TEST(DownloadThreadAddress, UnreachableOrUnsupportedAddressFails)
{
    QTemporaryDir dir;
    // A port nothing listens on (one the test just had and closed), and a scheme that is
    // not HTTP.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int freePort = probe.serverPort();
    probe.close();
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/x").arg(freePort),
                               QStringLiteral("file:///etc/hostname")}) {
        SCOPED_TRACE(url.toStdString());
        const Recorded run = download(url, dir.filePath(QStringLiteral("x.bin")));
        EXPECT_EQ(run.outcome.status, Status::Failed);
        EXPECT_EQ(run.events, QStringList{QStringLiteral("failure id7")});
    }
}

} // namespace
