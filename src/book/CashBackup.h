#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// Copies of the cash book in the data folder's "Yedek" folder, named Kasa-YYYYMMDD-HHMMSS.data
// after the moment they were taken. A copy is made with the engine's online backup under the
// same key, written under a temporary name and given its name only after it opens and passes
// the engine's quick check, so a copy with its final name is always whole.
namespace CashBackup {

struct BackupFile
{
    QString path;
    QDateTime taken;
    qint64 size = 0;
};

// Pages copied so far and in all; answers whether to go on.
using Progress = std::function<bool(int done, int total)>;

QString folder(const QString& dataFolder);   // dataFolder + "Yedek/"
QString fileNameFor(const QDateTime& taken); // "Kasa-20261213-023700.data"

// The copies in the folder, newest first; other files are ignored.
QList<BackupFile> list(const QString& dataFolder);

// Whether an automatic copy is due: there is none, or the newest is more than a day old.
bool isDue(const QString& dataFolder, const QDateTime& now);

// Copies the open database. Throws DbError with a Turkish text when the copy cannot be made;
// nothing is left behind then. Returns the copy's path.
QString backUp(Connection& source, const QString& dataFolder, const QString& password,
               const QDateTime& now, const Progress& progress = {});

// Keeps the newest copy of each of the 10 latest days that have one, plus the newest copy of
// each of the last 12 months (this month included); removes the other copies. Returns what it
// removed.
QStringList rotate(const QString& dataFolder, const QDateTime& now);

// Whether the file opens with the key and passes the quick check.
bool isSound(const QString& path, const QString& password);
// The number of movements a copy holds, or -1 when it cannot be read.
qint64 movementCount(const QString& path, const QString& password);
// The newest copy that is sound.
std::optional<BackupFile> newestSound(const QString& dataFolder, const QString& password);

// Puts a copy in place of the cash book. The current book is first copied as a backup (so a
// restore can be undone); a current book that cannot be read is moved aside into the backup
// folder as Kasa-YYYYMMDD-HHMMSS-bozuk.data, never overwritten or removed. The connection is
// closed during the swap and opened again on the restored book. Throws DbError when the copy is
// not sound or cannot be put in place; the current book is then left as it was.
void restore(Connection& db, const QString& dataFolder, const QString& password,
             const QString& backupPath, const QDateTime& now);

} // namespace CashBackup
