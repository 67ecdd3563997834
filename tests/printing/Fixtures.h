/*
 * Supplies in-memory data sets under the names the windows use, plus helpers that read a
 * PreparedReport back. movements() and boxes() fill a MemoryReportDataSet whose values follow the
 * field lists below in order. AllDataSets builds every set a template may reference and derives
 * the total and balance sets from the same movement rows. pageTexts, bandTexts and pageImage turn
 * prepared pages into strings or a picture for assertions.
 */
#pragma once

#include "printing/Report.h"
#include "printing/ReportDataSet.h"
#include "printing/ReportRenderer.h"

#include <QImage>
#include <QPainter>

#include <QDate>
#include <QDir>
#include <memory>

// In-memory data sets under the names the windows give theirs, with movements of a box.
namespace fixtures {

// Tests print in Turkish whatever the machine's locale.
inline QLocale turkish() { return QLocale(QLocale::Turkish, QLocale::Turkey); }

// The order of these names must match the order of the values appended by movements().
inline QStringList movementFields()
{
    return {QStringLiteral("KasaHareketKodu"), QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi"),
            QStringLiteral("IslemKodu"), QStringLiteral("IslemTuru"), QStringLiteral("EvrakKodu"),
            QStringLiteral("Tarih"), QStringLiteral("Aciklama"), QStringLiteral("Tutar"),
            QStringLiteral("Giren"), QStringLiteral("Cikan"), QStringLiteral("Kalan"),
            QStringLiteral("TransferKodu")};
}

// The order of these names must match the order of the values in boxes()' rows.
inline QStringList boxFields()
{
    return {QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi"), QStringLiteral("Aciklama"),
            QStringLiteral("Adres"), QStringLiteral("TopGiren"), QStringLiteral("TopCikan"),
            QStringLiteral("TopKalan"), QStringLiteral("Yetkili"), QStringLiteral("DevirGiren"),
            QStringLiteral("DevirCikan"), QStringLiteral("DevirKalan")};
}

// Movement i: incoming when i is even (amount 10*(i+1)), outgoing otherwise (amount i+1).
inline std::unique_ptr<MemoryReportDataSet> movements(const QString& name, int rows, int boxes = 1)
{
    auto ds = std::make_unique<MemoryReportDataSet>(name, movementFields());
    const QDate start(2026, 9, 1);
    for (int i = 0; i < rows; ++i) {
        const bool in = i % 2 == 0;
        // For example, i = 0 gives an incoming movement of 10, i = 1 an outgoing movement of 2,
        // and i = 2 an incoming movement of 30.
        const double amount = in ? 10.0 * (i + 1) : double(i + 1);
        // Splits the rows into consecutive blocks, one per box. With rows = 6 and boxes = 3, i =
        // 0–1 go to box 1, i = 2–3 to box 2, and i = 4–5 to box 3.
        const int box = 1 + (i * boxes) / std::max(rows, 1);
        // The date advances one day for every three rows (i / 3). Kalan and TransferKodu are
        // always 0, and only box 1 is named MERKEZ KASA.
        ds->appendRow({i + 1, box, box == 1 ? QStringLiteral("MERKEZ KASA") : QStringLiteral("ŞUBE KASA %1").arg(box),
                       in ? 0 : 1, in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"),
                       QStringLiteral("KS-%1").arg(i + 1), start.addDays(i / 3),
                       QStringLiteral("Açıklama %1 ığüşöç").arg(i + 1), amount, in ? amount : 0.0,
                       in ? 0.0 : amount, 0.0, 0});
    }
    return ds;
}

inline std::unique_ptr<MemoryReportDataSet> boxes(const QString& name)
{
    auto ds = std::make_unique<MemoryReportDataSet>(name, boxFields());
    // TopKalan equals TopGiren minus TopCikan: 1500.5 − 250.25 = 1250.25. The second box leaves
    // its texts empty and its sums at zero.
    ds->appendRow({1, QStringLiteral("MERKEZ KASA"), QStringLiteral("Ana kasa notu"), QStringLiteral("İstiklal Cad. 5"),
                   1500.5, 250.25, 1250.25, QStringLiteral("Şükrü Öztürk"), 0.0, 0.0, 0.0});
    ds->appendRow({2, QStringLiteral("ŞUBE KASA"), QString(), QString(), 0.0, 0.0, 0.0, QString(), 0.0, 0.0, 0.0});
    return ds;
}

// Every text of a prepared page, joined in placing order.
inline QStringList pageTexts(const report::PreparedPage& page)
{
    QStringList out;
    // Only Text items are kept. A text wrapped onto several lines is joined with spaces.
    for (const auto& item : page.items)
        if (item.kind == report::ReportObject::Kind::Text)
            out << item.lines.join(QLatin1Char(' '));
    return out;
}

} // namespace fixtures

