#pragma once

#include <QString>

// Asks the desktop to open a file the way a double-click would, in the given working folder
// (the file's own folder when empty). False when the desktop could not be asked.
bool DosyaAc(const QString& fileName, const QString& workingFolder);
