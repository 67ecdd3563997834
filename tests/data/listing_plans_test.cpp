// Every listing and sum the windows run is answered from an index: a filter on the box, the
// kind or the date never reads the whole movement table (on a file the engine has not
// analysed, as the program's files are).

#include "common/TestServer.h"
#include "common/TempDatabase.h"
#include "data/Dialect.h"

#include <gtest/gtest.h>

namespace {

// One statement a window runs, kept as pieces that are joined with newlines before translation.
struct Listing
{
    const char* window;
    QStringList sql;
    // When true, a plan line with a temporary sort tree fails the test.
    bool orderFromIndex = true;   // the rows come out of the index in order, no sort apart
};

// The date filter shared by the cash book entries.
const QString kRange = QStringLiteral("and (Tarih Between #2026-09-01# And #2026-12-31#)");

// Only "daily analysis, boxes" sets orderFromIndex to false, so it alone may sort apart from the
// index.
const QList<Listing> kListings = {
    {"cash book, incoming ledger", {"Select * From KasaHareket", "Where KasaKodu=3 and (Islemkodu=0) ", kRange, " order By  Tarih"}},
    {"cash book, outgoing ledger, zero rows left out", {"Select * From KasaHareket", "Where KasaKodu=3 and (Islemkodu=1)", kRange + " and (Cikan<>0)", " order By [Tarih] DESC"}},
    {"cash book, incoming sum", {"Select Sum(Giren) as TopGirenFiltreli From KasaHareket", "Where KasaKodu=3 and (Islemkodu=0) ", kRange}},
    {"cash book, outgoing sum", {"Select Sum(Cikan) as TopCikanFiltreli from KasaHareket", "Where KasaKodu=3 and (Islemkodu=1) ", kRange}},
    {"box totals", {"Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket", "where KasaKodu=3"}},
    {"movement list", {"Select * From KasaHareket", " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) and IslemKodu=1  Order By Tarih"}},
    {"movement list, range off", {"Select * From KasaHareket", " Where KasaKodu=3  Order By Tarih"}},
    {"movement list, list total", {"Select Sum(giren) as TopGiren,Sum(cikan) as TopCikan,Sum(Giren)-Sum(Cikan) as TopKalan from KasaHareket ", " Where KasaKodu=3  and (Tarih Between #2026-09-01# And #2026-12-31#) "}},
    {"daily analysis, one day", {"Select * From KasaHareket", "Where KasaHareketKodu>=0 and (Tarih Between #2026-12-11# And #2026-12-11#)  Order By Tarih"}},
    {"daily analysis, boxes", {"Select * From KasaHareket", "Where KasaHareketKodu>=0 and (Tarih Between #2026-12-01# And #2026-12-31#) and ( KasaKodu=1  or  KasaKodu=3 ) Order By Tarih"}, false},
    {"daily analysis, totals", {"Select Sum(Giren), Sum(Cikan),Sum(Giren)-Sum(Cikan) from KasaHareket", "Where KasaHareketKodu>=0 and (Tarih Between #2026-12-11# And #2026-12-11#) "}},
};

// Asks the engine for the plan of the translated statement and keeps column 3 of each row, the
// detail text EXPLAIN QUERY PLAN gives per step.
QStringList plan(Connection& db, const QString& sqlite)
{
    QStringList lines;
    Statement st(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlite);
    while (st.step())
        lines << st.textValue(3);
    return lines;
}

TEST(ListingPlans, EveryFilteredListingAndItsKeysAreSearchedThroughAnIndex)
{
    // The plans checked here are SQLite's, so the test does not run against a server.
    if (TestServer::testOnServer())
        GTEST_SKIP() << "these are the file engine's query plans";
    TempDatabase t;
    // Fills 200 movements over boxes 1–5, kinds alternating, days 1–28 of December 2026. For
    // example, i = 29 gives box 5, kind 1, day 02.
    for (int i = 0; i < 200; ++i)
        t.addMovement(1 + i % 5, i % 2, 10, QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    for (const Listing& l : kListings) {
        const QString sqlite = Dialect::toSqlite(l.sql.join(QLatin1Char('\n')));
        // For a Select * listing, a second statement swaps the first eight characters, "Select *",
        // for the key column. That turns "Select * From KasaHareket…" into "Select KasaHareketKodu
        // From KasaHareket…", and its plan is checked too.
        QStringList statements{sqlite};
        // A paged listing reads its keys with the same condition and order.
        if (sqlite.startsWith(QLatin1String("Select * "), Qt::CaseInsensitive))
            statements << QString(sqlite).replace(0, 8, QStringLiteral("Select KasaHareketKodu"));
        for (const QString& s : statements) {
            const QStringList lines = plan(t.db, s);
            for (const QString& line : lines) {
                // A SCAN TABLE step on the movements means a full read; the whole plan is printed
                // with the window's name.
                EXPECT_FALSE(line.contains(QLatin1String("SCAN TABLE KasaHareket"))) << l.window << ": " << qPrintable(lines.join(" / "));
                // A TEMP B-TREE step means a separate sort, which only fails listings that must
                // come out in index order.
                EXPECT_FALSE(l.orderFromIndex && line.contains(QLatin1String("TEMP B-TREE"))) << l.window << " sorts apart: " << qPrintable(lines.join(" / "));
            }
        }
    }
}

} // namespace
