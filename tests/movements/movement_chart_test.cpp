/*
 * Checks the movement chart against one book of cash movements that every test reads. Grouped sums
 * must equal the daily analysis query's totals. Buckets must cover every period of the range, and
 * their running balance starts from nothing at the range's start. The chart page and the daily
 * analysis window's chart tab must draw the chart and save it. ChartBook adds three boxes with
 * movements before the range, on its edges and after it, with a Saturday start. Each test reads
 * the same rows through MovementChart::read, MovementChartPage or TFrmKasaGunlukHareketler.
 */
#include "cash/CashFixture.h"

#include "movements/DailyMovementQuery.h"
#include "movements/MovementChart.h"
#include "movements/MovementChartPage.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "ui/LedgerGrid.h"

#include <QAbstractSeries>
#include <QChart>
#include <QDateEdit>
#include <QTabWidget>
#include <QFileInfo>

namespace {

using MovementChart::Period;

struct ChartBook : CashFixture
{
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    int third = tmp.addBox(QStringLiteral("DEPO KASA"));
    // November 28 to December 14 inclusive is 3 + 14 = 17 days, and a Saturday start makes the
    // first week bucket begin on the Monday before the range.
    const QDate start{2026, 11, 28};   // a Saturday
    const QDate end{2026, 12, 14};

    ChartBook()
    {
        // Before the range, on its edges, after it, in three boxes; amounts
        // whose double sums drift.
        tmp.addMovement(merkez, 0, 500.0, "2026-11-01");
        // As doubles, 0.1 + 0.2 is not exactly 0.3, yet the first day must still come out as 30
        // kuruş.
        tmp.addMovement(merkez, 0, 0.1, "2026-11-28");
        tmp.addMovement(merkez, 0, 0.2, "2026-11-28");
        tmp.addMovement(merkez, 1, 120.35, "2026-11-30");
        // A time of day on a date inside the range; both the day bucket and the analysis totals
        // must still count it.
        tmp.addMovement(merkez, 0, 1000.0, "2026-12-07 14:30");
        tmp.addMovement(sube, 0, 77.77, "2026-12-01");
        tmp.addMovement(sube, 1, 7.07, "2026-12-14");
        // The day after end: bookDays counts it, but no chart read over start to end does.
        tmp.addMovement(sube, 1, 3.0, "2026-12-15");
        tmp.addMovement(third, 0, 9999.0, "2026-12-02");
    }

