#pragma once

#include <QByteArray>
#include <QString>

// Where a shared cash book lives on a PostgreSQL server. The password is a secret: it goes to
// the server and nowhere else (never into a message, a log or a report).
struct ServerAddress
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database = QStringLiteral("kasa");
    QString user = QStringLiteral("kasa");
    QString password;
    // The file (PEM) of the certificate authority that signed the server's certificate; when
    // given, a server not on this machine must show a certificate it signed for that host name.
    QString certificateAuthority;

    // This machine: a loopback name or address, or a local socket folder. A list of hosts
    // ("a,b", tried in turn) is this machine only when each of them is.
    bool isLocal() const;
    // libpq's "keyword='value' ..." text, every value quoted so that nothing typed in the
    // settings can add a keyword of its own. TLS is required when the host is not this machine,
    // and the server's certificate is checked (verify-full) when the authority is given.
    QByteArray connectionInfo() const;
    // "host:port/database" for messages (no user, no password).
    QString display() const;
};
