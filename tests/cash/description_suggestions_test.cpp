/*
 * Tests the description suggestions. pick filters a newest-first list against the typed text; find
 * reads one box's own descriptions from KasaHareket; the movement window offers the results in a
 * completer on its description field.
 */
#include "CashFixture.h"

#include "cash/DescriptionSuggestions.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "ui/DataBinding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

namespace {

TEST(DescriptionSuggestions, StartingFirstThenHoldingNewestFirstOnceEach)
{
    // For "kir", entries starting with it come first in list order, followed by those that only
    // contain it. "KİRA ödemesi" is dropped as the same text as the newer "Kira ödemesi" under
    // Turkish case folding. For "kira" the exact match itself is dropped as well, and whitespace
    // alone matches nothing.
    const QStringList newestFirst = {"Kira ödemesi", "Işık faturası", "KİRA ödemesi", "Market kira payı", "Kiralık araç",
                                     "ışıklandırma", "kira", "Su"};
    const struct { const char* typed; QStringList offered; } cases[] = {
        {"kir", {"Kira ödemesi", "Kiralık araç", "kira", "Market kira payı"}},
        {"IŞI", {"Işık faturası", "ışıklandırma"}},   // Turkish dotless I
        {"ödeme", {"Kira ödemesi"}},
        {"kira", {"Kira ödemesi", "Kiralık araç", "Market kira payı"}},   // the typed text itself is not offered
        {"  ", {}},
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionSuggestions::pick(newestFirst, QString::fromUtf8(c.typed)), c.offered) << c.typed;

    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("Tahsilat %1").arg(i);
    // Thirty matches are cut down to kMost.
    EXPECT_EQ(DescriptionSuggestions::pick(many, QStringLiteral("tah")).size(), DescriptionSuggestions::kMost);
}

struct SuggestionFixture : CashFixture
{
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int carsi = tmp.addBox(QStringLiteral("ÇARŞI KASA"));
};

// The box's own descriptions, the most recent first.
TEST_F(SuggestionFixture, TheBoxsDescriptionsMostRecentFirst)
{
    tmp.addMovement(merkez, 0, 1, QStringLiteral("2026-01-05"), QStringLiteral("Kira Ocak"));
    tmp.addMovement(merkez, 1, 1, QStringLiteral("2026-03-05"), QStringLiteral("Kira Mart"));
    tmp.addMovement(merkez, 1, 1, QStringLiteral("2026-02-05"), QStringLiteral("Kira Şubat"));
    tmp.addMovement(carsi, 0, 1, QStringLiteral("2026-04-05"), QStringLiteral("Kira Çarşı"));
    // The order follows the dates rather than the order of insertion, newest first. The ÇARŞI
    // box's description is never offered for MERKEZ, nor MERKEZ's for ÇARŞI.
    EXPECT_EQ(DescriptionSuggestions::find(tmp.db, merkez, QStringLiteral("kİ")),
              (QStringList{"Kira Mart", "Kira Şubat", "Kira Ocak"}));
    EXPECT_TRUE(DescriptionSuggestions::find(tmp.db, carsi, QStringLiteral("mart")).isEmpty());
}

// Typing into "Açıklama" offers them; Tab takes the chosen one into the movement.
TEST_F(SuggestionFixture, TypingOffersAndTabTakes)
{
    tmp.addMovement(merkez, 0, 1, QStringLiteral("2026-01-05"), QStringLiteral("Elektrik faturası"));
    TFrmKasaHareketEkle w{program};
    dialogs.onModal = [&](QDialog*) {
        w.activateWindow();
        w.DBEdit3->setFocus();
        QTest::keyClicks(w.DBEdit3, QStringLiteral("elek"));
        // With one matching description, the popup must be up with a single row. Tab inside the
        // popup puts the match into both the edit and the bound Aciklama field.
        QAbstractItemView* popup = w.m_descriptions->popup();
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(w.m_descriptions->completionModel()->rowCount(), 1);
        QTest::keyClick(popup, Qt::Key_Tab);
        EXPECT_EQ(w.DBEdit3->text(), QStringLiteral("Elektrik faturası"));
        EXPECT_EQ(w.ADOKasaHareket.value(QStringLiteral("Aciklama")).toString(), QStringLiteral("Elektrik faturası"));
        return int(QDialog::Rejected);
    };
    w.showNewMovement();
}

} // namespace
