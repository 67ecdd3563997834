/*
 * Checks the SQL text that DailyMovementQuery builds from its fields, and how that text behaves on
 * a temporary database. The first cases compare orderedCondition, amountsSql and listSql with
 * literal strings, and totals, orderFor and tarihAralikValue are checked as plain functions. Later
 * cases run listSql on stored rows to show that a search word is matched as characters. The plan
 * cases run EXPLAIN QUERY PLAN on the SQLite form of the statements and require index use; they
 * are skipped when testing against a server. Every query case starts from oneDay() and changes
 * only the fields it tests.
 */
#include "common/TestServer.h"
#include "common/TempDatabase.h"
#include "data/Dialect.h"
#include "data/StepwiseSums.h"
#include "movements/DailyMovementQuery.h"

#include <gtest/gtest.h>

namespace {

// The one day that oneDay puts at both ends of the range; the expected condition texts of the
// first test write it as a #-delimited literal.
const QDate kDay(2026, 12, 11);

// With the defaults, the condition already holds a Tarih Between term, so dateRange starts out
// true; cases that test some other term switch it off to keep their expected text short.
DailyMovementQuery oneDay()
{
    DailyMovementQuery q;
    // Both bounds are the same day, so Between covers exactly that day.
    q.start = q.end = kDay;
    return q;
}

TEST(DailyMovementQuery, ConditionTermsComeInTheirOrder)
{
    // Each case names itself for SCOPED_TRACE, changes the query, and gives the exact
    // orderedCondition text, double spaces included, because the comparison is character for
    // character.
    struct Case { const char* name; std::function<void(DailyMovementQuery&)> set; QString expected; };
    // The cases show the grid filter's quoted date coming out without its quotes, the grid order
    // replacing Order By Tarih, and several boxes joined by or inside one pair of parentheses.
    const QList<Case> cases = {
        {"defaults", [](DailyMovementQuery&) {},
         "Where KasaHareketKodu>=0 and (Tarih Between #2026-12-11# And #2026-12-11#)  Order By Tarih"},
        {"money in", [](DailyMovementQuery& q) { q.kind = DailyMovementQuery::Kind::In; q.dateRange = false; },
         "Where KasaHareketKodu>=0  and IslemKodu=0  Order By Tarih"},
        {"money out", [](DailyMovementQuery& q) { q.kind = DailyMovementQuery::Kind::Out; q.dateRange = false; },
         "Where KasaHareketKodu>=0 and IslemKodu=1  Order By Tarih"},
        {"word", [](DailyMovementQuery& q) { q.word = "kira"; q.dateRange = false; },
         "Where KasaHareketKodu>=0  and Aciklama like '%kira%'  Order By Tarih"},
        {"boxes", [](DailyMovementQuery& q) { q.boxCodes = {1, 3}; q.dateRange = false; },
         "Where KasaHareketKodu>=0  and ( KasaKodu=1  or  KasaKodu=3 ) Order By Tarih"},
        {"transfers", [](DailyMovementQuery& q) { q.transfersOnly = true; q.dateRange = false; },
         "Where KasaHareketKodu>=0  and TransferKodu<>0 Order By Tarih"},
        {"grid filter with a date", [](DailyMovementQuery& q) { q.gridFilter = "((Tarih = '#2026-12-10#'))"; q.dateRange = false; },
         "Where KasaHareketKodu>=0  AND ((Tarih = #2026-12-10#)) Order By Tarih"},
        {"grid order", [](DailyMovementQuery& q) { q.order = "[Giren] DESC,[Aciklama] ASC"; q.dateRange = false; },
         "Where KasaHareketKodu>=0  Order By [Giren] DESC,[Aciklama] ASC"},
        {"everything",
         [](DailyMovementQuery& q) {
             // Together the fields fix the order of the terms: kind, dates, word, boxes,
             // transfers, and last the grid filter after an upper-case AND; start moves back so
             // that Between has two different bounds.
             q.kind = DailyMovementQuery::Kind::Out;
             q.start = QDate(2026, 12, 1);
             q.word = "kira";
             q.boxCodes = {2};
             q.transfersOnly = true;
             q.gridFilter = "((Aciklama LIKE '%a%'))";
         },
         "Where KasaHareketKodu>=0 and IslemKodu=1 and (Tarih Between #2026-12-01# And #2026-12-11#)  and Aciklama like "
         "'%kira%'  and ( KasaKodu=2 ) and TransferKodu<>0 AND ((Aciklama LIKE '%a%')) Order By Tarih"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyMovementQuery q = oneDay();
        c.set(q);
        // The totals' text differs from condition() only by a plus sign before the first
        // KasaHareketKodu; the whole-book test below checks which plans those totals get.
        EXPECT_EQ(q.orderedCondition(), c.expected);
        // The totals take the same condition without the order; the list takes it whole.
        EXPECT_EQ(q.amountsSql(), QStringList({"Select Giren, Cikan from KasaHareket",
                                               QString(q.condition()).replace("Where KasaHareketKodu", "Where +KasaHareketKodu")}));
        // The list is the plain select followed by the same text orderedCondition gave, as a
        // second element.
        EXPECT_EQ(q.listSql(), QStringList({"Select * From KasaHareket", c.expected}));
    }
}

// In, out and what is left; nothing is left to show when nothing was summed.
TEST(DailyMovementQuery, TotalsFromTheSums)
{
    // The third value is what is left: 250.5 - 100.25 = 150.25.
    EXPECT_EQ(DailyMovementQuery::totals({250.5, 100.25}), QVariantList({250.5, 100.25, 150.25}));
    // Null sums give three nulls, not zeros, so the edits can stay empty.
    EXPECT_EQ(DailyMovementQuery::totals({QVariant(), QVariant()}), QVariantList({QVariant(), QVariant(), QVariant()}));
}

TEST(DailyMovementQuery, NoSortedColumnKeepsTheDateOrder)
{
    // An empty sort list falls back to the date column, unbracketed.
    EXPECT_EQ(DailyMovementQuery::orderFor({}), "Tarih");
    // Each sorted column is bracketed and followed by DESC or ASC; the pairs are joined by a comma
    // with no space.
    EXPECT_EQ(DailyMovementQuery::orderFor({{"Tarih", Qt::DescendingOrder}, {"Aciklama", Qt::AscendingOrder}}),
              "[Tarih] DESC,[Aciklama] ASC");
}

TEST(DailyMovementQuery, DateRangeVariable)
{
    // With a range, both days are written as dd.MM.yyyy joined by " İle ", with a trailing space,
    // and the whole value is wrapped in single quotes; without a range the value is 'Tüm'.
    EXPECT_EQ(tarihAralikValue(true, QDate(2026, 9, 1), QDate(2026, 12, 31)), "'01.09.2026 İle 31.12.2026 '");
    EXPECT_EQ(tarihAralikValue(false, QDate(2026, 9, 1), QDate(2026, 12, 31)), "'Tüm'");
}

// The word is searched for as typed: quotes in it are characters, never SQL.
TEST(DailyMovementQuery, WordWithQuotesFindsWhatItSays)
{
    TempDatabase tmp;
    // The descriptions hold a double quote, an apostrophe and a text shaped like an injected OR;
    // each is stored on the test day in box 1, so only the word decides what is found.
    const QStringList descriptions = {"5\" boru", "Ali'nin borcu", "kira", "x\" OR \"1\"=\"1", "Şube KASA devri"};
    for (const QString& d : descriptions)
        tmp.addMovement(1, 0, 10, "2026-12-11", d);
    struct Case { QString word; QStringList found; };
    // "şube kasa" must find "Şube KASA devri", so case is ignored for Ş as well as for ASCII
    // letters; "yok" must find nothing.
    const QList<Case> cases = {
        {"5\"", {"5\" boru"}},
        {"Ali'nin", {"Ali'nin borcu"}},
        {"\" OR \"1\"=\"1", {"x\" OR \"1\"=\"1"}},
        {"şube kasa", {"Şube KASA devri"}},
        {"yok", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        DailyMovementQuery q = oneDay();
        q.word = c.word;
        auto list = tmp.query(q.listSql());
        QStringList found;
        for (int r = 0; r < list->recordCount(); ++r)
            found << list->valueAt(r, "Aciklama").toString();
        // The OR-shaped word must return its own row only; all five rows would mean the word had
        // become part of the statement.
        EXPECT_EQ(found, c.found);
    }
}

// Every listing the window makes by default, and its totals, read an index, not the table.
TEST(DailyMovementQuery, ListingsAndTotalsReadAnIndex)
{
    // Plans come from the SQLite engine, so a server run has nothing to compare.
    if (TestServer::testOnServer())
        GTEST_SKIP() << "these are the file engine's query plans";
    TempDatabase tmp;
    struct Case { const char* name; std::function<void(DailyMovementQuery&)> set; };
    // These are the window's usual listings: one day, a month back, a set of boxes with and
    // without dates, and transfers.
    const QList<Case> cases = {
        {"one day", [](DailyMovementQuery&) {}},
        {"one month", [](DailyMovementQuery& q) { q.start = QDate(2026, 11, 12); }},
        {"three boxes", [](DailyMovementQuery& q) { q.boxCodes = {1, 4, 7}; }},
        {"three boxes, all dates", [](DailyMovementQuery& q) { q.boxCodes = {1, 4, 7}; q.dateRange = false; }},
        {"transfers", [](DailyMovementQuery& q) { q.transfersOnly = true; }},
    };
    for (const Case& c : cases) {
        DailyMovementQuery q = oneDay();
        c.set(q);
        // The list and the totals of each case must both avoid a full scan.
        for (const QStringList& sql : {q.listSql(), q.amountsSql()}) {
            SCOPED_TRACE(std::string(c.name) + ": " + sql.join(' ').toStdString());
            // Dialect::toSqlite rewrites the joined statement into SQLite text before it is
            // explained.
            Statement plan(tmp.db, "EXPLAIN QUERY PLAN " + Dialect::toSqlite(sql.join('\n')));
            QStringList steps;
            while (plan.step())
                steps << plan.textValue(3);
            EXPECT_TRUE(steps.filter("SCAN TABLE KasaHareket").isEmpty()) << steps.join(" | ").toStdString();
            // At least one step must name an index, not just avoid the scan wording.
            EXPECT_FALSE(steps.filter("INDEX").isEmpty()) << steps.join(" | ").toStdString();
        }
    }
}

// With no date and no other choice the totals add up every movement: from an index that carries
// the amounts, never by reading the table's rows one key after another.
TEST(DailyMovementQuery, WholeBookTotalsAreSummedFromAnIndex)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "these are the file engine's query plans";
    TempDatabase tmp;
    // The rows spread over boxes 1–5, alternate kinds and have amounts 10–59; for example, i = 29
    // gives box 5, kind 1, amount 39, on day 2.
    for (int i = 0; i < 50; ++i)
        tmp.addMovement(1 + i % 5, i % 2, 10 + i, QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    const QList<DailyMovementQuery::Kind> kinds = {DailyMovementQuery::Kind::All, DailyMovementQuery::Kind::In,
                                                   DailyMovementQuery::Kind::Out};
    // Dates are off, so the kind term is the only thing that varies between runs.
    for (DailyMovementQuery::Kind kind : kinds) {
        DailyMovementQuery q = oneDay();
        q.dateRange = false;
        q.kind = kind;
        const QString sqlite = Dialect::toSqlite(q.amountsSql().join('\n'));
        SCOPED_TRACE(sqlite.toStdString());
        Statement plan(tmp.db, "EXPLAIN QUERY PLAN " + sqlite);
        QStringList steps;
        while (plan.step())
            steps << plan.textValue(3);
        // Every step must read a covering index, meaning the sums never go to the table rows.
        EXPECT_EQ(steps.filter("COVERING INDEX").size(), steps.size()) << steps.join(" | ").toStdString();
        // The same sums as the condition the person sees.
        const QVariant shown = tmp.db.scalar(Dialect::toSqlite("Select Sum(Giren) from KasaHareket " + q.condition()));
        // StepwiseSums runs the totals' statements; on this small book, start is expected to
        // finish at once, and ASSERT stops before sums() is read if it does not.
        StepwiseSums sums(&tmp.db);
        sums.start(q.amountsSql());
        ASSERT_TRUE(sums.isDone());
        // Comparing with Sum(Giren) over the plain condition shows that the plus-sign variant
        // selects the same rows.
        EXPECT_EQ(sums.sums().value(0).toDouble(), shown.toDouble());
    }
}

} // namespace
