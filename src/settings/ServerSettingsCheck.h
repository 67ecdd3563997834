#pragma once

// The shared server's settings as typed in the settings window, checked before they are kept:
// the port must be a port, and a chosen server needs a host, a database and a user.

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
};

struct ServerSettingsProblem
{
    enum class Field { Host, Port, Database, User };
    Field field;
    QString message;   // Turkish, names the field
};

// The port typed, when it is a whole number from 1 to 65535.
std::optional<int> parsePort(const QString& text);

// The first problem, if any. With the file chosen the server's fields are not used: no problem.
std::optional<ServerSettingsProblem> checkServerSettings(const ServerSettingsText& text);

// The address typed; a port typed wrong gives fallbackPort.
ServerAddress toServerAddress(const ServerSettingsText& text, int fallbackPort);
