// A listing of one table's rows keeps only its keys and reads its rows by page: it must behave
// exactly as a listing loaded whole (order, values, navigation, locate, edits and re-reads).

#include "common/TempDatabase.h"
#include "data/DbError.h"
#include "ui/QueryModel.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// More rows than the cache holds, so walking the listing reads pages again.
constexpr int kRows = 5600;

class PagedListing : public ::testing::Test
{
protected:
    TempDatabase t;

    void SetUp() override
    {
        Transaction tx(t.db);
        for (int i = 0; i < kRows; ++i)
            t.addMovement(1 + i % 2, i % 3 == 0 ? 1 : 0, i * 1.25, QDate(2026, 1, 1).addDays(i % 97).toString(Qt::ISODate),
                          QStringLiteral("Açıklama %1").arg(i));
        tx.commit();
    }

    // The same rows, loaded whole (a listing of chosen columns is not paged).
    std::unique_ptr<Query> whole(const QString& condition)
    {
        return t.query({QStringLiteral("Select KasaHareketKodu, Tarih, Aciklama, Giren From KasaHareket"), condition});
    }
};

TEST_F(PagedListing, ReadsTheSameRowsInTheSameOrderAsAWholeLoad)
{
    const QString condition = QStringLiteral("Where KasaKodu=1 order By Tarih DESC, Aciklama");
    auto paged = t.query({QStringLiteral("Select * From KasaHareket"), condition});
    auto reference = whole(condition);
    ASSERT_TRUE(paged->isPaged());
    ASSERT_FALSE(reference->isPaged());
    ASSERT_EQ(paged->recordCount(), kRows / 2);
    ASSERT_EQ(paged->recordCount(), reference->recordCount());
    // Forwards through every page and back again past the cache's size.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < paged->recordCount(); r += (pass == 0 ? 1 : 7)) {
            const int row = pass == 0 ? r : paged->recordCount() - 1 - r;
            for (const char* f : {"KasaHareketKodu", "Tarih", "Aciklama", "Giren"})
                ASSERT_EQ(paged->valueAt(row, QString::fromLatin1(f)), reference->valueAt(row, QString::fromLatin1(f)))
                    << f << " row " << row;
        }
    }
    paged->last();
    paged->prior();
    EXPECT_EQ(paged->recNo(), paged->recordCount() - 2);
    EXPECT_EQ(paged->value(QStringLiteral("Aciklama")), reference->valueAt(paged->recNo(), QStringLiteral("Aciklama")));
}

TEST_F(PagedListing, StatementsThatAreNotOneTablesOrderedRowsLoadWhole)
{
    t.addBox(QStringLiteral("MERKEZ KASA"));
    for (const QString& sql : {QStringLiteral("Select Sum(Giren) as Top From KasaHareket Where KasaKodu=1"),
                               QStringLiteral("Select KasaKodu, Count(*) From KasaHareket Group By KasaKodu"),
                               QStringLiteral("Select * From KasaHareket, KasaTanim Where KasaHareket.KasaKodu=KasaTanim.KasaKodu"),
                               QStringLiteral("Select * From KasaHareket Where KasaKodu=1 Union Select * From KasaHareket Where KasaKodu=2"),
                               // no order: the rows come as the engine walks them, as they always have
                               QStringLiteral("Select * From KasaHareket Where KasaKodu=1")}) {
        auto q = t.query({sql});
        EXPECT_FALSE(q->isPaged()) << qPrintable(sql);
        EXPECT_GT(q->recordCount(), 0) << qPrintable(sql);
    }
}

