/*
 * Tests TFrmKasaHareketEkle, the window that enters a new KasaHareket row or corrects one. Each
 * test shows the window modally through the fixture, whose scripted onModal runs the test body
 * while the window is up and then records whether the window hid itself. The body types into the
 * widgets or clicks and presses keys; afterwards the test reads the stored row back through a
 * plain query. MERKEZ KASA is added first and ŞUBE KASA second, so combo row 1 is the second box.
 */
#include "CashFixture.h"

#include "cash/TFrmKasaHareketEkle.h"
#include "ui/DataBinding.h"
#include "ui/RadioGroup.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct EntryFixture : CashFixture
{
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    TFrmKasaHareketEkle w{program};
    bool closed = false;   // the window hid itself while shown

    // Runs the body while the window is shown for a new movement.
    void newMovement(const std::function<void()>& body)
    {
        // The callback captures body by reference, so it is only valid until newMovement returns,
        // which is after the modal run has ended.
        dialogs.onModal = [&](QDialog* d) {
            body();
            closed = !d->isVisible();
            return int(QDialog::Rejected);
        };
        ASSERT_NE(w.showNewMovement(), -1);
    }
    // Works like newMovement for an existing row. showForCorrection returns false when the window
    // is not shown, as for a movement whose box is missing.
    bool correct(int movement, const std::function<void()>& body)
    {
        dialogs.onModal = [&](QDialog* d) {
            body();
            closed = !d->isVisible();
            return int(QDialog::Rejected);
        };
        return w.showForCorrection(movement);
    }
    void chooseBox(int row)
    {
        // setCurrentIndex alone does not emit activated, so the signal a user's choice would raise
        // is emitted by hand.
        w.cxDBLookupComboBox1->setCurrentIndex(row);
        Q_EMIT w.cxDBLookupComboBox1->activated(row);
    }
    QVariantMap movement(int code)
    {
        // A fresh query on tmp.db shows what reached the table, not what the window still holds.
        Query q(&tmp.db, QStringLiteral("q"));
        q.setSql({QStringLiteral("Select * from KasaHareket where KasaHareketKodu=") + QString::number(code)});
        q.open();
        QVariantMap row;
        for (const QString& f : q.fieldNames())
            row.insert(f, q.value(f));
        return row;
    }
    // The newest row is taken to be the one with the highest key.
    int lastMovement() { return scalar(QStringLiteral("SELECT MAX(KasaHareketKodu) FROM KasaHareket")).toInt(); }
};

TEST_F(EntryFixture, CollectionOf150InBox2IsStoredCompleteAndTheWindowCloses)
{
    newMovement([&] {
        EXPECT_EQ(w.RDislemTuru->itemIndex(), 0);
        chooseBox(1);
        // Double and single quotes in the description must reach the column unchanged.
        typeInto(w.DBEdit3, QStringLiteral("Peşin satış \"kampanya\" 'x'"));
        typeInto(w.EdtTutar, QStringLiteral("150"));
        w.BTNKaydet->click();
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(count(QStringLiteral("KasaHareket")), 1);
    const int code = lastMovement();
    const QVariantMap m = movement(code);
    EXPECT_EQ(m[QStringLiteral("KasaKodu")].toInt(), sube);
    EXPECT_EQ(m[QStringLiteral("KasaAdi")].toString(), QStringLiteral("ŞUBE KASA"));
    EXPECT_EQ(m[QStringLiteral("IslemKodu")].toInt(), 0);
    EXPECT_EQ(m[QStringLiteral("IslemTuru")].toString(), QStringLiteral("GİREN"));
    EXPECT_EQ(m[QStringLiteral("Tutar")].toDouble(), 150.0);
    EXPECT_EQ(m[QStringLiteral("Giren")].toDouble(), 150.0);
    // Cikan is stored as 0 rather than left null.
    EXPECT_EQ(m[QStringLiteral("Cikan")], QVariant(0.0));
    EXPECT_EQ(m[QStringLiteral("Tarih")].toDate(), QDate::currentDate());
    EXPECT_EQ(m[QStringLiteral("EvrakKodu")].toString(), QStringLiteral("KS-") + QString::number(code));
    EXPECT_EQ(m[QStringLiteral("Aciklama")].toString(), QStringLiteral("Peşin satış \"kampanya\" 'x'"));
    // The balance after the save is 150, so no warning containing Eksi is shown.
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("Eksi")).isEmpty());
}

