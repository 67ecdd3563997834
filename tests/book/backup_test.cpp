// Backups of the cash book: the copy, its key and check, the rotation, and the restore.

#include "common/DamagedFile.h"
#include "common/TestServer.h"
#include "common/TempDatabase.h"
#include "book/BackgroundBookCheck.h"
#include "book/CashBackup.h"
#include "data/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 30, 5));

qint64 movements(const QString& path, const QString& password = QStringLiteral("3172"))
{
    return CashBackup::movementCount(path, password);
}

// Opens the file as a client without the key would.
int readWithoutKey(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

// A book with enough movements to fill more than twenty pages.
void fillBook(TempDatabase& t)
{
    Transaction tx(t.db);
    for (int i = 0; i < 300; ++i)
        t.addMovement(1, i % 2, 10 + i, QStringLiteral("2026-12-01"), QStringLiteral("hareket %1").arg(i));
    tx.commit();
}

TEST(CashBackup, CopyIsNamedByItsMomentKeyedLikeTheBookAndWhole)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    t.addMovement(1, 0, 1250.75, QStringLiteral("2026-12-01"));
    t.addMovement(1, 1, 100, QStringLiteral("2026-12-02"));

    const QString path = CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow);

    EXPECT_EQ(path, t.dataFolder() + QStringLiteral("Yedek/Kasa-20261213-143005.data"));
    EXPECT_EQ(movements(path), 2);
    EXPECT_TRUE(CashBackup::isSound(path, t.password));
    EXPECT_FALSE(CashBackup::isSound(path, QStringLiteral("yanlis-sifre")));
    EXPECT_EQ(readWithoutKey(path), SQLITE_NOTADB);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // Nothing but the copy is left in the folder.
    EXPECT_EQ(QDir(CashBackup::folder(t.dataFolder())).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    // A second copy in the same second does not overwrite the first.
    const QString second = CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Kasa-20261213-143006.data"));
    EXPECT_EQ(CashBackup::list(t.dataFolder()).size(), 2);
}

TEST(CashBackup, CopyThatCannotBeWrittenReportsAndLeavesEverythingAsItWas)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    t.addMovement(1, 0, 10, QStringLiteral("2026-12-01"));
    // The backup folder's place is taken by a file: the folder cannot be made.
    touch(t.dataFolder() + QStringLiteral("Yedek"));

    try {
        CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow);
        FAIL() << "a copy into a place that cannot hold it was reported as made";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Yedek alınamadı."))) << qPrintable(e.text());
    }
    EXPECT_EQ(QDir(t.dataFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Kasa.data"), QStringLiteral("Yedek")}));
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 1);
}

TEST(CashBackup, DueWhenNoneOrTheNewestIsOverADayOld)
{
    TempDatabase t;
    EXPECT_TRUE(CashBackup::isDue(t.dataFolder(), kNow));
    QDir().mkpath(CashBackup::folder(t.dataFolder()));
    touch(CashBackup::folder(t.dataFolder()) + CashBackup::fileNameFor(kNow.addSecs(-23 * 3600)));
    EXPECT_FALSE(CashBackup::isDue(t.dataFolder(), kNow));
    EXPECT_TRUE(CashBackup::isDue(t.dataFolder(), kNow.addSecs(2 * 3600)));
}

TEST(CashBackup, RotationKeepsTenDaysAndTwelveMonths)
{
    TempDatabase t;
    const QString dir = CashBackup::folder(t.dataFolder());
    QDir().mkpath(dir);
    struct Copy { QDateTime taken; bool kept; };
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));
    QList<Copy> copies;
    // Today twice: the later one is the day's copy.
    copies.append({noon.addSecs(3600), true});
    copies.append({noon, false});
    // One a day for the 14 days before: the 9 newest make the ten days; the rest go, except
    // the newest of November, which stands for its month.
    for (int day = 1; day <= 14; ++day)
        copies.append({noon.addDays(-day), day <= 9});
    // One a month further back: months within the last twelve stay, older ones go.
    for (int month = 1; month <= 14; ++month)
        copies.append({QDateTime(QDate(2026, 12, 1).addMonths(-month), QTime(9, 0)), month <= 11 && month != 1});
    // 30 November is day 13 back: not among the ten days, but the newest copy of November.
    for (Copy& c : copies)
        if (c.taken.date() == QDate(2026, 11, 30))
            c.kept = true;
    for (const Copy& c : copies)
        touch(dir + CashBackup::fileNameFor(c.taken));
    touch(dir + QStringLiteral("Kasa-20200101-000000-bozuk.data"));   // not a copy: never removed

    CashBackup::rotate(t.dataFolder(), noon.addSecs(7200));

    for (const Copy& c : copies)
        EXPECT_EQ(QFileInfo::exists(dir + CashBackup::fileNameFor(c.taken)), c.kept)
            << qPrintable(c.taken.toString(Qt::ISODate));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Kasa-20200101-000000-bozuk.data")));
}

