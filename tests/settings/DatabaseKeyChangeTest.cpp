#include "common/TempDatabase.h"
#include "book/CashBackup.h"
#include "data/DbError.h"
#include "settings/AppSettings.h"
#include "settings/DatabaseKeyChange.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kNewKey = QStringLiteral("yeni-Şifre-2026");

struct DatabaseKeyChangeTest : ::testing::Test
{
    TempDatabase tmp;
    QStringList stored;   // keys handed to the settings

    DatabaseKeyChangeTest()
    {
        tmp.db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
    }

    // Whether the file opens with the key, and then holds the box written above.
    bool opensWith(const QString& key) { return opensWith(tmp.path(), key); }
    static bool opensWith(const QString& path, const QString& key)
    {
        Connection probe;
        try {
            probe.open(path, key);
        } catch (const DbError&) {
            return false;
        }
        return probe.scalar(QStringLiteral("SELECT KasaAdi FROM KasaTanim")).toString() == QStringLiteral("MERKEZ KASA");
    }

    DatabaseKeyChange::Book book(bool storeSucceeds = true)
    {
        return {tmp.path(), DatabaseKeyChange::journalPath(tmp.folder() + QStringLiteral("Ini")), {},
                [this, storeSucceeds](const QString& key) {
                    stored << key;
                    return storeSucceeds;
                }};
    }

    void change(const QString& current, bool storeSucceeds = true)
    {
        DatabaseKeyChange::change(tmp.db, book(storeSucceeds), current, kNewKey);
    }
};

TEST_F(DatabaseKeyChangeTest, TheRightKeyReencryptsTheFileUnderTheNewKeyOnly)
{
    change(tmp.password);
    EXPECT_TRUE(opensWith(kNewKey));
    EXPECT_FALSE(opensWith(tmp.password));
    EXPECT_EQ(stored, QStringList{kNewKey});
    EXPECT_FALSE(QFile::exists(DatabaseKeyChange::backupPath(tmp.path())));
    EXPECT_FALSE(QFile::exists(book().journalPath));
    // The program's connection goes on, now under the new key.
    ASSERT_TRUE(tmp.db.isOpen());
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KasaTanim")).toInt(), 1);
}

TEST_F(DatabaseKeyChangeTest, AWrongCurrentKeyChangesNothing)
{
    try {
        change(QStringLiteral("yanlis-sifre"));
        FAIL() << "a wrong key was taken";
    } catch (const DbError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Mevcut şifre yanlış. Veri tabanı şifresi değiştirilmedi."));
    }
    EXPECT_TRUE(opensWith(tmp.password));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_FALSE(QFile::exists(DatabaseKeyChange::backupPath(tmp.path())));
    EXPECT_TRUE(tmp.db.isOpen());
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KasaTanim")).toInt(), 1);
}

TEST_F(DatabaseKeyChangeTest, AKeyThatCannotBeStoredPutsTheOldFileBack)
{
    EXPECT_THROW(change(tmp.password, false), DbError);
    EXPECT_TRUE(opensWith(tmp.password));
    EXPECT_FALSE(opensWith(kNewKey));
    EXPECT_FALSE(QFile::exists(DatabaseKeyChange::backupPath(tmp.path())));
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KasaTanim")).toInt(), 1);
}

TEST_F(DatabaseKeyChangeTest, ACopyLeftByAnEarlierChangeIsNeverOverwritten)
{
    QFile left(DatabaseKeyChange::backupPath(tmp.path()));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("eski kopya");
    left.close();
    EXPECT_THROW(change(tmp.password), DbError);
    EXPECT_TRUE(opensWith(tmp.password));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), QByteArray("eski kopya"));
}

TEST_F(DatabaseKeyChangeTest, CopiesUnderTheOldKeyFollowTheNewKey)
{
    const QString sameKey = tmp.dir.filePath(QStringLiteral("Kasa-20261201-120000.data"));
    ASSERT_TRUE(QFile::copy(tmp.path(), sameKey));
    const QString otherKey = tmp.dir.filePath(QStringLiteral("Kasa-20261101-120000.data"));
    {
        Connection other;
        other.open(otherKey, QStringLiteral("baska-sifre"), Connection::OpenMode::CreateIfMissing);
        other.execute(QStringLiteral("CREATE TABLE t (x)"));
    }
    EXPECT_EQ(DatabaseKeyChange::rekeyCopies({sameKey, otherKey}, tmp.password, kNewKey), QStringList{otherKey});
    EXPECT_TRUE(opensWith(sameKey, kNewKey));
    EXPECT_FALSE(opensWith(sameKey, tmp.password));
    // Asked again (a change finished at the next start), a copy already under the new key stays.
    EXPECT_EQ(DatabaseKeyChange::rekeyCopies({sameKey}, tmp.password, kNewKey), QStringList{});
    EXPECT_TRUE(opensWith(sameKey, kNewKey));
}

// A change cut short at any of its steps (as by a kill) and the next start's recovery: the key in
// the settings opens the book with every movement, and every backup opens with it too.
struct Cut {};   // not a DbError: the change's own undo never sees it, as with a kill

// A book with two movements and two backups (one movement each), its key in Kasa.ini.
struct KeyChangeScene
{
    TempDatabase tmp;

