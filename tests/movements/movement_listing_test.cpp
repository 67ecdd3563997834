/*
 * Checks the SQL text MovementListing builds for one box's movement list. The condition covers the
 * box, the date range, the kind, zero amounts and the grid's own filter. The list and totals
 * statements share that condition, the order clause follows the grid's sorting, and the default
 * range has its printed text. The last test sends each statement through SQLite's query planner
 * and requires that the box's rows are found through an index.
 */
#include "common/TestServer.h"
#include "common/TempDatabase.h"
#include "data/Dialect.h"
#include "movements/MovementListing.h"

#include <gtest/gtest.h>

namespace {

// Every request uses box 3 and September 1 to December 31, 2026; only the range flag, the kind and
// the grid filter vary.
MovementListRequest request(bool dateRange, int kind, const QString& gridFilter = QString())
{
    MovementListRequest r;
    r.boxCode = 3;
    r.dateRange = dateRange;
    r.start = QDate(2026, 9, 1);
    r.end = QDate(2026, 12, 31);
    r.kind = kind;
    r.gridFilter = gridFilter;
    return r;
}

TEST(MovementListing, ConditionForRangeKindAndGridFilter)
{
    using R = MovementListRequest;
    // Conditions are compared character for character, spaces included, so any change to the
    // spaces the builder puts around a term breaks these cases.
    const struct {
        bool dateRange;
        int kind;
        QString filter;
        QString condition;
    } cases[] = {
        {true, R::All, {}, " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) "},
        {true, R::In, {}, " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#)  and IslemKodu=0 "},
        {true, R::Out, {}, " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) and IslemKodu=1 "},
        {false, R::All, {}, " Where KasaKodu=3 "},
        {false, R::In, {}, " Where KasaKodu=3  and IslemKodu=0 "},
        {false, R::Out, {}, " Where KasaKodu=3 and IslemKodu=1 "},
        {false, R::All, "((Aciklama LIKE '%a%'))", " Where KasaKodu=3  AND ((Aciklama LIKE '%a%'))"},
        // The grid quotes dates; the condition gets date literals again.
        {true, R::Out, "((Tarih = '#2026-10-05#'))",
         " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) and IslemKodu=1  AND ((Tarih = #2026-10-05#))"},
    };
    // The expected condition is printed with a failure, so the differing spaces can be seen.
    for (const auto& c : cases)
        EXPECT_EQ(MovementListing::condition(request(c.dateRange, c.kind, c.filter)), c.condition) << c.condition.toStdString();
}

TEST(MovementListing, StatementsShareTheCondition)
{
    const QString w = MovementListing::condition(request(true, MovementListRequest::Out));
    // The list statement is two strings: the select, then the condition with Order By and the
    // order appended. The totals statement is its select followed by the same condition,
    // unchanged.
    EXPECT_EQ(MovementListing::listStatement(w, MovementListing::defaultOrder()),
              (QStringList{"Select * From KasaHareket",
                           " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) and IslemKodu=1  Order By Tarih"}));
    EXPECT_EQ(MovementListing::totalsStatement(w),
              (QStringList{"Select Sum(giren) as TopGiren,Sum(cikan) as TopCikan,Sum(Giren)-Sum(Cikan) as TopKalan from KasaHareket ", w}));

    MovementListRequest zero = request(false, MovementListRequest::All, "((Aciklama LIKE '%a%'))");
    zero.skipZero = true;
    // skipZero adds the Tutar<>0 term after the box code and before the grid filter.
    EXPECT_EQ(MovementListing::condition(zero), " Where KasaKodu=3  and (Tutar<>0)  AND ((Aciklama LIKE '%a%'))");
}

TEST(MovementListing, OrderClauseFollowsTheGridSorting)
{
    // Each sorted column becomes a bracketed name with DESC or ASC, joined by commas; with no
    // sorting the clause falls back to Tarih.
    EXPECT_EQ(MovementListing::orderClause({{"Tarih", Qt::DescendingOrder}, {"Giren", Qt::AscendingOrder}}),
              "[Tarih] DESC,[Giren] ASC");
    EXPECT_EQ(MovementListing::orderClause({}), "Tarih");
}

TEST(MovementListing, ShowingRangeAndItsPrintedText)
{
    // Start is the first day of the month three months before today's month, and end is the last
    // day of today's month: 2026-02-14 gives 2025-11-01 and 2026-02-28.
    const struct {
        QDate today, start, end;
    } cases[] = {
        {{2026, 12, 11}, {2026, 9, 1}, {2026, 12, 31}},
        {{2026, 2, 14}, {2025, 11, 1}, {2026, 2, 28}},
        {{2028, 5, 31}, {2028, 2, 1}, {2028, 5, 31}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovementListing::defaultStart(c.today), c.start) << c.today.toString().toStdString();
        EXPECT_EQ(MovementListing::defaultEnd(c.today), c.end) << c.today.toString().toStdString();
    }
    // With a range, the text is both dates as dd.MM.yyyy inside quotes; without one, it is a fixed
    // quoted word.
    EXPECT_EQ(MovementListing::tarihAralik(true, {2026, 9, 1}, {2026, 12, 31}), "'01.09.2026 İle 31.12.2026 '");
    EXPECT_EQ(MovementListing::tarihAralik(false, {2026, 9, 1}, {2026, 12, 31}), "'Tüm'");
}

// A box may hold a million movements: each listing and its totals must narrow the box's rows
// through an index, never by reading the whole table or the whole box.
TEST(MovementListing, ListingsAreAnsweredFromAnIndex)
{
    // Query plans are read only from the SQLite file engine, so the test is skipped on a server.
    if (TestServer::testOnServer())
        GTEST_SKIP() << "these are the file engine's query plans";
    TempDatabase tmp;
    for (bool range : {true, false})
        for (int kind : {MovementListRequest::All, MovementListRequest::In, MovementListRequest::Out}) {
            const QString w = MovementListing::condition(request(range, kind));
            for (const QStringList& sql : {MovementListing::listStatement(w, "Tarih"), MovementListing::listStatement(w, "[Giren] DESC"),
                                           MovementListing::totalsStatement(w)}) {
                // The statement's parts are joined, turned into SQLite's dialect and explained;
                // column 3 of each plan row is its detail text.
                Statement plan(tmp.db, "EXPLAIN QUERY PLAN " + Dialect::toSqlite(sql.join('\n')));
                QString steps;
                while (plan.step())
                    steps += plan.textValue(3) + '\n';
                // With a range, the index search must use a term after the box code as well;
                // without one, the box code alone is enough, and no step may be a scan.
                const QString expected = range ? "KasaKodu=? AND " : "KasaKodu=?";
                EXPECT_TRUE(steps.contains(expected) && !steps.contains("SCAN")) << sql.join('\n').toStdString() << "\n" << steps.toStdString();
            }
        }
}

} // namespace
