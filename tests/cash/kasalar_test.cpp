/*
 * Tests the box-list window against a temporary database with two boxes. Each test fills the
 * database, shows the window modally and runs checks from the fixture's modal hook while the
 * window is up. Some checks then run on the database or on the recorded dialog texts after the
 * window has closed. The tests cover the stored and displayed totals of the selected box, the
 * amount format taken from the settings, and the column lengths when saving. They also cover
 * adding, deleting and the status text.
 */
#include "CashFixture.h"

#include "cash/TFrmKasalar.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Members initialise in declaration order, so both boxes exist in the database before the window
// is built. merkez is added first and is the row the window shows first.
struct KasalarFixture : CashFixture
{
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    TFrmKasalar w{program};

    // Shows the window and runs the body while it is shown.
    void whileShown(const std::function<void()>& body)
    {
        // The hook refers to body, so it is meant to run only inside the showModal call below.
        // Returning Rejected ends the showing once the checks are done.
        dialogs.onModal = [&](QDialog*) {
            body();
            return int(QDialog::Rejected);
        };
        w.showModal();
    }
    QVariant stored(int box, const char* column)
    {
        // The column name is spliced into the SQL text and the box code is bound as ?1. Only fixed
        // column names from these tests are passed in.
        return scalar(QStringLiteral("SELECT %1 FROM KasaTanim WHERE KasaKodu=?1").arg(QLatin1String(column)), {box});
    }
    void clickRow(int row)
    {
        // Clicks the centre of the row's first cell, in viewport coordinates, so selection goes
        // through the grid's own mouse handling.
        QTest::mouseClick(w.DBGrid3->viewport(), Qt::LeftButton, {},
                          w.DBGrid3->visualRect(w.DBGrid3->model()->index(row, 0)).center());
    }
};

TEST_F(KasalarFixture, ShowingStoresTheFirstBoxTotalsAndSelectingAnotherBoxStoresItsOwn)
{
    // MERKEZ gets 1234.5 in and 234.5 out, so the remainder the test expects is 1234.5 - 234.5 =
    // 1000.
    tmp.addMovement(merkez, 0, 1234.5, QStringLiteral("2016-01-01"));
    tmp.addMovement(merkez, 1, 234.5, QStringLiteral("2016-01-02"));
    tmp.addMovement(sube, 1, 40.0, QStringLiteral("2016-01-02"));
    // With the incoming amount of ŞUBE made NULL, its sums start from nulls: no incoming total, 40
    // out, and so a remainder of 0 - 40 = -40 once the box is selected.
    tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Giren=NULL WHERE KasaKodu=?1"), {sube});
    whileShown([&] {
        EXPECT_EQ(w.DBText1->text(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(stored(merkez, "TopKalan").toDouble(), 1000.0);
        // Before ŞUBE is selected its TopKalan is still NULL, so showing the window stores totals
        // only for the box on screen.
        EXPECT_TRUE(stored(sube, "TopKalan").isNull());
        // The amount format of the settings, in Turkish.
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("1.234,50"));
        EXPECT_EQ(w.DBEdit5->text(), QStringLiteral("234,50"));
        EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("1.000,00"));
        EXPECT_EQ(w.DurumPanel[0]->text(), QStringLiteral("Toplam"));

        clickRow(1);
        EXPECT_EQ(w.DBText1->text(), QStringLiteral("ŞUBE KASA"));
        // The stored incoming total becomes 0 even though the sum was over NULLs, while the shown
        // field below stays empty.
        EXPECT_EQ(stored(sube, "TopGiren").toDouble(), 0.0);
        EXPECT_EQ(stored(sube, "TopCikan").toDouble(), 40.0);
        EXPECT_EQ(stored(sube, "TopKalan").toDouble(), -40.0);
        EXPECT_EQ(w.DBEdit1->text(), QString());   // an empty sum shows nothing
        EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("-40,00"));

        // The keyboard selects as the mouse does.
        w.DBGrid3->setFocus();
        // Key_Up moves from row 1 back to row 0, and the totals of MERKEZ come back with it.
        QTest::keyClick(w.DBGrid3, Qt::Key_Up);
        EXPECT_EQ(w.DBText1->text(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(w.DBEdit6->text(), QStringLiteral("1.000,00"));
    });
}

TEST_F(KasalarFixture, SettingsAreReadAtEveryShowing)
{
    tmp.addMovement(merkez, 0, 1234.5, QStringLiteral("2016-01-01"));
    whileShown([] {});
    // The format is changed between two showings. With "0.0", 1234.5 shows as "1234,5": one
    // decimal, a Turkish decimal comma and no thousands separator.
    program.settings().amountFormat = QStringLiteral("0.0");
    whileShown([&] { EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("1234,5")); });
}

TEST_F(KasalarFixture, TypedBoxDataIsSavedWithQuotesAndWithinColumnLengths)
{
    whileShown([&] {
        // The edits are capped at 50, 50 and 100 characters, so the 120 typed x's below are stored
        // as 100.
        EXPECT_EQ(w.DBEdit2->maxLength(), 50);
        EXPECT_EQ(w.DBEdit3->maxLength(), 50);
        EXPECT_EQ(w.DBEdit4->maxLength(), 100);
        // Both kinds of quote are typed to check that the save keeps them in the stored name
        // unchanged.
        typeInto(w.DBEdit2, QStringLiteral("KASA \"A\" 'B'"));
        typeInto(w.DBEdit4, QString(120, QLatin1Char('x')));
        w.BTNKaydet->click();
    });
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Kasa Bilgi Değişikliği Başarıyla Kaydedildi..."));
    EXPECT_EQ(stored(merkez, "KasaAdi").toString(), QStringLiteral("KASA \"A\" 'B'"));
    EXPECT_EQ(stored(merkez, "Adres").toString(), QString(100, QLatin1Char('x')));
}

