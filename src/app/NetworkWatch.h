#pragma once

#include <QStringList>
#include <functional>

// Watches the machine's network addresses: it tells whether the machine is online (an
// interface that is up and running, not the loopback, with an address that is more than
// link-local) and keeps a history of the addresses seen, one line per start, in a text file.
class NetworkWatch
{
public:
    using AddressSource = std::function<QStringList()>;

    // historyFile: where the history is kept ("iphist.dat" in the program folder).
    explicit NetworkWatch(const QString& historyFile);

    // The working addresses of the machine now.
    static QStringList machineAddresses();

    QStringList addresses() const;
    bool isOnline() const { return !addresses().isEmpty(); }

    // Appends "yyyy-MM-dd HH:mm:ss<TAB>addresses" to the history; a failure is ignored.
    void recordHistory() const;
    QString historyFile() const { return m_historyFile; }

    // Tests replace the machine's addresses with their own.
    void setAddressSource(AddressSource source) { m_source = std::move(source); }

private:
    QString m_historyFile;
    AddressSource m_source;
};
