/*
 * Takes, checks, lists, thins out and restores copies of the cash book file in a Yedek folder
 * under the data folder, opened with the book's password. backUp copies a connection page by page
 * with SQLite's online backup into a temporary file, checks that file with quick_check through
 * isSound and only then renames it to its final name. list reads the copies back from their file
 * names, newest first, and isDue, rotate and newestSound all rely on that order. restore keeps the
 * current book first, as a backup when readable or set aside when not, then puts a checked copy of
 * the chosen backup in its place and reopens the connection.
 */
#include "book/CashBackup.h"

#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <system_error>

namespace CashBackup {

namespace {

// rotate keeps the newest copy of each of up to this many days, and of each of the last
// kMonthlyCopies months.
constexpr int kDailyCopies = 10;
constexpr int kMonthlyCopies = 12;
// Pages copied per backup step; between steps the progress callback can stop the copy, and a busy
// or locked source is waited for and retried.
constexpr int kPagesPerStep = 256;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder also needs the execute bit for its owner to enter it.
constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString stamp(const QDateTime& when)
{
    // Fixed-width digits, the pattern that list reads back as yyyyMMddHHmmss.
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// The engine's files that travel with a database file.
const QStringList kCompanionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

void removeWithCompanions(const QString& path)
{
    // QFile::remove returns false for a file that is not there, so absent companions cost nothing.
    QFile::remove(path);
    for (const QString& suffix : kCompanionSuffixes)
        QFile::remove(path + suffix);
}

void makeFolder(const QString& dir, const QString& lead)
{
    if (!QDir().mkpath(dir))
        throw DbError(lead + QStringLiteral("\n%1 klasörü oluşturulamadı.").arg(native(dir)));
    QFile::setPermissions(dir, kOwnerOnlyFolder);
}

// Replaces target by source in one step (the engine's files never see a half-copied book).
void replaceFile(const QString& source, const QString& target, const QString& lead)
{
    std::error_code error;
    // std::filesystem::rename replaces an existing target; the error_code form turns a failure
    // into a DbError with the system's message.
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error)
        throw DbError(lead + QStringLiteral("\n%1 yerine konulamadı: %2")
                                 .arg(native(target), QString::fromLocal8Bit(error.message().c_str())));
}

// Moves an unreadable book and its engine files aside, keeping them for whoever can save them.
void setAside(const QString& path, const QString& dataFolder, const QDateTime& now)
{
    const QString lead = QStringLiteral("Yedek geri yüklenemedi.");
    makeFolder(folder(dataFolder), lead);
    // The damaged name is based on now; each companion gets the same name plus its own suffix, so
    // the set stays together.
    const QString target = folder(dataFolder) + damagedNameFor(now);
    replaceFile(path, target, lead);
    for (const QString& suffix : kCompanionSuffixes)
        if (QFileInfo::exists(path + suffix))
            replaceFile(path + suffix, target + suffix, lead);
}

} // namespace

QString folder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("Yedek/");
}

const QString kBeforeRestoreSuffix = QStringLiteral("-geri-yukleme-oncesi");

QString fileNameFor(const QDateTime& taken, Reason reason)
{
    return QStringLiteral("Kasa-%1%2.data").arg(stamp(taken), reason == Reason::BeforeRestore ? kBeforeRestoreSuffix : QString());
}

QString damagedNameFor(const QDateTime& when)
{
    return QStringLiteral("Kasa-hasarli-%1.data").arg(stamp(when));
}

QString reasonText(Reason reason)
{
    return reason == Reason::BeforeRestore ? QStringLiteral("geri yükleme öncesi") : QString();
}

QList<BackupFile> list(const QString& dataFolder)
{
    // Only Kasa-<8 digits>-<6 digits>[-geri-yukleme-oncesi].data matches; temporary ".tmp" files
    // and damaged books are skipped.
    static const QRegularExpression name(QStringLiteral("^Kasa-(\\d{8})-(\\d{6})(%1)?\\.data$").arg(kBeforeRestoreSuffix));
    QList<BackupFile> files;
    const QFileInfoList entries = QDir(folder(dataFolder)).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime taken = QDateTime::fromString(m.captured(1) + m.captured(2), QStringLiteral("yyyyMMddHHmmss"));
        const Reason reason = m.captured(3).isEmpty() ? Reason::Regular : Reason::BeforeRestore;
        // Digits that name no real moment are skipped.
        if (taken.isValid())
            files.append({entry.absoluteFilePath(), taken, entry.size(), reason});
    }
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) { return a.taken > b.taken; });
    return files;
}

