/*
 * Re-encrypts the cash book and its backups under a new key so that a cut at any step can be
 * settled at the next start. change checks the current key on a separate connection and closes the
 * program's connection. It then writes a journal holding both keys and copies the book beside
 * itself. It re-encrypts a working copy, swaps it in, stores the new key, re-encrypts the backups,
 * and finally removes the copy and the journal. recover reads that journal and, depending on which
 * key opens the book, completes the change or goes back to the old key.
 */
#include "settings/DatabaseKeyChange.h"

#include "book/CashBackup.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

QString DatabaseKeyChange::newKeyProblem(const QString& newKey, const QString& repeated)
{
    // Length is checked before the match, so a short key typed the same twice still gets the
    // length message; size() counts UTF-16 units.
    if (newKey.size() < MinimumLength)
        return QStringLiteral("Yeni şifre en az %1 karakter olmalıdır.").arg(MinimumLength);
    if (newKey != repeated)
        return QStringLiteral("Yeni şifre ile tekrarı aynı değil.");
    return {};
}

// change refuses to start while this file exists, and finish removes it once a change is over.
QString DatabaseKeyChange::backupPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".eski");
}

QString DatabaseKeyChange::journalPath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("SifreDegisimi.kayit"));
}

// storeKey captures settings by reference, so the returned Book must not outlive that AppSettings;
// the copies are listed once, here, so a backup made later is not in the list.
DatabaseKeyChange::Book DatabaseKeyChange::programBook(const QString& dataFolder, const QString& settingsFolder,
                                                       AppSettings& settings)
{
    Book book{CashDatabase::filePath(dataFolder), journalPath(settingsFolder), {}, [&settings](const QString& key) {
                  return settings.setValue(AppSettings::DatabasePasswordKey, key);
              }};
    for (const CashBackup::BackupFile& copy : CashBackup::list(dataFolder))
        book.copies << copy.path;
    return book;
}

namespace {

using namespace DatabaseKeyChange;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Puts what was written to the file (or the names in a folder) on the disk before going on.
void syncToDisk(const QString& path)
{
    // A read-only descriptor is enough for fsync on files and on folders alike; a path that cannot
    // be opened is skipped without any report, so this step never fails.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Replaces target by source in one step and makes the new name last.
bool replaceFile(const QString& source, const QString& target)
{
    // The source is flushed before the rename so the new name never points at unwritten data, and
    // the folder is synced afterwards so the rename itself lasts; the error_code overload reports
    // failure instead of throwing, and an existing target is replaced.
    syncToDisk(source);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
    syncToDisk(QFileInfo(target).absolutePath());
    return !error;
}

void removeFile(const QString& path)
{
    QFile::remove(path);
    syncToDisk(QFileInfo(path).absolutePath());
}

struct Keys
{
    QString old;
    QString fresh;
};

// The record holds both keys, each as Base64 of its UTF-8, on lines "eski=" and "yeni=".
void writeJournal(const QString& path, const Keys& keys)
{
    // The journal is written under a temporary name and renamed into place, so it is either absent
    // or complete; a temporary left over from an earlier run is removed first, and the file is
    // created private before anything is written.
    const QString temporary = path + QStringLiteral(".yaziliyor");
    QFile::remove(temporary);
    makePrivateFolder(QFileInfo(path).absolutePath());
    createPrivateFile(temporary);
    QFile file(temporary);
    // Base64 keeps a key that contains a newline or '=' from breaking the line format.
    const QByteArray text = "eski=" + keys.old.toUtf8().toBase64() + "\nyeni=" + keys.fresh.toUtf8().toBase64() + "\n";
    // The checks short-circuit: open, a full write, flush and fsync must all succeed before the
    // rename is tried.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
                         && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written || !replaceFile(temporary, path)) {
        QFile::remove(temporary);
        throw DbError(QStringLiteral("Şifre değişikliğinin kaydı yazılamadı (%1). Şifre değiştirilmedi.").arg(native(path)));
    }
}

// A missing or unreadable file gives nullopt, as does a file lacking either line; when a line
// appears twice the later one wins, and the Base64 is not checked.
std::optional<Keys> readJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Keys keys;
    bool hasOld = false, hasNew = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("eski="))
            keys.old = QString::fromUtf8(QByteArray::fromBase64(line.mid(5))), hasOld = true;
        else if (line.startsWith("yeni="))
            keys.fresh = QString::fromUtf8(QByteArray::fromBase64(line.mid(5))), hasNew = true;
    }
    return hasOld && hasNew ? std::optional<Keys>(keys) : std::nullopt;
}

