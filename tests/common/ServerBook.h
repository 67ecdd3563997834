#pragma once

#include "data/Connection.h"
#include "engines/postgres/ServerAddress.h"
#include "maintenance/RepairScan.h"
#include "settings/AppSettings.h"

#include <QTemporaryDir>

// Makes the program's cash tables in a database on the server as the start-up does: the
// repair scan over the definition file the build writes, told that the book is on the server.
inline void makeProgramTablesOnServer(const ServerAddress& address)
{
    QTemporaryDir dir;
    Connection definition;
    definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
    RepairMetadata metadata(&definition);
    RepairScan scan(metadata, dir.path() + QStringLiteral("/Veri/"));
    scan.setServer(QStringLiteral("Kasa.data"), address);
    scan.run();
}
