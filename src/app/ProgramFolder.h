#pragma once

#include <QString>
#include <QStringList>

// The program folder, with a trailing separator: the folder of the program file, unless the
// command line ("--program-folder DIR") or the environment (KASA_PROGRAM_FOLDER) names
// another one; the command line wins over the environment.
QString programFolderFor(const QStringList& arguments, const QString& executableFolder,
                         const QString& environmentValue);

// Adds the trailing separator and makes the path absolute.
QString withTrailingSeparator(const QString& folder);