bool isDue(const QString& dataFolder, const QDateTime& now)
{
    // A copy taken before a restore holds the book as it was, not as it is now.
    for (const BackupFile& file : list(dataFolder))
        if (file.reason == Reason::Regular)
            return file.taken.secsTo(now) > 24 * 60 * 60;
    return true;
}

QString backUp(Connection& source, const QString& dataFolder, const QString& password,
               const QDateTime& now, const Progress& progress, Reason reason, const KeepChecking& checking)
{
    const QString lead = QStringLiteral("Yedek alınamadı.");
    if (!source.isOpen())
        throw DbError(lead + QStringLiteral("\nVeri tabanı bağlantısı açık değil."));
    const QString dir = folder(dataFolder);
    makeFolder(dir, lead);

    // Two copies within one second get the next free second.
    QDateTime taken = now;
    // Both names are checked, so a regular and a before-restore copy never share a second; when
    // the stamp for now is taken, the next second is tried, and so on.
    while (QFileInfo::exists(dir + fileNameFor(taken)) || QFileInfo::exists(dir + fileNameFor(taken, Reason::BeforeRestore)))
        taken = taken.addSecs(1);
    const QString target = dir + fileNameFor(taken, reason);
    const QString temporary = target + QStringLiteral(".tmp");
    // Leftovers of an earlier, interrupted attempt would otherwise be opened as the copy.
    removeWithCompanions(temporary);

    try {
        {
            // The block closes this connection before the file is checked and renamed.
            Connection copy;
            copy.open(temporary, password, Connection::OpenMode::CreateIfMissing);
            QFile::setPermissions(temporary, kOwnerOnlyFile);
            sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
            if (!backup)
                throw DbError(lead + QStringLiteral(" (%1)\n%2").arg(native(target), QString::fromUtf8(sqlite3_errmsg(copy.handle()))));
            int rc = SQLITE_OK;
            bool cancelled = false;
            do {
                // The loop goes on while the step returns OK, BUSY or LOCKED; SQLITE_DONE or an
                // error ends it, and busy or locked waits 20 ms first.
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
                const int total = sqlite3_backup_pagecount(backup);
                // Pages copied so far are the page count less those remaining; a false from
                // progress stops the loop.
                if (progress && !progress(total - sqlite3_backup_remaining(backup), total))
                    cancelled = true;
            } while (!cancelled && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED));
            // Finished before any throw, so the backup handle is released on every path.
            sqlite3_backup_finish(backup);
            if (cancelled)
                throw DbError(lead + QStringLiteral("\nYedekleme durduruldu."));
            if (rc != SQLITE_DONE)
                throw DbError(lead + QStringLiteral(" (%1)\n%2").arg(native(target), QString::fromUtf8(sqlite3_errstr(rc))));
        }
        if (!isSound(temporary, password, checking)) {
            // isSound also fails when checking asks it to stop; that case is reported as stopped,
            // not as a copy that failed its check.
            if (checking && !checking())
                throw DbError(lead + QStringLiteral("\nYedekleme durduruldu."));
            throw DbError(lead + QStringLiteral(" (%1)\nYedek dosyası denetimden geçmedi.").arg(native(target)));
        }
        // The final name is given only to a copy that passed its check.
        replaceFile(temporary, target, lead);
    } catch (...) {
        // On any failure the temporary file and its companions go, and the error travels on.
        removeWithCompanions(temporary);
        throw;
    }
    return target;
}

QStringList rotate(const QString& dataFolder, const QDateTime& now)
{
    // Months are counted as year*12 + month − 1, so December and the January after it are 1 apart.
    const int thisMonth = now.date().year() * 12 + now.date().month() - 1;
    QSet<QDate> days;
    QSet<int> months;
    QStringList removed;
    // Newest first, so the first copy seen of a day or a month is the one kept.
    for (const BackupFile& file : list(dataFolder)) {
        // Before-restore copies younger than kBeforeRestoreDays are kept outright and take up no
        // day or month place.
        if (file.reason == Reason::BeforeRestore && file.taken.daysTo(now) < kBeforeRestoreDays)
            continue;
        bool keep = false;
        const QDate day = file.taken.date();
        // Kept as the newest copy of its day while fewer than ten days have been kept.
        if (!days.contains(day) && days.size() < kDailyCopies) {
            days.insert(day);
            keep = true;
        }
        const int month = day.year() * 12 + day.month() - 1;
        // Or kept as the newest copy of a month less than twelve months back, even after the ten
        // day places are used.
        if (thisMonth - month < kMonthlyCopies && !months.contains(month)) {
            months.insert(month);
            keep = true;
        }
        // Only files that were actually deleted are reported.
        if (!keep && QFile::remove(file.path))
            removed << file.path;
    }
    return removed;
}

