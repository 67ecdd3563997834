#include "Fixtures.h"
#include "printing/ReportRenderer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Every data set the windows offer, filled with fixture rows.
struct AllDataSets
{
    std::vector<std::unique_ptr<MemoryReportDataSet>> sets;

    explicit AllDataSets(int rows)
    {
        auto money = [](MemoryReportDataSet* ds, std::initializer_list<const char*> fields) {
            for (const char* f : fields)
                ds->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("###,###,##0.00"));
        };
        sets.push_back(fixtures::boxes(QStringLiteral("FrAktifKasa")));
        sets.push_back(fixtures::boxes(QStringLiteral("FrKasaDefterKasa")));
        sets.push_back(fixtures::movements(QStringLiteral("KasaHareketleri"), rows));
        sets.push_back(fixtures::movements(QStringLiteral("FrDBKasaFisi"), rows));
        sets.back()->setCurrentRow(2);
        sets.push_back(fixtures::movements(QStringLiteral("GunlukKasaHareket"), rows, 3));
        auto in = std::make_unique<MemoryReportDataSet>(QStringLiteral("FrKasaDefterGiren"), fixtures::movementFields());
        auto out = std::make_unique<MemoryReportDataSet>(QStringLiteral("FrKasaDefterCikan"), fixtures::movementFields());
        auto all = fixtures::movements(QStringLiteral("x"), rows);
        double sumIn = 0, sumOut = 0;
        for (int r = 0; r < all->rowCount(); ++r) {
            QVariantList values;
            for (const QString& f : fixtures::movementFields())
                values << all->value(r, f);
            const bool incoming = all->value(r, QStringLiteral("IslemKodu")).toInt() == 0;
            (incoming ? in : out)->appendRow(values);
            (incoming ? sumIn : sumOut) += all->value(r, QStringLiteral("Tutar")).toDouble();
        }
        auto topIn = std::make_unique<MemoryReportDataSet>(QStringLiteral("FrGirenTopFiltre"), QStringList{QStringLiteral("TopGirenFiltreli")});
        topIn->appendRow({sumIn});
        auto topOut = std::make_unique<MemoryReportDataSet>(QStringLiteral("FrCikanTopFiltre"), QStringList{QStringLiteral("TopCikanFiltreli")});
        topOut->appendRow({sumOut});
        auto balance = std::make_unique<MemoryReportDataSet>(
            QStringLiteral("FrKasaBakiye"), QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});
        balance->appendRow({sumIn + 100, sumOut, sumIn + 100 - sumOut});
        sets.push_back(std::move(in));
        sets.push_back(std::move(out));
        sets.push_back(std::move(topIn));
        sets.push_back(std::move(topOut));
        sets.push_back(std::move(balance));
        for (auto& s : sets)
            money(s.get(), {"Giren", "Cikan", "Tutar", "TopGiren", "TopCikan", "TopKalan"});
    }

    void registerIn(Report& r)
    {
        for (auto& s : sets)
            r.registerDataSet(s.get());
    }
};

QString templateFolder()
{
    return QDir(QStringLiteral(KASA_SOURCE_DIR)).filePath(QStringLiteral("resources/Yazdir"));
}

} // namespace

TEST(ShippedTemplates, EveryTemplatePreparesWithTheWindowsDataSets)
{
    const QStringList files{QStringLiteral("KSKasaDefteri.fr3"), QStringLiteral("KSKasaDefteridikey.fr3"),
                            QStringLiteral("KSKasaHareket1.fr3"), QStringLiteral("KasaTahsilTediye.fr3"),
                            QStringLiteral("KSGunlukKasaHareket1.fr3"), QStringLiteral("KSGunlukKasaHareket2.fr3")};
    const QString dump = qEnvironmentVariable("KASA_REPORT_DUMP");
    for (int rows : {0, 1, 130}) {
        AllDataSets data(rows);
        Report r;
        r.setLocale(fixtures::turkish());
        data.registerIn(r);
        for (const QString& file : files) {
            ASSERT_TRUE(r.loadFromFile(QDir(templateFolder()).filePath(file))) << file.toStdString();
            r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
            r.setVariable(QStringLiteral("TutarYaziIle"), QStringLiteral("' BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş '"));
            r.setVariable(QStringLiteral("IslemTuru"), QStringLiteral("' TAHSİLAT MAKBUZU '"));
            r.setVariable(QStringLiteral("Aciklama"), QStringLiteral("' tahsil edilmiştir. '"));
            PreparedReport p;
            ASSERT_NO_THROW(p = r.prepare()) << file.toStdString() << " with " << rows << " rows";
            EXPECT_GE(p.pageCount(), 1);
            // Nothing is placed outside the paper's printable area.
            for (const auto& page : p.pages)
                for (const auto& item : page.items) {
                    EXPECT_GE(item.rect.left(), p.page.margins.left() - 0.01) << file.toStdString();
                    EXPECT_LE(item.rect.right(), p.page.size.width() - p.page.margins.right() + 0.01) << file.toStdString();
                    EXPECT_LE(item.rect.bottom(), p.page.size.height() - p.page.margins.bottom() + 0.01) << file.toStdString();
                }
            if (!dump.isEmpty() && rows == 130) {
                QDir().mkpath(dump);
                exportPdf(p, QDir(dump).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
            }
        }
    }
}

TEST(ShippedTemplates, DailyReportTwoGroupsByBoxWithSubtotals)
{
    AllDataSets data(30);
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    ASSERT_TRUE(r.loadFromFile(QDir(templateFolder()).filePath(QStringLiteral("KSGunlukKasaHareket2.fr3"))));
    // The list comes in date order with the boxes mixed: reverse it so box 3 comes first.
    auto mixed = fixtures::movements(QStringLiteral("GunlukKasaHareket"), 30, 3);
    auto reversed = std::make_unique<MemoryReportDataSet>(QStringLiteral("GunlukKasaHareket"), fixtures::movementFields());
    for (int row = 29; row >= 0; --row) {
        QVariantList values;
        for (const QString& f : fixtures::movementFields())
            values << mixed->value(row, f);
        reversed->appendRow(values);
    }
    r.registerDataSet(reversed.get());
    const PreparedReport p = r.prepare();
    QStringList headers, totals;
    for (int page = 0; page < p.pageCount(); ++page) {
        headers += fixtures::bandTexts(p, page, QStringLiteral("KasaBaslik"));
        totals += fixtures::bandTexts(p, page, QStringLiteral("KasaToplam"));
    }
    EXPECT_EQ(headers, (QStringList{QStringLiteral("KASA : MERKEZ KASA"), QStringLiteral("KASA : ŞUBE KASA 2"),
                                    QStringLiteral("KASA : ŞUBE KASA 3")}));
    // Box 1 holds rows 0..9: incoming 10+30+...+90, outgoing 2+4+...+10.
    ASSERT_GE(totals.size(), 5);
    EXPECT_EQ(totals[0], QStringLiteral("MERKEZ KASA Toplamı  (10 hareket) :"));
    EXPECT_EQ(totals[1], QStringLiteral("250,00"));
    EXPECT_EQ(totals[2], QStringLiteral("30,00"));
    EXPECT_EQ(totals[4], QStringLiteral("220,00"));
}
