/*
 * Checks the server fields typed in the settings window and turns them into a ServerAddress.
 * parsePort is used by both, so the check and the conversion agree on what counts as a port.
 */
#include "settings/ServerSettingsCheck.h"

#include <QFileInfo>

std::optional<int> parsePort(const QString& text)
{
    bool ok = false;
    // Spaces at either end are ignored; an empty or non-numeric text leaves ok false.
    const int port = text.trimmed().toInt(&ok);
    // For example "0" and "65536" give no port, while " 5432 " gives 5432.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<ServerSettingsProblem> checkServerSettings(const ServerSettingsText& text)
{
    using Field = ServerSettingsProblem::Field;
    if (!text.useServer)
        return std::nullopt;
    // The checks run in a fixed order and only the first failure is returned, so an empty host is
    // reported only once the port is valid.
    if (!parsePort(text.port))
        return ServerSettingsProblem{Field::Port, QStringLiteral("Sunucu portu 1 ile 65535 arasında bir sayı olmalıdır "
                                                                 "(PostgreSQL için genellikle 5432).")};
    if (text.host.trimmed().isEmpty())
        return ServerSettingsProblem{Field::Host, QStringLiteral("Veri tabanı sunucusunun adresini yazın.")};
    if (text.database.trimmed().isEmpty())
        return ServerSettingsProblem{Field::Database, QStringLiteral("Sunucudaki veri tabanının adını yazın.")};
    if (text.user.trimmed().isEmpty())
        return ServerSettingsProblem{Field::User, QStringLiteral("Veri tabanı sunucusunun kullanıcı adını yazın.")};
    // An empty authority passes. A named one must be an existing regular file, so a folder's path
    // also fails.
    if (const QString authority = text.certificateAuthority.trimmed(); !authority.isEmpty() && !QFileInfo(authority).isFile())
        return ServerSettingsProblem{Field::CertificateAuthority,
                                     QStringLiteral("Sertifika yetkilisi dosyası bulunamadı: %1\nSunucunun sertifikasını "
                                                    "imzalayan yetkilinin dosyasını (PEM) seçin ya da alanı boş bırakın.")
                                         .arg(authority)};
    return std::nullopt;
}

ServerAddress toServerAddress(const ServerSettingsText& text, int fallbackPort)
{
    ServerAddress address;
    address.host = text.host.trimmed();
    // With fallbackPort 5432, a port typed as "abc" gives 5432.
    address.port = parsePort(text.port).value_or(fallbackPort);
    address.database = text.database.trimmed();
    address.user = text.user.trimmed();
    // The password alone is not trimmed, so spaces at its ends stay part of it.
    address.password = text.password;
    address.certificateAuthority = text.certificateAuthority.trimmed();
    return address;
}
