#pragma once

// A large book made as the program's first run makes it: the repair over the definition file
// the build writes (no ANALYZE), then filled with movements over ten boxes, dates in insertion
// order over ten years ending today. Kept in the temporary folder between runs.

#include "BenchDatabase.h"
#include "data/Connection.h"
#include "engines/postgres/ServerAddress.h"
#include "maintenance/RepairScan.h"
#include "settings/AppSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

// Makes the cash tables as the program's first run does: in the data folder, or on the server.
inline void firstRun(const QString& dataFolder, const std::optional<ServerAddress>& address = std::nullopt)
{
    Connection definition;
    definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
    RepairMetadata metadata(&definition);
    RepairScan scan(metadata, dataFolder);
    if (address)
        scan.setServer(QStringLiteral("Kasa.data"), *address);
    scan.run();
}

// The file book of that many movements; built once, then found again.
inline QString firstRunBook(int movements)
{
    const QString path = QDir::tempPath() + QStringLiteral("/kasa_first_run_%1.data").arg(movements);
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "Building %d movements in %s ...\n", movements, qPrintable(path));
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Veri/");
    firstRun(folder);
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QFile::copy(folder + QStringLiteral("Kasa.data"), building);
    {
        Connection db;
        db.open(building, AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
        const QDate first = QDate::currentDate().addYears(-10);
        const qint64 days = first.daysTo(QDate::currentDate()) + 1;
        fillBook(db, movements, [&](int i) { return first.addDays(qint64(i) * days / movements); });
    }
    QFile::rename(building, path);
    return path;
}
