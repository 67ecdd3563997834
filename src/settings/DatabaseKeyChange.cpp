#include "settings/DatabaseKeyChange.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>

QString DatabaseKeyChange::newKeyProblem(const QString& newKey, const QString& repeated)
{
    if (newKey.size() < MinimumLength)
        return QStringLiteral("Yeni şifre en az %1 karakter olmalıdır.").arg(MinimumLength);
    if (newKey != repeated)
        return QStringLiteral("Yeni şifre ile tekrarı aynı değil.");
    return {};
}

QString DatabaseKeyChange::backupPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".eski");
}

namespace {

// Puts the copy under the old key back in place of the file.
bool restoreBackup(const QString& path, const QString& backup)
{
    return QFile::remove(path) && QFile::rename(backup, path);
}

} // namespace

void DatabaseKeyChange::change(Connection& db, const QString& path, const QString& currentKey,
                               const QString& newKey, const std::function<bool(const QString&)>& storeKey)
{
    const QString native = QDir::toNativeSeparators(path);
    const QString backup = backupPath(path);
    // A copy left by a change that was cut short may be the only readable one: never overwrite it.
    if (QFile::exists(backup))
        throw DbError(QStringLiteral("Önceki bir şifre değişikliğinden kalan yedek dosya duruyor:\n%1\n"
                                     "Şifre değiştirilmedi. Lütfen önce bu dosyayı başka bir yere taşıyın.")
                          .arg(QDir::toNativeSeparators(backup)));

    // The current key is tried first, with the program's connection untouched.
    Connection work;
    try {
        work.open(path, currentKey);
    } catch (const DbError& error) {
        if (error.kind() == DbError::Kind::NotADatabase)
            throw DbError(QStringLiteral("Mevcut şifre yanlış. Veri tabanı şifresi değiştirilmedi."));
        throw;
    }
    work.close();

    const bool wasOpen = db.isOpen();
    db.close();   // no reader of the program holds the file while its pages are rewritten
    auto reopenWithOldKey = [&] {
        if (wasOpen) {
            try { db.open(path, currentKey); } catch (const DbError&) {}
        }
    };

    if (!QFile::copy(path, backup)) {
        reopenWithOldKey();
        throw DbError(QStringLiteral("Veri tabanının yedeği alınamadı (%1). Şifre değiştirilmedi.")
                          .arg(QDir::toNativeSeparators(backup)));
    }

    auto undo = [&](const QString& why) {
        work.close();
        db.close();
        if (!restoreBackup(path, backup))
            return DbError(why + QStringLiteral("\nVeri tabanı eski haline getirilemedi; eski şifreli kopyası: ")
                           + QDir::toNativeSeparators(backup));
        reopenWithOldKey();
        return DbError(why + QStringLiteral("\nVeri tabanı eski şifresiyle bırakıldı."));
    };

    try {
        work.open(path, currentKey);
        work.rekey(newKey);
        work.close();
        db.open(path, newKey);   // the file is whole and readable under the new key
    } catch (const DbError& error) {
        throw undo(QStringLiteral("Veri tabanı şifresi değiştirilemedi (%1).\n%2").arg(native, error.text()));
    }
    if (!storeKey(newKey))
        throw undo(QStringLiteral("Yeni şifre ayar dosyasına yazılamadı."));
    QFile::remove(backup);
}

QStringList DatabaseKeyChange::rekeyCopies(const QStringList& paths, const QString& oldKey, const QString& newKey)
{
    QStringList left;
    for (const QString& path : paths) {
        try {
            Connection copy;
            copy.open(path, oldKey);
            copy.rekey(newKey);
        } catch (const DbError&) {
            left << path;
        }
    }
    return left;
}
