/*
 * Lists the machine's usable IP addresses and appends them, with a timestamp, to a history file.
 * addresses() prefers a source set through setAddressSource over machineAddresses(), so isOnline
 * and recordHistory both read from the same source.
 */
#include "app/NetworkWatch.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkInterface>

NetworkWatch::NetworkWatch(const QString& historyFile) : m_historyFile(historyFile) {}

QStringList NetworkWatch::machineAddresses()
{
    QStringList found;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& itf : interfaces) {
        const auto flags = itf.flags();
        // A machine whose only addresses are loopback or link-local gives an empty list, so
        // isOnline is false.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : itf.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isNull() || ip.isLoopback() || ip.isLinkLocal())
                continue;
            found << ip.toString();
        }
    }
    return found;
}

QStringList NetworkWatch::addresses() const
{
    return m_source ? m_source() : machineAddresses();
}

void NetworkWatch::recordHistory() const
{
    QFile file(m_historyFile);
    // If the file cannot be opened, nothing is written and no error is raised.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // An empty address list still writes a line: the timestamp, a tab and nothing else.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                         + QLatin1Char('\t') + addresses().join(QStringLiteral(", ")) + QLatin1Char('\n');
    file.write(line.toUtf8());
}
