/*
 * Tests the cash count. CashCountSheet adds the pieces of each note and coin in whole kuruş.
 * CashCountStore saves a count against the balance the user saw, writing a KasaSayim row and, when
 * the counted sum differs, one difference movement in the same box. CashCountPrint turns a sheet
 * into the line rows and head row of its print template. The window tests drive TFrmKasaSayim from
 * the keyboard through the scripted dialogs, whose onModal callback runs while a window is modal.
 * The fixture's box holds 100,30, built from 100 plus three 0,1 movements; a second box holds 999,
 * so a save that touches the wrong box shows.
 */
#include "cash/CashFixture.h"

#include "app/TfrmAnaFormKasa.h"
#include "book/Schema.h"
#include "cash/CashCount.h"
#include "cash/CashCountPrint.h"
#include "cash/TFrmKasaSayim.h"
#include "data/DbError.h"
#include "printing/ReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Indexes of the sheet's notes and coins.
enum { TL200, TL100, TL50, TL20, TL10, TL5, TL1, Kr50, Kr25, Kr10, Kr5 };

// Fails the test if any count is refused, so every case row must stay within the sheet's limits.
CashCountSheet sheetOf(std::initializer_list<std::pair<int, int>> counts)
{
    CashCountSheet sheet;
    for (auto [index, pieces] : counts)
        EXPECT_TRUE(sheet.setCount(index, pieces));
    return sheet;
}

