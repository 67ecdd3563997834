// Sums added up a slice of rows at a time: the same sums as the engine's Sum(), finished before
// anything changes the book, and without the drift of adding millions of amounts one by one.

#include "common/TempDatabase.h"
#include "common/TestServer.h"
#include "data/Query.h"
#include "data/StepwiseSums.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class StepwiseSumsTest : public ::testing::Test
{
protected:
    TempDatabase t;
    const int m_oldSlice = Query::readingSlice();

    void SetUp() override
    {
        Transaction tx(t.db);
        for (int i = 0; i < 1000; ++i)
            t.addMovement(1 + i % 3, i % 2, i * 0.37, QStringLiteral("2026-03-01"));
        tx.commit();
        Query::setReadingSlice(64);
    }
    void TearDown() override { Query::setReadingSlice(m_oldSlice); }

    QVariant engineSum(const QString& column, const QString& condition)
    {
        return t.db.scalar(QStringLiteral("SELECT Sum(%1) FROM KasaHareket %2").arg(column, condition));
    }
};

TEST_F(StepwiseSumsTest, SameSumsAsTheEngineOnceEveryRowIsIn)
{
    for (const QString condition : {QStringLiteral(""), QStringLiteral("Where KasaKodu=2"), QStringLiteral("Where KasaKodu=9")}) {
        SCOPED_TRACE(condition.toStdString());
        StepwiseSums sums(&t.db);
        QSignalSpy done(&sums, &StepwiseSums::done);
        sums.start({QStringLiteral("Select Giren, Cikan from KasaHareket"), condition});
        for (int turns = 0; !sums.isDone() && turns < 100; ++turns)
            QCoreApplication::processEvents();
        ASSERT_TRUE(sums.isDone());
        EXPECT_EQ(done.count(), 1);
        for (int c = 0; c < 2; ++c) {
            const QVariant expected = engineSum(c == 0 ? QStringLiteral("Giren") : QStringLiteral("Cikan"), condition);
            const QVariant got = sums.sums().value(c);
            EXPECT_EQ(got.isNull(), expected.isNull());
            EXPECT_NEAR(got.toDouble(), expected.toDouble(), 1e-6);
        }
    }
}

TEST_F(StepwiseSumsTest, AChangeWaitsForTheSumsOfTheBookAsItWas)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "a server sums in one answer";
    const QVariant before = engineSum(QStringLiteral("Giren"), QString());
    StepwiseSums sums(&t.db);
    sums.start({QStringLiteral("Select Giren, Cikan from KasaHareket")});
    ASSERT_FALSE(sums.isDone());
    t.addMovement(1, 0, 1000, QStringLiteral("2026-03-02"));
    ASSERT_TRUE(sums.isDone());
    EXPECT_NEAR(sums.sums().value(0).toDouble(), before.toDouble(), 1e-6);
}

// Adding one amount after another loses the kuruş of a small amount next to a large sum.
TEST_F(StepwiseSumsTest, SmallAmountsBesideLargeOnesAreNotLost)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "a server sums in one answer";
    t.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
    const QList<double> amounts = {1e14, 0.01, 0.01, -1e14, 0.01};
    for (double a : amounts)
        t.addMovement(1, 0, a, QStringLiteral("2026-03-01"));
    StepwiseSums sums(&t.db);
    sums.start({QStringLiteral("Select Giren from KasaHareket Order By KasaHareketKodu")});
    sums.finish();
    EXPECT_NEAR(sums.sums().value(0).toDouble(), 0.03, 1e-9);
}

// A thousand of the largest amounts: the engine's Sum() of the windows' statements and the
// stepwise sums both add kuruş, so they agree exactly with each other and with the paper.
TEST_F(StepwiseSumsTest, EngineAndStepwiseSumsAreExactToTheKurus)
{
    t.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
    {
        Transaction tx(t.db);
        for (int i = 0; i < 1000; ++i)
            t.addMovement(1, 0, 9999999999.99, QStringLiteral("2026-03-01"));
        t.addMovement(1, 1, 1.005, QStringLiteral("2026-03-01"));   // shown as 1,01
        tx.commit();
    }
    const QVariant engine = t.db.scalar(t.db.translate(
        QStringLiteral("Select Sum(Giren), Sum(Cikan), Sum(Giren)-Sum(Cikan) from KasaHareket Where KasaKodu=1")));
    ASSERT_FALSE(engine.isNull());
    EXPECT_EQ(engine.toDouble(), 9999999999990.0);
    EXPECT_EQ(t.db.scalar(t.db.translate(QStringLiteral("Select Sum(Cikan) from KasaHareket"))).toDouble(), 1.01);
    EXPECT_TRUE(t.db.scalar(t.db.translate(QStringLiteral("Select Sum(Giren) from KasaHareket Where KasaKodu=9"))).isNull());

    StepwiseSums sums(&t.db);
    sums.start({QStringLiteral("Select Giren, Cikan from KasaHareket")});
    sums.finish();
    EXPECT_EQ(sums.sums().value(0).toDouble(), 9999999999990.0);
    EXPECT_EQ(sums.sums().value(1).toDouble(), 1.01);
}

} // namespace