QString workingCopyPath(const QString& path)
{
    return path + QStringLiteral(".sifreleniyor");
}

// Encrypts a whole file under a new key beside it and puts it in place in one step, so the file
// is at every moment whole under one of the two keys.
void rekeyFile(const QString& path, const QString& oldKey, const QString& newKey)
{
    // The book itself is never opened for writing: only the working copy is rekeyed, and path
    // changes solely through the rename; any failure removes the working copy and leaves path as
    // it was.
    const QString working = workingCopyPath(path);
    QFile::remove(working);
    if (!QFile::copy(path, working))
        throw DbError(QStringLiteral("%1 kopyalanamadı.").arg(native(path)));
    try {
        // The connection goes out of scope at the end of the try block, before the rename.
        Connection copy;
        copy.open(working, oldKey);
        copy.rekey(newKey);
    } catch (const DbError&) {
        QFile::remove(working);
        throw;
    }
    if (!replaceFile(working, path)) {
        QFile::remove(working);
        throw DbError(QStringLiteral("%1 yerine konulamadı.").arg(native(path)));
    }
}

// The change is over: the copy under the old key and the record go.
void finish(const Book& book)
{
    // The backup goes before the journal, so a cut between the two still leaves a journal for
    // recover, which then judges from the book alone.
    removeFile(backupPath(book.databasePath));
    removeFile(book.journalPath);
}

void reach(const StepReached& stepReached, Step step)
{
    // A null callback is allowed: the steps are then simply not reported.
    if (stepReached)
        stepReached(step);
}

} // namespace

QStringList DatabaseKeyChange::change(Connection& db, const Book& book, const QString& currentKey, const QString& newKey,
                                      const StepReached& stepReached)
{
    const QString path = book.databasePath;
    const QString backup = backupPath(path);
    // A journal means an unfinished change that recover has to settle first; starting a second
    // change would overwrite the journal with other keys.
    if (QFile::exists(book.journalPath))
        throw DbError(QStringLiteral("Önceki bir şifre değişikliği yarıda kalmış (%1).\n"
                                     "Şifre değiştirilmedi. Programı yeniden başlatın; yarıda kalan değişiklik tamamlanır.")
                          .arg(native(book.journalPath)));
    // A copy left by a change that was cut short may be the only readable one: never overwrite it.
    if (QFile::exists(backup))
        throw DbError(QStringLiteral("Önceki bir şifre değişikliğinden kalan yedek dosya duruyor:\n%1\n"
                                     "Şifre değiştirilmedi. Lütfen önce bu dosyayı başka bir yere taşıyın.")
                          .arg(native(backup)));

    // The current key is tried first, with the program's connection untouched.
    {
        // A separate connection inside this block checks the key, so a wrong key throws before
        // anything is touched; NotADatabase is reported as a wrong current key, and any other
        // DbError goes out unchanged.
        Connection work;
        try {
            work.open(path, currentKey);
        } catch (const DbError& error) {
            if (error.kind() == DbError::Kind::NotADatabase)
                throw DbError(QStringLiteral("Mevcut şifre yanlış. Veri tabanı şifresi değiştirilmedi."));
            throw;
        }
    }

    // wasOpen lets reopenWithOldKey restore only the state the caller had. A failed reopen is
    // swallowed so that the first error is the one thrown.
    const bool wasOpen = db.isOpen();
    db.close();   // no reader of the program holds the file while it is rewritten
    auto reopenWithOldKey = [&] {
        if (wasOpen) {
            try { db.open(path, currentKey); } catch (const DbError&) {}
        }
    };

    try {
        // The journal comes before the backup. A cut right after it leaves the book under the old
        // key, and recover then undoes the change.
        writeJournal(book.journalPath, {currentKey, newKey});
    } catch (const DbError&) {
        reopenWithOldKey();
        throw;
    }
    reach(stepReached, Step::Recorded);

    // Nothing has changed yet, so the journal goes too; the earlier check means the backup name is
    // free here.
    if (!QFile::copy(path, backup)) {
        removeFile(book.journalPath);
        reopenWithOldKey();
        throw DbError(QStringLiteral("Veri tabanının yedeği alınamadı (%1). Şifre değiştirilmedi.").arg(native(backup)));
    }
    syncToDisk(backup);
    reach(stepReached, Step::OldCopyKept);

    // undo returns the DbError instead of throwing it so each caller throws it with its own
    // reason. If the backup cannot be put back, the journal stays for recover and the message
    // names the backup.
    auto undo = [&](const QString& why) {
        db.close();
        if (!replaceFile(backup, path))
            return DbError(why + QStringLiteral("\nVeri tabanı eski haline getirilemedi; eski şifreli kopyası: ") + native(backup));
        removeFile(book.journalPath);
        reopenWithOldKey();
        return DbError(why + QStringLiteral("\nVeri tabanı eski şifresiyle bırakıldı."));
    };

    try {
        rekeyFile(path, currentKey, newKey);
        // Opening under the new key proves the swapped-in file is readable before the key is
        // stored; a failure here also runs undo.
        db.open(path, newKey);   // the file is whole and readable under the new key
    } catch (const DbError& error) {
        throw undo(QStringLiteral("Veri tabanı şifresi değiştirilemedi (%1).\n%2").arg(native(path), error.text()));
    }
    reach(stepReached, Step::BookRekeyed);
    if (!book.storeKey(newKey))
        throw undo(QStringLiteral("Yeni şifre ayar dosyasına yazılamadı."));
    reach(stepReached, Step::KeyStored);
    // Backups follow only after the key is stored; a backup that fails does not undo the change
    // but is returned in the list.
    const QStringList left = rekeyCopies(book.copies, currentKey, newKey, stepReached);
    finish(book);
    return left;
}