TEST_F(PagedListing, LocateEditPostRemoveAndAppendOnALaterPage)
{
    auto q = t.query({QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=2 order By KasaHareketKodu")});
    ASSERT_TRUE(q->isPaged());
    const int count = q->recordCount();

    // By key without reading rows, and by a text field through the pages.
    ASSERT_TRUE(q->locate(QStringLiteral("KasaHareketKodu"), 4000));
    EXPECT_EQ(q->value(QStringLiteral("Aciklama")).toString(), QStringLiteral("Açıklama 3999"));
    ASSERT_TRUE(q->locate(QStringLiteral("Aciklama"), QStringLiteral("AÇIKLAMA 5001")));
    EXPECT_EQ(q->value(QStringLiteral("KasaHareketKodu")).toInt(), 5002);
    EXPECT_FALSE(q->locate(QStringLiteral("KasaHareketKodu"), 3));   // a row of the other box

    q->edit();
    q->setValue(QStringLiteral("Aciklama"), QStringLiteral("değişti"));
    q->post();
    // Walk away past the cache and come back: the row reads what was written.
    for (int r = 0; r < count; ++r)
        q->valueAt(r, QStringLiteral("Aciklama"));
    ASSERT_TRUE(q->locate(QStringLiteral("KasaHareketKodu"), 5002));
    EXPECT_EQ(q->value(QStringLiteral("Aciklama")).toString(), QStringLiteral("değişti"));

    q->remove();
    EXPECT_EQ(q->recordCount(), count - 1);
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE KasaHareketKodu=5002")).toInt(), 0);
    EXPECT_NE(q->value(QStringLiteral("KasaHareketKodu")).toInt(), 5002);

    q->append();
    q->setValue(QStringLiteral("KasaKodu"), 2);
    q->setValue(QStringLiteral("Aciklama"), QStringLiteral("yeni"));
    q->post();
    const int newKey = q->value(QStringLiteral("KasaHareketKodu")).toInt();
    EXPECT_GT(newKey, kRows);
    EXPECT_EQ(q->recNo(), q->recordCount() - 1);
    for (int r = 0; r < q->recordCount(); ++r)
        q->valueAt(r, QStringLiteral("Aciklama"));
    EXPECT_EQ(q->valueAt(q->recordCount() - 1, QStringLiteral("Aciklama")).toString(), QStringLiteral("yeni"));
    EXPECT_TRUE(q->locate(QStringLiteral("KasaHareketKodu"), newKey));

    // An insert given up leaves nothing behind.
    q->moveTo(10);
    const QVariant tenth = q->value(QStringLiteral("KasaHareketKodu"));
    q->insert();
    q->cancel();
    EXPECT_EQ(q->value(QStringLiteral("KasaHareketKodu")), tenth);
    EXPECT_EQ(q->recordCount(), count);
}

TEST_F(PagedListing, OpenForAppendReadsOneRowAndStillAddsOne)
{
    Query q(&t.db, QStringLiteral("ADOKasaHareket"));
    q.setSql({QStringLiteral("Select * from KasaHareket")});
    q.openForAppend();
    EXPECT_TRUE(q.isOpen());
    EXPECT_FALSE(q.isPaged());
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.value(QStringLiteral("KasaHareketKodu")).toInt(), 1);
    EXPECT_TRUE(q.hasField(QStringLiteral("Tutar")));
    q.append();
    q.setValue(QStringLiteral("KasaKodu"), 1);
    q.setValue(QStringLiteral("Tutar"), 5.5);
    q.post();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_GT(q.value(QStringLiteral("KasaHareketKodu")).toInt(), kRows);
}

// Read a slice of keys at a time: a listing longer than a slice shows its first slice at once and
// reads the rest while the events are taken; whatever needs the whole listing reads the rest.
class SlicedListing : public PagedListing
{
protected:
    static constexpr int kSlice = 500;
    const int m_oldSlice = Query::readingSlice();
    const QString m_condition = QStringLiteral("Where KasaKodu=1 order By Tarih DESC, Aciklama");

    void SetUp() override
    {
        PagedListing::SetUp();
        Query::setReadingSlice(kSlice);
    }
    void TearDown() override { Query::setReadingSlice(m_oldSlice); }

    std::unique_ptr<Query> sliced() { return t.query({QStringLiteral("Select * From KasaHareket"), m_condition}); }

    static std::vector<qint64> keys(Query& q)
    {
        std::vector<qint64> k;
        for (int r = 0; r < q.rowsRead(); ++r)
            k.push_back(q.valueAt(r, QStringLiteral("KasaHareketKodu")).toLongLong());
        return k;
    }
};

TEST_F(SlicedListing, FirstSliceAtOnceTheRestBetweenEvents)
{
    auto q = sliced();
    QueryModel model(q.get());
    ASSERT_TRUE(q->isReading());
    EXPECT_EQ(q->rowsRead(), kSlice);
    EXPECT_EQ(model.rowCount(), kSlice);
    for (int turns = 0; q->isReading() && turns < 100; ++turns)
        QCoreApplication::processEvents();
    ASSERT_FALSE(q->isReading());
    EXPECT_EQ(model.rowCount(), kRows / 2);
    auto reference = whole(m_condition);
    EXPECT_EQ(keys(*q), keys(*reference));
}

TEST_F(SlicedListing, WhatNeedsTheWholeListingReadsTheRest)
{
    auto reference = whole(m_condition);
    const std::vector<qint64> all = keys(*reference);
    struct Case { const char* name; std::function<qint64(Query&)> act; qint64 expected; };
    const QList<Case> cases = {
        {"row count", [](Query& q) { return qint64(q.recordCount()); }, qint64(all.size())},
        {"last", [](Query& q) { q.last(); return q.value(QStringLiteral("KasaHareketKodu")).toLongLong(); }, all.back()},
        {"move past the slice", [](Query& q) { q.moveTo(2000); return qint64(q.recNo()); }, 2000},
        {"next past the slice",
         [](Query& q) { q.moveTo(kSlice - 1); q.next(); return q.value(QStringLiteral("KasaHareketKodu")).toLongLong(); },
         all[kSlice]},
        {"locate a later key", [&](Query& q) { return qint64(q.locate(QStringLiteral("KasaHareketKodu"), all[2500]) ? q.recNo() : -1); }, 2500},
        {"value past the slice", [](Query& q) { return q.valueAt(1999, QStringLiteral("KasaHareketKodu")).toLongLong(); }, all[1999]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = sliced();
        ASSERT_TRUE(q->isReading());
        EXPECT_EQ(c.act(*q), c.expected);
    }
}

// The last row of a listing still reading: shown at once, and kept as the last row while the
// rest comes in, unless the person moved away from it meanwhile.
TEST_F(SlicedListing, LastAsReadFollowsTheEndWithoutReadingAhead)
{
    const std::vector<qint64> all = keys(*whole(m_condition));
    for (const bool moveAway : {false, true}) {
        SCOPED_TRACE(moveAway ? "moved away" : "stays at the end");
        auto q = sliced();
        q->lastAsRead();
        ASSERT_TRUE(q->isReading());
        EXPECT_EQ(q->recNo(), kSlice - 1);
        if (moveAway)
            q->moveTo(10);
        for (int turns = 0; q->isReading() && turns < 100; ++turns)
            QCoreApplication::processEvents();
        ASSERT_FALSE(q->isReading());
        EXPECT_EQ(q->value(QStringLiteral("KasaHareketKodu")).toLongLong(), moveAway ? all[10] : all.back());
    }
}

// A change made while a listing reads waits until it has read the book as it stood when opened:
// no row twice, none missed, and a rolled-back transaction leaves the listing whole.
TEST_F(SlicedListing, AChangeWhileReadingFindsTheListingComplete)
{
    const std::vector<qint64> before = keys(*whole(m_condition));
    auto q = sliced();
    auto other = sliced();
    ASSERT_TRUE(q->isReading() && other->isReading());
    t.addMovement(1, 0, 5, QStringLiteral("2026-02-01"), QStringLiteral("yeni"));
    EXPECT_FALSE(q->isReading());
    EXPECT_FALSE(other->isReading());
    EXPECT_EQ(keys(*q), before);

    auto third = sliced();
    ASSERT_TRUE(third->isReading());
    {
        Transaction tx(t.db);
        t.db.execute(QStringLiteral("DELETE FROM KasaHareket WHERE KasaKodu=1"));
    }
    EXPECT_FALSE(third->isReading());
    EXPECT_EQ(int(keys(*third).size()), int(before.size()) + 1);
    const std::vector<qint64> read = keys(*third);
    EXPECT_EQ(std::set<qint64>(read.begin(), read.end()).size(), read.size());
}

TEST_F(SlicedListing, EditingReadsTheRestFirst)
{
    auto q = sliced();
    q->edit();
    EXPECT_FALSE(q->isReading());
    q->setValue(QStringLiteral("Aciklama"), QStringLiteral("değişti"));
    q->post();
    q->append();
    EXPECT_EQ(q->recNo(), kRows / 2);
    q->cancel();
    EXPECT_EQ(q->recordCount(), kRows / 2);
}

TEST_F(SlicedListing, ReopeningOrClosingStopsTheOldReading)
{
    auto q = sliced();
    q->setSql({QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=2 order By KasaHareketKodu")});
    q->open();
    EXPECT_EQ(q->recordCount(), kRows / 2);
    EXPECT_EQ(q->valueAt(0, QStringLiteral("KasaHareketKodu")).toInt(), 2);
    q->setSql({QStringLiteral("Select * From KasaHareket"), m_condition});
    q->open();
    ASSERT_TRUE(q->isReading());
    q->close();
    EXPECT_FALSE(q->isReading());
    // Nothing is left waiting on the connection: a change needs no listing to finish.
    t.addMovement(1, 0, 5, QStringLiteral("2026-02-01"), QStringLiteral("yeni"));
    EXPECT_FALSE(q->isOpen());
}

} // namespace
