#include "common/TempDatabase.h"
#include "data/DbError.h"
#include "settings/DatabaseKeyChange.h"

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

    void change(const QString& current, bool storeSucceeds = true)
    {
        DatabaseKeyChange::change(tmp.db, tmp.path(), current, kNewKey, [&](const QString& key) {
            stored << key;
            return storeSucceeds;
        });
    }
};

TEST_F(DatabaseKeyChangeTest, TheRightKeyReencryptsTheFileUnderTheNewKeyOnly)
{
    change(tmp.password);
    EXPECT_TRUE(opensWith(kNewKey));
    EXPECT_FALSE(opensWith(tmp.password));
    EXPECT_EQ(stored, QStringList{kNewKey});
    EXPECT_FALSE(QFile::exists(DatabaseKeyChange::backupPath(tmp.path())));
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
