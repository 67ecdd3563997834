/*
 * Tests the preview tools: text search over prepared pages and the find bar that steps through the
 * hits, the outline of pages and group headers, and saving prepared pages to a file and opening
 * them again. In each test a Report gets its locale and data sets, then loads a template, and
 * prepare() turns it into a PreparedReport. findText and outlineOf read that PreparedReport
 * directly. ReportPreview wraps it and tracks the current page; its find bar and view move that
 * page and the highlight.
 */
#include "Fixtures.h"
#include "common/ScriptedDialogs.h"
#include "printing/PreparedFile.h"
#include "printing/PreviewPanels.h"
#include "printing/ReportPageView.h"
#include "printing/ReportPreview.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// One movement a page: 300 rows give 300 pages.
PreparedReport pagePerRow(Report& r, MemoryReportDataSet& rows)
{
    // The Turkish locale is what lets the upper-case query below match the mixed-case row texts
    // under Turkish case rules.
    r.setLocale(fixtures::turkish());
    r.registerDataSet(&rows);
    // A band height of 270 is meant to leave no room for a second band on a page, so each row is
    // forced onto its own page.
    r.loadFromXml(R"(<report><page><band type="MasterData" name="M" dataset="KasaHareketleri" height="270">
        <text left="0" top="0" width="100" height="5">[KasaHareketleri."Aciklama"]</text></band></page></report>)",
                  QStringLiteral("Sayfalar.fr3"));
    return r.prepare();
}

} // namespace

TEST(PreviewTools, FindsATextAcrossThreeHundredPages)
{
    auto rows = fixtures::movements(QStringLiteral("KasaHareketleri"), 300);
    Report r;
    ReportPreview preview(r, pagePerRow(r, *rows));
    ASSERT_EQ(preview.pageCount(), 300);

    // Turkish case rules: "AÇIKLAMA" finds "Açıklama"; rows 15 and 150-159.
    std::vector<int> pages;
    // Hit pages are zero-based, hence the +1. The query is matched as a substring with its space:
    // "Açıklama 150" contains it, but "Açıklama 115" does not. That gives 11 pages.
    for (const SearchHit& h : findText(preview.prepared(), QStringLiteral("AÇIKLAMA 15")))
        pages.push_back(h.page + 1);
    EXPECT_EQ(pages, (std::vector<int>{15, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159}));
    // A query of only spaces yields no hits rather than matching every page.
    EXPECT_TRUE(findText(preview.prepared(), QStringLiteral("   ")).empty());

    PreviewFindBar* bar = preview.findBar();
    // The find bar searches onward from the page in sight. From page 100, the first hit is 150,
    // not 15.
    preview.goToPage(100);
    bar->edit()->setText(QStringLiteral("açıklama 15"));
    // A lower-case query with dotless ı finds the same 11 hits as the upper-case one.
    bar->find(bar->edit()->text());
    EXPECT_EQ(bar->hitCount(), 11);
    EXPECT_EQ(preview.currentPage(), 150);  // the first hit from the page in sight on
    // currentPage is one-based but highlightedPage is zero-based, so page 150 is highlighted as
    // 149.
    EXPECT_EQ(preview.view()->highlightedPage(), 149);
    bar->next();
    EXPECT_EQ(preview.currentPage(), 151);
    bar->previous();
    // Two steps back from 151 go to 150 and then to 15, the hit before it in page order.
    bar->previous();
    EXPECT_EQ(preview.currentPage(), 15);
    bar->previous();  // round to the last
    // Stepping back from the first hit, 15, goes to the last hit, 159.
    EXPECT_EQ(preview.currentPage(), 159);

    bar->find(QStringLiteral("yok böyle bir yazı"));
    EXPECT_EQ(bar->hitCount(), 0);
    // A search with no hits clears the highlight to -1.
    EXPECT_EQ(preview.view()->highlightedPage(), -1);
}

TEST(PreviewTools, OutlineListsPagesAndGroupHeaders)
{
    fixtures::AllDataSets data(30);
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    ASSERT_TRUE(r.loadFromFile(QDir(fixtures::templateFolder()).filePath(QStringLiteral("KSGunlukKasaHareket2.fr3"))));
    const PreparedReport p = r.prepare();
    QStringList groups;
    int pages = 0;
    // Level 0 entries are the pages, numbered "Sayfa 1", "Sayfa 2" and so on in order; every
    // deeper entry is collected as a group header.
    for (const OutlineEntry& e : outlineOf(p)) {
        if (e.level == 0)
            EXPECT_EQ(e.text, QStringLiteral("Sayfa %1").arg(++pages));
        else
            groups << e.text;
    }
    // One level 0 entry per prepared page is expected.
    EXPECT_EQ(pages, p.pageCount());
    ASSERT_GE(groups.size(), 3);
    EXPECT_EQ(groups.mid(0, 3), (QStringList{QStringLiteral("KASA : MERKEZ KASA"), QStringLiteral("KASA : ŞUBE KASA 2"),
                                             QStringLiteral("KASA : ŞUBE KASA 3")}));
}

TEST(PreviewTools, PreparedPagesOpenAgainWithoutTheData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Liste.kpr"));
    fixtures::AllDataSets data(80);
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    ASSERT_TRUE(r.loadFromFile(QDir(fixtures::templateFolder()).filePath(QStringLiteral("KSKasaHareket1.fr3"))));
    ReportPreview shown(r, r.prepare());
    // dialogs records the messages the preview shows. It is created before the save and stays
    // alive for the bad-file checks below.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(shown.savePreparedTo(path));

    Report empty;  // no data sets at all
    // This preview starts with an empty PreparedReport and a Report that has no data, so
    // everything it shows after opening must come from the file.
    ReportPreview opened(empty, PreparedReport());
    ASSERT_TRUE(opened.openPreparedFrom(path));
    ASSERT_EQ(opened.pageCount(), shown.pageCount());
    // Besides the page images, the table saved with the pages must come back equal.
    EXPECT_EQ(opened.prepared().table, shown.prepared().table);
    for (int i = 0; i < shown.pageCount(); ++i)
        EXPECT_TRUE(fixtures::pageImage(opened.prepared().pages[i]) == fixtures::pageImage(shown.prepared().pages[i]))
            << "page " << i + 1;

    // A cut or foreign file is refused with a message; the pages shown stay.
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Two bad inputs: the first half of the good file, and a few bytes that begin like a PDF.
    for (const QByteArray& bad : {bytes.left(bytes.size() / 2), QByteArray("%PDF-1.4 bir pdf")}) {
        QFile f(dir.filePath(QStringLiteral("Bozuk.kpr")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        // Cleared on each pass so that exactly one message counts for this attempt.
        dialogs.shown.clear();
        EXPECT_FALSE(opened.openPreparedFrom(f.fileName()));
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("bozuk"))) << dialogs.shown[0].text.toStdString();
        // A refused file leaves the pages from the last good open in place.
        EXPECT_EQ(opened.pageCount(), shown.pageCount());
    }
}
