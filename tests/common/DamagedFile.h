#pragma once

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

// Overwrites one page of a book well past the first (the file engine's pages are 1024 bytes):
// the book still opens and lists, and only reading that page finds the damage. By default the
// page before the last, among the book's rows, past the schema (its tables and triggers).
inline void damagePage(const QString& path, int page = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (page == 0)
        page = int(file.size() / 1024) - 1;
    ASSERT_GT(page, 20);
    ASSERT_GT(file.size(), qint64(page) * 1024);
    file.seek(qint64(page - 1) * 1024);
    file.write(QByteArray(1024, 'x'));
}
