/*
 * Tests BoxTotals, which sums the movements of the current row of a box query into a totals query
 * and may write those sums back to that box's row in KasaTanim. Each test seeds boxes and
 * movements through the temporary database and opens the box list. It then builds a BoxTotals over
 * the fixture's two queries, with one statement form and one write-back rule, and calls recompute.
 * Finally it checks the totals query, the accessors and the stored columns. The forms are named
 * sums and three unnamed columns; the write-back rules are Always, Never and WhenDifferent.
 */
#include "CashFixture.h"

#include "cash/BoxTotals.h"
#include "data/Query.h"

#include <cmath>

namespace {

// Both queries run on the program's connection, the one the fixture opened on the temporary
// database, so rows added through tmp.db are what recompute sums.
struct TotalsFixture : CashFixture
{
    Query boxes{&program.connection(), QStringLiteral("AdoKasalar")};
    Query totals{&program.connection(), QStringLiteral("HSB_Kasa_GirCik")};

    void openBoxes()
    {
        // The box list must be reopened after boxes are deleted or added, before a BoxTotals is
        // built. The row current after opening, here the first box added, is the box the totals
        // are for.
        boxes.setSql({QStringLiteral("Select * from KasaTanim")});
        boxes.open();
    }
    // Reads one column of a box straight from the table rather than through the queries, so it
    // shows what recompute actually wrote.
    QVariant stored(int box, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM KasaTanim WHERE KasaKodu=?1").arg(QLatin1String(column)), {box});
    }
};

// The box code is appended as a literal in a second statement line; the two forms differ only in
// their select list.
TEST_F(TotalsFixture, StatementsAreTheTwoFormsWithTheBoxCode)
{
    EXPECT_EQ(BoxTotals::statement(BoxTotals::Form::NamedSums, 7),
              (QStringList{QStringLiteral("Select Sum(giren) as HSBGiren,Sum(cikan) as HSBCikan from KasaHareket"),
                           QStringLiteral("where KasaKodu=7")}));
    EXPECT_EQ(BoxTotals::statement(BoxTotals::Form::ThreeColumns, 12),
              (QStringList{QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                           QStringLiteral("where KasaKodu=12")}));
}

// Each case: movements of box 1 as (kind, amount, Cikan left empty), the expected sums as the
// database gives them (null = empty) and the remaining balance.
struct TotalsCase
{
    const char* name;
    QList<std::tuple<int, double, bool>> movements;
    QVariant in, out;
    double remaining;
};

TEST_F(TotalsFixture, StoredVariantCountsEmptySumsAsZeroAndKeepsNegativeBalances)
{
    const QList<TotalsCase> cases = {
        {"no movements", {}, QVariant(), QVariant(), 0.0},
        {"only money in, Cikan empty", {{0, 100.0, true}, {0, 50.25, true}}, 150.25, QVariant(), 150.25},
        // to the kuruş, not 0,1 - 0,3 of floating point (-0,19999999999999998)
        {"more out than in", {{0, 0.1, false}, {1, 0.3, false}}, 0.1, 0.3, -0.2},
    };
    // Each case starts from empty tables, so neither box codes nor stored totals carry over from
    // one case into the next.
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim"));
        const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
        tmp.addBox(QStringLiteral("ŞUBE KASA"));
        tmp.addMovement(box + 1, 0, 999.0, QStringLiteral("2016-01-01"));   // another box: not counted
        for (const auto& [kind, amount, emptyOut] : c.movements) {
            tmp.addMovement(box, kind, amount, QStringLiteral("2016-01-01"));
            // The update clears every zero Cikan in the table, the other box's row included, so an
            // emptyOut case leaves the box's Cikan sum null.
            if (emptyOut)
                tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Cikan=NULL WHERE Cikan=0"));
        }
        openBoxes();
        // Always writes even empty sums. In the no-movements case both sums read as null, yet
        // TopCikan must be stored as a number rather than left null.
        BoxTotals t(boxes, totals, BoxTotals::Form::NamedSums, BoxTotals::WriteBack::Always);
        ASSERT_TRUE(t.recompute());
        EXPECT_EQ(t.totalInValue(), c.in);
        EXPECT_EQ(t.totalOutValue(), c.out);
        EXPECT_EQ(t.remaining(), c.remaining);   // exact: no rounding anywhere
        EXPECT_EQ(stored(box, "TopGiren").toDouble(), c.in.toDouble());
        EXPECT_EQ(stored(box, "TopCikan").toDouble(), c.out.toDouble());
        EXPECT_FALSE(stored(box, "TopCikan").isNull());
        EXPECT_EQ(stored(box, "TopKalan").toDouble(), c.remaining);
        EXPECT_TRUE(stored(box + 1, "TopGiren").isNull());   // only the current box is written
    }
}

