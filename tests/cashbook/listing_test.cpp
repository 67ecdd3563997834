/*
 * Checks the SQL text that CashBookListing builds for the cash book window: the four pieces of
 * each ledger query and its sum query under each mix of date range, zero-row skipping and grid
 * filter, the order text made from a sort list, and the default date range worked out from a given
 * day. The expected strings are compared piece by piece as QStringLists, so every space and
 * keyword case in them is part of what is checked.
 */
#include "cashbook/CashBookListing.h"

#include "common/QtPrint.h"

#include <gtest/gtest.h>

using namespace CashBookListing;

namespace {

// Builds conditions that span whole months of 2026, from the first of fromMonth to the last day of
// toMonth, leaving dateRange and the other fields at their defaults.
Conditions range(int fromMonth, int toMonth)
{
    Conditions c;
    c.start = QDate(2026, fromMonth, 1);
    // For range(2, 5), May 1 plus one month is June 1, and one day less gives May 31.
    c.end = QDate(2026, toMonth, 1).addMonths(1).addDays(-1);
    return c;
}

// Each ledger's four lines, as the window's controls set them.
TEST(CashBookListing, LedgerLinesFollowTheControls)
{
    struct Case {
        const char* name;
        Conditions conditions;
        QString incomingCondition;
        QString outgoingCondition;
    };
    // Keeps real start and end dates but turns dateRange off, so the expected conditions are empty
    // although the dates are set.
    Conditions none = range(2, 5);
    none.dateRange = false;
    Conditions zero = none;
    zero.skipZeroRows = true;
    Conditions filtered = none;
    filtered.incomingFilter = QStringLiteral("((Aciklama LIKE '%a%'))");
    Conditions all = range(2, 5);
    all.skipZeroRows = true;
    // The grid filter quotes its date as '#2026-03-05#', and the expected incoming condition has
    // those quotes dropped around the hashes.
    all.incomingFilter = QStringLiteral("((Tarih = '#2026-03-05#'))");
    all.outgoingFilter = QStringLiteral("((EvrakKodu = 'KS-1') OR (EvrakKodu IS NULL))");
    const Case cases[] = {
        {"defaults", range(2, 5), QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#)"),
         QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#)")},
        {"no range", none, QString(), QString()},
        {"zero rows only", zero, QStringLiteral(" and (Giren<>0)"), QStringLiteral(" and (Cikan<>0)")},
        {"grid filter only", filtered, QStringLiteral(" AND ((Aciklama LIKE '%a%'))"), QString()},
        {"all three, the quoted date repaired", all,
         QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#) and (Giren<>0) AND ((Tarih = #2026-03-05#))"),
         QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#) and (Cikan<>0) AND ((EvrakKodu = 'KS-1') OR (EvrakKodu IS NULL))")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With kDefaultOrder the order piece comes out as " order By  Tarih", with two spaces,
        // because the default order text itself starts with a space.
        EXPECT_EQ(ledgerSql(Ledger::Incoming, 7, c.conditions, kDefaultOrder),
                  (QStringList{QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=7 and (Islemkodu=0) "),
                               c.incomingCondition, QStringLiteral(" order By  Tarih")}));
        EXPECT_EQ(ledgerSql(Ledger::Outgoing, 7, c.conditions, QStringLiteral("[Tarih] DESC,[Aciklama] ASC")),
                  (QStringList{QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=7 and (Islemkodu=1)"),
                               c.outgoingCondition, QStringLiteral(" order By [Tarih] DESC,[Aciklama] ASC")}));
        // The sums cover exactly what the ledgers list, without an order.
        EXPECT_EQ(sumSql(Ledger::Incoming, 7, c.conditions),
                  (QStringList{QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket"),
                               QStringLiteral("Where KasaKodu=7 and (Islemkodu=0) "), c.incomingCondition}));
        EXPECT_EQ(sumSql(Ledger::Outgoing, 7, c.conditions),
                  (QStringList{QStringLiteral("Select Sum(Cikan) as TopCikanFiltreli from KasaHareket"),
                               QStringLiteral("Where KasaKodu=7 and (Islemkodu=1) "), c.outgoingCondition}));
    }
}

TEST(CashBookListing, OrderFollowsTheSortingAndNeverEndsEmpty)
{
    // An empty sort list still gives " Tarih", so a query never ends with a bare order By.
    EXPECT_EQ(orderText({}), QStringLiteral(" Tarih"));
    EXPECT_EQ(orderText({{QStringLiteral("Tarih"), Qt::DescendingOrder}, {QStringLiteral("Aciklama"), Qt::AscendingOrder}}),
              QStringLiteral("[Tarih] DESC,[Aciklama] ASC"));
}

TEST(CashBookListing, DefaultRangeRunsFromThreeMonthsBackToTheEndOfThisMonth)
{
    // Each start is the first of the month three months back; the last two cases cross a year and
    // end on a leap day.
    const struct { QDate today, start, end; } cases[] = {
        {QDate(2026, 5, 31), QDate(2026, 2, 1), QDate(2026, 5, 31)},
        {QDate(2026, 5, 1), QDate(2026, 2, 1), QDate(2026, 5, 31)},
        {QDate(2026, 1, 15), QDate(2025, 10, 1), QDate(2026, 1, 31)},
        {QDate(2024, 2, 10), QDate(2023, 11, 1), QDate(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(defaultStart(c.today), c.start);
        EXPECT_EQ(defaultEnd(c.today), c.end);
    }
}

} // namespace