TEST(CashCountSheet, AddsNotesAndCoinsInKurus)
{
    struct Case { std::initializer_list<std::pair<int, int>> counts; qint64 kurus; };
    // Worked totals: 3 × 200 TL + 3 × 50 kr + 1 × 5 kr = 60 000 + 150 + 5 = 60 155 kuruş. Likewise
    // 100+50+20+10+5+1 TL and 25 kr give 18 625. At the maximum, each 200 TL note and 5 kr coin
    // pair adds 20 005 kuruş.
    const Case cases[] = {
        {{}, 0},
        {{{TL200, 3}, {Kr50, 3}, {Kr5, 1}}, 60'155},
        // Thirty-three ten-kuruş coins are 3,30 exactly, where 0.1 added 33 times is not.
        {{{Kr10, 33}}, 330},
        {{{TL100, 1}, {TL50, 1}, {TL20, 1}, {TL10, 1}, {TL5, 1}, {TL1, 1}, {Kr25, 1}}, 18'625},
        // The most of every kind: still exact.
        {{{TL200, CashCountSheet::kMaxPieces}, {Kr5, CashCountSheet::kMaxPieces}}, 20'005LL * CashCountSheet::kMaxPieces},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheetOf(c.counts).total().kurus(), c.kurus);

    CashCountSheet sheet = sheetOf({{TL20, 4}});
    // Four 20 TL notes make 4 × 2 000 = 8 000 kuruş.
    EXPECT_EQ(sheet.lineTotal(TL20).kurus(), 8000);
    // The sheet refuses negative counts, counts above kMaxPieces and an index one past the last
    // denomination. A refused set leaves the earlier count of 4 in place.
    for (int refused : {-1, CashCountSheet::kMaxPieces + 1})
        EXPECT_FALSE(sheet.setCount(TL20, refused));
    EXPECT_FALSE(sheet.setCount(CashCountSheet::kDenominations, 1));
    EXPECT_EQ(sheet.count(TL20), 4);
}

struct CashCountBook : CashFixture
{
    // The two box codes the tests save against; they are added before the store is built and
    // before the movements that reference them.
    int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int other = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    CashCountStore store{tmp.db};
    const QDateTime at{QDate(2026, 12, 13), QTime(18, 30, 5)};

    // As Money the balance is 100 + 3 × 0,1 = 10 030 kuruş exactly, though the same sum in doubles
    // is not.
    CashCountBook()
    {
        // A balance of 100,30 made of amounts that do not add up exactly as doubles.
        tmp.addMovement(box, 0, 100.0, "2026-12-01");
        for (int i = 0; i < 3; ++i)
            tmp.addMovement(box, 0, 0.1, "2026-12-02");
        tmp.addMovement(other, 0, 999.0, "2026-12-01");
    }

    // Reads the first KasaSayim row with a fixed set of columns; an empty list means no row
    // exists.
    QVariantList countRow()
    {
        Statement st(tmp.db, QStringLiteral("SELECT KasaKodu, KasaAdi, Adet100TL, Adet10Kr, SayilanTutar, DefterBakiye, Fark, "
                                            "KasaHareketKodu, Tarih FROM KasaSayim"));
        QVariantList row;
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                row << st.value(c);
        return row;
    }
};

TEST_F(CashCountBook, DifferenceIsSavedAsOneMovementOfTheBoxWithTheCount)
{
    const Money balance = store.balance(box);
    EXPECT_EQ(balance.kurus(), 10'030);

    struct Case { CashCountSheet sheet; qint64 difference; int kind; const char* word; };
    const Case cases[] = {
        {sheetOf({{TL100, 1}, {Kr10, 5}}), 20, 0, "GİREN"},    // 100,50 counted: 0,20 found
        {sheetOf({{TL100, 1}}), -20, 1, "ÇIKAN"},              // back to 100,30, then 100,00: 0,30 missing
    };
    int counts = 0;
    for (const Case& c : cases) {
        // Each save is made against the balance just read, so the second case starts from the
        // balance the first save's movement left. The expected difference below is derived from
        // that balance and the sheet, not taken from the case row.
        const Money shown = store.balance(box);
        // save returns the balance it saved against, the signed difference and the key of the
        // difference movement, which is 0 when there was none.
        const auto saved = store.save(box, QStringLiteral("MERKEZ KASA"), c.sheet, shown, at);
        ++counts;
        EXPECT_EQ(saved.balance, shown);
        EXPECT_EQ(saved.difference.kurus(), c.sheet.total().kurus() - shown.kurus());
        ASSERT_NE(saved.movementKey, 0);
        Statement st(tmp.db, QStringLiteral("SELECT KasaKodu, KasaAdi, IslemKodu, IslemTuru, Aciklama, Tutar, Giren, Cikan, "
                                            "EvrakKodu, Tarih FROM KasaHareket WHERE KasaHareketKodu=?1"));
        st.bind(1, saved.movementKey);
        ASSERT_TRUE(st.step());
        // The movement stores the size of the difference and its kind carries the sign. Kind 0
        // puts the amount in Giren for money found; kind 1 puts it in Cikan for money missing.
        const double amount = std::abs(saved.difference.toDouble());
        EXPECT_EQ(st.value(0).toInt(), box);
        EXPECT_EQ(st.value(1).toString(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(st.value(2).toInt(), c.kind);
        EXPECT_EQ(st.value(3).toString(), QString::fromUtf8(c.word));
        EXPECT_EQ(st.value(4).toString(), QStringLiteral("SAYIM FARKI"));
        EXPECT_DOUBLE_EQ(st.value(5).toDouble(), amount);
        EXPECT_DOUBLE_EQ(st.value(6).toDouble(), c.kind == 0 ? amount : 0.0);
        EXPECT_DOUBLE_EQ(st.value(7).toDouble(), c.kind == 1 ? amount : 0.0);
        // The document code is KS- followed by the movement's own key.
        EXPECT_EQ(st.value(8).toString(), QStringLiteral("KS-") + QString::number(saved.movementKey));
        EXPECT_EQ(st.value(9).toDate(), at.date());
        // After the movement the book says what was counted.
        EXPECT_EQ(store.balance(box), c.sheet.total());
        // Each save adds exactly one KasaSayim row.
        EXPECT_EQ(count(QStringLiteral("KasaSayim")), counts);
    }
    // The other box is untouched.
    EXPECT_EQ(store.balance(other).kurus(), 99'900);
}

TEST_F(CashCountBook, CountWithNoDifferenceKeepsTheCountAndMakesNoMovement)
{
    const int movements = count(QStringLiteral("KasaHareket"));
    // 100 TL + 3 × 10 kr = 100,30, which equals the balance, so the save makes no movement and
    // returns key 0.
    const auto saved = store.save(box, QStringLiteral("MERKEZ KASA"), sheetOf({{TL100, 1}, {Kr10, 3}}), store.balance(box), at);
    EXPECT_EQ(saved.movementKey, 0);
    EXPECT_EQ(saved.difference.kurus(), 0);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), movements);
    const QVariantList row = countRow();
    // The count row keeps the counts 1 and 3, both the counted and the book sum of 100,30, a zero
    // Fark, KasaHareketKodu 0 and the full date and time of the count.
    ASSERT_EQ(row.size(), 9);
    EXPECT_EQ(row[0].toInt(), box);
    EXPECT_EQ(row[1].toString(), QStringLiteral("MERKEZ KASA"));
    EXPECT_EQ(row[2].toInt(), 1);
    EXPECT_EQ(row[3].toInt(), 3);
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 100.30);
    EXPECT_DOUBLE_EQ(row[5].toDouble(), 100.30);
    EXPECT_DOUBLE_EQ(row[6].toDouble(), 0.0);
    EXPECT_EQ(row[7].toInt(), 0);
    EXPECT_EQ(row[8].toDateTime(), at);
}

TEST_F(CashCountBook, NothingIsWrittenWhenTheBalanceMovedOrTheCountCannotBeKept)
{
    const int movements = count(QStringLiteral("KasaHareket"));
    const Money shown = store.balance(box);
    // Another till takes 5,00 out meanwhile.
    tmp.addMovement(box, 1, 5.0, "2026-12-13");
    try {
        // The save is made against the stale 100,30. It must throw a DbError whose text names the
        // current 100,30 − 5,00 = 95,30, and write nothing; the one new movement is the other
        // till's.
        store.save(box, QStringLiteral("MERKEZ KASA"), sheetOf({{TL50, 1}}), shown, at);
        ADD_FAILURE() << "a count against a balance that moved was kept";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("bakiyesi değişti"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("95,30"))) << e.text().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), movements + 1);

    // The count row fails after the movement was written: the movement goes too.
    tmp.failWrites(QStringLiteral("sayim_dolu"), QStringLiteral("BEFORE INSERT"), QStringLiteral("KasaSayim"),
                   QStringLiteral("disk dolu"));
    // Against the current 95,30, a 50,00 sheet needs a −45,30 movement. The KasaSayim insert then
    // fails, and the counts show the movement was undone along with it.
    EXPECT_THROW(store.save(box, QStringLiteral("MERKEZ KASA"), sheetOf({{TL50, 1}}), store.balance(box), at), DbError);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), movements + 1);
    EXPECT_EQ(count(QStringLiteral("KasaSayim")), 0);
}

TEST_F(CashCountBook, RepairGivesAnOldBookTheCountTable)
{
    // Dropping KasaSayim leaves a book that lacks the count table, which Schema::isComplete
    // reports.
    tmp.db.execute(QStringLiteral("DROP TABLE KasaSayim"));
    ASSERT_FALSE(Schema::isComplete(tmp.db));
    const int movements = count(QStringLiteral("KasaHareket"));
    tmp.db.close();
    program.connection().close();
    // On a test server the repair runs through the server's address. Otherwise a scan runs over
    // the data folder, using the metadata in the built frmayar.data opened with the default repair
    // password.
    if (tmp.server) {
        repairOnServer(tmp.server->address());
    } else {
        Connection definition;
        definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
        RepairMetadata metadata(&definition);
        RepairScan(metadata, tmp.dataFolder()).run();
    }
    tmp.openOn(tmp.db);
    EXPECT_TRUE(Schema::isComplete(tmp.db));
    // The repair adds the table without losing movements, and a new store can save a count into
    // it.
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), movements);
    CashCountStore again(tmp.db);
    EXPECT_NO_THROW(again.save(box, QStringLiteral("MERKEZ KASA"), sheetOf({{TL5, 2}}), again.balance(box), at));
    EXPECT_EQ(count(QStringLiteral("KasaSayim")), 1);
}