// Over 200 in and 75,5 out the three-column form gives 200, 75,5 and 200 − 75,5 = 124,5. These
// values are read under the column names the database generates, Expr1000 to Expr1002.
TEST_F(TotalsFixture, ThreeColumnFormReadsGeneratedNamesAndWritesNothing)
{
    const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    tmp.addMovement(box, 0, 200.0, QStringLiteral("2016-01-01"));
    tmp.addMovement(box, 1, 75.5, QStringLiteral("2016-02-01"));
    openBoxes();
    // Never leaves the box row alone: wroteBoxRow stays false and TopGiren remains null.
    BoxTotals t(boxes, totals, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::Never);
    ASSERT_TRUE(t.recompute());
    EXPECT_EQ(totals.value(QStringLiteral("Expr1000")).toDouble(), 200.0);
    EXPECT_EQ(totals.value(QStringLiteral("Expr1001")).toDouble(), 75.5);
    EXPECT_EQ(totals.value(QStringLiteral("Expr1002")).toDouble(), 124.5);
    EXPECT_EQ(t.remaining(), 124.5);
    EXPECT_FALSE(t.wroteBoxRow());
    EXPECT_TRUE(stored(box, "TopGiren").isNull());
}

TEST_F(TotalsFixture, WhenDifferentWritesOnlyStaleValues)
{
    const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    tmp.addMovement(box, 0, 10.0, QStringLiteral("2016-01-01"));
    openBoxes();
    // The first recompute finds nothing stored yet and writes 10 in, 0 out and 10 remaining.
    BoxTotals t(boxes, totals, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::WhenDifferent);
    ASSERT_TRUE(t.recompute());
    EXPECT_TRUE(t.wroteBoxRow());
    EXPECT_EQ(stored(box, "TopKalan").toDouble(), 10.0);

    // Equal values: the row is not touched (a change made behind the data set's back survives).
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET Adres='elle' WHERE KasaKodu=?1"), {box});
    // The sums are still 10 in and nothing out, so WhenDifferent finds the stored values equal and
    // does not write.
    ASSERT_TRUE(t.recompute());
    EXPECT_FALSE(t.wroteBoxRow());

    // A 4,00 out movement makes the stored values stale. The next recompute writes TopCikan 4 and
    // TopKalan 10 − 4 = 6.
    tmp.addMovement(box, 1, 4.0, QStringLiteral("2016-01-02"));
    ASSERT_TRUE(t.recompute());
    EXPECT_TRUE(t.wroteBoxRow());
    EXPECT_EQ(stored(box, "TopCikan").toDouble(), 4.0);
    EXPECT_EQ(stored(box, "TopKalan").toDouble(), 6.0);
}

// With no boxes there is no current row. recompute returns false without opening the totals query,
// and KasaTanim stays empty.
TEST_F(TotalsFixture, EmptyBoxListQueriesAndWritesNothing)
{
    openBoxes();
    BoxTotals t(boxes, totals, BoxTotals::Form::NamedSums, BoxTotals::WriteBack::Always);
    EXPECT_FALSE(t.recompute());
    EXPECT_FALSE(totals.isOpen());
    EXPECT_EQ(count(QStringLiteral("KasaTanim")), 0);
}


