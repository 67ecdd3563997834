#include "maintenance/DownloadThread.h"

#include "app/TfrmAnaFormKasa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>
#include <mutex>

namespace {

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 30;

void initialiseCurlOnce()
{
    // Not thread-safe itself: the first thread object is made on the interface thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

qint64 number(const QByteArray& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// One transfer's state, shared by libcurl's callbacks on the download thread.
struct DownloadTransfer
{
    DownloadTransfer(TIndyInAThread& t, QFile& f) : thread(t), file(f) {}

    TIndyInAThread& thread;
    QFile& file;
    qint64 resumeFrom = 0;       // the file's size when the request asked for the rest of it

    // The answer being read; every answer (a redirect's too) starts afresh.
    long status = 0;
    qint64 contentLength = -1;
    qint64 rangeStart = -1;
    qint64 rangeTotal = -1;

    bool bodyStarted = false;    // a success's body is going into the file
    qint64 announcedSize = -1;   // the whole file, as the successful answer announced it
    qint64 received = 0;         // body bytes of this transfer
    qint64 posted = 0;           // the count last reported
    QElapsedTimer sinceLastByte;
    bool timedOut = false;
    QString error;

    bool headerLine(const QByteArray& raw)
    {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("HTTP/")) {
            status = line.split(' ').value(1).toLong();
            contentLength = rangeStart = rangeTotal = -1;
            bodyStarted = false;
            return true;
        }
        if (line.isEmpty())
            return status >= 200 && status < 300 ? startBody() : true;
        const int colon = line.indexOf(':');
        if (colon < 0)
            return true;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            contentLength = number(value);
        else if (name == "content-range")
            readContentRange(value);
        return true;
    }

    // "bytes 100-999/1000", or "bytes */1000" on a refused range.
    void readContentRange(const QByteArray& value)
    {
        const int slash = value.indexOf('/');
        if (slash < 0)
            return;
        rangeTotal = number(value.mid(slash + 1));
        QByteArray span = value.left(slash).trimmed();
        if (span.startsWith("bytes"))
            span = span.mid(5).trimmed();
        const int dash = span.indexOf('-');
        if (dash > 0)
            rangeStart = number(span.left(dash));
    }

    bool startBody()
    {
        // Some servers answer a range with 200 and a Content-Range: the range says what came.
        if (status == 206 || rangeStart >= 0) {
            if (rangeStart != resumeFrom) {
                error = QStringLiteral("Sunucu dosyanın istenmeyen bir parçasını gönderdi.");
                return false;
            }
            announcedSize = rangeTotal;
        } else {
            // The whole file comes (the server ignored the range): start the file again rather
            // than append a whole body to a part of it.
            if (resumeFrom > 0 && !(file.resize(0) && file.seek(0))) {
                error = QStringLiteral("Hedef dosya yazılamıyor: ") + file.errorString();
                return false;
            }
            resumeFrom = 0;
            announcedSize = contentLength;
        }
        bodyStarted = true;
        received = 0;
        posted = 0;
        thread.fWorkCountMax = qMax<qint64>(contentLength, 0);
        if (thread.ShowProgress)
            emit thread.workBegin(thread.UniqueID, thread.fWorkCountMax);
        return true;
    }

    bool body(const char* data, qint64 size)
    {
        if (!bodyStarted)
            return true;   // an error page, not the file
        if (file.write(data, size) != size) {
            error = QStringLiteral("Hedef dosya yazılamıyor: ") + file.errorString();
            return false;
        }
        received += size;
        return true;
    }

    // Called by libcurl many times a second while bytes flow, about once a second otherwise.
    bool tick()
    {
        // A stop asked once every announced byte is in lets the transfer end normally.
        const bool allIn = thread.fWorkCountMax > 0 && received >= thread.fWorkCountMax;
        if (thread.stopRequested() && !allIn)
            return false;
        postProgress();
        if (sinceLastByte.elapsed() > thread.m_readTimeout.count()) {
            timedOut = true;
            return false;
        }
        return true;
    }

    void postProgress()
    {
        if (!bodyStarted || received == posted)
            return;
        posted = received;
        if (thread.ShowProgress) {
            thread.fWorkDone = received;
            emit thread.work(thread.UniqueID, received);
        }
    }

    DownloadOutcome outcome(CURLcode code, const char* curlError) const
    {
        using Status = DownloadOutcome::Status;
        DownloadOutcome result;
        result.httpStatus = status;
        result.announcedSize = announcedSize;
        result.fileSize = file.size();
        const auto fail = [&](Status s, const QString& why) {
            result.status = s;
            result.error = why;
            return result;
        };
        if (code == CURLE_ABORTED_BY_CALLBACK && timedOut)
            return fail(Status::TimedOut, QStringLiteral("%1 saniye boyunca sunucudan veri gelmedi.")
                                              .arg(thread.m_readTimeout.count() / 1000.0));
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return fail(Status::Cancelled, QStringLiteral("İndirme iptal edildi."));
        if (!error.isEmpty())
            return fail(Status::Failed, error);
        if (code != CURLE_OK)
            return fail(Status::Failed, QStringLiteral("Bağlantı hatası: ")
                                            + QString::fromUtf8(*curlError ? curlError : curl_easy_strerror(code)));
        // A range from the very end of a file the server has whole: nothing was missing.
        if (status == 416 && resumeFrom > 0 && rangeTotal == resumeFrom) {
            result.announcedSize = rangeTotal;
            result.status = Status::Completed;
            return result;
        }
        if (status < 200 || status >= 300)
            return fail(Status::Failed, QStringLiteral("Sunucu isteği geri çevirdi (HTTP %1).").arg(status));
        if (announcedSize >= 0 && result.fileSize != announcedSize)
            return fail(Status::Failed, QStringLiteral("Dosya eksik indi: %1 / %2 bayt.")
                                            .arg(result.fileSize).arg(announcedSize));
        result.status = Status::Completed;
        return result;
    }
};

namespace {

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<DownloadTransfer*>(user);
    t->sinceLastByte.restart();
    return t->headerLine(QByteArray(data, qsizetype(size * count))) ? size * count : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<DownloadTransfer*>(user);
    t->sinceLastByte.restart();
    return t->body(data, qint64(size * count)) ? size * count : 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<DownloadTransfer*>(user)->tick() ? 0 : 1;
}

// The request: certificates and host names checked, a few redirects followed but never from
// HTTPS down to HTTP, no proxy, the program named as the user agent, and the rest of the file
// asked for when a part of it is there already. libcurl copies the texts it is given.
void configure(CURL* c, DownloadTransfer& transfer, char* errorBuffer)
{
    const QByteArray url = transfer.thread.URL.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, url.toLower().startsWith("https:") ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, TIndyInAThread::userAgent().toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROXY, "");   // no proxy, whatever the environment says
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    if (transfer.resumeFrom > 0)
        curl_easy_setopt(c, CURLOPT_RANGE, (QByteArray::number(transfer.resumeFrom) + '-').constData());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

} // namespace

TIndyInAThread::TIndyInAThread(const QString& URL_, const QString& LocalFilename_, int UniqueID_, QObject* parent)
    : QThread(parent), URL(URL_), LocalFilename(LocalFilename_), UniqueID(UniqueID_)
{
    initialiseCurlOnce();
}

TIndyInAThread::~TIndyInAThread()
{
    requestStop();
    wait();
}

QString TIndyInAThread::userAgent()
{
    return QStringLiteral("TunevKasa/%1 (Tunev Kasa Programı)").arg(TfrmAnaFormKasa::version());
}

void TIndyInAThread::run()
{
    QDir().mkpath(QFileInfo(LocalFilename).absolutePath());
    QFile file(LocalFilename);
    const bool resume = file.exists();
    if (!file.open(resume ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.seek(file.size())) {
        m_outcome.status = DownloadOutcome::Status::Failed;
        m_outcome.error = QStringLiteral("Hedef dosya açılamadı: ") + file.errorString();
        emit downloadFailed(UniqueID);
        return;
    }

    DownloadTransfer transfer(*this, file);
    transfer.resumeFrom = file.size();
    transfer.sinceLastByte.start();
    ShowProgress = true;

    CURL* const http = curl_easy_init();   // the thread's own HTTP client
    char curlError[CURL_ERROR_SIZE] = {};
    if (http)
        configure(http, transfer, curlError);
    const CURLcode code = http ? curl_easy_perform(http) : CURLE_OUT_OF_MEMORY;
    if (transfer.bodyStarted) {
        transfer.postProgress();
        if (ShowProgress)
            emit workEnd(UniqueID);
    }
    if (!file.flush() && transfer.error.isEmpty())
        transfer.error = QStringLiteral("Hedef dosya yazılamıyor: ") + file.errorString();
    m_outcome = transfer.outcome(code, curlError);
    file.close();
    curl_easy_cleanup(http);
    ShowProgress = false;

    if (m_outcome.completed())
        emit downloadSucceeded(UniqueID);
    else
        emit downloadFailed(UniqueID);
}
