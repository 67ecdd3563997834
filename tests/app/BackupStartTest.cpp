// The program's automatic backups at start and end, and the offer of a backup when the cash
// book cannot be read at start.

#include "app/Backups.h"
#include "app/Program.h"
#include "app/TfrmAnaFormKasa.h"
#include "book/BackgroundBookCheck.h"
#include "common/DamagedFile.h"
#include "common/ScriptedDialogs.h"
#include "book/CashBackup.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "maintenance/RestoreDialog.h"
#include "maintenance/TFrmVeriOnar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every book and backup in these tests is created and opened with this one password, so they can
// all read each other.
const QString kPassword = QStringLiteral("3172");

// Each test gets its own temporary program folder and scripted dialogs that record what is shown
// and answer from a queue. Books are built, backed up or damaged on disk before start() runs the
// program over that folder.
class ProgramBackups : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dataFolder() const { return folder() + QStringLiteral("Veri/"); }
    QString dbPath() const { return dataFolder() + QStringLiteral("Kasa.data"); }

    // The movements are inserted in one transaction under box 1, with Giren values 1, 2, 3 and so
    // on, so a book's movement count shows which book or backup is in use.
    void createBook(int movements)
    {
        QDir().mkpath(dataFolder());
        Connection db;
        db.open(dbPath(), kPassword, Connection::OpenMode::CreateIfMissing);
        Schema::createCashTables(db);
        db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
        Transaction tx(db);
        for (int i = 0; i < movements; ++i)
            db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, Tarih, Giren) VALUES (1, '2026-12-01', ?1)"), {i + 1});
        tx.commit();
    }

    // The given time stamps the backup. The start's offer quotes that time, formatted, so the
    // tests can tell which copy was offered.
    QString backUpBook(const QDateTime& taken)
    {
        Connection db;
        db.open(dbPath(), kPassword);
        return CashBackup::backUp(db, dataFolder(), kPassword, taken);
    }

    // Opening for ReadWrite keeps the file's size, and the write starts at offset 0, so only the
    // first 64 bytes become 'x'.
    void damageBook()
    {
        QFile book(dbPath());
        ASSERT_TRUE(book.open(QIODevice::ReadWrite));
        book.write(QByteArray(64, 'x'));
    }

    // The repair runner is replaced with a no-op and the main window's address source returns no
    // addresses. The tests' expectations on dialogs, the connection and background copies all
    // follow from this call.
    void start()
    {
        program = std::make_unique<Program>(folder());
        program->setRepairRunner([] {});
        program->createWindows();
        TfrmAnaFormKasa* w = program->anaForm();
        w->IdIPWatch1.setAddressSource([] { return QStringList(); });
        w->show();
        w->FormShow();
    }

    // The book file is reopened by path, so the count reflects what is on disk, for example after
    // a restore replaced it.
    qint64 movementsInBook() const { return CashBackup::movementCount(dbPath(), kPassword); }
};

TEST_F(ProgramBackups, DamagedBookAtStartOffersTheNewestSoundBackupByItsDate)
{
    createBook(3);
    backUpBook(QDateTime(QDate(2026, 12, 10), QTime(18, 5)));
    // The file is removed first so createBook makes a new empty book instead of adding to the
    // backed-up one. A count of 3 afterwards can then come only from the restored backup.
    QFile::remove(dbPath());
    createBook(0);   // a later, smaller book
    damageBook();
    // The single queued answer accepts the restore offered in the first, question dialog.
    dialogs.answers = {true};

    start();

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("question"));
    EXPECT_TRUE(dialogs.shown.first().text.contains(QStringLiteral("10.12.2026 18:05 tarihli yedek")))
        << qPrintable(dialogs.shown.first().text);
    EXPECT_TRUE(program->connection().isOpen());
    EXPECT_EQ(movementsInBook(), 3);
    // The unreadable book is kept beside the backups.
    const QStringList aside = QDir(CashBackup::folder(dataFolder())).entryList({QStringLiteral("Kasa-hasarli-*.data")});
    EXPECT_EQ(aside.size(), 1);
}

TEST_F(ProgramBackups, DamagedBookRefusedOfferShowsTheEngineWordsAndChangesNothing)
{
    createBook(1);
    backUpBook(QDateTime(QDate(2026, 12, 10), QTime(18, 5)));
    damageBook();
    QFile book(dbPath());
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray before = book.readAll();
    book.close();
    // Declining must leave the connection closed and show a second dialog with the engine's words.
    // The bytes read beforehand prove the refusal wrote nothing to the file.
    dialogs.answers = {false};

    start();

    EXPECT_FALSE(program->connection().isOpen());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("şifre yanlış ya da dosya bozuk")));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_EQ(book.readAll(), before);
}

