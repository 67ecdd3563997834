/*
 * Tests the designer's TemplateDocument. Templates loaded and saved unchanged must print the same
 * pages. Edits snap to the grid and undo and redo step by step, and invalid edits are refused
 * without changing anything. The tests also cover dropping a field, copy, paste and stacking
 * order, band edits, and defaults and backups when saving. The helpers do the shared work:
 * prepared() builds a PreparedReport with every data set, a fixed clock and fixed variables, so
 * two runs differ only by template. templateOf() puts objects in a title band followed by an empty
 * MasterData band, and rectOf() reads an object's rectangle from definition(). An ObjectRef is a
 * band index and an object index within that band.
 */
#include "Fixtures.h"
#include "printing/ReportError.h"
#include "printing/ReportRenderer.h"
#include "printing/designer/TemplateDocument.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report::design;

namespace {

using fixtures::pageImage;

// The template prepared with every data set of the windows, at a fixed clock.
PreparedReport prepared(fixtures::AllDataSets& data, const std::function<void(Report&)>& load)
{
    Report r;
    r.setLocale(fixtures::turkish());
    // A fixed clock keeps any printed date or time equal between the two preparations, so the page
    // images can be compared byte for byte.
    r.setClock(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    data.registerIn(r);
    // The caller's loader runs after the data sets are registered and before the variables are set
    // and the report prepared.
    load(r);
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.09.2026 İle 31.12.2026 '"));
    r.setVariable(QStringLiteral("TutarYaziIle"), QStringLiteral("' BinİKİYÜZELLİ-TL '"));
    r.setVariable(QStringLiteral("IslemTuru"), QStringLiteral("' TAHSİLAT MAKBUZU '"));
    r.setVariable(QStringLiteral("Aciklama"), QStringLiteral("' tahsil edilmiştir. '"));
    return r.prepare();
}

QByteArray templateOf(const QString& body)
{
    // Band 0 is the title band "Baslik" that holds the given objects, and band 1 is the data band
    // "Veri". The tests address them as {0, i} and band 1.
    return QStringLiteral("<report><page><band type=\"ReportTitle\" name=\"Baslik\" height=\"20\">%1</band>"
                          "<band type=\"MasterData\" name=\"Veri\" height=\"5\" dataset=\"KasaHareketleri\"/></page></report>")
        .arg(body).toUtf8();
}

QRectF rectOf(const TemplateDocument& doc, ObjectRef o)
{
    return doc.definition().bands.at(o.band)->objects.at(o.object)->rect;
}

} // namespace

// Loaded and saved by the designer without a change, every template prints the same pages.
TEST(TemplateDocument, SavedTemplatesPrintTheSamePages)
{
    fixtures::AllDataSets data(130);
    QTemporaryDir dir;
    QStringList files = QDir(fixtures::templateFolder()).entryList({QStringLiteral("*.fr3")});
    // The count sheet reads the cash count's own data sets; its printing is tested with the count.
    files.removeAll(QStringLiteral("KasaSayim.fr3"));
    // The file count is fixed so that a template added to or missing from the folder fails here
    // rather than going untested.
    ASSERT_EQ(files.size(), 6);
    // An empty name selects the built-in report in each branch below.
    files << QString();  // the built-in report
    for (const QString& file : files) {
        SCOPED_TRACE(file.isEmpty() ? "built-in" : file.toStdString());
        const QString source = QDir(fixtures::templateFolder()).filePath(file);
        TemplateDocument doc;
        if (file.isEmpty())
            doc.loadXml(builtInTemplateXml(), QStringLiteral("dahili rapor"));
        else
            doc.load(source);
        const QString saved = dir.filePath(file.isEmpty() ? QStringLiteral("Dahili.fr3") : file);
        doc.save(saved);
        // Saving clears the modified flag.
        EXPECT_FALSE(doc.isModified());

        const PreparedReport before = prepared(data, [&](Report& r) {
            if (file.isEmpty())
                r.loadBuiltIn();
            else
                r.loadFromFile(source);
        });
        // Both runs use the same data, clock and variables, so any difference in pages comes from
        // the saved template alone.
        const PreparedReport after = prepared(data, [&](Report& r) { r.loadFromFile(saved); });
        ASSERT_EQ(before.pageCount(), after.pageCount());
        EXPECT_EQ(before.table, after.table);
        for (int i = 0; i < before.pageCount(); ++i)
            EXPECT_TRUE(pageImage(before.pages[i]) == pageImage(after.pages[i])) << "page " << i + 1;

        // Writing what was written changes nothing.
        TemplateDocument again;
        again.load(saved);
        // Saving is stable: loading the saved file and writing it again gives the same XML.
        EXPECT_EQ(again.xml(), doc.xml());
    }
}

TEST(TemplateDocument, MovesResizesAndAlignsOnTheGridWithUndo)
{
    TemplateDocument doc;
    doc.loadXml(templateOf(R"(<text name="A" left="10" top="2" width="20" height="5">a</text>
                             <text name="B" left="40.4" top="7" width="25" height="4">b</text>)"),
                QStringLiteral("deneme"));
    const ObjectRef a{0, 0}, b{0, 1};

    // With snapping on, the moved corner is rounded to whole units: 10+1.4=11.4 becomes 11, and
    // 2+0.6=2.6 becomes 3.
    doc.moveObjects({a}, 1.4, 0.6);
    EXPECT_EQ(rectOf(doc, a), QRectF(11, 3, 20, 5));
    doc.setSnapToGrid(false);
    // With snapping off, the move is kept as given: 11+0.25 gives 11.25.
    doc.moveObjects({a}, 0.25, 0);
    EXPECT_DOUBLE_EQ(rectOf(doc, a).left(), 11.25);
    doc.setSnapToGrid(true);
    // The width 20+4.2=24.2 snaps to 24, and the height 5-1 gives 4.
    doc.resizeObjects({a}, 4.2, -1);
    EXPECT_EQ(rectOf(doc, a).size(), QSizeF(24, 4));

    doc.align({a, b}, Align::Right);
    EXPECT_DOUBLE_EQ(rectOf(doc, b).right(), rectOf(doc, a).right());
    doc.align({a, b}, Align::Top);
    EXPECT_DOUBLE_EQ(rectOf(doc, b).top(), 3);
    // b takes a's width of 24. Its height was already 4.
    doc.sameSize({a, b}, true, false);
    EXPECT_EQ(rectOf(doc, b).size(), QSizeF(24, 4));
    EXPECT_TRUE(doc.isModified());

    // Every step undoes back to the loaded template and redoes to the last one.
    const QByteArray last = doc.xml();
    int steps = 0;
    while (doc.canUndo()) {
        doc.undo();
        ++steps;
    }
    // Six undoable steps: two moves, one resize, two aligns and the same-size edit. Turning
    // snapping on or off adds no step.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(rectOf(doc, a), QRectF(10, 2, 20, 5));
    EXPECT_EQ(rectOf(doc, b), QRectF(40.4, 7, 25, 4));
    // Undoing back to the loaded state clears the modified flag again.
    EXPECT_FALSE(doc.isModified());
    while (doc.canRedo())
        doc.redo();
    EXPECT_EQ(doc.xml(), last);
    // A new change drops what could be redone.
    doc.undo();
    doc.moveObjects({b}, 0, 1);
    // Undoing and then making a new edit discards the redo history.
    EXPECT_FALSE(doc.canRedo());
}

TEST(TemplateDocument, RefusesWhatTheReaderRefusesAndKeepsTheTemplate)
{
    TemplateDocument doc;
    doc.loadXml(templateOf(R"(<text name="A" left="10" top="2" width="20" height="5">a</text>)"), QStringLiteral("deneme"));
    const QByteArray before = doc.xml();
    struct Case
    {
        std::function<void()> edit;
        const char* mentions;
    };
    const Case cases[] = {
        {[&] { doc.setObjectAttribute({0, 0}, QStringLiteral("numberFormat"), QStringLiteral("%2.99999n")); }, "'%2.99999n'"},
        {[&] { doc.setObjectAttribute({0, 0}, QStringLiteral("align"), QStringLiteral("orta")); }, "align"},
        {[&] { doc.setObjectText({0, 0}, QStringLiteral("[FrAktifKasa.\"KasaAdi]")); }, "kapanmayan tırnak"},
        {[&] { doc.setBandAttribute(1, QStringLiteral("dataset"), QString()); }, "veri kümesi"},
        {[&] { doc.addBand(BandType::MasterData); }, "veri kümesi"},
    };
    for (const Case& c : cases) {
        try {
            c.edit();
            ADD_FAILURE() << "accepted: " << c.mentions;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.mentions))) << e.text().toStdString();
        }
        // A refused edit leaves the XML unchanged and records no undo step, so checks must run
        // before anything is applied.
        EXPECT_EQ(doc.xml(), before);
        EXPECT_FALSE(doc.canUndo());
    }
}