namespace fixtures {

// The band each placed item came from.
inline const report::Band* bandOf(const report::PreparedReport& p, const report::PreparedItem& item)
{
    // Matches the item's source object by pointer across every band of the definition. It returns
    // nullptr when no band owns that object.
    for (const auto& b : p.definition->bands)
        for (const auto& o : b->objects)
            if (o.get() == item.object)
                return b.get();
    return nullptr;
}

// The texts of one band's items on a page, in placing order.
inline QStringList bandTexts(const report::PreparedReport& p, int page, const QString& band)
{
    QStringList out;
    for (const auto& item : p.pages.at(size_t(page)).items) {
        const report::Band* b = bandOf(p, item);
        // Items without a band, items from other bands, and non-text items are skipped.
        if (b && b->name == band && item.kind == report::ReportObject::Kind::Text)
            out << item.lines.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace fixtures

namespace fixtures {

// Every data set the windows offer, filled with fixture rows.
struct AllDataSets
{
    std::vector<std::unique_ptr<MemoryReportDataSet>> sets;

    // rows sets the number of movements in each movement-based set. FrDBKasaFisi is left on row 2,
    // and GunlukKasaHareket spreads its rows over three boxes.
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
        // A throwaway source, split by IslemKodu into the incoming and outgoing sets. It is
        // destroyed when the constructor ends.
        auto all = fixtures::movements(QStringLiteral("x"), rows);
        // With rows = 4, the incoming rows give sumIn = 10 + 30 = 40 and the outgoing rows give
        // sumOut = 2 + 4 = 6. FrKasaBakiye then holds 140, 6 and 134.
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
        // The money formats are applied to every set for the same field names, whichever of them a
        // set actually has.
        for (auto& s : sets)
            money(s.get(), {"Giren", "Cikan", "Tutar", "TopGiren", "TopCikan", "TopKalan"});
    }

    void registerIn(report::Report& r)
    {
        for (auto& s : sets)
            r.registerDataSet(s.get());
    }
};

inline QString templateFolder()
{
    // KASA_SOURCE_DIR is a compile-time definition, so the templates are read from the source
    // tree.
    return QDir(QStringLiteral(KASA_SOURCE_DIR)).filePath(QStringLiteral("resources/Yazdir"));
}

} // namespace fixtures

namespace fixtures {

// A page drawn as the preview and the printer draw it, at 2 pixels a millimetre.
inline QImage pageImage(const report::PreparedPage& page)
{
    // page.size is in millimetres, so an A4 page becomes 420 × 594 pixels. 2000 dots per metre
    // states the same 2 pixels per millimetre to the painter.
    QImage img(int(page.size.width() * 2), int(page.size.height() * 2), QImage::Format_RGB32);
    img.setDotsPerMeterX(2000);
    img.setDotsPerMeterY(2000);
    img.fill(Qt::white);
    QPainter painter(&img);
    report::renderPage(painter, page);
    return img;
}

} // namespace fixtures