// The start never waits for a copy: it is taken behind the windows when due; the end waits
// only for a copy still running, and takes none of its own.
TEST_F(ProgramBackups, StartCopiesInTheBackgroundWhenDueAndTheEndWaitsOnlyForThatCopy)
{
    createBook(2);
    start();
    ASSERT_TRUE(program->connection().isOpen());
    // atEnd waits for the copy the start began in the background, and only once it returns is that
    // copy listed.
    EXPECT_TRUE(Backups::atEnd(*program));
    EXPECT_EQ(CashBackup::list(dataFolder()).size(), 1);   // none before: due
    // An immediate restart finds that copy fresh, so no second background copy starts.
    program.reset();
    start();
    EXPECT_FALSE(program->backgroundBackup().isRunning());   // the one of a moment ago is fresh
    EXPECT_TRUE(Backups::atEnd(*program));
    EXPECT_EQ(CashBackup::list(dataFolder()).size(), 1);

    // A later day: the day's newest copy is the one a rotation keeps.
    const QDateTime later(QDate(2099, 1, 2), QTime(20, 0, 1));
    // A later time makes a copy due again. Its file name is built from that time, and it lists
    // first because the list is newest first.
    Backups::atStart(*program, program->anaForm(), later);
    EXPECT_TRUE(Backups::atEnd(*program));
    const auto copies = CashBackup::list(dataFolder());
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(QFileInfo(copies.first().path).fileName(), QStringLiteral("Kasa-20990102-200001.data"));
    EXPECT_EQ(CashBackup::movementCount(copies.first().path, kPassword), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << qPrintable(dialogs.texts().join(QLatin1Char('\n')));

    // With automatic backups off, even a start days later starts no copy.
    program->settings().backUpAutomatically = false;
    Backups::atStart(*program, program->anaForm(), later.addDays(2));
    EXPECT_FALSE(program->backgroundBackup().isRunning());
    EXPECT_EQ(CashBackup::list(dataFolder()).size(), 2);
}

TEST_F(ProgramBackups, FailingBackgroundBackupSaysSoOnce)
{
    createBook(1);
    start();
    Backups::atEnd(*program);
    // The backup folder is replaced by a plain file at the same path, without its trailing slash,
    // so the next copy cannot be written there.
    QDir(CashBackup::folder(dataFolder())).removeRecursively();
    QFile blocker(CashBackup::folder(dataFolder()).chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The copy fails in the background. atEnd waits for it, and the one failure must produce
    // exactly one message.
    Backups::atStart(*program, program->anaForm(), QDateTime(QDate(2099, 12, 13), QTime(20, 0)));
    Backups::atEnd(*program);

    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Yedek alınamadı.")));
    EXPECT_EQ(movementsInBook(), 1);
}

TEST_F(ProgramBackups, RestoreChosenInTheListReplacesTheBookAndListsItsBoxes)
{
    createBook(4);
    backUpBook(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    start();
    Backups::atEnd(*program);   // the copy the start took behind the windows
    // A second box makes the live book differ from every backup, so the box count after the
    // restore shows which book is open.
    program->connection().execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('YENİ KASA')"));
    program->boxListQuery().open();
    ASSERT_EQ(program->boxListQuery().recordCount(), 2);

    QStringList listed;
    // The restore dialog is answered in code. It records each listed backup's day and movement
    // count, then chooses the last row, which the test takes as the oldest.
    dialogs.onModal = [&](QDialog* d) {
        auto* list = qobject_cast<RestoreDialog*>(d);
        for (const auto& b : list->backups())
            listed << b.taken.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                          + QString::number(CashBackup::movementCount(b.path, kPassword));
        list->choose(int(list->backups().size()) - 1);   // the oldest
        return int(QDialog::Accepted);
    };
    dialogs.answers = {true};
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0));
    Backups::chooseAndRestore(*program, program->veriOnar(), now);

    // The list showed the copy made at start (today) and the older one, with their movements.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.last(), QStringLiteral("2026-12-01 4"));
    // One box again: the program's open book is now the older backup, without the box added above.
    EXPECT_EQ(program->boxListQuery().recordCount(), 1);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Yedek geri yüklendi.")));
    // The book with the new box became a backup first, named apart, and the list says why.
    const QString before = CashBackup::folder(dataFolder()) + QStringLiteral("Kasa-20261213-100000-geri-yukleme-oncesi.data");
    EXPECT_TRUE(QFileInfo::exists(before));
    // A new RestoreDialog reads the folder again. Column 1 holds a copy's reason, and it is empty
    // for ordinary copies, so only the pre-restore copy is collected.
    RestoreDialog list(dataFolder(), kPassword);
    QStringList withReason;
    for (int row = 0; row < list.LSTYedekler->rowCount(); ++row)
        if (!list.LSTYedekler->item(row, 1)->text().isEmpty())
            withReason << list.LSTYedekler->item(row, 0)->text() + QStringLiteral(" ") + list.LSTYedekler->item(row, 1)->text();
    EXPECT_EQ(withReason, QStringList{QStringLiteral("13.12.2026 10:00:00 geri yükleme öncesi")});

    // A later copy of the same day rotates the copies: the restore can still be undone.
    Backups::backUpNow(*program, nullptr, false, now.addSecs(600));
    EXPECT_TRUE(QFileInfo::exists(before));
}

TEST_F(ProgramBackups, DamageBeyondTheFirstPageAtStartIsToldAndTheNewestSoundCopyOffered)
{
    // A thousand movements make the book large enough that damagePage can hit data past the first
    // page, unlike damageBook's header damage.
    createBook(1000);
    backUpBook(QDateTime(QDate(2026, 12, 10), QTime(18, 5)));
    damagePage(dbPath());
    dialogs.answers = {true};

    start();

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("question"));
    EXPECT_TRUE(dialogs.shown.first().text.contains(QStringLiteral("Kasa defteri hasarlı")))
        << qPrintable(dialogs.shown.first().text);
    EXPECT_TRUE(dialogs.shown.first().text.contains(QStringLiteral("10.12.2026 18:05 tarihli yedek")));
    EXPECT_TRUE(program->connection().isOpen());
    EXPECT_EQ(movementsInBook(), 1000);
    // As with damage at the start of the file, the unreadable book is moved aside, next to the
    // backups.
    EXPECT_EQ(QDir(CashBackup::folder(dataFolder())).entryList({QStringLiteral("Kasa-hasarli-*.data")}).size(), 1);
}

} // namespace
