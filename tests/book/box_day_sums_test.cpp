/*
 * Tests that the stored day sums of each box follow every insert, update and delete of a movement,
 * on whichever engine the temporary book runs. The fixture makes one box and reads a stored day
 * back as one line of six numbers, so a test compares a whole day at once.
 * BoxDaySums::checkAndRepair returning zero confirms that the stored sums agree with the movements
 * after each step. Other tests cover an amount too large to count, mending corrupted days, and
 * filling the sums into a book that lacks them.
 */
#include "common/TempDatabase.h"
#include "book/BoxDaySums.h"
#include "data/Query.h"

#include <gtest/gtest.h>

// The day sums of the boxes follow every write of a movement, on either engine, and the full
// check finds and mends a day that went wrong.

namespace {

struct DaySumsFixture : ::testing::Test
{
    TempDatabase tmp;
    // Initialised from tmp, which works only because tmp is declared first and so is constructed
    // first.
    int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));

    // A stored day as "rows in-count in-kuruş out-count out-kuruş odd"; empty when there is none.
    QString day(int boxCode, const QString& date)
    {
        // The date literal takes a different form on each engine, so the query is passed in two
        // parts.
        const auto q = tmp.query({QStringLiteral("Select Satir, GirenSayi, GirenKurus, CikanSayi, CikanKurus, Kusurlu "
                                                 "from KasaGunToplam where KasaKodu=%1").arg(boxCode),
                                  QStringLiteral("and Gun=%1").arg(tmp.server ? QStringLiteral("#%1#").arg(date)
                                                                             : QStringLiteral("'%1'").arg(date))});
        if (q->isEmpty())
            return QString();
        QStringList values;
        for (const char* c : {"Satir", "GirenSayi", "GirenKurus", "CikanSayi", "CikanKurus", "Kusurlu"}) {
            const QVariant v = q->value(QLatin1String(c));
            // A NULL column shows as "-"; a day without any counted out amount has a NULL
            // out-kuruş column.
            values << (v.isNull() ? QStringLiteral("-") : QString::number(v.toLongLong()));
        }
        return values.join(QLatin1Char(' '));
    }
    qint64 lastMovement() { return tmp.db.scalar(QStringLiteral("SELECT max(KasaHareketKodu) FROM KasaHareket")).toLongLong(); }
};

TEST_F(DaySumsFixture, EveryWriteOfAMovementKeepsItsDayInWholeKuruş)
{
    const int other = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    struct Step
    {
        const char* name;
        std::function<void()> write;
        QString firstDay, secondDay, otherBoxDay;   // box on 2024-03-01 and 2024-03-02, the other box on 2024-03-01
    };
    // Each step builds on the book left by the previous steps, so their order matters.
    const QList<Step> steps = {
        {"two movements in, one out", [&] {
             tmp.addMovement(box, 0, 0.1, QStringLiteral("2024-03-01"));
             tmp.addMovement(box, 0, 0.2, QStringLiteral("2024-03-01"));
             tmp.addMovement(box, 1, 0.3, QStringLiteral("2024-03-01"));
         }, QStringLiteral("3 3 30 3 30 0"), QString(), QString()},
        {"an amount changed", [&] {
             // Changes the second of the three movements: in-kuruş becomes 10 + 101 + 0 = 111.
             tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Giren=1.005 WHERE KasaHareketKodu=?1"), {lastMovement() - 1});
         }, QStringLiteral("3 3 111 3 30 0"), QString(), QString()},
        {"an empty amount: counted apart", [&] {
             // The first movement's out amount becomes NULL, so the out count drops from 3 to 2
             // while the out-kuruş stays 30.
             tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Cikan=NULL WHERE KasaHareketKodu=?1"), {lastMovement() - 2});
         }, QStringLiteral("3 3 111 2 30 0"), QString(), QString()},
        {"moved to the next day", [&] {
             // The out movement of 0.3 moves to 2024-03-02, taking one row and its 30 out-kuruş
             // with it.
             tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Tarih=?2 WHERE KasaHareketKodu=?1"),
                            {lastMovement(), QStringLiteral("2024-03-02")});
         }, QStringLiteral("2 2 111 1 0 0"), QStringLiteral("1 1 0 1 30 0"), QString()},
        {"moved to another box", [&] {
             // The first movement (0.1 in, out NULL) moves to the other box: that day reads "1 1
             // 10 0 - 0".
             tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET KasaKodu=?2 WHERE KasaHareketKodu=?1"), {lastMovement() - 2, other});
         }, QStringLiteral("1 1 101 1 0 0"), QStringLiteral("1 1 0 1 30 0"), QStringLiteral("1 1 10 0 - 0")},
        {"an amount no one may type", [&] {
             // 1e20 is not added into the kuruş column; the day instead gets its odd flag set to
             // 1.
             tmp.addMovement(box, 0, 1e20, QStringLiteral("2024-03-02"));
         }, QStringLiteral("1 1 101 1 0 0"), QStringLiteral("2 2 0 2 30 1"), QStringLiteral("1 1 10 0 - 0")},
        {"deleted: an emptied day goes", [&] {
             // Deleting the other box's only movement removes its day row, so the expected value
             // is empty.
             tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket WHERE KasaKodu=?1"), {other});
             tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket WHERE Giren>1000"));
         }, QStringLiteral("1 1 101 1 0 0"), QStringLiteral("1 1 0 1 30 0"), QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.write();
        EXPECT_EQ(day(box, QStringLiteral("2024-03-01")), s.firstDay);
        EXPECT_EQ(day(box, QStringLiteral("2024-03-02")), s.secondDay);
        EXPECT_EQ(day(other, QStringLiteral("2024-03-01")), s.otherBoxDay);
        EXPECT_EQ(BoxDaySums::checkAndRepair(tmp.db), 0);
    }
    EXPECT_TRUE(BoxDaySums::covers(tmp.db, box));
}