// The totals read from the day sums are those of the movements, to the last bit, whatever the
// amounts: many kuruş that floating point would drift on, empty columns, an amount no person may
// type (then the movements are summed), with both forms of the statement.
TEST_F(TotalsFixture, DaySumsGiveExactlyTheMovementsSums)
{
    struct Case
    {
        const char* name;
        std::function<void(int box)> fill;
    };
    const QList<Case> cases = {
        {"kuruş over many days", [&](int box) {
             // Sixty amounts 0,1 + i·0,07 (0,10, 0,17, 0,24 …) spread over days 1 to 28, with
             // every third one out, so each day adds several amounts whose binary values are
             // inexact.
             for (int i = 0; i < 60; ++i)
                 tmp.addMovement(box, i % 3 == 0 ? 1 : 0, 0.1 + i * 0.07, QStringLiteral("2024-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
         }},
        {"half kuruş and large amounts", [&](int box) {
             tmp.addMovement(box, 0, 1.005, QStringLiteral("2024-01-01"));
             tmp.addMovement(box, 0, 999999999999.99, QStringLiteral("2024-01-01"));
             tmp.addMovement(box, 1, 123456789.125, QStringLiteral("2024-01-02"));
         }},
        {"Cikan empty in every movement", [&](int box) {
             tmp.addMovement(box, 0, 3.3, QStringLiteral("2024-01-01"));
             tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Cikan=NULL"));
         }},
        {"an amount no one may type", [&](int box) {
             tmp.addMovement(box, 0, 0.3, QStringLiteral("2024-01-01"));
             // 5e15 lies far beyond any typed amount; this case is where the totals come from
             // summing the movements.
             tmp.addMovement(box, 1, 5e15, QStringLiteral("2024-01-02"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim"));
        const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
        c.fill(box);
        openBoxes();
        // Both forms run over the same data, each with Never, so the box row stays as seeded and
        // only the read sums are compared.
        for (const auto form : {BoxTotals::Form::NamedSums, BoxTotals::Form::ThreeColumns}) {
            BoxTotals t(boxes, totals, form, BoxTotals::WriteBack::Never);
            ASSERT_TRUE(t.recompute());
            // The expected values come from running the form's own statement directly against
            // KasaHareket. Column by column, the shown and expected values must agree both on
            // null-ness and on the exact double.
            const auto movements = tmp.query(BoxTotals::statement(form, box));
            for (int column = 0; column < (form == BoxTotals::Form::NamedSums ? 2 : 3); ++column) {
                const QVariant expected = movements->valueAt(0, column), shown = totals.valueAt(0, column);
                EXPECT_EQ(shown.isNull(), expected.isNull()) << column;
                EXPECT_EQ(shown.toDouble(), expected.toDouble()) << column;
            }
        }
    }
}

// Nothing to write: no write transaction, so a listing still reading its rows goes on reading
// between events rather than reading them all first.
TEST_F(TotalsFixture, UpToDateTotalsLeaveAListingReading)
{
    const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    for (int i = 0; i < 8; ++i)
        tmp.addMovement(box, 0, 1.0 + i, QStringLiteral("2024-01-01"));
    openBoxes();
    BoxTotals t(boxes, totals, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::WhenDifferent);
    // The first recompute writes the box row, so the second one, with nothing changed, is the one
    // under test.
    ASSERT_TRUE(t.recompute());
    ASSERT_TRUE(t.wroteBoxRow());

    const int slice = Query::readingSlice();
    // The small reading slice leaves the listing with rows still unread after open. The old slice
    // is put back right after, so only this listing is affected.
    Query::setReadingSlice(2);
    Query listing(&program.connection(), QStringLiteral("liste"));
    listing.setSql({QStringLiteral("Select * from KasaHareket"), QStringLiteral("order By Tarih")});
    listing.open();
    Query::setReadingSlice(slice);
    ASSERT_TRUE(listing.isReading());
    ASSERT_TRUE(t.recompute());
    // No write was needed, so the listing opened before the recompute must still be reading
    // afterwards.
    EXPECT_FALSE(t.wroteBoxRow());
    EXPECT_TRUE(listing.isReading());
}

} // namespace
