/*
 * Runs a collection from start to end through the program's real windows. The program creates its
 * windows, the box query seeds two boxes, and the entry window saves one incoming movement of
 * 250,75 to ŞUBE. The box list then finds that box and recomputes its totals. The order matters:
 * the boxes must exist before the entry window offers them, and the movement must be saved before
 * the box list sums it.
 */
#include "CashFixture.h"

#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "cash/TFrmKasalar.h"
#include "book/CashDatabase.h"
#include "ui/DataBinding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The typical collection from the menu: seeded boxes, a movement entered, the box list shows it.
TEST_F(CashFixture, CollectionFromTheMenuReachesTheBoxList)
{
    // The accessors return nothing until createWindows has run, hence the check right after it.
    program.createWindows();
    ASSERT_TRUE(program.kasalar() && program.kasaHareketEkle() && program.kasaSec());
    CashDatabase::openAndSeedBoxes(program.kasalar()->AdoKasalar);
    ASSERT_EQ(count(QStringLiteral("KasaTanim")), 2);

    TFrmKasaHareketEkle& entry = *program.kasaHareketEkle();
    dialogs.onModal = [&](QDialog*) {
        // Setting the index alone does not emit activated, so the signal is emitted by hand to run
        // the combo's selection handler for row 1.
        entry.cxDBLookupComboBox1->setCurrentIndex(1);
        Q_EMIT entry.cxDBLookupComboBox1->activated(1);
        typeInto(entry.DBEdit3, QStringLiteral("Tahsilat"));
        // The amount is typed with a Turkish decimal comma and is stored as 250.75.
        typeInto(entry.EdtTutar, QStringLiteral("250,75"));
        entry.BTNKaydet->click();
        return int(QDialog::Rejected);
    };
    entry.showNewMovement();
    ASSERT_EQ(count(QStringLiteral("KasaHareket")), 1);

    TFrmKasalar& list = *program.kasalar();
    dialogs.onModal = [&](QDialog*) {
        
        // The box is located by name, because the test does not know which code seeding gave to
        // ŞUBE.
        list.AdoKasalar.locate(QStringLiteral("KasaAdi"), QStringLiteral("ŞUBE KASA"));
        list.BTNHesaplaKasaGirCik();
        EXPECT_EQ(list.DBEdit1->text(), QStringLiteral("250,75"));
        return int(QDialog::Rejected);
    };
    list.showModal();
    // The totals computed while the window was shown are written back: 250.75 in and nothing out
    // leaves 250.75.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TopKalan FROM KasaTanim WHERE KasaAdi='ŞUBE KASA'")).toDouble(), 250.75);
}

} // namespace
