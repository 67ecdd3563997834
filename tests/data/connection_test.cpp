#include "common/TempDatabase.h"
#include "data/CashDatabase.h"
#include "data/DbError.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Connection, WrongPasswordOrForeignFileIsReportedAndLeftUntouched)
{
    TempDatabase t;
    t.addBox("A");
    t.db.close();
    const QByteArray before = digest(t.path());

    Connection other;
    try {
        other.open(t.path(), QStringLiteral("1111"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotADatabase);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Veri dosyası açılamadı: şifre yanlış ya da dosya bozuk")));
        EXPECT_TRUE(e.text().contains(QStringLiteral("Kasa.data")));
    }
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(digest(t.path()), before);

    const QString junk = t.dataFolder() + QStringLiteral("junk.data");
    {
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray junkBefore = digest(junk);
    EXPECT_THROW(other.open(junk, QStringLiteral("3172")), DbError);
    EXPECT_EQ(digest(junk), junkBefore);

    // The right password opens it; the plain engine without a key cannot read it.
    other.open(t.path(), QStringLiteral("3172"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT KasaAdi FROM KasaTanim")).toString(), QStringLiteral("A"));
    Connection noKey;
    EXPECT_THROW(noKey.open(t.path(), QString()), DbError);
}

TEST(Connection, MissingFileIsNotCreated)
{
    TempDatabase t;
    const QString missing = t.dataFolder() + QStringLiteral("Yok.data");
    Connection c;
    EXPECT_THROW(c.open(missing, QStringLiteral("3172")), DbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Connection, TransactionRollsBackUnlessCommitted)
{
    TempDatabase t;
    try {
        Transaction tx(t.db);
        t.addBox("A");
        throw DbError("stop");
    } catch (const DbError&) {
    }
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM KasaTanim").toInt(), 0);
    {
        Transaction tx(t.db);
        t.addBox("B");
        tx.commit();
    }
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM KasaTanim").toInt(), 1);
}

TEST(CashDatabase, SeedsTwoBoxesOnlyIntoAnEmptyTable)
{
    TempDatabase t;
    t.db.close();
    int repairs = 0;
    Connection db;
    Query boxes(&db, QStringLiteral("AdoKasalar"));
    CashDatabase::connect(db, boxes, t.dataFolder(), t.password, [&] { ++repairs; return true; });
    EXPECT_EQ(repairs, 0);
    auto names = [&] {
        QStringList out;
        for (boxes.first(); !boxes.eof(); boxes.next())
            out << QString::number(boxes.asInt("KasaKodu")) + ":" + boxes.asString("KasaAdi");
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"1:MERKEZ KASA", "2:ŞUBE KASA"}));
    EXPECT_TRUE(boxes.isNull("TopGiren"));

    CashDatabase::connect(db, boxes, t.dataFolder(), t.password, {});
    EXPECT_EQ(names(), (QStringList{"1:MERKEZ KASA", "2:ŞUBE KASA"}));
    // The listings' indexes are there.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='KasaHareket'").toInt(), 4);
}

TEST(CashDatabase, MissingFileRunsTheRepairThenFailsClearlyIfStillMissing)
{
    QTemporaryDir dir;
    const QString dataFolder = dir.path() + QStringLiteral("/Veri/");
    int repairs = 0;
    Connection db;
    Query boxes(&db, QStringLiteral("AdoKasalar"));
    EXPECT_THROW(CashDatabase::connect(db, boxes, dataFolder, QStringLiteral("3172"), [&] { ++repairs; return true; }), DbError);
    EXPECT_EQ(repairs, 1);
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("Kasa.data")));

    // A repair that ends the program stops the step quietly.
    EXPECT_FALSE(CashDatabase::connect(db, boxes, dataFolder, QStringLiteral("3172"), [] { return false; }));
    EXPECT_FALSE(db.isOpen());
}
