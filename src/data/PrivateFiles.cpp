/*
 * Makes files and folders open to their owner only, using POSIX calls so the mode is set when each
 * is created; makeSecretFilePrivate uses makePrivateFolder for the containing folder before
 * tightening the file itself.
 */
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void createPrivateFile(const QString& path)
{
    // O_EXCL makes the open fail on an existing file, so its contents and mode are left as they
    // are.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

bool makePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QFileInfo(parent).isDir())
        QDir().mkpath(parent);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!QFileInfo(folder).isDir())
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

void makeSecretFilePrivate(const QString& path)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    ::chmod(QFile::encodeName(path).constData(), 0600);
}
