#pragma once

// The program's own settings file, "Kasa.ini" in the settings folder: database passwords, the
// maintenance access code, two web addresses and the companion installer's checksum. The file
// is made with the default values when it is missing, so a person can find and change them;
// every value is read from the file when it is asked for. Secrets read here must never be
// printed, logged or shown.

#include "engines/postgres/ServerAddress.h"

#include <QString>

class AppSettings
{
public:
    // Keys in the file.
    static constexpr const char* DatabasePasswordKey = "databasePassword";
    static constexpr const char* RepairPasswordKey = "repairPassword";
    static constexpr const char* MaintenanceCodeKey = "maintenanceCode";
    static constexpr const char* DownloadUrlKey = "downloadUrl";
    static constexpr const char* AdvertUrlKey = "advertUrl";
    // The companion installer's SHA-256 in hex; when given, a download that differs is refused.
    static constexpr const char* DownloadSha256Key = "IndirmeSHA256";
    // Where the cash book lives: "dosya", the encrypted file in the data folder (the default),
    // or "sunucu", a book shared by several tills on a PostgreSQL server.
    static constexpr const char* DatabaseEngineKey = "veriTabaniMotoru";
    static constexpr const char* ServerHostKey = "sunucuAdresi";
    static constexpr const char* ServerPortKey = "sunucuPort";
    static constexpr const char* ServerDatabaseKey = "sunucuVeriTabani";
    static constexpr const char* ServerUserKey = "sunucuKullanici";
    static constexpr const char* ServerPasswordKey = "sunucuSifre";   // a secret like the others
    // The file of the authority that signed the server's certificate; empty: TLS without the check.
    static constexpr const char* ServerCertificateAuthorityKey = "sunucuSertifikaYetkilisi";
    static constexpr const char* FileEngine = "dosya";
    static constexpr const char* ServerEngine = "sunucu";

    // settingsFolder is the program's "Ini" folder; the file is created there (with the folder)
    // when missing. A file that cannot be written is no error: the defaults are used.
    explicit AppSettings(const QString& settingsFolder);

    QString filePath() const { return m_filePath; }

    QString databasePassword() const;   // the cash database's key
    QString repairPassword() const;     // the repair definition file's key
    QString maintenanceCode() const;    // unlocks the repair definitions for editing
    QString downloadUrl() const;        // the companion installer
    QString advertUrl() const;          // the advertisement page

    // The book is on a server (the engine setting says "sunucu", in any case); anything else
    // is the file.
    bool useServer() const;
    // The server's address with its password; a port that is not one gives the default port.
    ServerAddress serverAddress() const;
    // Keeps the engine choice and the address (with its password); false when the file could
    // not be written.
    bool setServer(bool useServer, const ServerAddress& address);

    // The value of a key as the file holds it now, or its default when the file lacks it.
    QString value(const char* key) const;
    // Writes a value into the file; false when the file could not be written.
    bool setValue(const char* key, const QString& value);
    // The built-in default of a key (empty for an unknown key).
    static QString defaultValue(const char* key);

private:
    QString m_filePath;
};
