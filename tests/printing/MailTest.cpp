/*
 * Runs sendMail against a TinySmtpServer on the loopback address, which records every command and
 * the message it receives. The tests check that mail goes out plain when encryption is not to be
 * had and no password is to be sent, that asking to authenticate on such a connection fails before
 * any AUTH or MAIL command, that bad settings and unreachable servers raise a ReportError in
 * Turkish that never holds the password, and that a cancelled send returns false. account and
 * reportMail build the inputs; partBody decodes one MIME part of the recorded message.
 */
#include "printing/ReportError.h"
#include "printing/export/MailSender.h"
#include "TinySmtpServer.h"

#include <QByteArray>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace report;

namespace {

MailAccount account(int port, bool authenticate)
{
    MailAccount a;
    a.fromName = QStringLiteral("Şükrü Öztürk");
    a.company = QStringLiteral("Çağlayan Ticaret");
    a.fromAddress = QStringLiteral("kasa@ornek.example");
    a.user = QStringLiteral("kasa@ornek.example");
    a.password = QStringLiteral("gizli-şifre");
    a.host = QStringLiteral("127.0.0.1");
    a.port = port;
    a.authenticate = authenticate;
    return a;
}

MailMessage reportMail()
{
    // The attachment's length, 17, is given because the bytes hold a NUL followed by 0xff; from
    // the literal alone the array would stop at the NUL.
    return {QStringLiteral("muhasebe@ornek.example"), QStringLiteral("Günlük Kasa Raporu 2"),
            QStringLiteral("Rapor ektedir. İyi çalışmalar."), QStringLiteral("Günlük Kasa Raporu 2.pdf"),
            QByteArray("%PDF-1.4 deneme\x00\xff", 17), "application/pdf"};
}

// The base64 body of the part whose headers contain 'marker'.
QByteArray partBody(const QByteArray& message, const QByteArray& marker)
{
    const qsizetype at = message.indexOf(marker);
    if (at < 0)
        return {};
    // Headers end at the first blank line after the marker, and the body runs to the next boundary
    // line starting with "--"; line breaks are removed before base64 decoding.
    const qsizetype start = message.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = message.indexOf("\r\n--", start);
    return QByteArray::fromBase64(message.mid(start, end - start).replace("\r\n", ""));
}

} // namespace

TEST(ReportMail, SentPlainWhereEncryptionIsNotToBeHadAndNoPasswordIsUsed)
{
    // A server without STARTTLS and one that offers it but refuses; with authenticate off, both
    // must still deliver.
    for (const auto tls : {TinySmtpServer::Tls::NotOffered, TinySmtpServer::Tls::OfferedButRefused}) {
        SCOPED_TRACE(int(tls));
        TinySmtpServer server(tls);
        ASSERT_TRUE(sendMail(account(server.port(), false), reportMail()));
        const QByteArray commands = server.commands().join(" | ");
        EXPECT_TRUE(commands.contains("MAIL FROM:<kasa@ornek.example>")) << commands.toStdString();
        EXPECT_TRUE(commands.contains("RCPT TO:<muhasebe@ornek.example>"));
        // STARTTLS must be tried exactly when the server offers it.
        EXPECT_EQ(commands.contains("STARTTLS"), tls == TinySmtpServer::Tls::OfferedButRefused) << "tried when offered";
        EXPECT_FALSE(commands.contains("AUTH"));
        const QByteArray m = server.message();
        // The subject has non-ASCII letters, so it must go as a MIME encoded word: UTF-8, base64,
        // between "=?UTF-8?B?" and "?=".
        EXPECT_TRUE(m.contains("Subject: =?UTF-8?B?" + QStringLiteral("Günlük Kasa Raporu 2").toUtf8().toBase64() + "?="));
        EXPECT_TRUE(m.contains("To: <muhasebe@ornek.example>"));
        EXPECT_TRUE(m.contains("<kasa@ornek.example>"));
        EXPECT_EQ(QString::fromUtf8(partBody(m, "text/plain")), QStringLiteral("Rapor ektedir. İyi çalışmalar."));
        // Compared byte for byte, so the NUL and 0xff must survive the base64 encoding.
        EXPECT_EQ(partBody(m, "application/pdf"), reportMail().attachment);
        EXPECT_TRUE(m.contains("Content-Disposition: attachment"));
    }
}

TEST(ReportMail, APasswordNeverGoesWithoutEncryption)
{
    for (const auto tls : {TinySmtpServer::Tls::NotOffered, TinySmtpServer::Tls::OfferedButRefused}) {
        SCOPED_TRACE(int(tls));
        TinySmtpServer server(tls);
        try {
            sendMail(account(server.port(), true), reportMail());
            ADD_FAILURE() << "sent with authentication on an unencrypted connection";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("E-posta gönderilemedi: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("STARTTLS")) || e.text().contains(QStringLiteral("güvenli bağlantı")))
                << e.text().toStdString();
        }
        const QList<QByteArray> commands = server.commands();
        for (const QByteArray& c : commands)
            EXPECT_FALSE(c.startsWith("AUTH") || c.startsWith("MAIL")) << c.toStdString();
        EXPECT_TRUE(server.message().isEmpty());
    }
}

TEST(ReportMail, StartTlsWithARealServer)
{
    GTEST_SKIP() << "The test's own SMTP server speaks no TLS: an encrypted session is not tried here; "
                    "refused and missing STARTTLS are covered above.";
}

TEST(ReportMail, FailuresAndMissingSettingsAreSaidInTurkish)
{
    struct Case { MailAccount account; MailMessage message; const char* says; };
    MailAccount noHost = account(25, false);
    noHost.host.clear();
    MailAccount badFrom = account(25, false);
    badFrom.fromAddress = QStringLiteral("kasa");
    MailMessage badTo = reportMail();
    badTo.to = QStringLiteral("muhasebe ornek.example");
    // A port with nothing listening.
    int closedPort = 0;
    {
        TinySmtpServer probe(TinySmtpServer::Tls::NotOffered);
        closedPort = probe.port();
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(closedPort));
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);  // lets the server's session end
        ::close(s);
    }
    // The first three cases use port 25 but expect errors about the settings themselves, not about
    // connecting.
    const Case cases[] = {
        {noHost, reportMail(), "giden posta sunucusu"},
        {badFrom, reportMail(), "mail adresi geçerli değil"},
        {account(25, false), badTo, "Alıcının e-posta adresi geçerli değil"},
        {account(closedPort, false), reportMail(), "bağlanılamadı"},
    };
    for (const Case& c : cases) {
        try {
            sendMail(c.account, c.message);
            ADD_FAILURE() << "sent: " << c.says;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("gizli-şifre")));
        }
    }
}

TEST(ReportMail, CancelledSendReturnsFalse)
{
    TinySmtpServer server(TinySmtpServer::Tls::NotOffered);
    // A cancel callback returning false makes sendMail return false instead of throwing.
    EXPECT_FALSE(sendMail(account(server.port(), false), reportMail(), [] { return false; }));
}
