#pragma once

// The shared server's settings as typed in the settings window, checked before they are kept:
// the port must be a port, a chosen server needs a host, a database and a user, and a
// certificate authority, when one is named, must be a file that is there.

#include "engines/postgres/ServerAddress.h"

#include <QString>
#include <optional>

struct ServerSettingsText
{
    bool useServer = false;
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
    QString certificateAuthority;   // a file; empty for none
};

struct ServerSettingsProblem
{
    enum class Field { Host, Port, Database, User, CertificateAuthority };
    Field field;
    QString message;   // Turkish, names the field
};

// The port typed, when it is a whole number from 1 to 65535.
std::optional<int> parsePort(const QString& text);

// The first problem, if any. With the file chosen the server's fields are not used: no problem.
std::optional<ServerSettingsProblem> checkServerSettings(const ServerSettingsText& text);

// The address typed; a port typed wrong gives fallbackPort.
ServerAddress toServerAddress(const ServerSettingsText& text, int fallbackPort);