TEST(TemplateDocument, DroppedFieldBecomesATextAndGivesAnEmptyDataBandItsDataSet)
{
    TemplateDocument doc;
    const int band = doc.addBand(BandType::MasterData, -1, QStringLiteral("FrAktifKasa"));
    // The drop point (50.3, 1.2) snaps to (50, 1). The new text holds the field as a bracketed
    // expression with the field name in double quotes.
    const ObjectRef o = doc.dropField(band, QPointF(50.3, 1.2), QStringLiteral("KasaHareketleri"), QStringLiteral("Aciklama"));
    const Band& b = *doc.definition().bands.at(band);
    // The band had a data set but no objects, so the first dropped field replaces its data set
    // with the field's own.
    EXPECT_EQ(b.dataSet, QStringLiteral("KasaHareketleri"));
    EXPECT_EQ(b.objects.at(o.object)->text, QStringLiteral("[KasaHareketleri.\"Aciklama\"]"));
    EXPECT_EQ(b.objects.at(o.object)->rect.topLeft(), QPointF(50, 1));
    // A second field keeps the band's data set; near the right edge it stays on the paper.
    const ObjectRef p = doc.dropField(band, QPointF(500, 0), QStringLiteral("FrAktifKasa"), QStringLiteral("KasaAdi"));
    EXPECT_EQ(doc.definition().bands.at(band)->dataSet, QStringLiteral("KasaHareketleri"));
    // A drop at x=500 lies past the paper; the object is kept within the printable width.
    EXPECT_LE(rectOf(doc, p).right(), doc.definition().page.printableWidth());
    doc.undo();
    doc.undo();
    // Two undos reverse both drops, and the first one also restores the band's data set. The data
    // set change and the added object therefore form a single step.
    EXPECT_EQ(doc.definition().bands.at(band)->dataSet, QStringLiteral("FrAktifKasa"));
}

