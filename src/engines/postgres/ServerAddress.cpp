#include "engines/postgres/ServerAddress.h"

#include <QHostAddress>

namespace {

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

} // namespace

bool ServerAddress::isLocal() const
{
    const QString h = host.trimmed();
    if (h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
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
    info += isLocal() ? " sslmode='prefer'" : " sslmode='require'";
    info += " connect_timeout='10' application_name='kasa'";
    return info;
}

QString ServerAddress::display() const
{
    return QStringLiteral("%1:%2/%3").arg(host.trimmed()).arg(port).arg(database);
}
