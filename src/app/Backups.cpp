/*
 * Takes, schedules and restores copies of the encrypted book file, and does none of this for a
 * book on a server. A copy taken by hand runs here behind a progress window. The daily automatic
 * copy and the large-book check run on BackgroundBookCheck objects, and their results come back
 * through the finished signal. atStart starts the shared program.backgroundBackup(), keepBackingUp
 * calls atStart again every hour, and atEnd waits for a copy still running. Damage found in the
 * background goes through tellDamage to offerRestoreOfDamaged, which can put the newest sound
 * backup in place of the book.
 */
#include "app/Backups.h"

#include "app/Program.h"
#include "book/BackgroundBookCheck.h"
#include "book/CashBackup.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "maintenance/RestoreDialog.h"
#include "settings/DatabaseKeyChange.h"
#include "settings/AppSettings.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace Backups {

namespace {

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Copies the book; a progress window appears once the copy has taken a second.
QString copyWithProgress(Program& program, Connection& source, QWidget* parent, const QDateTime& now)
{
    // Passing QString() as the cancel text shows no cancel button, so a copy taken by hand cannot
    // be stopped halfway.
    QProgressDialog progress(QStringLiteral("Veri dosyası yedekleniyor…"), QString(), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("Yedekleme"));
    progress.setWindowModality(Qt::ApplicationModal);
    // The window appears only when Qt estimates the copy will take longer than 1000 ms, so a small
    // book is copied without a flash of a dialog.
    progress.setMinimumDuration(1000);
    progress.setAutoClose(false);
    progress.setValue(0);
    return CashBackup::backUp(source, program.dataFolder(), program.appSettings().databasePassword(),
                              now, [&progress](int done, int total) {
                                  // Percent of pages copied, worked out in qint64 so done*100
                                  // cannot overflow int on a large book. For example, 37 of 200
                                  // pages gives 18. A total of zero leaves the bar alone. The
                                  // callback returns true on every call.
                                  if (total > 0)
                                      progress.setValue(int(qint64(done) * 100 / total));
                                  return true;
                              });
}

bool automaticBackupsOn(Program& program)
{
    // Automatic copies need all three conditions: the setting is on, a connection is open, and the
    // book is the local file.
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

// Damage found behind the windows' back: told plainly, with the offer of the newest sound copy.
void tellDamage(Program& program, QWidget* window, const QString& problem)
{
    // The problem text is wrapped as a DbError because offerRestoreOfDamaged acts only on the
    // NotADatabase and Corrupt kinds. For any other kind it returns false, and the warning below
    // is shown instead.
    const DbError damaged = CashDatabase::damagedBookError(problem);
    // The restore inside offerRestoreOfDamaged can throw DbError. The catch turns that into a
    // warning instead of letting it escape into the signal handler.
    try {
        if (offerRestoreOfDamaged(program, window, damaged))
            dialogs().message(window, QStringLiteral("Yedek geri yüklendi."), QStringLiteral("Yedekten Geri Yükle"));
        else
            dialogs().message(window, damaged.text() + QStringLiteral("\nSağlam bir yedek geri yüklenmedi; kayıtlarınızı "
                                                                      "denetleyin ve yedek alın."),
                              QStringLiteral("DİKKAT"), DialogService::Icon::Warning);
    } catch (const DbError& failed) {
        dialogs().message(window, failed.text(), QStringLiteral("Yedekten Geri Yükle"), DialogService::Icon::Warning);
    }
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
        // When the main connection is not open yet, a local connection opens the book file. It is
        // closed when 'own' leaves the try block.
        if (!source->isOpen()) {
            own.open(CashDatabase::filePath(program.dataFolder()), program.appSettings().databasePassword());
            source = &own;
        }
        const QString path = copyWithProgress(program, *source, parent, now);
        // Rotation runs only after the copy returned. If backUp throws, the existing copies are
        // left untouched.
        CashBackup::rotate(program.dataFolder(), now);
        if (announce)
            dialogs().message(parent, QStringLiteral("Yedek alındı:\n%1").arg(QDir::toNativeSeparators(path)),
                              QStringLiteral("Yedekleme"));
        return true;
    } catch (const DbError& error) {
        QString text = error.text();
        // A copy that fails on the book's own pages means the book is damaged: said plainly.
        const QString book = CashDatabase::filePath(program.dataFolder());
        // When the book file fails isSound, the error is read as damage to the book itself, and
        // the note about the restore offer at the next start is added.
        if (QFileInfo::exists(book) && !CashBackup::isSound(book, program.appSettings().databasePassword()))
            text += QStringLiteral("\n\nKasa defteri hasarlı. Program yeniden açıldığında en yeni sağlam yedek "
                                   "önerilir; hasarlı dosya silinmez.");
        dialogs().message(parent, text, QStringLiteral("Yedekleme"), DialogService::Icon::Warning);
        return false;
    }
}

void atStart(Program& program, QWidget* window, const QDateTime& now)
{
    if (!automaticBackupsOn(program) || !CashBackup::isDue(program.dataFolder(), now))
        return;
    BackgroundBookCheck& backup = program.backgroundBackup();
    // Only one background copy at a time: an hourly call that comes while a copy is still running
    // does nothing.
    if (backup.isRunning())
        return;
    // This drops every connection made by earlier calls. Without it, each hourly start would add
    // another handler, and one finished signal would show its message several times.
    backup.disconnect();
    QObject::connect(&backup, &BackgroundBookCheck::finished, window,
                     [&program, window](const QString& problem, const QString& failure) {
                         // A problem found in the book takes priority over a failure of the copy,
                         // so at most one message is shown per run.
                         if (!problem.isEmpty())
                             tellDamage(program, window, problem);
                         else if (!failure.isEmpty())
                             dialogs().message(window, failure, QStringLiteral("Yedekleme"), DialogService::Icon::Warning);
                     });
    backup.startBackup(CashDatabase::filePath(program.dataFolder()), program.appSettings().databasePassword(),
                       program.dataFolder(), now);
}

bool atEnd(Program& program)
{
    BackgroundBookCheck& backup = program.backgroundBackup();
    // With no copy running, closing goes ahead at once and reports true.
    if (!backup.isRunning())
        return true;
    // Only a copy already running is waited for, with its true progress; İptal stops it and
    // leaves the book as it is.
    QProgressDialog progress(QStringLiteral("Veri dosyası yedekleniyor…"), QStringLiteral("İptal"), 0, 100);
    progress.setWindowTitle(QStringLiteral("Yedekleme"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    while (backup.isRunning()) {
        if (progress.wasCanceled()) {
            backup.cancel();
            break;
        }
        const int done = backup.pagesDone(), total = backup.pagesTotal();
        // After the last page, or while the copy is being checked, setRange(0, 0) turns the bar
        // into a busy indicator, because checking gives no page count.
        if (backup.isChecking() || (total > 0 && done == total)) {
            progress.setLabelText(QStringLiteral("Yedek denetleniyor…"));
            progress.setRange(0, 0);
        } else if (total > 0) {
            progress.setValue(int(qint64(done) * 100 / total));
        }
        // Events are handled for at most 50 ms each turn, so the İptal button keeps responding
        // while the loop polls the thread about every 20 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    // The thread is joined even after a cancel, so closing never runs while the copy still holds
    // the file.
    backup.wait();
    // The copy's own message, when it failed, comes with the events still waiting.
    QCoreApplication::processEvents();
    // The result is false only when the person cancelled the copy.
    return !progress.wasCanceled();
}

void keepBackingUp(Program& program, QWidget* window)
{
    // A program left running for days backs up each day, as a start would.
    auto* daily = new QTimer(window);
    // The timer fires every 3,600,000 ms, which is one hour. atStart copies only when
    // CashBackup::isDue says a copy is due, so most ticks do nothing.
    daily->setInterval(60 * 60 * 1000);
    // The timer and its connection belong to the window and end with it. The program is captured
    // by reference and must outlive the window.
    QObject::connect(daily, &QTimer::timeout, window, [&program, window] { atStart(program, window); });
    daily->start();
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
    // A restore needs both an accepted dialog and a chosen backup. Closing the dialog without a
    // choice does nothing.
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
    // Only an unreadable or corrupt file leads to an offer. Any other error kind returns false, so
    // the caller handles it itself.
    if (error.kind() != DbError::Kind::NotADatabase && error.kind() != DbError::Kind::Corrupt)
        return false;
    if (program.usesServer())
        return false;
    const QString password = program.appSettings().databasePassword();
    QStringList unreadable;
    // Backups that could not be opened with this password are collected in 'unreadable' and listed
    // in the question. With no sound backup at all, nothing is offered.
    const auto backup = CashBackup::newestSound(program.dataFolder(), password, &unreadable);
    if (!backup)
        return false;
    QString text = QStringLiteral("%1\n\nVeri dosyası okunamıyor ya da hasarlı. %2 tarihli yedek sağlam.\n"
                                  "Bu yedek geri yüklensin mi? Hasarlı dosya silinmez, Yedek klasöründe %3 adıyla saklanır.")
                       .arg(error.text(), dateText(backup->taken), CashBackup::damagedNameFor(now));
    // The old copy left by a database password change is named here as well, so the person knows
    // about it before choosing.
    const QString keyChangeCopy = DatabaseKeyChange::backupPath(CashDatabase::filePath(program.dataFolder()));
    if (QFileInfo::exists(keyChangeCopy))
        text += QStringLiteral("\n\nŞifre değişikliğinden kalan eski şifreli kopya duruyor:\n%1")
                    .arg(QDir::toNativeSeparators(keyChangeCopy));
    if (!unreadable.isEmpty())
        text += QStringLiteral("\n\nŞu yedekler bu şifreyle açılamadı ya da bozuk:\n%1").arg(unreadable.join(QLatin1Char('\n')));
    if (!dialogs().question(parent, text, QStringLiteral("DİKKAT"), DialogService::Icon::Warning))
        return false;
    // Whether the connection was open is noted before the restore. The box list is seeded again
    // only in that case, because a book that failed to open has no windows listing from it yet.
    const bool wasOpen = program.connection().isOpen();
    CashBackup::restore(program.connection(), program.dataFolder(), password, backup->path, now);
    if (wasOpen)
        CashDatabase::openAndSeedBoxes(program.boxListQuery());
    return true;
}

void checkInBackground(Program& program, QWidget* window)
{
    const QString book = CashDatabase::filePath(program.dataFolder());
    // The check runs only for a local book that is open and larger than kCheckAtOpenBytes. Smaller
    // books are left alone here.
    if (program.usesServer() || !program.connection().isOpen() || QFileInfo(book).size() <= CashDatabase::kCheckAtOpenBytes)
        return;
    // The day's backup reads and checks every page already.
    if (program.backgroundBackup().isRunning())
        return;
    // The check is owned by the window, and its finished handler calls deleteLater, so each check
    // object goes away after it reports.
    auto* check = new BackgroundBookCheck(window);
    QObject::connect(check, &BackgroundBookCheck::finished, window, [&program, window, check](const QString& problem) {
        check->deleteLater();
        if (!problem.isEmpty())
            tellDamage(program, window, problem);
    });
    check->start(book, program.appSettings().databasePassword(), program.dataFolder() + QStringLiteral("Denetim/"));
}

} // namespace Backups
