#pragma once

#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <ostream>
#include <chrono>
#include <mutex>
#include <thread>

// File contents in failure messages: their size and first bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.size() << " bytes, starting " << bytes.left(12).toHex().toStdString();
}

// An HTTP server on a free port of 127.0.0.1 for one test, with the answers the download
// tests need. It serves one file of `size` bytes in several ways and remembers the Range and
// User-Agent headers of the last request.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(int size = 5000) : body(pattern(size))
    {
        // Ranges are answered with 206 by the library itself.
        server.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content(body.constData(), size_t(body.size()), "application/octet-stream");
        });
        // Moved: the client follows to /file.
        server.Get("/moved", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_redirect("/file");
        });
        // The whole file with 200 whatever range was asked (chunked, so no range applies).
        server.Get("/ignores-range", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 200;
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 if (offset < size_t(body.size()))
                                                     sink.write(body.constData() + offset, body.size() - offset);
                                                 else
                                                     sink.done();
                                                 return true;
                                             });
        });
        // A range beyond the end of a file of `size` bytes.
        server.Get("/beyond-end", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(body.size()));
        });
        server.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 404;
            res.set_content(errorPage("yok"), "text/html");
        });
        server.Get("/broken", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 500;
            res.set_content(errorPage("hata"), "text/html");
        });
        // Announces the whole file, sends its first 2000 bytes and drops the connection.
        server.Get("/drops", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 200;
            res.set_content_provider(size_t(body.size()), "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 2000)
                                             return false;
                                         sink.write(body.constData() + offset, 2000 - offset);
                                         return true;
                                     });
        });
        // Sends 100 bytes without announcing a total, then nothing until the test ends.
        server.Get("/stalls", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.status = 200;
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0)
                                                     return sink.write(body.constData(), 100);
                                                 while (!closing && sink.is_writable())
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                                 return false;
                                             });
        });
        // The whole file, a kilobyte every trickleDelay, with its total announced.
        server.Get("/trickles", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content_provider(size_t(body.size()), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(trickleDelay);
                                         return !closing && sink.write(body.constData() + offset,
                                                                       std::min<size_t>(length, 1024));
                                     });
        });
        port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
    }

    ~LocalHttpServer()
    {
        closing = true;
        server.stop();
        m_thread.join();
    }

    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }

    // The file's bytes: a pattern that makes a misplaced or repeated part show.
    static QByteArray pattern(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) % 256);
        return bytes;
    }

    QByteArray lastRange() const { std::lock_guard lock(m_mutex); return m_range; }
    QByteArray lastUserAgent() const { std::lock_guard lock(m_mutex); return m_userAgent; }
    int requests() const { return m_requests; }

    const QByteArray body;
    std::chrono::milliseconds trickleDelay{50};
    std::atomic<bool> closing{false};
    httplib::Server server;
    int port = 0;

private:
    // Longer than any range the tests ask for, so that the library answers with the status.
    static std::string errorPage(const char* text)
    {
        return "<html>" + std::string(text) + std::string(20000, ' ') + "</html>";
    }

    void remember(const httplib::Request& req)
    {
        std::lock_guard lock(m_mutex);
        m_range = QByteArray::fromStdString(req.get_header_value("Range"));
        m_userAgent = QByteArray::fromStdString(req.get_header_value("User-Agent"));
        ++m_requests;
    }

    mutable std::mutex m_mutex;
    QByteArray m_range;
    QByteArray m_userAgent;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
