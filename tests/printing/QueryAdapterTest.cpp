/*
 * Tests QueryReportDataSet, which offers a database query to a Report as a named data set, and
 * TFrmYazdirDizayn's lookup of a template row by its code. Rows are written into a TempDatabase
 * and read back through queries. The queries are wrapped in adapters and registered in a Report,
 * and after prepare() the texts on the page are checked. The test also checks that preparing
 * leaves the query open and at the record it stood on. An adapter's field list limits which of the
 * query's fields are offered.
 */
#include "Fixtures.h"
#include "common/TempDatabase.h"
#include "printing/QueryReportDataSet.h"
#include "printing/ReportError.h"
#include "printing/TFrmYazdirDizayn.h"

#include <gtest/gtest.h>

using namespace report;

TEST(QueryReportDataSet, ReadsTheQueryInItsOrderAndLeavesItWhereItWas)
{
    TempDatabase t;
    const int box = t.addBox(QStringLiteral("MERKEZ KASA"));
    t.addMovement(box, 0, 1250.5, QStringLiteral("2026-09-01"), QStringLiteral("Açılış"));
    t.addMovement(box, 1, 300, QStringLiteral("2026-09-03"), QStringLiteral("Kira"));
    t.addMovement(box, 0, 75.25, QStringLiteral("2026-09-02"), QStringLiteral("Satış"));
    auto boxes = t.query({QStringLiteral("Select * from KasaTanim")}, QStringLiteral("AdoKasalar"));
    // Sorted by Tarih descending, the rows come newest first (Kira, Satış, Açılış), which is the
    // order the band texts are expected in below.
    auto moves = t.query({QStringLiteral("Select * from KasaHareket"), QStringLiteral("Order By [Tarih] DESC")},
                         QStringLiteral("AdoHareketKasa"));
    // With the Turkish locale this format prints 1250.5 as "1.250,50": a dot groups the thousands
    // and a comma marks the decimals.
    moves->setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
    moves->setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,##0.00"));
    // The cursor is set to record 1 before preparing, so the checks after prepare() can show it
    // was put back there.
    moves->moveTo(1);

    QueryReportDataSet aktif(QStringLiteral("FrAktifKasa"), boxes.get());
    QueryReportDataSet hareketler(QStringLiteral("KasaHareketleri"), moves.get());
    Report r;
    r.setLocale(fixtures::turkish());
    r.registerDataSet(&aktif);
    r.registerDataSet(&hareketler);
    const PreparedReport p = r.prepare();

    const QStringList rows = fixtures::bandTexts(p, 0, QStringLiteral("MasterData1"));
    // 18 texts for 3 records means 6 texts per record. The date, description and amount sit at
    // offsets 1, 2 and 3 of each group of 6.
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows.mid(1, 3), (QStringList{QStringLiteral("03.09.2026"), QStringLiteral("Kira"), QStringLiteral("0,00")}));
    EXPECT_EQ(rows.mid(7, 3), (QStringList{QStringLiteral("02.09.2026"), QStringLiteral("Satış"), QStringLiteral("75,25")}));
    EXPECT_EQ(rows.mid(13, 3), (QStringList{QStringLiteral("01.09.2026"), QStringLiteral("Açılış"), QStringLiteral("1.250,50")}));
    EXPECT_TRUE(moves->isOpen());
    EXPECT_EQ(moves->recNo(), 1);
    EXPECT_TRUE(fixtures::bandTexts(p, 0, QStringLiteral("ReportTitle1")).contains(QStringLiteral("MERKEZ KASA")));

    // A field in the adapter's list that the query does not carry is not found.
    QueryReportDataSet daily(QStringLiteral("GunlukKasaHareket"), moves.get(),
                             {QStringLiteral("Tarih"), QStringLiteral("Aciklama"), QStringLiteral("ChKodu")});
    // Field lookup ignores case: "tarih" finds "Tarih".
    EXPECT_TRUE(daily.hasField(QStringLiteral("tarih")));
    // A field is offered only when it is both in the adapter's list and carried by the query.
    EXPECT_FALSE(daily.hasField(QStringLiteral("ChKodu")));
    EXPECT_FALSE(daily.hasField(QStringLiteral("Giren")));  // carried, but not offered
    r.registerDataSet(&daily);
    r.loadFromXml(R"(<report><page><band type="MasterData" dataset="GunlukKasaHareket" height="5">
        <text left="0" top="0" width="50" height="5">[GunlukKasaHareket."ChKodu"]</text></band></page></report>)",
                  QStringLiteral("t"));
    try {
        // Preparing a template that uses a field the data set does not offer must throw a
        // ReportError naming that field. Reaching the next line means nothing was thrown.
        r.prepare();
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ChKodu"))) << e.text().toStdString();
    }
}

TEST(QueryReportDataSet, CatalogueLookupBindsTheCode)
{
    TempDatabase t;
    t.db.execute(QStringLiteral("INSERT INTO Yazdir (DosyaAdi, Kodu) VALUES (?1, ?2)"),
                 {QStringLiteral("KSKasaDefteri.fr3"), QStringLiteral("KASA\"1")});
    t.db.execute(QStringLiteral("INSERT INTO Yazdir (DosyaAdi, Kodu) VALUES (?1, ?2)"),
                 {QStringLiteral("Diger.fr3"), QStringLiteral("KASA2")});
    TFrmYazdirDizayn holder;
    holder.setConnection(&t.db);
    holder.YaziciDosyaBul(QStringLiteral("KASA\"1"));
    ASSERT_EQ(holder.AdoYazdir()->recordCount(), 1);
    EXPECT_EQ(holder.AdoYazdir()->asString(QStringLiteral("DosyaAdi")), QStringLiteral("KSKasaDefteri.fr3"));
    // An unknown code is not an error; it leaves AdoYazdir empty.
    holder.YaziciDosyaBul(QStringLiteral("yok"));
    EXPECT_TRUE(holder.AdoYazdir()->isEmpty());
}
