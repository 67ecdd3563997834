// The connection's opening of the encrypted file and its re-keying live with the file engine,
// so that the engine-neutral data layer links no engine.
#include "data/Connection.h"

#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "engines/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>

void Connection::open(const QString& path, const QString& password, OpenMode mode)
{
    close();
    const QString nativePath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString cantOpen = QStringLiteral("Veri dosyası açılamadı (%1).").arg(nativePath);
    // An empty key would leave a new file unencrypted.
    if (password.isEmpty())
        throw DbError(cantOpen + QStringLiteral("\nVeri dosyası için şifre ayarlanmamış."));
    if (QFileInfo(path).isDir())
        throw DbError(cantOpen + QStringLiteral("\nBu adda bir klasör var; veri dosyası bir klasör olamaz."));
    if (mode == OpenMode::ExistingOnly && !QFileInfo(path).isFile())
        throw DbError(cantOpen + QStringLiteral("\nDosya bulunamadı."));
    if (mode == OpenMode::CreateIfMissing)
        createPrivateFile(path);
    attach(std::make_unique<SqliteEngine>(path, nativePath, password, mode == OpenMode::CreateIfMissing),
           Engine::File, path);
}

void Connection::rekey(const QString& newPassword)
{
    auto* file = dynamic_cast<SqliteEngine*>(&engineImpl());
    if (!file)
        throw DbError(isOpen() ? QStringLiteral("Sunucudaki veri tabanının şifresi sunucuda değiştirilir.")
                               : QStringLiteral("Veri tabanı bağlantısı açık değil."));
    if (newPassword.isEmpty())
        throw DbError(QStringLiteral("Veri dosyası şifresiz bırakılamaz."));
    file->rekey(newPassword);
}
