#include "cash/BoxTotals.h"
#include "common/ScratchServerDatabase.h"
#include "common/ServerBook.h"
#include "data/Query.h"

#include <QMutex>
#include <gtest/gtest.h>
#include <thread>

// Two tills on one shared book: each saves movements into the same box and recomputes its
// totals while the other lists the box. Nothing is lost and the stored totals are the sums.

namespace {

constexpr int kSaves = 1000;

// Amounts that add up exactly in binary, so that a movement missed or counted twice shows.
double giren(int i) { return (i % 100) + 0.25; }
double cikan(int i) { return (i % 10) * 0.5; }

struct Till
{
    ServerAddress address;
    int number;
    QStringList* errors;
    QMutex* errorsLock;

    void operator()() const
    {
        try {
            // Every data set of a till lives and dies on the till's own thread.
            Connection db;
            db.openServer(address);
            Query boxes(&db, QStringLiteral("AdoKasalar"));
            boxes.setSql({QStringLiteral("Select * from KasaTanim where KasaKodu=1")});
            boxes.open();
            Query totals(&db, QStringLiteral("AdoToplam"));
            BoxTotals boxTotals(boxes, totals, BoxTotals::Form::NamedSums, BoxTotals::WriteBack::Always);
            Query listing(&db, QStringLiteral("AdoHareket"));
            listing.setSql({QStringLiteral("Select * from KasaHareket where KasaKodu=1 order by Tarih, KasaHareketKodu")});
            for (int i = 0; i < kSaves; ++i) {
                {
                    Transaction tx(db);
                    db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, Tarih, Aciklama, Giren, Cikan) "
                                              "VALUES (1, 0, ?1, ?2, ?3, ?4)"),
                               {QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                QStringLiteral("Kasa %1 satış %2").arg(number).arg(i), giren(i), cikan(i)});
                    tx.commit();
                }
                boxTotals.recompute();
                // Whoever wrote the box row after this till summed at least what this till summed:
                // a stored total below it is a stale sum written over a newer one.
                const double stored = db.scalar(QStringLiteral("SELECT TopGiren FROM KasaTanim WHERE KasaKodu=1")).toDouble();
                if (stored < boxTotals.totalIn())
                    throw std::runtime_error(QStringLiteral("stored total in %1 fell below %2 after save %3")
                                                 .arg(stored).arg(boxTotals.totalIn()).arg(i).toStdString());
                if (i % 10 == 0) {
                    listing.open();
                    if (listing.recordCount() < i + 1)
                        throw std::runtime_error("the listing lacks a saved movement");
                    listing.close();
                }
            }
        } catch (const std::exception& e) {
            QMutexLocker lock(errorsLock);
            *errors << QStringLiteral("till %1: %2").arg(number).arg(QString::fromUtf8(e.what()));
        }
    }
};

} // namespace

TEST(TwoTills, SaveAndListTheSameBoxAtOnce)
{
    ScratchServerDatabase scratch;
    SKIP_WITHOUT_TEST_SERVER(scratch);
    makeProgramTablesOnServer(scratch.address);
    scratch.run(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));

    QStringList errors;
    QMutex errorsLock;
    std::thread first(Till{scratch.address, 1, &errors, &errorsLock});
    std::thread second(Till{scratch.address, 2, &errors, &errorsLock});
    first.join();
    second.join();
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));

    double in = 0, out = 0;
    for (int i = 0; i < kSaves; ++i) {
        in += 2 * giren(i);
        out += 2 * cikan(i);
    }
    Connection db;
    db.openServer(scratch.address);
    Statement sums(db, QStringLiteral("SELECT count(*), sum(Giren), sum(Cikan) FROM KasaHareket WHERE KasaKodu=1"));
    ASSERT_TRUE(sums.step());
    EXPECT_EQ(sums.intValue(0), 2 * kSaves);
    EXPECT_EQ(sums.doubleValue(1), in);
    EXPECT_EQ(sums.doubleValue(2), out);
    Statement stored(db, QStringLiteral("SELECT TopGiren, TopCikan, TopKalan FROM KasaTanim WHERE KasaKodu=1"));
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.doubleValue(0), in);
    EXPECT_EQ(stored.doubleValue(1), out);
    EXPECT_EQ(stored.doubleValue(2), in - out);
}