QString DatabaseKeyChange::recover(const Book& book)
{
    // With no journal there was no change under way, and the empty text tells the caller there is
    // nothing to report.
    if (!QFile::exists(book.journalPath))
        return {};
    const auto keys = readJournal(book.journalPath);
    const QString backup = backupPath(book.databasePath);
    auto cannot = [&](const QString& why) {
        return DbError(QStringLiteral("Yarıda kalan veri tabanı şifresi değişikliği tamamlanamadı: %1\n"
                                      "Eski şifreli kopya: %2\nDeğişikliğin kaydı: %3")
                           .arg(why, native(backup), native(book.journalPath)));
    };
    if (!keys)
        throw cannot(QStringLiteral("kayıt okunamıyor."));
    // Working copies never replace anything unless their rename succeeded, so any leftovers are
    // only partial work and are discarded.
    QFile::remove(workingCopyPath(book.databasePath));
    for (const QString& copy : book.copies)
        QFile::remove(workingCopyPath(copy));

    // The book already under the new key: the settings and the backups follow it.
    if (CashBackup::isSound(book.databasePath, keys->fresh)) {
        if (!book.storeKey(keys->fresh))
            throw cannot(QStringLiteral("yeni şifre ayar dosyasına yazılamadı."));
        // rekeyCopies skips copies already under the new key, so a cut partway through the backups
        // carries on where it stopped.
        const QStringList left = rekeyCopies(book.copies, keys->old, keys->fresh);
        finish(book);
        QString text = QStringLiteral("Yarıda kalan veri tabanı şifresi değişikliği tamamlandı; yeni şifre geçerli.");
        if (!left.isEmpty())
            text += QStringLiteral("\nŞu yedekler yeni şifreye çevrilemedi:\n") + left.join(QLatin1Char('\n'));
        return text;
    }
    // Otherwise the change is undone: the book under the old key, from its copy when needed.
    if (!CashBackup::isSound(book.databasePath, keys->old)) {
        if (!CashBackup::isSound(backup, keys->old) || !replaceFile(backup, book.databasePath))
            throw cannot(QStringLiteral("veri dosyası iki şifreyle de açılmıyor."));
    }
    // The old key is written again whatever the settings hold, so the settings and the book agree
    // afterwards.
    if (!book.storeKey(keys->old))
        throw cannot(QStringLiteral("eski şifre ayar dosyasına yazılamadı."));
    finish(book);
    return QStringLiteral("Yarıda kalan veri tabanı şifresi değişikliği geri alındı; eski şifre geçerli.");
}

QStringList DatabaseKeyChange::rekeyCopies(const QStringList& paths, const QString& oldKey, const QString& newKey,
                                           const StepReached& stepReached)
{
    QStringList left;
    for (const QString& path : paths) {
        // A copy that already opens under the new key is skipped. A repeated call therefore does
        // no work twice, and a copy under some third key is tried and lands in the returned list.
        if (CashBackup::isSound(path, newKey))
            continue;
        try {
            rekeyFile(path, oldKey, newKey);
            reach(stepReached, Step::CopyRekeyed);
        } catch (const DbError&) {
            // rekeyFile leaves a failed copy as it was, so collecting it here and carrying on
            // loses nothing.
            left << path;
        }
    }
    return left;
}