TEST(CashBackup, RestoreKeepsTheCurrentBookAsABackupFirst)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    t.addMovement(1, 0, 10, QStringLiteral("2026-12-01"));
    const QString older = CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow.addDays(-2));
    t.addMovement(1, 0, 20, QStringLiteral("2026-12-02"));

    CashBackup::restore(t.db, t.dataFolder(), t.password, older, kNow);

    ASSERT_TRUE(t.db.isOpen());
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 1);
    // The book as it was before the restore is the newest backup: the restore can be undone.
    const auto backups = CashBackup::list(t.dataFolder());
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(backups.first().taken, kNow);
    EXPECT_EQ(movements(backups.first().path), 2);

    // It is named apart, listed with its reason, and kept for a month even where the day's
    // rotation would take it.
    const QString before = CashBackup::folder(t.dataFolder()) + QStringLiteral("Kasa-20261213-143005-geri-yukleme-oncesi.data");
    ASSERT_EQ(backups.first().path, before);
    EXPECT_EQ(backups.first().reason, CashBackup::Reason::BeforeRestore);
    EXPECT_EQ(CashBackup::reasonText(CashBackup::Reason::BeforeRestore), QStringLiteral("geri yükleme öncesi"));
    // It holds the book as it was, not as it is: the next start's copy is still due.
    EXPECT_TRUE(CashBackup::isDue(t.dataFolder(), kNow.addSecs(60)));
    for (int day = 0; day < CashBackup::kBeforeRestoreDays; ++day) {
        const QDateTime end = kNow.addDays(day).addSecs(3600);
        CashBackup::backUp(t.db, t.dataFolder(), t.password, end);
        CashBackup::rotate(t.dataFolder(), end);
        ASSERT_TRUE(QFileInfo::exists(before)) << "day " << day;
    }
}

TEST(CashBackup, RestoreSetsAnUnreadableBookAsideAndRefusesADamagedCopy)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    t.addMovement(1, 0, 10, QStringLiteral("2026-12-01"));
    const QString good = CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow.addDays(-1));
    t.db.close();

    // A damaged copy is refused and the book stays as it was.
    const QString damaged = CashBackup::folder(t.dataFolder()) + CashBackup::fileNameFor(kNow.addSecs(-60));
    QFile::copy(good, damaged);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0);
        f.write(QByteArray(64, 'x'));
    }
    EXPECT_THROW(CashBackup::restore(t.db, t.dataFolder(), t.password, damaged, kNow), DbError);
    EXPECT_EQ(movements(t.path()), 1);

    // The book itself damaged: it is set aside, not overwritten, and the good copy takes its place.
    QFile book(t.path());
    ASSERT_TRUE(book.open(QIODevice::ReadWrite));
    const QByteArray original = book.readAll();
    book.seek(0);
    book.write(QByteArray(64, 'x'));
    book.close();
    EXPECT_EQ(CashBackup::newestSound(t.dataFolder(), t.password)->path, good);

    CashBackup::restore(t.db, t.dataFolder(), t.password, good, kNow);

    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 1);
    const QString aside = CashBackup::folder(t.dataFolder()) + QStringLiteral("Kasa-hasarli-20261213-143005.data");
    ASSERT_TRUE(QFileInfo::exists(aside));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().mid(64), original.mid(64));
}

TEST(CashBackup, DamageBeyondTheFirstPageFailsTheCheckAndTheBookIsKeptAside)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    fillBook(t);
    const QString good = CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow.addDays(-1));
    EXPECT_TRUE(CashBackup::quickCheckProblem(t.db).isEmpty());

    damagePage(t.path());
    t.db.close();
    t.db.open(t.path(), t.password);   // it still opens
    EXPECT_FALSE(CashBackup::quickCheckProblem(t.db).isEmpty());
    EXPECT_FALSE(CashBackup::isSound(t.path(), t.password));
    QFile book(t.path());
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray damaged = book.readAll();
    book.close();

    // Restored while the damaged book is open in the program: it is kept, not copied over.
    CashBackup::restore(t.db, t.dataFolder(), t.password, good, kNow);
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 300);
    QFile kept(CashBackup::folder(t.dataFolder()) + CashBackup::damagedNameFor(kNow));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST(CashBackup, TheBackgroundCheckReportsDamageAndSoundness)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "the check reads the file book";
    TempDatabase t;
    fillBook(t);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        if (damaged)
            damagePage(t.path());
        BackgroundBookCheck check;
        QSignalSpy finished(&check, &BackgroundBookCheck::finished);
        const QString scratch = t.dataFolder() + QStringLiteral("Denetim/");
        check.start(t.path(), t.password, scratch);
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(finished.first().first().toString().isEmpty(), !damaged);
        EXPECT_FALSE(QFileInfo::exists(scratch));
    }
}


// The automatic backup in the worker: kept when it runs to its end; stopped in the
// copy or in its check, nothing of it is left and the book is as it was.
TEST(BackgroundBackup, KeptAndRotatedOrStoppedWithoutATrace)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "backups are copies of the file book; a server book is backed up on the server";
    TempDatabase t;
    fillBook(t);
    BackgroundBookCheck backup;
    QSignalSpy finished(&backup, &BackgroundBookCheck::finished);
    backup.startBackup(t.path(), t.password, t.dataFolder(), kNow);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(backup.isRunning());
    EXPECT_EQ(finished.first().at(0).toString(), QString());
    EXPECT_EQ(finished.first().at(1).toString(), QString());
    EXPECT_EQ(backup.pagesDone(), backup.pagesTotal());
    const auto copies = CashBackup::list(t.dataFolder());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first().taken, kNow);
    EXPECT_EQ(movements(copies.first().path), 300);

    // Stopped while its copy is checked: the check gives up, no copy.
    int asked = 0;
    try {
        CashBackup::backUp(t.db, t.dataFolder(), t.password, kNow.addDays(1), {}, CashBackup::Reason::Regular,
                           [&asked] { return ++asked < 0; });
        FAIL() << "a stopped check gave a copy";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Yedekleme durduruldu."))) << qPrintable(e.text());
    }
    EXPECT_GE(asked, 1);
    EXPECT_EQ(QDir(CashBackup::folder(t.dataFolder())).entryList(QDir::Files),
              QStringList{QFileInfo(copies.first().path).fileName()});
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 300);
}

} // namespace
