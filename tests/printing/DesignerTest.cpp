/*
 * Tests the report designer through its windows. One test drives the whole path from a preview's
 * design action, through moving an object with the mouse and dropping a field, to saving and to a
 * preview that shows the saved template. Others check the field list for a ledger form, expression
 * errors with their positions, previews of unsaved work with live data, the property panel's
 * checks and undo, the question asked on closing, and opening every template. bandOfType and
 * itemOf find a band by its type and a prepared item by its text, so the tests can measure where
 * changes land on printed pages. ScriptedDialogs' onModal stands in for each modal window: a test
 * acts inside it and returns the result that closes the window.
 */
#include "Fixtures.h"
#include "common/ScriptedDialogs.h"
#include "printing/ReportPreview.h"
#include "printing/designer/DataTree.h"
#include "printing/designer/DesignCanvas.h"
#include "printing/designer/DesignerWindow.h"
#include "printing/designer/PropertyPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;
using namespace report::design;

namespace {

// Gives the index of the first band of the given type, or -1 if there is none; the tests then use
// it to index into bands.
int bandOfType(const ReportDefinition& def, BandType type)
{
    for (int i = 0; i < int(def.bands.size()); ++i)
        if (def.bands[i]->type == type)
            return i;
    return -1;
}

// Gives the first prepared item whose object's text equals text, or null; items with no object are
// passed over.
const PreparedItem* itemOf(const PreparedPage& page, const QString& text)
{
    for (const auto& item : page.items)
        if (item.object && item.object->text == text)
            return &item;
    return nullptr;
}

} // namespace

TEST(Designer, FieldListLeavesOutTheLedgersKeys)
{
    const QStringList all = fixtures::movementFields();
    // For this form, the four key and opposite-side fields are hidden and nothing else is, so the
    // size drops by exactly 4.
    const QStringList ledger = designerFields(QStringLiteral("FrKasaDefterGiren"), all);
    for (const char* hidden : {"KasaHareketKodu", "KasaKodu", "IslemKodu", "Cikan"})
        EXPECT_FALSE(ledger.contains(QLatin1String(hidden))) << hidden;
    EXPECT_EQ(ledger.size(), all.size() - 4);
    // The other ledger form gets the list unchanged.
    EXPECT_EQ(designerFields(QStringLiteral("FrKasaDefterCikan"), all), all);
}

TEST(Designer, ExpressionMistakesPointAtTheirCharacter)
{
    struct Case
    {
        const char* text;
        int position;
    };
    const Case cases[] = {
        {"Toplam: [SUM(<D.\"V\">,M]", 22},   // ')' missing at the end of the expression
        {"[A.\"B] yazı", 3},                   // the quote that never closes
        {"Sayfa [Page#] / [Foo(1)]", 21},      // where the unknown function was seen
        {"[1 +]", 4},
    };
    for (const Case& c : cases) {
        // textProblem returns nothing for valid text, or else a 0-based position in the whole text
        // and a message. In the second case, [ is at 0, A at 1, the dot at 2 and the quote at 3.
        const auto problem = textProblem(QString::fromUtf8(c.text));
        ASSERT_TRUE(problem) << c.text;
        EXPECT_EQ(problem->position, c.position) << c.text << ": " << problem->message.toStdString();
    }
    EXPECT_FALSE(textProblem(QStringLiteral("[KasaHareketleri.\"Giren\"] TL")));
}