    KeyChangeScene()
    {
        tmp.addMovement(1, 0, 125.5, QStringLiteral("2026-12-01"));
        const QDateTime taken(QDate(2026, 12, 10), QTime(9, 0));
        for (int i = 0; i < 2; ++i)
            CashBackup::backUp(tmp.db, tmp.dataFolder(), tmp.password, taken.addDays(i));
        tmp.addMovement(1, 1, 20, QStringLiteral("2026-12-11"));
    }

    QString iniFolder() const { return tmp.folder() + QStringLiteral("Ini"); }
    DatabaseKeyChange::Book programBook(AppSettings& settings) const
    {
        return DatabaseKeyChange::programBook(tmp.dataFolder(), iniFolder(), settings);
    }

    // Runs the change and stops it after its n-th step; false when it ended before.
    bool changeCutAfter(int n)
    {
        AppSettings settings(iniFolder());
        int reached = 0;
        try {
            DatabaseKeyChange::change(tmp.db, programBook(settings), tmp.password, kNewKey, [&](DatabaseKeyChange::Step) {
                if (++reached == n)
                    throw Cut{};
            });
        } catch (const Cut&) {
            tmp.db.close();
            return true;
        }
        tmp.db.close();
        return false;
    }

    static int movementsWith(const QString& path, const QString& key)
    {
        try {
            Connection probe;
            probe.open(path, key);
            return probe.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt();
        } catch (const DbError&) {
            return -1;
        }
    }
};

#define SKIP_ON_SERVER()                                                                                               \
    if (TestServer::testOnServer())                                                                                    \
    GTEST_SKIP() << "the key belongs to the file book"

// A change cut short after each of its steps (as by a kill), then the next start's recovery: the
// key in the settings opens the whole book, every backup opens with it, nothing is left over.
TEST(CutKeyChange, EveryCutIsFinishedOrUndoneAtTheNextStart)
{
    SKIP_ON_SERVER();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        KeyChangeScene scene;
        const bool cut = scene.changeCutAfter(n);

        AppSettings settings(scene.iniFolder());   // the next start
        DatabaseKeyChange::recover(scene.programBook(settings));

        const QString key = settings.databasePassword();
        EXPECT_EQ(scene.movementsWith(scene.tmp.path(), key), 2);
        const auto copies = CashBackup::list(scene.tmp.dataFolder());
        EXPECT_EQ(copies.size(), 2);
        for (const CashBackup::BackupFile& copy : copies)
            EXPECT_EQ(scene.movementsWith(copy.path, key), 1) << qPrintable(copy.path);
        EXPECT_FALSE(QFile::exists(DatabaseKeyChange::journalPath(scene.iniFolder())));
        EXPECT_EQ(QDir(scene.tmp.dataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Kasa.data")});
        EXPECT_EQ(QDir(CashBackup::folder(scene.tmp.dataFolder())).entryList(QDir::Files).size(), 2);
        if (!cut) {
            EXPECT_EQ(key, kNewKey);
            // Cut after each of six steps: recorded, old copy kept, book, settings, two backups.
            EXPECT_EQ(n, 7);
            break;
        }
    }
}

TEST(CutKeyChange, TheRecordIsWrittenFirstForItsOwnerOnly)
{
    SKIP_ON_SERVER();
    KeyChangeScene scene;
    AppSettings settings(scene.iniFolder());
    const QString journal = DatabaseKeyChange::journalPath(scene.iniFolder());
    DatabaseKeyChange::change(scene.tmp.db, scene.programBook(settings), scene.tmp.password, kNewKey,
                              [&](DatabaseKeyChange::Step step) {
                                  if (step != DatabaseKeyChange::Step::Recorded)
                                      return;
                                  EXPECT_EQ(QFile::permissions(journal) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                                            QFileDevice::Permissions());
                                  EXPECT_FALSE(QFile::exists(DatabaseKeyChange::backupPath(scene.tmp.path())));
                                  EXPECT_EQ(scene.movementsWith(scene.tmp.path(), scene.tmp.password), 2);
                              });
    EXPECT_EQ(settings.databasePassword(), kNewKey);
}

// A book left torn between the keys (a kill inside the engine, a change of an older version)
// comes back from the copy under the old key.
TEST(CutKeyChange, ABookNeitherKeyOpensComesBackFromItsOldCopy)
{
    SKIP_ON_SERVER();
    KeyChangeScene scene;
    ASSERT_TRUE(scene.changeCutAfter(2));   // the old copy is kept
    QFile book(scene.tmp.path());
    ASSERT_TRUE(book.open(QIODevice::ReadWrite));
    book.write(QByteArray(4096, 'x'));
    book.close();

    AppSettings settings(scene.iniFolder());
    EXPECT_FALSE(DatabaseKeyChange::recover(scene.programBook(settings)).isEmpty());
    EXPECT_EQ(settings.databasePassword(), scene.tmp.password);
    EXPECT_EQ(scene.movementsWith(scene.tmp.path(), scene.tmp.password), 2);
}

TEST(DatabaseKeyRules, TheNewKeyIsLongEnoughAndTypedTwiceAlike)
{
    struct Case { const char* key; const char* repeated; bool usable; };
    const Case cases[] = {
        {"12345678", "12345678", true},
        {"şifreŞİFRE", "şifreŞİFRE", true},
        {"1234567", "1234567", false},
        {"", "", false},
        {"12345678", "12345679", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKeyChange::newKeyProblem(QString::fromUtf8(c.key), QString::fromUtf8(c.repeated)).isEmpty(),
                  c.usable) << c.key;
}

} // namespace