TEST(TemplateDocument, CopyPasteDuplicateOrderAndBands)
{
    TemplateDocument doc;
    doc.loadXml(templateOf(R"(<text name="A" left="10" top="2" width="20" height="5" bold="true">a</text>
                             <line name="L" left="0" top="9" width="190" height="0"/>)"), QStringLiteral("deneme"));
    // Pasting into band 1 keeps each object's kind and font, but gives it a new name, different
    // from the source "A" and from the other pasted object.
    const auto pasted = doc.paste(1, doc.copy({{0, 0}, {0, 1}}));
    ASSERT_EQ(pasted.size(), 2u);
    const auto& data = doc.definition().bands.at(1)->objects;
    EXPECT_TRUE(data.at(0)->fontSpec.bold);
    EXPECT_EQ(data.at(1)->kind, ReportObject::Kind::Line);
    EXPECT_NE(data.at(0)->name, data.at(1)->name);
    EXPECT_NE(data.at(0)->name, QStringLiteral("A"));

    const auto twin = doc.duplicate({{0, 0}});
    // The duplicate is offset by 2 in each direction: A at (10, 2) becomes (12, 4).
    EXPECT_EQ(rectOf(doc, twin.at(0)).topLeft(), QPointF(12, 4));
    doc.sendToBack({twin.at(0)});
    // After sendToBack the duplicate, whose text is "a", is first in the band. That makes it {0,
    // 0} for the bringToFront call below, which moves it to the end.
    EXPECT_EQ(doc.definition().bands.at(0)->objects.front()->text, QStringLiteral("a"));
    EXPECT_EQ(doc.definition().bands.at(0)->objects.size(), 3u);
    doc.bringToFront({{0, 0}});
    EXPECT_EQ(doc.definition().bands.at(0)->objects.back()->rect.topLeft(), QPointF(12, 4));

    // Moving band 1 to index 0 puts the MasterData band first. The later indexes refer to it.
    doc.moveBand(1, 0);
    EXPECT_EQ(doc.definition().bands.front()->type, BandType::MasterData);
    doc.setBandHeight(0, 12.4);
    // The band height 12.4 snaps to 12.
    EXPECT_EQ(doc.definition().bands.front()->height, 12);
    // The two pasted objects now sit at {0, 0} and {0, 1} of the moved band.
    doc.removeObjects(pasted.empty() ? std::vector<ObjectRef>{} : std::vector<ObjectRef>{{0, 0}, {0, 1}});
    EXPECT_TRUE(doc.definition().bands.front()->objects.empty());
    doc.removeBand(0);
    EXPECT_EQ(doc.definition().bands.size(), 1u);
}

TEST(TemplateDocument, NewReportAndSavingKeepsABackup)
{
    TemplateDocument doc;
    const ReportDefinition& d = doc.definition();
    // A new document starts with a 210 by 297 page in portrait, margins of 10 on every side, and
    // Arial at size 10.
    EXPECT_EQ(d.page.size, QSizeF(210, 297));
    EXPECT_FALSE(d.page.landscape);
    EXPECT_EQ(d.page.margins, QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(d.defaultFont.family, QStringLiteral("Arial"));
    EXPECT_EQ(d.defaultFont.size, 10);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Yeni.fr3"));
    const int band = doc.addBand(BandType::ReportTitle);
    doc.addObject(band, ReportObject::Kind::Text, QRectF(0, 0, 50, 5), QStringLiteral("İlk"));
    doc.save(path);
    // The first save to a new path writes no backup.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    doc.setObjectText({band, 0}, QStringLiteral("İkinci"));
    EXPECT_TRUE(doc.isModified());
    doc.save(path);
    // Saving over an existing file first keeps the previous contents in path + ".bak".
    EXPECT_TRUE(readTemplate(path + QStringLiteral(".bak"))->bands.at(0)->objects.at(0)->text == QStringLiteral("İlk"));
    EXPECT_TRUE(readTemplate(path)->bands.at(0)->objects.at(0)->text == QStringLiteral("İkinci"));
    doc.undo();
    // Undoing after a save makes the document differ from the saved file again, so it counts as
    // modified.
    EXPECT_TRUE(doc.isModified());
}