TEST(CashCountPrint, SheetRowsAndHeadForTheTemplate)
{
    std::unique_ptr<MemoryReportDataSet> lines(CashCountPrint::newLines());
    std::unique_ptr<MemoryReportDataSet> head(CashCountPrint::newHead());
    const CashCountSheet sheet = sheetOf({{TL200, 2}, {Kr25, 3}});
    // Two 200 TL notes and three 25 kr coins give 400,75. Against a balance of 40 100 kuruş
    // (401,00), Fark is 400,75 − 401,00 = −0,25. The quotes in the box name must reach the head
    // unchanged.
    CashCountPrint::fill(*lines, *head, sheet, {QStringLiteral("ŞUBE 'A' KASA"), QDateTime(QDate(2026, 12, 13), QTime(18, 0)),
                                                 sheet.total(), Money::fromKurus(40'100)});
    // There is one line per denomination, in the enum's order, zero counts included, as the TL1
    // line with Adet 0 shows.
    ASSERT_EQ(lines->rowCount(), CashCountSheet::kDenominations);
    EXPECT_EQ(lines->value(0, QStringLiteral("Birim")).toString(), QStringLiteral("200 TL"));
    EXPECT_EQ(lines->value(0, QStringLiteral("Adet")).toInt(), 2);
    EXPECT_DOUBLE_EQ(lines->value(Kr25, QStringLiteral("Tutar")).toDouble(), 0.75);
    EXPECT_EQ(lines->value(TL1, QStringLiteral("Adet")).toInt(), 0);
    ASSERT_EQ(head->rowCount(), 1);
    EXPECT_EQ(head->value(0, QStringLiteral("KasaAdi")).toString(), QStringLiteral("ŞUBE 'A' KASA"));
    EXPECT_DOUBLE_EQ(head->value(0, QStringLiteral("SayilanTutar")).toDouble(), 400.75);
    EXPECT_DOUBLE_EQ(head->value(0, QStringLiteral("Fark")).toDouble(), -0.25);
}

// The window: counts typed from the keyboard, the difference saved after the question, the
// list of counts and the sheet's print.
struct CashCountWindow : CashCountBook
{
    TFrmKasaSayim* window = nullptr;
    CashCountWindow()
    {
        program.createWindows();
        window = program.kasaSayim();
        // The print designer looks for its templates in the build folder.
        program.yazdirDizayn()->setProgramFolder(QStringLiteral(KASA_BUILD_DIR "/"));
    }
    ~CashCountWindow() override { window->hide(); }

    // Types each count and presses Enter, as a person does down the sheet.
    void typeCounts(const QStringList& counts)
    {
        // Enter moves focus to the next field, so each text goes into whatever has focus. An empty
        // text presses Enter only, leaving that count untouched. The walk starts on EdtAdet[0],
        // the 200 TL count.
        QApplication::setActiveWindow(window);
        window->EdtAdet[0]->setFocus();
        for (const QString& text : counts) {
            QWidget* edit = QApplication::focusWidget();
            if (!text.isEmpty())
                QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
};

TEST_F(CashCountWindow, KeyboardCountSavesTheDifferenceAfterTheQuestion)
{
    // The first question is answered No and the second Yes.
    dialogs.answers = {false, true};
    // This runs while the window is modal, opened for the other box. It switches to the first box
    // and emits activated by hand, since setCurrentIndex alone does not emit that signal.
    dialogs.onModal = [&](QDialog*) {
        EXPECT_EQ(window->CBKasa->currentText(), QStringLiteral("ŞUBE KASA"));
        window->CBKasa->setCurrentIndex(window->CBKasa->findText(QStringLiteral("MERKEZ KASA")));
        emit window->CBKasa->activated(window->CBKasa->currentIndex());
        EXPECT_EQ(window->LBLBakiye->text(), QStringLiteral("100,30"));
        // 100 TL, no 50s, 2 x 20 TL... Enter walks down; after the last count "Farkı Kaydet" has the focus.
        typeCounts({QString(), QStringLiteral("1"), QString(), QStringLiteral("2"), QString(), QString(), QString(),
                    QString(), QString(), QStringLiteral("3"), QString()});
        // The typed counts give 100 + 2 × 20 + 3 × 0,10 = 140,30, which is 40,00 above the 100,30
        // balance.
        EXPECT_EQ(QApplication::focusWidget(), window->BTNFarkKaydet);
        EXPECT_EQ(window->LBLSayilan->text(), QStringLiteral("140,30"));
        EXPECT_EQ(window->LBLFark->text(), QStringLiteral("40,00"));
        window->BTNFarkKaydetClick();   // answered No: nothing written
        EXPECT_EQ(count(QStringLiteral("KasaSayim")), 0);
        // Enter on the focused button asks again; this time the answer is Yes, so the difference
        // is saved and the balance label catches up with the count.
        QTest::keyClick(window->BTNFarkKaydet, Qt::Key_Return);   // answered Yes
        EXPECT_EQ(window->LBLBakiye->text(), QStringLiteral("140,30"));
        EXPECT_EQ(window->LBLFark->text(), QStringLiteral("0,00"));
        EXPECT_EQ(window->AdoSayimlar.recordCount(), 1);
        // Returning Rejected ends the modal run; the save made inside it must still be in the file
        // afterwards.
        return int(QDialog::Rejected);
    };
    window->showForBox(other);
    EXPECT_EQ(count(QStringLiteral("KasaSayim")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Giren FROM KasaHareket WHERE Aciklama='SAYIM FARKI'")).toDouble(), 40.0);
    // At least four dialogs are recorded. The one at index 1 must carry the DİKKAT caption and
    // name the 40,00 difference as GİREN.
    ASSERT_GE(dialogs.shown.size(), 4);
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(dialogs.shown[1].text.contains(QStringLiteral("40,00 TL, kasaya GİREN"))) << dialogs.shown[1].text.toStdString();
}

TEST_F(CashCountWindow, SheetPrintsThroughItsTemplate)
{
    QString file;
    int lines = -1;
    // The callback runs twice. First, for the count window, it types one 200 TL note and asks for
    // the print. Then, for the modal the print opens, it captures the template's file name and the
    // row count of its line data set. A value of −2 marks a missing data set; −1 means the second
    // call never came.
    dialogs.onModal = [&](QDialog* d) {
        if (d == window) {
            typeCounts({QStringLiteral("1")});
            window->BTNYazdirClick();
            return int(QDialog::Rejected);
        }
        report::Report& report = program.yazdirDizayn()->frxReport1();
        file = QFileInfo(report.fileName()).fileName();
        lines = report.dataSet(QStringLiteral("KasaSayimSatirlari")) ? report.dataSet(QStringLiteral("KasaSayimSatirlari"))->rowCount() : -2;
        return int(QDialog::Rejected);
    };
    program.anaForm()->mnuKasaSayimClick();
    EXPECT_EQ(file, QStringLiteral("KasaSayim.fr3"));
    EXPECT_EQ(lines, CashCountSheet::kDenominations);
    // No message dialog may appear along the way.
    for (const auto& s : dialogs.shown)
        EXPECT_NE(s.kind, QStringLiteral("message")) << s.text.toStdString();
}

} // namespace