QString quickCheckProblem(Connection& db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    try {
        // The first line is enough to name the damage; the whole report can be long.
        const QString first = db.scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
        return first == QLatin1String("ok") ? QString() : first;
    } catch (const DbError& error) {
        // A failure of the check itself is returned as the problem, so damage that stops reading
        // counts as damage; only a closed connection throws.
        return error.text();
    }
}

bool isSound(const QString& path, const QString& password, const KeepChecking& checking)
{
    try {
        Connection db;
        // A missing file, a wrong password or a file that is not a database throws DbError, which
        // returns false below.
        db.open(path, password, Connection::OpenMode::ExistingOnly);
        // The engine asks between its steps; a stop ends the check as failed.
        if (checking && !checking())
            return false;
        if (checking)
            sqlite3_progress_handler(db.handle(), 10000, [](void* keep) {
                return (*static_cast<const KeepChecking*>(keep))() ? 0 : 1;
            }, const_cast<KeepChecking*>(&checking));
        return quickCheckProblem(db).isEmpty();
    } catch (const DbError&) {
        return false;
    }
}

qint64 movementCount(const QString& path, const QString& password)
{
    try {
        Connection db;
        db.open(path, password, Connection::OpenMode::ExistingOnly);
        // -1 when the file cannot be opened or has no KasaHareket table.
        return db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toLongLong();
    } catch (const DbError&) {
        return -1;
    }
}

std::optional<BackupFile> newestSound(const QString& dataFolder, const QString& password, QStringList* unreadable)
{
    // Newest first; each copy that fails the check before the first sound one is named in
    // unreadable.
    for (const BackupFile& file : list(dataFolder)) {
        if (isSound(file.path, password))
            return file;
        if (unreadable)
            *unreadable << QFileInfo(file.path).fileName();
    }
    return std::nullopt;
}

void restore(Connection& db, const QString& dataFolder, const QString& password,
             const QString& backupPath, const QDateTime& now)
{
    const QString lead = QStringLiteral("Yedek geri yüklenemedi.");
    if (!isSound(backupPath, password))
        throw DbError(lead + QStringLiteral("\nYedek dosyası açılamıyor ya da bozuk (%1).").arg(native(backupPath)));

    // The current book is kept first: as a backup when it is sound, set aside when it is not
    // (a damaged book open in the program cannot be copied page by page).
    const QString current = CashDatabase::filePath(dataFolder);
    bool setAsideNeeded = false;
    if (QFileInfo::exists(current)) {
        if (isSound(current, password)) {
            Connection old;
            // A book the program holds open is copied through that connection; otherwise a
            // connection of its own is opened here.
            Connection& source = db.isOpen() ? db : old;
            if (!db.isOpen())
                old.open(current, password, Connection::OpenMode::ExistingOnly);
            backUp(source, dataFolder, password, now, {}, Reason::BeforeRestore);
        } else {
            setAsideNeeded = true;
        }
    }

    const bool wasOpen = db.isOpen();
    // Closed so the file can be replaced; on failure it is reopened below.
    db.close();
    const QString temporary = current + QStringLiteral(".geriyukle");
    try {
        // QFile::copy does not overwrite an existing file, so any leftover is removed first.
        removeWithCompanions(temporary);
        if (!QFile::copy(backupPath, temporary))
            throw DbError(lead + QStringLiteral("\n%1 kopyalanamadı.").arg(native(backupPath)));
        QFile::setPermissions(temporary, kOwnerOnlyFile);
        // The copy is checked in its new place, not only the backup it came from.
        if (!isSound(temporary, password))
            throw DbError(lead + QStringLiteral("\nKopyalanan yedek denetimden geçmedi."));
        if (setAsideNeeded)
            setAside(current, dataFolder, now);
        else
            // A closed, readable book has nothing in its engine files that the copy lacks.
            for (const QString& suffix : kCompanionSuffixes)
                QFile::remove(current + suffix);
        // The book is replaced only after its old file is backed up or set aside and the new one
        // has passed its check.
        replaceFile(temporary, current, lead);
    } catch (...) {
        removeWithCompanions(temporary);
        if (wasOpen) {
            // Reopening errors are swallowed so the caller sees the error that stopped the
            // restore.
            try { db.open(current, password, Connection::OpenMode::ExistingOnly); } catch (const DbError&) {}
        }
        throw;
    }
    // Reopened even when the connection was closed before the call.
    db.open(current, password, Connection::OpenMode::ExistingOnly);
}

} // namespace CashBackup
