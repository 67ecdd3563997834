#include "common/TempDatabase.h"
#include "movements/RunningBalance.h"

#include <gtest/gtest.h>

namespace {

// Two boxes; MERKEZ has movements before, inside and after the range, some on the same day.
struct RunningBalanceFixture : ::testing::Test
{
    TempDatabase tmp;
    int merkez = tmp.addBox(QStringLiteral("MERKEZ"));
    int carsi = tmp.addBox(QStringLiteral("ÇARŞI"));
    const QDate start{2026, 10, 1};
    const QDate end{2026, 10, 31};

    qint64 add(int box, int kind, double amount, const char* day)
    {
        tmp.addMovement(box, kind, amount, QString::fromLatin1(day));
        return tmp.db.lastInsertId();
    }
    qint64 kurus(const RunningBalance& b, qint64 key) const
    {
        const auto m = b.after(key);
        return m ? m->kurus() : -1;
    }
};

TEST_F(RunningBalanceFixture, CarriedBalanceThenEveryMovementOfTheBoxInDateAndKeyOrder)
{
    add(merkez, 0, 1000, "2026-09-15");   // carried: 1000 - 0,10 * 10 + 2 (a row without a kind)
    for (int i = 0; i < 10; ++i)
        add(merkez, 1, 0.10, "2026-09-20");
    tmp.db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, Tarih, Giren, Cikan) VALUES (?1, '2026-09-01', 2, 0)"), {merkez});
    add(carsi, 0, 555, "2026-10-01");     // another box's money is not counted
    const qint64 late = add(merkez, 1, 0.20, "2026-10-05");
    const qint64 early = add(merkez, 0, 0.30, "2026-10-02");
    const qint64 sameDayLater = add(merkez, 0, 0.01, "2026-10-05");   // later key, same day: after "late"
    const qint64 outside = add(merkez, 0, 7, "2026-11-02");

    RunningBalance balance;
    balance.compute(tmp.db, merkez, true, start, end);
    EXPECT_EQ(kurus(balance, early), 100100 + 30);
    EXPECT_EQ(kurus(balance, late), 100130 - 20);
    EXPECT_EQ(kurus(balance, sameDayLater), 100110 + 1);
    EXPECT_FALSE(balance.after(outside));

    // Without a range every movement of the box has its balance.
    balance.compute(tmp.db, merkez, false, start, end);
    EXPECT_EQ(kurus(balance, outside), 100111 + 700);
    balance.compute(tmp.db, carsi, true, start, end);
    EXPECT_FALSE(balance.after(early));
}

TEST(RunningBalance, ShownOnlyInDateOrder)
{
    const struct { const char* order; bool shown; } cases[] = {
        {"Tarih", true}, {"[Tarih] ASC", true}, {"[Tarih] DESC", true},
        {"[Giren] ASC", false}, {"[Tarih] DESC,[Giren] ASC", false}, {"[Aciklama] DESC", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunningBalance::shownFor(QString::fromLatin1(c.order)), c.shown) << c.order;
}

} // namespace
