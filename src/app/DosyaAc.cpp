#include "app/DosyaAc.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool DosyaAc(const QString& fileName, const QString& workingFolder)
{
    const QFileInfo file(fileName);
    if (!file.exists())
        return false;
    const QString folder = workingFolder.isEmpty() ? file.absolutePath() : workingFolder;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-open is the desktop's open operation here and lets the working folder be chosen.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()}, folder);
#else
    Q_UNUSED(folder);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
#endif
}
