#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// Copies of the cash book in the data folder's "Yedek" folder, named Kasa-YYYYMMDD-HHMMSS.data
// after the moment they were taken (the copy taken before a restore ends in
// "-geri-yukleme-oncesi.data"). A copy is made with the engine's online backup under the
// same key, written under a temporary name and given its name only after it opens and passes
// the engine's quick check, so a copy with its final name is always whole.
namespace CashBackup {

// Why a copy was taken: the daily copies rotate; the one taken before a restore is what undoes
// the restore, so it is kept for a month whatever the rotation does.
enum class Reason { Regular, BeforeRestore };

struct BackupFile
{
    QString path;
    QDateTime taken;
    qint64 size = 0;
    Reason reason = Reason::Regular;
};

// The reason as the restore list shows it ("" for a daily copy).
QString reasonText(Reason reason);
// Copies taken before a restore are kept at least this many days.
constexpr int kBeforeRestoreDays = 30;

// Pages copied so far and in all; answers whether to go on.
using Progress = std::function<bool(int done, int total)>;

QString folder(const QString& dataFolder);   // dataFolder + "Yedek/"
QString fileNameFor(const QDateTime& taken, Reason reason = Reason::Regular); // "Kasa-20261213-023700.data"
// Where a damaged book is kept: "Kasa-hasarli-20261213-023700.data" in the backup folder.
QString damagedNameFor(const QDateTime& when);

// The copies in the folder, newest first; other files are ignored.
QList<BackupFile> list(const QString& dataFolder);

// Whether an automatic copy is due: there is no daily copy, or the newest is more than a day old.
bool isDue(const QString& dataFolder, const QDateTime& now);

// Asked now and then while a copy is checked; false stops the check.
using KeepChecking = std::function<bool()>;

// Copies the open database. Throws DbError with a Turkish text when the copy cannot be made or
// was stopped; nothing is left behind then. Returns the copy's path.
QString backUp(Connection& source, const QString& dataFolder, const QString& password,
               const QDateTime& now, const Progress& progress = {}, Reason reason = Reason::Regular,
               const KeepChecking& checking = {});

// Keeps the newest copy of each of the 10 latest days that have one, plus the newest copy of
// each of the last 12 months (this month included); removes the other copies. A copy taken
// before a restore stays for kBeforeRestoreDays days and joins the rotation after. Returns what
// it removed.
QStringList rotate(const QString& dataFolder, const QDateTime& now);

// Whether the file opens with the key and passes the quick check.
bool isSound(const QString& path, const QString& password, const KeepChecking& checking = {});
// The engine's quick check on an open book: empty when sound, else what the engine found.
// Throws DbError only when the connection is not open.
QString quickCheckProblem(Connection& db);
// The number of movements a copy holds, or -1 when it cannot be read.
qint64 movementCount(const QString& path, const QString& password);
// The newest copy that is sound; the newer copies passed over (another key, damaged) are named
// in unreadable, so none is skipped unsaid.
std::optional<BackupFile> newestSound(const QString& dataFolder, const QString& password,
                                      QStringList* unreadable = nullptr);

// Puts a copy in place of the cash book. The current book is first copied as a backup taken
// before a restore (so a restore can be undone); a current book that cannot be read or fails the
// quick check is moved aside into the backup folder under damagedNameFor, never overwritten or
// removed. The connection is
// closed during the swap and opened again on the restored book. Throws DbError when the copy is
// not sound or cannot be put in place; the current book is then left as it was.
void restore(Connection& db, const QString& dataFolder, const QString& password,
             const QString& backupPath, const QDateTime& now);

} // namespace CashBackup
