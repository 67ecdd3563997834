#pragma once

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

// Overwrites one page of a book well past the first (the file engine's pages are 1024 bytes):
// the book still opens and lists, and only reading that page finds the damage.
inline void damagePage(const QString& path, int page = 20)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), qint64(page) * 1024);
    file.seek(qint64(page - 1) * 1024);
    file.write(QByteArray(1024, 'x'));
}
