#include "app/Backups.h"

#include "app/Program.h"
#include "book/CashBackup.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "maintenance/RestoreDialog.h"
#include "settings/AppSettings.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace Backups {

namespace {

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Copies the book; a progress window appears once the copy has taken a second.
QString copyWithProgress(Program& program, Connection& source, QWidget* parent, const QDateTime& now)
{
    QProgressDialog progress(QStringLiteral("Veri dosyası yedekleniyor…"), QString(), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("Yedekleme"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(1000);
    progress.setAutoClose(false);
    progress.setValue(0);
    return CashBackup::backUp(source, program.dataFolder(), program.appSettings().databasePassword(),
                              now, [&progress](int done, int total) {
                                  if (total > 0)
                                      progress.setValue(int(qint64(done) * 100 / total));
                                  return true;
                              });
}

bool automaticBackupsOn(Program& program)
{
    return program.settings().backUpAutomatically && program.connection().isOpen() && !program.usesServer();
}

// Backups are copies of the file: a book on a server is kept by the server's own tools.
bool refusedOnServer(Program& program, QWidget* parent, const QString& caption)
{
    if (!program.usesServer())
        return false;
    dialogs().message(parent,
                      QStringLiteral("Yedekler yalnız bu bilgisayardaki veri dosyasından alınır ve ona geri yüklenir.\n"
                                     "Sunucudaki veri tabanını sunucunun kendi yedekleme araçlarıyla yedekleyin."),
                      caption);
    return true;
}

} // namespace

bool backUpNow(Program& program, QWidget* parent, bool announce, const QDateTime& now)
{
    if (refusedOnServer(program, parent, QStringLiteral("Yedekleme")))
        return false;
    try {
        // Before the connect step (the repair window at a first run) the book is opened for the copy.
        Connection own;
        Connection* source = &program.connection();
        if (!source->isOpen()) {
            own.open(CashDatabase::filePath(program.dataFolder()), program.appSettings().databasePassword());
            source = &own;
        }
        const QString path = copyWithProgress(program, *source, parent, now);
        CashBackup::rotate(program.dataFolder(), now);
        if (announce)
            dialogs().message(parent, QStringLiteral("Yedek alındı:\n%1").arg(QDir::toNativeSeparators(path)),
                              QStringLiteral("Yedekleme"));
        return true;
    } catch (const DbError& error) {
        dialogs().message(parent, error.text(), QStringLiteral("Yedekleme"), DialogService::Icon::Warning);
        return false;
    }
}

void atStart(Program& program, QWidget* parent, const QDateTime& now)
{
    if (automaticBackupsOn(program) && CashBackup::isDue(program.dataFolder(), now))
        backUpNow(program, parent, false, now);
}

void atEnd(Program& program, const QDateTime& now)
{
    if (automaticBackupsOn(program))
        backUpNow(program, nullptr, false, now);
}

void chooseAndRestore(Program& program, QWidget* parent, const QDateTime& now)
{
    if (refusedOnServer(program, parent, QStringLiteral("Yedekten Geri Yükle")))
        return;
    const QString password = program.appSettings().databasePassword();
    RestoreDialog dialog(program.dataFolder(), password, parent);
    if (dialog.backups().isEmpty()) {
        dialogs().message(parent, QStringLiteral("Geri yüklenecek yedek bulunamadı."), QStringLiteral("Yedekten Geri Yükle"));
        return;
    }
    if (dialogs().showModal(&dialog) != QDialog::Accepted || !dialog.chosen())
        return;
    const CashBackup::BackupFile chosen = *dialog.chosen();
    if (!dialogs().question(parent,
                            QStringLiteral("%1 tarihli yedek geri yüklensin mi?\nŞu anki veri dosyası önce yedeklenir.")
                                .arg(dateText(chosen.taken)),
                            QStringLiteral("DİKKAT")))
        return;
    try {
        CashBackup::restore(program.connection(), program.dataFolder(), password, chosen.path, now);
        // The windows list again from the restored book at their next showing; the box list is
        // the one data set every window starts from.
        CashDatabase::openAndSeedBoxes(program.boxListQuery());
        dialogs().message(parent, QStringLiteral("Yedek geri yüklendi."), QStringLiteral("Yedekten Geri Yükle"));
    } catch (const DbError& error) {
        dialogs().message(parent, error.text(), QStringLiteral("Yedekten Geri Yükle"), DialogService::Icon::Warning);
    }
}

bool offerRestoreOfDamaged(Program& program, QWidget* parent, const DbError& error, const QDateTime& now)
{
    if (error.kind() != DbError::Kind::NotADatabase && error.kind() != DbError::Kind::Corrupt)
        return false;
    if (program.usesServer())
        return false;
    const QString password = program.appSettings().databasePassword();
    const auto backup = CashBackup::newestSound(program.dataFolder(), password);
    if (!backup)
        return false;
    const QString text = QStringLiteral("%1\n\nVeri dosyası okunamıyor. %2 tarihli yedek sağlam.\n"
                                        "Bu yedek geri yüklensin mi? Okunamayan dosya Yedek klasöründe saklanır.")
                             .arg(error.text(), dateText(backup->taken));
    if (!dialogs().question(parent, text, QStringLiteral("DİKKAT"), DialogService::Icon::Warning))
        return false;
    program.connection().close();
    CashBackup::restore(program.connection(), program.dataFolder(), password, backup->path, now);
    return true;
}

} // namespace Backups
