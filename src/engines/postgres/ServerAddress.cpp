/*
 * Builds the libpq connection text and the message label for a server address, and decides whether
 * the address is this machine. connectionInfo quotes every value through quotedValue and picks the
 * TLS mode from isLocal, which checks each host of a comma list with isLocalHost.
 */
#include "engines/postgres/ServerAddress.h"

#include <QHostAddress>
#include <QStringList>
#include <algorithm>

namespace {

// Puts a backslash before each quote or backslash, as libpq reads quoted values: it's becomes
// 'it\'s'.
QByteArray quotedValue(const QString& value)
{
    QByteArray out = "'";
    for (const char c : value.toUtf8()) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '\'';
}

bool isLocalHost(const QString& host)
{
    const QString h = host.trimmed();
    // An empty host or a path starting with '/' means a local socket. A host name other than
    // localhost gives a null QHostAddress, so it counts as far away.
    if (h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool ServerAddress::isLocal() const
{
    // libpq tries each host of a list in turn: one far away makes the whole list far away.
    const QStringList hosts = host.split(QLatin1Char(','));
    return std::all_of(hosts.begin(), hosts.end(), isLocalHost);
}

QByteArray ServerAddress::connectionInfo() const
{
    QByteArray info;
    info += "host=" + quotedValue(host.trimmed());
    info += " port=" + quotedValue(QString::number(port));
    info += " dbname=" + quotedValue(database);
    info += " user=" + quotedValue(user);
    if (!password.isEmpty())
        info += " password=" + quotedValue(password);
    if (isLocal())
        info += " sslmode='prefer'";
    else if (!certificateAuthority.trimmed().isEmpty())
        info += " sslmode='verify-full' sslrootcert=" + quotedValue(certificateAuthority.trimmed());
    else
        info += " sslmode='require'";
    info += " connect_timeout='10' application_name='kasa'";
    return info;
}

QString ServerAddress::display() const
{
    return QStringLiteral("%1:%2/%3").arg(host.trimmed()).arg(port).arg(database);
}