// The whole path: the preview's "Tasarla", a column moved with the mouse, a field dragged
// onto a band, saved; the preview then shows the template as saved.
TEST(Designer, PreviewDesignsMovesAddsSavesAndShowsTheChange)
{
    // The test works on a copy in a temporary folder, because saving rewrites the file and leaves
    // a .bak beside it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KSKasaHareket1.fr3"));
    ASSERT_TRUE(QFile::copy(QDir(fixtures::templateFolder()).filePath(QStringLiteral("KSKasaHareket1.fr3")), path));
    fixtures::AllDataSets data(20);
    Report r;
    r.setLocale(fixtures::turkish());
    data.registerIn(r);
    ASSERT_TRUE(r.loadFromFile(path));
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'Tüm'"));
    ReportPreview preview(r, r.prepare());

    const QString evrak = QStringLiteral("[KasaHareketleri.\"EvrakKodu\"]");
    const QString tutar = QStringLiteral("[KasaHareketleri.\"Tutar\"]");
    // The position is measured on the first page before designing, so the 3 mm move can be checked
    // afterwards.
    const double evrakLeft = itemOf(preview.prepared().pages.at(0), evrak)->rect.left();
    ScriptedDialogs dialogs;
    bool sawDesigner = false;
    // Any modal window other than the designer is rejected, and dialogs.shown later proves that no
    // message box appeared.
    dialogs.onModal = [&](QDialog* dialog) -> int {
        auto* designer = qobject_cast<DesignerWindow*>(dialog);
        if (!designer)
            return QDialog::Rejected;
        sawDesigner = true;
        DesignCanvas* canvas = designer->canvas();
        const ReportDefinition& def = designer->document().definition();
        const int master = bandOfType(def, BandType::MasterData);
        const int footer = bandOfType(def, BandType::Footer);
        // Canvas pixels per millimetre: every offset the test gives in mm is multiplied by this.
        const double scale = canvas->pixelsPerMm();

        // The document-number column goes 3 mm to the left.
        const QPoint from = canvas->objectRect({master, 5}).center().toPoint();
        // The sixth object of the master band is pressed at its centre, moved 3 mm left and
        // released at the same point.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, from - QPoint(int(3 * scale), 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from - QPoint(int(3 * scale), 0));

        // The amount is dragged onto the footer, 5 mm from the left, 16 mm down.
        QTreeWidgetItem* field = designer->dataTree()->fieldItem(QStringLiteral("KasaHareketleri"), QStringLiteral("Tutar"));
        EXPECT_TRUE(field);
        if (!field)
            return QDialog::Rejected;
        // dragData builds the mime data a drag from the tree would carry; it is owned here and
        // outlives both events.
        std::unique_ptr<QMimeData> mime(DataTree::dragData(field));
        // The footer band's top-left corner plus 5 mm right and 16 mm down, in canvas pixels.
        const QPointF at = canvas->bandRect(footer).topLeft() + QPointF(5, 16) * scale;
        // Qt hands a drop to the widget that accepted the drag's entering.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        // An accepted drop means the canvas took the field and added an object.
        EXPECT_TRUE(drop.isAccepted());

        // The unsaved mark may show as a * in the title or as the window's modified flag; either
        // one passes.
        EXPECT_TRUE(designer->windowTitle().contains(QLatin1String("*")) || designer->isWindowModified());
        EXPECT_TRUE(designer->save());
        designer->reject();  // saved: closes without asking
        return QDialog::Accepted;
    };
    // design() opens the designer modally; once it closes, the preview's pages reflect the saved
    // template.
    preview.design();
    ASSERT_TRUE(sawDesigner);
    for (const auto& s : dialogs.shown)
        EXPECT_NE(s.kind, QStringLiteral("message")) << s.text.toStdString();

    const PreparedPage& first = preview.prepared().pages.at(0);
    // Moved 3 mm left on the printed page, to within 0.01 mm.
    EXPECT_NEAR(itemOf(first, evrak)->rect.left(), evrakLeft - 3, 0.01);
    const PreparedPage& last = preview.prepared().pages.back();
    // The footer prints on the last page, so the dropped amount is looked for there.
    const PreparedItem* added = itemOf(last, tutar);
    ASSERT_TRUE(added);
    EXPECT_NEAR(added->rect.left(), 10 + 5, 0.01);  // where it fell, past the page margin
    // Saving keeps the previous file as .bak beside the new one.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".bak")));
    // Designing must keep the variables that were set before the preview.
    EXPECT_EQ(r.variable(QStringLiteral("TarihAralik")), QStringLiteral("'Tüm'"));
    // Printing again from the window loads the saved file.
    Report again;
    data.registerIn(again);
    again.loadFromFile(path);
    // A fresh Report loading the file finds the dropped field as the footer's last object.
    EXPECT_EQ(again.definition().bands.at(bandOfType(again.definition(), BandType::Footer))->objects.back()->text, tutar);
}

// The designer's preview prints the template as it stands, unsaved, with the window's data.
TEST(Designer, PreviewsUnsavedChangesWithTheLiveData)
{
    fixtures::AllDataSets data(5);
    Report r;
    data.registerIn(r);
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'Eylül'"));
    ScriptedDialogs dialogs;
    DesignerWindow designer(r);
    designer.newReport();
    // addBand returns the new band's index, which the field and the text are then placed in.
    const int band = designer.document().addBand(BandType::MasterData, -1, QStringLiteral("KasaHareketleri"));
    designer.document().dropField(band, QPointF(0, 0), QStringLiteral("KasaHareketleri"), QStringLiteral("EvrakKodu"));
    // A text printing the TarihAralik variable at 40 mm; its value is the quoted expression
    // 'Eylül', which prints as Eylül.
    designer.document().addObject(band, ReportObject::Kind::Text, QRectF(40, 0, 40, 5), QStringLiteral("[<TarihAralik>]"));
    QStringList texts;
    bool designable = true;
    dialogs.onModal = [&](QDialog* dialog) {
        if (auto* preview = qobject_cast<ReportPreview*>(dialog)) {
            texts = fixtures::pageTexts(preview->prepared().pages.at(0));
            for (QAction* a : preview->findChildren<QAction*>())
                if (a->text() == QStringLiteral("Tasarla"))
                    designable = a->isVisible();
        }
        return QDialog::Rejected;
    };
    // preview() shows the unsaved template modally, and onModal copies the first page's texts and
    // the state of the design action.
    designer.preview();
    // Each data row prints its document code, then the variable: KS-1, Eylül, KS-2, Eylül.
    EXPECT_EQ(texts.mid(0, 4), (QStringList{QStringLiteral("KS-1"), QStringLiteral("Eylül"), QStringLiteral("KS-2"),
                                            QStringLiteral("Eylül")}));
    // A preview opened from the designer hides its own Tasarla action.
    EXPECT_FALSE(designable);
    // Previewing neither saves the document nor clears its modified state.
    EXPECT_TRUE(designer.document().isModified());
}