TEST_F(KasalarFixture, NewBoxOnlyAfterYes)
{
    whileShown([&] {
        // The dialog fake answers the confirmation from this list: false means No, so no box is
        // inserted and the count stays at the two seeded boxes.
        dialogs.answers = {false};
        w.BTNEkle->click();
        EXPECT_EQ(count(QStringLiteral("KasaTanim")), 2);

        dialogs.answers = {true};
        w.BTNEkle->click();
        EXPECT_EQ(count(QStringLiteral("KasaTanim")), 3);
        EXPECT_EQ(w.DBText1->text(), QStringLiteral("YENİ KASA"));
    });
    // shown[0] is the window's own modal showing, shown[1] the first question, and the last entry
    // the success message after Yes.
    ASSERT_GE(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("YENİ KASA eklemek istediğinize emin misiniz?"));
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(dialogs.shown.last().text, QStringLiteral("YENİ KASA başarıyla Açıldı Lütfen Diğer Bilgileri Tamamlayınız!!!"));
    const int added = scalar(QStringLiteral("SELECT MAX(KasaKodu) FROM KasaTanim")).toInt();
    EXPECT_EQ(stored(added, "KasaAdi").toString(), QStringLiteral("YENİ KASA"));
    // A new box stores only its name, and Aciklama and the totals are left NULL.
    EXPECT_TRUE(stored(added, "Aciklama").isNull());
    EXPECT_TRUE(stored(added, "TopGiren").isNull());
}

TEST_F(KasalarFixture, BoxWithMovementsIsNotDeletedAndTheStatusCountsThem)
{
    // One incoming and one outgoing movement give the status count of 2 that is expected after the
    // refused delete.
    tmp.addMovement(merkez, 0, 5.0, QStringLiteral("2016-01-01"));
    tmp.addMovement(merkez, 1, 2.0, QStringLiteral("2016-01-01"));
    whileShown([&] {
        dialogs.answers = {true};
        w.BTNSil->click();
        EXPECT_EQ(w.DurumPanel[0]->text(), QStringLiteral("Toplam 2 kasa hareket var"));
    });
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Bu Kasaya Ait Hareketler var Öncelikle Bu Hareketleri Silmeniz Gereklidir."));
    EXPECT_EQ(count(QStringLiteral("KasaTanim")), 2);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 2);
}

TEST_F(KasalarFixture, EmptyBoxIsDeletedOnYesButTheOnlyBoxIsKeptSilently)
{
    whileShown([&] {
        // Row 1 is ŞUBE, which has no movements, so it may be deleted.
        clickRow(1);
        dialogs.answers = {false};
        w.BTNSil->click();
        EXPECT_EQ(count(QStringLiteral("KasaTanim")), 2);
        dialogs.answers = {true};
        w.BTNSil->click();
        // After the delete the selection falls back to MERKEZ and the status counts its zero
        // movements.
        EXPECT_EQ(count(QStringLiteral("KasaTanim")), 1);
        EXPECT_EQ(w.DBText1->text(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(w.DurumPanel[0]->text(), QStringLiteral("Toplam 0 kasa hareket var"));

        // With one box left, Sil must show no dialog at all, so the number of recorded dialogs is
        // compared before and after.
        const int shownBefore = int(dialogs.shown.size());
        dialogs.answers = {true};
        w.BTNSil->click();
        EXPECT_EQ(dialogs.shown.size(), shownBefore);
        EXPECT_EQ(count(QStringLiteral("KasaTanim")), 1);
    });
    // Only the No and Yes clicks on ŞUBE asked a question. The click on the last box asked
    // nothing, so exactly two texts contain "Silmek".
    const auto questions = dialogs.texts().filter(QStringLiteral("Silmek"));
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], QStringLiteral("ŞUBE KASA Adlı Kasayı Silmek İstiyor musunuz? "));
}

TEST_F(KasalarFixture, EmptyBoxTableQueriesWritesAndDeletesNothing)
{
    // With no rows in the table the window must not open its totals query, and Kaydet and Sil must
    // neither write nor ask.
    tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim"));
    whileShown([&] {
        EXPECT_FALSE(w.HSB_Kasa_GirCik.isOpen());
        w.BTNKaydet->click();
        dialogs.answers = {true};
        w.BTNSil->click();
    });
    EXPECT_EQ(dialogs.shown.size(), 1);   // only the window itself
    EXPECT_EQ(count(QStringLiteral("KasaTanim")), 0);
}

} // namespace

namespace {

// A long box name ends in "…" in the big label; the box list keeps its width.
TEST_F(KasalarFixture, LongBoxNameDoesNotSqueezeTheList)
{
    // 50 characters is the name column's length as checked by DBEdit2's limit above.
    const QString longName = QString(50, QLatin1Char('W'));
    int shortWidth = 0;
    // The grid width with the short seeded name is measured first, then compared after the rename.
    whileShown([&] { shortWidth = w.DBGrid3->width(); });
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET KasaAdi=?1 WHERE KasaKodu=?2"), {longName, merkez});
    whileShown([&] {
        EXPECT_EQ(w.DBGrid3->width(), shortWidth);
        // The label ends in U+2026, the horizontal ellipsis, and must still fit inside the window,
        // while the tooltip keeps the full name.
        EXPECT_TRUE(w.DBText1->text().endsWith(QChar(0x2026))) << qPrintable(w.DBText1->text());
        EXPECT_LE(w.DBText1->geometry().right(), w.width());
        EXPECT_EQ(w.DBText1->toolTip(), longName);
    });
}

} // namespace
