/*
 * Runs a one-connection SMTP responder on a loopback port in a background thread, so a test can
 * point a mail sender at port() and afterwards see what arrived. The constructor binds, listens
 * and starts serve(). serve accepts one client, answers each CRLF line by its first four letters,
 * and stores every command and the DATA body until QUIT or disconnect. commands() joins the
 * thread, so it belongs after the client is done; message() does not join, so it is read after
 * commands().
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A small SMTP server on 127.0.0.1 for one session: it offers STARTTLS or not, refuses it when
// asked (it speaks no TLS), and keeps the commands and the message it got.
class TinySmtpServer
{
public:
    enum class Tls { NotOffered, OfferedButRefused };

    explicit TinySmtpServer(Tls tls) : m_tls(tls)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves port 0, so bind takes a free port the system picks, and
        // getsockname reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 1);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting down and closing the listening socket makes an accept still waiting for a client
    // fail, so serve returns and join completes.
    ~TinySmtpServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }

    int port() const { return m_port; }
    // Call after the send returned.
    QList<QByteArray> commands() { m_thread.join(); m_thread = std::thread([] {}); return m_commands; }
    QByteArray message() const { return m_message; }

private:
    void serve()
    {
        const int s = ::accept(m_listen, nullptr, nullptr);
        if (s < 0)
            return;
        const auto say = [&](const char* line) { ::send(s, line, strlen(line), MSG_NOSIGNAL); };
        QByteArray pending;
        // Bytes past a CRLF stay in pending for the next call. The line is returned without its
        // CRLF, or nullopt once the peer closes or recv fails.
        const auto readLine = [&]() -> std::optional<QByteArray> {
            while (!pending.contains("\r\n")) {
                char buf[4096];
                const ssize_t n = ::recv(s, buf, sizeof buf, 0);
                if (n <= 0)
                    return std::nullopt;
                pending.append(buf, n);
            }
            const qsizetype end = pending.indexOf("\r\n");
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 2);
            return line;
        };
        say("220 deneme ESMTP\r\n");
        while (const auto line = readLine()) {
            m_commands << *line;
            // Four letters, uppercased: "STARTTLS" matches "STAR", and a lowercase "ehlo" still
            // matches.
            const QByteArray verb = line->left(4).toUpper();
            if (verb == "EHLO")
                say(m_tls == Tls::NotOffered ? "250-deneme\r\n250 SIZE 1000000\r\n" : "250-deneme\r\n250 STARTTLS\r\n");
            else if (verb == "STAR")
                say("454 TLS not available\r\n");
            else if (verb == "DATA") {
                say("354 go ahead\r\n");
                // Body lines up to a lone "." are stored with their CRLF restored.
                while (const auto data = readLine()) {
                    if (*data == ".")
                        break;
                    m_message += *data + "\r\n";
                }
                say("250 OK queued\r\n");
            } else if (verb == "QUIT") {
                say("221 bye\r\n");
                break;
            } else {
                say("250 OK\r\n");
            }
        }
        ::close(s);
    }

    Tls m_tls;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    QList<QByteArray> m_commands;
    QByteArray m_message;
};
