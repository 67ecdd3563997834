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

    // This machine: a loopback name or address, or a local socket folder.
    bool isLocal() const;
    // libpq's "keyword='value' ..." text, every value quoted so that nothing typed in the
    // settings can add a keyword of its own. TLS is required when the host is not this machine.
    QByteArray connectionInfo() const;
    // "host:port/database" for messages (no user, no password).
    QString display() const;
};