// A single amount of 2e13 makes covers() false for that box, while a box code without any
// movements stays covered.
TEST_F(DaySumsFixture, AnAmountNoOneMayTypeLeavesTheBoxToItsMovements)
{
    tmp.addMovement(box, 0, 5.0, QStringLiteral("2024-03-01"));
    EXPECT_TRUE(BoxDaySums::covers(tmp.db, box));
    tmp.addMovement(box, 1, 2e13, QStringLiteral("2024-05-01"));
    EXPECT_FALSE(BoxDaySums::covers(tmp.db, box));
    EXPECT_TRUE(BoxDaySums::covers(tmp.db, box + 1));
}

TEST_F(DaySumsFixture, TheFullCheckMendsADayThatWentWrong)
{
    tmp.addMovement(box, 0, 12.5, QStringLiteral("2024-03-01"));
    tmp.addMovement(box, 1, 2.25, QStringLiteral("2024-03-02"));
    // Corrupts the first day's in-kuruş from 1250 to 1, then adds a day that has no movement
    // behind it.
    tmp.db.execute(QStringLiteral("UPDATE KasaGunToplam SET GirenKurus=1 WHERE KasaKodu=?1 AND GirenKurus=1250"), {box});
    tmp.db.execute(QStringLiteral("INSERT INTO KasaGunToplam VALUES (?1, %1, 1, 1, 7, 0, NULL, 0)")
                       .arg(tmp.server ? QStringLiteral("'2020-01-01'::date") : QStringLiteral("'2020-01-01'")),
                   {box});
    EXPECT_EQ(BoxDaySums::checkAndRepair(tmp.db), 3);   // one day wrong (2 rows of the comparison), one too many
    EXPECT_EQ(day(box, QStringLiteral("2024-03-01")), QStringLiteral("1 1 1250 1 0 0"));
    EXPECT_EQ(day(box, QStringLiteral("2020-01-01")), QString());
    EXPECT_EQ(BoxDaySums::checkAndRepair(tmp.db), 0);
}

TEST_F(DaySumsFixture, ABookWithoutThemGetsThemFilledOnce)
{
    tmp.addMovement(box, 0, 7.77, QStringLiteral("2024-03-01"));
    tmp.addMovement(box, 0, 1.23, QStringLiteral("2024-03-01"));
    // The two engines take the drops in opposite orders: on the server the trigger is dropped
    // first, on the file the table is dropped first.
    if (tmp.server) {
        tmp.db.execute(QStringLiteral("DROP TRIGGER \"KasaGunToplam_Sil\" ON \"KasaHareket\""));
        tmp.db.execute(QStringLiteral("DROP TABLE \"KasaGunToplam\""));
    } else {
        tmp.db.execute(QStringLiteral("DROP TABLE KasaGunToplam"));
        tmp.db.execute(QStringLiteral("DROP TRIGGER KasaGunToplam_Sil"));
    }
    EXPECT_FALSE(BoxDaySums::covers(tmp.db, box));
    // ensure() returns true when it builds the sums and false when they already exist.
    EXPECT_TRUE(BoxDaySums::ensure(tmp.db));
    EXPECT_FALSE(BoxDaySums::ensure(tmp.db));
    // The rebuilt day is 777 + 123 = 900 kuruş across two rows.
    EXPECT_EQ(day(box, QStringLiteral("2024-03-01")), QStringLiteral("2 2 900 2 0 0"));
    // The delete trigger comes back with the table, so emptying the movements removes the day
    // again.
    tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
    EXPECT_EQ(day(box, QStringLiteral("2024-03-01")), QString());
}

} // namespace