TEST(Designer, PropertyPanelChecksValuesAsTheReaderDoes)
{
    Report r;
    ScriptedDialogs dialogs;
    DesignerWindow designer(r);
    designer.openXml(R"(<report><page><band type="ReportTitle" name="Baslik" height="9">
        <text name="Tutar" left="0" top="0" width="20" height="5">[1]</text></band></page></report>)",
                     QStringLiteral("deneme"));
    // Selects object 0 of band 0, so the panel shows that text object's properties.
    designer.canvas()->select({{0, 0}}, 0);
    PropertyPanel* panel = designer.properties();
    // Edits cell 1 of the row whose name matches; processEvents lets the panel react to the change
    // before the checks run.
    auto setValue = [&](const QString& name, const QString& value) {
        for (int row = 0; row < panel->rowCount(); ++row)
            if (panel->item(row, 0)->text() == name)
                panel->item(row, 1)->setText(value);
        QApplication::processEvents();
    };
    auto shownValue = [&](const QString& name) {
        for (int row = 0; row < panel->rowCount(); ++row)
            if (panel->item(row, 0)->text() == name)
                return panel->item(row, 1)->text();
        return QStringLiteral("(yok)");
    };
    // An invalid number format is refused with exactly one message quoting the value. The shown
    // value goes back to empty, and no undo step is recorded.
    setValue(QStringLiteral("numberFormat"), QStringLiteral("%2.99999n"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("'%2.99999n'"))) << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(shownValue(QStringLiteral("numberFormat")), QString());
    EXPECT_FALSE(designer.document().canUndo());

    setValue(QStringLiteral("align"), QStringLiteral("right"));
    // A valid alignment is written to the object and shown back as typed.
    EXPECT_EQ(designer.document().definition().bands[0]->objects[0]->hAlign, Qt::AlignRight);
    EXPECT_EQ(shownValue(QStringLiteral("align")), QStringLiteral("right"));
    setValue(QString::fromUtf8(PropertyPanel::kTextRow), QStringLiteral("Toplam: [2]"));
    EXPECT_EQ(designer.document().definition().bands[0]->objects[0]->text, QStringLiteral("Toplam: [2]"));
    // Two undos take back the text and then the alignment, in reverse order, and the panel again
    // shows an empty alignment.
    designer.document().undo();
    designer.document().undo();
    QApplication::processEvents();
    EXPECT_EQ(shownValue(QStringLiteral("align")), QString());
}

TEST(Designer, ClosingWithChangesAsksSaveDiscardOrCancel)
{
    Report r;
    ScriptedDialogs dialogs;
    DesignerWindow designer(r);
    designer.newReport();
    // A band added after newReport marks the document modified, so closing must ask first.
    designer.document().addBand(BandType::ReportTitle);
    QStringList buttons;
    int answer = QMessageBox::Cancel;
    dialogs.onModal = [&](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
        return answer;
    };
    designer.show();
    // With Cancel as the answer, reject leaves the window open.
    designer.reject();
    EXPECT_TRUE(designer.isVisible());
    // The buttons are sorted, so their order in the box does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Kaydet"), QStringLiteral("Kaydetme"), QStringLiteral("İptal")}));
    // Discard closes the window without saving.
    answer = QMessageBox::Discard;
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
}

// Each template in the designer, grabbed as an image when KASA_DESIGNER_SHOTS names a folder
// (looked at by hand; run under a real display server to see the platform's own widgets).
TEST(Designer, OpensEveryTemplate)
{
    const QString shots = qEnvironmentVariable("KASA_DESIGNER_SHOTS");
    fixtures::AllDataSets data(3);
    Report r;
    data.registerIn(r);
    ScriptedDialogs dialogs;
    // Every .fr3 in the template folder must open unmodified, with a canvas more than 100 pixels
    // high.
    for (const QString& file : QDir(fixtures::templateFolder()).entryList({QStringLiteral("*.fr3")})) {
        DesignerWindow designer(r);
        ASSERT_TRUE(designer.openFile(QDir(fixtures::templateFolder()).filePath(file))) << file.toStdString();
        EXPECT_FALSE(designer.isWindowModified());
        EXPECT_GT(designer.canvas()->sizeHint().height(), 100);
        // Pictures are taken only when KASA_DESIGNER_SHOTS is set, and the folder is created if it
        // is missing.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            designer.show();
            // Object 0 of band 0 is selected before the grab, so the selection and its properties
            // appear in the picture.
            designer.canvas()->select({{0, 0}}, 0);
            QApplication::processEvents();
            designer.grab().save(QDir(shots).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png")));
        }
    }
}
