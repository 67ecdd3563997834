#pragma once

// The settings window's values kept between runs in "Ayarlar.ini" in the settings folder.
// Reading never fails: a missing file, a missing key or a value of the wrong kind gives that
// setting its default, so a damaged file never stops the program.

#include "settings/SettingsValues.h"

#include <QString>

namespace SettingsFile {

QString fileName();                                   // "Ayarlar.ini"
QString filePath(const QString& settingsFolder);      // settings folder + "Ayarlar.ini"

SettingsValues read(const QString& path);
// Writes every value; false when the file could not be written (the old file is then kept).
bool write(const QString& path, const SettingsValues& values);

} // namespace SettingsFile
