#include "settings/AppSettings.h"

#include "data/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstring>

namespace {

struct Default
{
    const char* key;
    const char* value;
};

// The one place the defaults live.
constexpr Default kDefaults[] = {
    {AppSettings::DatabasePasswordKey, "3172"},
    {AppSettings::RepairPasswordKey, "4806"},
    {AppSettings::MaintenanceCodeKey, "9746"},
    {AppSettings::DownloadUrlKey, "https://www.balserno.example/indir/VemloSetup.exe"},
    {AppSettings::DownloadSha256Key, ""},
    {AppSettings::AdvertUrlKey, "http://www.balserno.example/reklam/kasa.html"},
    {AppSettings::DatabaseEngineKey, AppSettings::FileEngine},
    {AppSettings::ServerHostKey, "127.0.0.1"},
    {AppSettings::ServerPortKey, "5432"},
    {AppSettings::ServerDatabaseKey, "kasa"},
    {AppSettings::ServerUserKey, "kasa"},
    // No built-in server password: the person who sets up the server gives one.
    {AppSettings::ServerPasswordKey, ""},
    {AppSettings::ServerCertificateAuthorityKey, ""},
};

} // namespace

AppSettings::AppSettings(const QString& settingsFolder)
    : m_filePath(QDir(settingsFolder).filePath(QStringLiteral("Kasa.ini")))
{
    // Every start path reads its keys through here: a file left open to others is closed first.
    if (QFileInfo::exists(m_filePath)) {
        makeSecretFilePrivate(m_filePath);
        return;
    }
    // Failures (a read-only folder, a full disk) leave the defaults in force.
    makePrivateFolder(settingsFolder);
    createPrivateFile(m_filePath);   // the writer below keeps these permissions
    QSettings file(m_filePath, QSettings::IniFormat);
    for (const Default& d : kDefaults)
        file.setValue(QString::fromLatin1(d.key), QString::fromUtf8(d.value));
    file.sync();
}

QString AppSettings::defaultValue(const char* key)
{
    for (const Default& d : kDefaults)
        if (std::strcmp(d.key, key) == 0)
            return QString::fromUtf8(d.value);
    return {};
}

QString AppSettings::value(const char* key) const
{
    // A fresh reader each time, so that a change made to the file by hand is seen.
    const QSettings file(m_filePath, QSettings::IniFormat);
    const QVariant stored = file.value(QString::fromLatin1(key));
    return stored.isValid() ? stored.toString() : defaultValue(key);
}

bool AppSettings::setValue(const char* key, const QString& value)
{
    createPrivateFile(m_filePath);   // when the start could not make it
    makeSecretFilePrivate(m_filePath);
    QSettings file(m_filePath, QSettings::IniFormat);
    file.setValue(QString::fromLatin1(key), value);
    file.sync();
    return file.status() == QSettings::NoError;
}

QString AppSettings::databasePassword() const { return value(DatabasePasswordKey); }
QString AppSettings::repairPassword() const { return value(RepairPasswordKey); }
QString AppSettings::maintenanceCode() const { return value(MaintenanceCodeKey); }
QString AppSettings::downloadUrl() const { return value(DownloadUrlKey); }
QString AppSettings::advertUrl() const { return value(AdvertUrlKey); }

bool AppSettings::useServer() const
{
    return value(DatabaseEngineKey).trimmed().compare(QLatin1String(ServerEngine), Qt::CaseInsensitive) == 0;
}

ServerAddress AppSettings::serverAddress() const
{
    ServerAddress address;
    address.host = value(ServerHostKey).trimmed();
    bool ok = false;
    const int port = value(ServerPortKey).trimmed().toInt(&ok);
    address.port = ok && port > 0 && port <= 65535 ? port : defaultValue(ServerPortKey).toInt();
    address.database = value(ServerDatabaseKey).trimmed();
    address.user = value(ServerUserKey).trimmed();
    address.password = value(ServerPasswordKey);
    address.certificateAuthority = value(ServerCertificateAuthorityKey).trimmed();
    return address;
}

bool AppSettings::setServer(bool useServer, const ServerAddress& address)
{
    const std::pair<const char*, QString> values[] = {
        {DatabaseEngineKey, QString::fromLatin1(useServer ? ServerEngine : FileEngine)},
        {ServerHostKey, address.host.trimmed()},
        {ServerPortKey, QString::number(address.port)},
        {ServerDatabaseKey, address.database.trimmed()},
        {ServerUserKey, address.user.trimmed()},
        {ServerPasswordKey, address.password},
        {ServerCertificateAuthorityKey, address.certificateAuthority.trimmed()},
    };
    createPrivateFile(m_filePath);   // when the start could not make it
    makeSecretFilePrivate(m_filePath);
    QSettings file(m_filePath, QSettings::IniFormat);
    for (const auto& [key, text] : values)
        file.setValue(QString::fromLatin1(key), text);
    file.sync();
    return file.status() == QSettings::NoError;
}