    // The daily analysis's totals for the same boxes and range.
    QPair<qint64, qint64> analysisTotals(const QList<int>& boxes)
    {
        // Each row of the daily analysis's amount query is added as a double into MoneySum and
        // rounded to kuruş once at the end, so the chart's per-bucket kuruş must agree with that
        // single rounding.
        DailyMovementQuery q;
        q.start = start;
        q.end = end;
        q.boxCodes = boxes;
        const auto sums = tmp.query(q.amountsSql());
        MoneySum in, out;
        for (sums->first(); !sums->eof(); sums->next()) {
            in.add(sums->asDouble(QStringLiteral("Giren")));
            out.add(sums->asDouble(QStringLiteral("Cikan")));
        }
        return {Money::fromDouble(in.value())->kurus(), Money::fromDouble(out.value())->kurus()};
    }
};

TEST_F(ChartBook, GroupedSumsEqualTheDailyAnalysisTotals)
{
    // An empty list goes to both the chart and the analysis query, so whatever it selects, both
    // sides must read the same rows; 3 box choices by 3 periods by 2 series modes give 18
    // comparisons.
    const QList<QList<int>> choices{{merkez}, {merkez, sube}, {}};
    for (const auto& boxes : choices)
        for (Period period : {Period::Day, Period::Week, Period::Month})
            for (bool perBox : {false, true}) {
                SCOPED_TRACE(testing::Message() << "boxes " << boxes.size() << " period " << int(period) << " per box " << perBox);
                // The braces fill the chart's request in order: boxes, start, end, period and
                // whether each box gets its own series.
                const auto series = MovementChart::read(tmp.db, {boxes, start, end, period, perBox});
                qint64 in = 0, out = 0;
                for (const auto& s : series)
                    for (const auto& b : s.buckets) {
                        in += b.in.kurus();
                        out += b.out.kurus();
                    }
                EXPECT_EQ((QPair<qint64, qint64>{in, out}), analysisTotals(boxes));
            }
}

TEST_F(ChartBook, PeriodsAndRunningBalance)
{
    const auto days = MovementChart::read(tmp.db, {{merkez}, start, end, Period::Day, false});
    ASSERT_EQ(days.size(), 1);
    ASSERT_EQ(days[0].buckets.size(), 17);   // every day of the range, also the empty ones
    EXPECT_EQ(days[0].buckets[0].in.kurus(), 30);
    EXPECT_EQ(days[0].buckets[0].balance.kurus(), 30);   // what came before the range is not in it
    // 30 in on the first day, 120,35 out on the 30th and 1000 in on the 7th give 30 - 12.035 +
    // 100.000 = 87.995 kuruş on the last day.
    EXPECT_EQ(days[0].buckets.last().balance.kurus(), 30 - 12'035 + 100'000);

    // Two boxes with per-box series give two series, in the order the boxes were listed.
    const auto weeks = MovementChart::read(tmp.db, {{merkez, sube}, start, end, Period::Week, true});
    ASSERT_EQ(weeks.size(), 2);
    EXPECT_EQ(weeks[0].boxCode, merkez);
    QList<QDate> starts;
    for (const auto& b : weeks[1].buckets)
        starts << b.start;
    // Weeks start on Monday, so the first bucket begins on the 23rd, five days before the range,
    // and four buckets cover November 28 to December 14.
    EXPECT_EQ(starts, (QList<QDate>{{2026, 11, 23}, {2026, 11, 30}, {2026, 12, 7}, {2026, 12, 14}}));
    EXPECT_EQ(weeks[1].buckets[1].in.kurus(), 7'777);
    EXPECT_EQ(weeks[1].buckets[3].balance.kurus(), 7'777 - 707);   // the 15th is outside

    const auto months = MovementChart::read(tmp.db, {{}, start, end, Period::Month, false});
    // All boxes by month: November and December.
    ASSERT_EQ(months[0].buckets.size(), 2);
    EXPECT_EQ(MovementChart::periodLabel(months[0].buckets[1].start, Period::Month), QStringLiteral("Aralık 2026"));
    // bookDays spans a box's first and last movement days without regard to any range, so the 15th
    // counts here.
    EXPECT_EQ(MovementChart::bookDays(tmp.db, {sube}), (QPair<QDate, QDate>{{2026, 12, 1}, {2026, 12, 15}}));
}

TEST_F(ChartBook, PageDrawsOneSetABoxAndSavesItsPicture)
{
    MovementChartPage page(tmp.db);
    // The page is given a size so the chart has room to lay out before drawing and saving.
    page.resize(800, 500);
    page.draw({merkez, sube}, true, start, end, QStringLiteral("###,###,##0.00"));
    EXPECT_EQ(page.chart()->series().size(), 3);   // the bars, and a balance line a box
    // With no dates the first bucket starts on November 1st, the day of MERKEZ's movement before
    // the range.
    page.draw({merkez}, false, {}, {}, QStringLiteral("###,###,##0.00"));
    ASSERT_EQ(page.series().size(), 1);
    EXPECT_EQ(page.series()[0].buckets.first().start, QDate(2026, 11, 1));
    for (const char* name : {"grafik.png", "grafik.pdf"}) {
        const QString path = tmp.folder() + QString::fromLatin1(name);
        EXPECT_TRUE(page.savePicture(path));
        // Each saved file, PNG or PDF, must hold more than 1000 bytes.
        EXPECT_GT(QFileInfo(path).size(), 1000);
    }
}

} // namespace

namespace {

TEST_F(ChartBook, GrafikTabOfTheDailyAnalysisTakesTheListsPlace)
{
    // Showing the daily analysis modally hands control to onModal, which sets the dates, switches
    // tabs and returns Rejected to close the window.
    program.createWindows();
    TFrmKasaGunlukHareketler* daily = program.kasaGunlukHareketler();
    dialogs.onModal = [&](QDialog*) {
        daily->EDTBaslaTarih->setDate(start);
        daily->EdtBitisTarih->setDate(end);
        // On the chart tab the movement grid is hidden and the tab shows one series of 17 day
        // buckets for the chosen range.
        daily->PageControl->setCurrentWidget(daily->GrafikSayfa);
        EXPECT_FALSE(daily->DBGCxKasaHareket->isVisible());
        EXPECT_EQ(daily->GrafikSayfa->series().size(), 1);
        EXPECT_EQ(daily->GrafikSayfa->series().value(0).buckets.size(), 17);
        // Going back to the first tab brings the grid back.
        daily->PageControl->setCurrentIndex(0);
        EXPECT_TRUE(daily->DBGCxKasaHareket->isVisible());
        return int(QDialog::Rejected);
    };
    daily->showModal();
    daily->hide();
}

} // namespace