TEST_F(EntryFixture, TypedDocumentCodeAndDateAreKept)
{
    newMovement([&] {
        // The date is typed as day, month and year digits: 05032016 is 5 March 2016. In 1234,5 the
        // comma is the decimal mark.
        typeInto(w.DBEdit2, QStringLiteral("05032016"));
        typeInto(w.DBEdit4, QStringLiteral("FT-2016/1"));
        typeInto(w.EdtTutar, QStringLiteral("1234,5"));
        w.BTNKaydet->click();
    });
    const QVariantMap m = movement(lastMovement());
    EXPECT_EQ(m[QStringLiteral("EvrakKodu")].toString(), QStringLiteral("FT-2016/1"));
    EXPECT_EQ(m[QStringLiteral("Tarih")].toDate(), QDate(2016, 3, 5));
    EXPECT_EQ(m[QStringLiteral("Tutar")].toDouble(), 1234.5);
    EXPECT_EQ(m[QStringLiteral("KasaKodu")].toInt(), merkez);   // the first box by default
}

TEST_F(EntryFixture, ChangingTheKindOfAStoredMovementMovesItsAmount)
{
    tmp.addMovement(sube, 0, 80.0, QStringLiteral("2016-01-01"));
    const int code = lastMovement();
    ASSERT_TRUE(correct(code, [&] {
        EXPECT_EQ(w.RDislemTuru->itemIndex(), 0);
        EXPECT_EQ(w.AdoKasalar.asInt(QStringLiteral("KasaKodu")), sube);
        EXPECT_EQ(w.cxDBLookupComboBox1->currentText(), QStringLiteral("ŞUBE KASA"));
        // Switching to the second kind moves the 80 from Giren to Cikan on the same row; no row is
        // added.
        w.RDislemTuru->button(1)->click();
        w.BTNKaydet->click();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
    const QVariantMap m = movement(code);
    EXPECT_EQ(m[QStringLiteral("IslemKodu")].toInt(), 1);
    EXPECT_EQ(m[QStringLiteral("IslemTuru")].toString(), QStringLiteral("ÇIKAN"));
    EXPECT_EQ(m[QStringLiteral("Giren")].toDouble(), 0.0);
    EXPECT_EQ(m[QStringLiteral("Cikan")].toDouble(), 80.0);
    EXPECT_EQ(m[QStringLiteral("KasaAdi")].toString(), QStringLiteral("ŞUBE KASA"));
}

TEST_F(EntryFixture, CorrectionOfAMovementWithoutItsBoxIsNotShown)
{
    // Box 99 was never added. showForCorrection therefore returns false and no dialog opens, yet
    // the kind selector has still taken the movement's kind 1.
    tmp.addMovement(99, 1, 5.0, QStringLiteral("2016-01-01"));
    EXPECT_FALSE(correct(lastMovement(), [] {}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(w.RDislemTuru->itemIndex(), 1);
}

// The amount cases that must not close the window.
TEST_F(EntryFixture, EmptyUnreadableAndZeroAmounts)
{
    // shown: the amount field afterwards; what was typed stays, a stored 0 shows in its format.
    struct Case { const char* typed; const char* message; int storedRows; const char* shown; };
    // Only "0" leaves a row: the zero is stored on the new movement and shown back as " ,00".
    // Every other input keeps its text and stores nothing, including 1E20 and 1.000.000.000.000,
    // which are refused before any write.
    const Case cases[] = {
        {"", "Tutar bölümünü boş girdiniz", 0, ""},
        {"1,2,3", "Tutar bölümüne yazılan \"1,2,3\" bir sayı olarak okunamadı.", 0, "1,2,3"},
        {"0", "Kasa Hareket Tutarı 0 (Sıfır) Olamaz", 1, " ,00"},
        // Beyond what a receipt can spell out in words: refused, never stored.
        {"1E20", "Tutar bölümüne yazılan \"1E20\" kabul edilmedi: tutar üslü (E'li) yazılamaz.", 0, "1E20"},
        {"1.000.000.000.000", "Tutar bölümüne yazılan \"1.000.000.000.000\" çok büyük.", 0, "1.000.000.000.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        dialogs.shown.clear();
        newMovement([&] {
            typeInto(w.EdtTutar, QString::fromUtf8(c.typed));
            w.BTNKaydet->click();
            EXPECT_EQ(w.EdtTutar->text(), QString::fromUtf8(c.shown));
        });
        EXPECT_FALSE(closed);
        // The message sought is the second dialog recorded, so at least two must exist.
        ASSERT_GE(dialogs.shown.size(), 2);
        EXPECT_TRUE(dialogs.shown[1].text.startsWith(QString::fromUtf8(c.message))) << dialogs.shown[1].text.toStdString();
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), c.storedRows);
    }
}

// A movement without a day would count in the totals but never be listed.
TEST_F(EntryFixture, EmptyOrPartlyTypedDateIsRefused)
{
    struct Case { const char* typed; const char* message; };
    // "0503" holds a day and a month but no year. In both cases focus goes back to the date field.
    const Case cases[] = {
        {"", "Tarih bölümünü boş girdiniz."},
        {"0503", "Tarih bölümüne yazılan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.shown.clear();
        newMovement([&] {
            typeInto(w.EdtTutar, QStringLiteral("40"));
            typeInto(w.DBEdit2, QString::fromUtf8(c.typed));
            w.BTNKaydet->click();
            EXPECT_EQ(w.focusWidget(), w.DBEdit2);
        });
        EXPECT_FALSE(closed);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_TRUE(dialogs.shown.last().text.startsWith(QString::fromUtf8(c.message))) << qPrintable(dialogs.shown.last().text);
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
    }
}

// A save is one transaction: when any of its steps fails, no part of the movement is in the
// file, and the window still holds what was typed, so a second "Kaydet" stores it whole.
TEST_F(EntryFixture, AFailedSaveStepLeavesNothingAndTheTypedMovementCanBeSavedAgain)
{
    struct Case { const char* step; const char* trigger; };
    // Each case fails a different write of the save: the insert of the row, an update of Giren, or
    // an update of EvrakKodu. Each must leave no row at all.
    const Case cases[] = {
        {"row", "BEFORE INSERT"},
        {"amounts", "BEFORE UPDATE OF Giren"},
        {"document code", "BEFORE UPDATE OF EvrakKodu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        tmp.failWrites(QStringLiteral("fails"), QString::fromLatin1(c.trigger), QStringLiteral("KasaHareket"), QStringLiteral("disk dolu"));
        dialogs.shown.clear();
        newMovement([&] {
            w.RDislemTuru->button(1)->click();
            typeInto(w.DBEdit3, QStringLiteral("kira"));
            typeInto(w.EdtTutar, QStringLiteral("150"));
            w.BTNKaydet->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(dialogs.texts().join(QLatin1Char('\n')).contains(QStringLiteral("disk dolu")));
            EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);

            // With the failure removed, the same typed values are saved by a second click, and the
            // single row holds all of them.
            tmp.stopFailing(QStringLiteral("fails"), QStringLiteral("KasaHareket"));
            w.BTNKaydet->click();
        });
        EXPECT_TRUE(closed);
        ASSERT_EQ(count(QStringLiteral("KasaHareket")), 1);
        const int code = lastMovement();
        const QVariantMap m = movement(code);
        EXPECT_EQ(m[QStringLiteral("KasaKodu")].toInt(), merkez);
        EXPECT_EQ(m[QStringLiteral("KasaAdi")].toString(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(m[QStringLiteral("IslemTuru")].toString(), QStringLiteral("ÇIKAN"));
        EXPECT_EQ(m[QStringLiteral("Aciklama")].toString(), QStringLiteral("kira"));
        EXPECT_EQ(m[QStringLiteral("Cikan")].toDouble(), 150.0);
        // Giren is 0, not null, on a ÇIKAN row.
        EXPECT_EQ(m[QStringLiteral("Giren")], QVariant(0.0));
        EXPECT_EQ(m[QStringLiteral("EvrakKodu")].toString(), QStringLiteral("KS-") + QString::number(code));
    }
}

TEST_F(EntryFixture, UnreadableAmountKeepsWhatWasTyped)
{
    newMovement([&] {
        typeInto(w.EdtTutar, QStringLiteral("12x,5,5"));   // the x is refused at the key
        EXPECT_EQ(w.EdtTutar->text(), QStringLiteral("12,5,5"));
        w.BTNKaydet->click();
        // The refused save leaves the typed text in the field, so it can be corrected there.
        EXPECT_EQ(w.EdtTutar->text(), QStringLiteral("12,5,5"));
    });
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
}

TEST_F(EntryFixture, GroupedAmountsAndTheShownFormatAreRead)
{
    newMovement([&] {
        // Dots group thousands, so 1.250,75 reads as 1250,75.
        typeInto(w.EdtTutar, QStringLiteral("1.250,75"));
        w.BTNKaydet->click();
    });
    EXPECT_TRUE(closed);
    const int code = lastMovement();
    EXPECT_DOUBLE_EQ(movement(code)[QStringLiteral("Giren")].toDouble(), 1250.75);

    // A stored amount shows with its blank before the decimals; changing its kuruş still reads.
    ASSERT_TRUE(correct(code, [&] {
        EXPECT_EQ(w.EdtTutar->text(), QStringLiteral("1.250 ,75"));
        w.EdtTutar->setFocus();
        // From the end of the field, the last digit 5 is replaced by 0: "1.250 ,70" is read back
        // as 1250,70.
        w.EdtTutar->end(false);
        QTest::keyClick(w.EdtTutar, Qt::Key_Backspace);
        QTest::keyClick(w.EdtTutar, Qt::Key_0);
        w.BTNKaydet->click();
    }));
    EXPECT_DOUBLE_EQ(movement(code)[QStringLiteral("Giren")].toDouble(), 1250.70);
}

TEST_F(EntryFixture, ZeroAmountStaysOnTheStoredMovementUntilAnAmountIsSaved)
{
    newMovement([&] {
        typeInto(w.EdtTutar, QStringLiteral("0"));
        // The zero save stores a row but keeps the window open. The save of 50 then updates that
        // same row, so one row remains, with Giren 50.
        w.BTNKaydet->click();
        typeInto(w.EdtTutar, QStringLiteral("50"));
        w.BTNKaydet->click();
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(count(QStringLiteral("KasaHareket")), 1);
    EXPECT_EQ(movement(lastMovement())[QStringLiteral("Giren")].toDouble(), 50.0);
}

TEST_F(EntryFixture, NegativeBalanceWarnsOnCloseToTheKurus)
{
    struct Case { const char* name; QList<QPair<int, double>> movements; bool warns; const char* balance; };
    // The warning goes by the balance rounded to the kuruş. 100 − 150,5 = −50,5 warns. Ten 0,1
    // summed as doubles, minus 1,0, lies a tiny amount off zero and does not warn. 1 − 1,004 =
    // −0,004 rounds to 0,00 and stays silent, while 1 − 1,006 = −0,006 rounds to −0,01 and warns.
    const QList<Case> cases = {
        {"negative", {{0, 100.0}, {1, 150.5}}, true, "-50,5"},
        {"exactly zero", {{0, 100.0}, {1, 100.0}}, false, ""},
        {"zero after summing doubles", {{0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {0, .1}, {1, 1.0}}, false, ""},
        {"a crumb below zero", {{0, 1.0}, {1, 1.004}}, false, ""},
        {"one kuruş below zero", {{0, 1.0}, {1, 1.006}}, true, "-0,01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        for (const auto& [kind, amount] : c.movements)
            tmp.addMovement(merkez, kind, amount, QStringLiteral("2016-01-01"));
        // Both answers are tried and the window closes either way. When due, the warning appears
        // exactly once, under the Uyarı caption, followed by the remaining balance.
        for (bool answer : {true, false}) {
            dialogs.shown.clear();
            dialogs.answers = {answer};
            newMovement([&] { w.BTNKapat->click(); });
            EXPECT_TRUE(closed);
            const QStringList warnings = dialogs.texts().filter(QStringLiteral("Eksi"));
            ASSERT_EQ(warnings.size(), c.warns ? 1 : 0);
            if (c.warns) {
                EXPECT_EQ(warnings[0], QStringLiteral("MERKEZ KASA adlı Kasa Eksi Değere DÜŞTÜ.!!!\r Bu işlemi yapmak istediğinize emin misiniz?!!!\rKasa Kalanı..:")
                                           + QString::fromUtf8(c.balance));
                EXPECT_EQ(dialogs.shown.last().caption, QStringLiteral("Uyarı"));
            }
        }
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), int(c.movements.size()));   // close saves nothing
    }
}

TEST_F(EntryFixture, BoxChosenThenClosedLeavesAMovementOutsideTheTotals)
{
    tmp.addMovement(sube, 0, 30.0, QStringLiteral("2016-01-01"));
    newMovement([&] {
        typeInto(w.EdtTutar, QStringLiteral("70"));
        // The amount is typed and the second box chosen, then Escape closes the window. A row for
        // the second box with Tutar 70 is still left, with Giren, Cikan and KasaAdi null.
        chooseBox(1);
        EXPECT_EQ(w.AdoKasalar.asInt(QStringLiteral("KasaKodu")), sube);
        QTest::keyClick(w.EdtTutar, Qt::Key_Escape);
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(count(QStringLiteral("KasaHareket")), 2);
    const QVariantMap m = movement(lastMovement());
    EXPECT_EQ(m[QStringLiteral("KasaKodu")].toInt(), sube);
    EXPECT_EQ(m[QStringLiteral("Tutar")].toDouble(), 70.0);
    EXPECT_TRUE(m[QStringLiteral("Giren")].isNull());
    EXPECT_TRUE(m[QStringLiteral("Cikan")].isNull());
    EXPECT_TRUE(m[QStringLiteral("KasaAdi")].isNull());
    // Null Giren and Cikan add nothing to the sums, so the box's remaining stays at the 30 already
    // there.
    EXPECT_EQ(w.totals().remaining(), 30.0);
}

TEST_F(EntryFixture, EnterWalksTheFieldsToKaydetAndTextIsLimitedToItsColumn)
{
    newMovement([&] {
        // Focus starts on the date field. Enter then walks the fields in the listed order and
        // stops on BTNKaydet.
        EXPECT_EQ(w.focusWidget(), w.DBEdit2);
        // The text limits are 225 and 50 characters; 60 characters typed into DBEdit4 leave 50.
        EXPECT_EQ(w.DBEdit3->maxLength(), 225);
        EXPECT_EQ(w.DBEdit4->maxLength(), 50);
        const QList<QWidget*> order = {w.DBEdit4, w.DBEdit3, w.EdtTutar, w.BTNKaydet};
        for (QWidget* next : order) {
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(w.focusWidget(), next) << next->objectName().toStdString();
        }
        typeInto(w.DBEdit4, QString(60, QLatin1Char('k')));
        EXPECT_EQ(w.DBEdit4->text().size(), 50);
        EXPECT_TRUE(w.isVisible());   // Enter in an edit never saves nor closes
    });
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
}

TEST_F(EntryFixture, EnterSavesOnlyOnKaydet)
{
    newMovement([&] {
        typeInto(w.EdtTutar, QStringLiteral("75"));
        // Enter on the box combo and on a kind button neither saves nor closes; only Enter on the
        // focused BTNKaydet saves.
        for (QWidget* other : QList<QWidget*>{w.cxDBLookupComboBox1, w.RDislemTuru->button(0)}) {
            other->setFocus();
            QTest::keyClick(other, Qt::Key_Return);
            EXPECT_TRUE(w.isVisible()) << other->objectName().toStdString();
            EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
        }
        w.BTNKaydet->setFocus();
        QTest::keyClick(w.BTNKaydet, Qt::Key_Return);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
}

TEST_F(EntryFixture, KindSelectorStartsAtTheFirstStoredMovement)
{
    // The only stored movement is of kind 1, and a new movement's selector starts there.
    tmp.addMovement(merkez, 1, 5.0, QStringLiteral("2016-01-01"));
    newMovement([&] { EXPECT_EQ(w.RDislemTuru->itemIndex(), 1); });
}

} // namespace

namespace {

// The date keys in the typed "Tarih": a day, a month, today; the field never empties.
TEST_F(EntryFixture, DateKeysInTheTypedDate)
{
    newMovement([&] {
        // Starting from 31 January 2026: + moves to 1 February, PageUp goes back a month to 1
        // January, − moves to 31 December 2025, and T jumps to today.
        w.ADOKasaHareket.setValue(QStringLiteral("Tarih"), QDate(2026, 1, 31));
        const auto day = [&] { return w.ADOKasaHareket.value(QStringLiteral("Tarih")).toDate(); };
        QTest::keyClick(w.DBEdit2, Qt::Key_Plus);
        EXPECT_EQ(day(), QDate(2026, 2, 1));
        QTest::keyClick(w.DBEdit2, Qt::Key_PageUp);
        EXPECT_EQ(day(), QDate(2026, 1, 1));
        QTest::keyClick(w.DBEdit2, Qt::Key_Minus);
        EXPECT_EQ(day(), QDate(2025, 12, 31));
        QTest::keyClick(w.DBEdit2, Qt::Key_T);
        EXPECT_EQ(day(), QDate::currentDate());
        EXPECT_FALSE(w.DBEdit2->text().trimmed().isEmpty());
    });
}

} // namespace
