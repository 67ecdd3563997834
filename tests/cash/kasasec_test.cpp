/*
 * Tests the box picker window against two seeded boxes. Each showing runs through the fixture's
 * modal hook: the test types into the search edit, reads the names the picker's query lists, then
 * closes or double-clicks. After the window closes, the test checks what the caller reads through
 * selectedKasaKodu and selectedKasaAdi. The tests also check that the search text is kept between
 * showings and run again.
 */
#include "CashFixture.h"

#include "cash/TFrmKasaSec.h"
#include "ui/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

struct PickerFixture : CashFixture
{
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    TFrmKasaSec w{program};

    // Reads KasaAdi from every record of the picker's query in query order, so the comparison also
    // checks the order.
    QStringList listed()
    {
        QStringList names;
        for (int r = 0; r < w.AdoKasalar.recordCount(); ++r)
            names << w.AdoKasalar.valueAt(r, QStringLiteral("KasaAdi")).toString();
        return names;
    }
};

// An empty search lists all boxes in insertion order. A search matches only a whole name, so
// "MERKEZ" alone finds nothing. Lower case finds the upper-case Turkish name. Quotes in a name are
// matched literally, and a string built like an SQL condition matches nothing.
TEST_F(PickerFixture, SearchMatchesTheWholeNameOnEveryKeystroke)
{
    const int quoted = tmp.addBox(QStringLiteral("ANA \"DEPO\" 'KASA'"));
    struct Case { QString typed; QStringList expected; };
    const QList<Case> cases = {
        {QString(), {QStringLiteral("MERKEZ KASA"), QStringLiteral("ŞUBE KASA"), QStringLiteral("ANA \"DEPO\" 'KASA'")}},
        {QStringLiteral("MERKEZ KASA"), {QStringLiteral("MERKEZ KASA")}},
        {QStringLiteral("MERKEZ"), {}},
        {QStringLiteral("şube kasa"), {QStringLiteral("ŞUBE KASA")}},   // Turkish rules, any case
        {QStringLiteral("ANA \"DEPO\" 'KASA'"), {QStringLiteral("ANA \"DEPO\" 'KASA'")}},
        {QStringLiteral("x\" OR \"1\"=\"1"), {}},
    };
    dialogs.onModal = [&](QDialog*) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            // Every case is typed into the same edit in turn, so each keystroke's search replaces
            // the previous one.
            typeInto(w.EdtAraBul, c.typed);
            EXPECT_EQ(listed(), c.expected);
        }
        return int(QDialog::Rejected);
    };
    w.showModal();
    // No dialog text containing "Hata" may appear for any of the cases, including the quoted ones.
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("Hata")).isEmpty());
    Q_UNUSED(quoted);
    // The last search found nothing: the caller reads an empty row.
    EXPECT_EQ(w.selectedKasaKodu(), 0);
    EXPECT_EQ(w.selectedKasaAdi(), QString());

    // A double-click on the empty grid applies the (empty) choice as well.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_EQ(w.AdoKasalar.recordCount(), 0);
        // The point (10, 10) is inside the empty viewport. The double-click must still close the
        // dialog, with Accepted as its result.
        QTest::mouseDClick(w.JvDBUltimGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_FALSE(d->isVisible());
        return d->result();
    };
    w.showModal();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

TEST_F(PickerFixture, CallerGetsTheCurrentRowHoweverTheWindowWasClosed)
{
    // The close box after moving to the second row.
    dialogs.onModal = [&](QDialog* d) {
        // Only the current index is moved, with no click, so the choice comes from the current row
        // and not from a selection event.
        w.JvDBUltimGrid1->setCurrentIndex(w.JvDBUltimGrid1->model()->index(1, 0));
        // Closing through the close box still hands the current row, ŞUBE, to the caller.
        d->close();
        EXPECT_FALSE(d->isVisible());
        return int(QDialog::Rejected);
    };
    w.showModal();
    EXPECT_EQ(w.selectedKasaKodu(), sube);
    EXPECT_EQ(w.selectedKasaAdi(), QStringLiteral("ŞUBE KASA"));

    // A double-click applies the choice; the remembered search runs again at the next showing.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_EQ(w.selectedKasaKodu(), merkez);   // each showing starts on the first row
        // The whole name is typed, so row 0 of the filtered list is ŞUBE and the double-click
        // below chooses it.
        typeInto(w.EdtAraBul, QStringLiteral("ŞUBE KASA"));
        const QRect row = w.JvDBUltimGrid1->visualRect(w.JvDBUltimGrid1->model()->index(0, 0));
        QTest::mouseDClick(w.JvDBUltimGrid1->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_FALSE(d->isVisible());
        return d->result();
    };
    w.showModal();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.selectedKasaKodu(), sube);
    dialogs.onModal = [&](QDialog*) {
        // The search from the previous showing is still in the edit and is applied again, so only
        // ŞUBE is listed.
        EXPECT_EQ(w.EdtAraBul->text(), QStringLiteral("ŞUBE KASA"));
        EXPECT_EQ(listed(), QStringList{QStringLiteral("ŞUBE KASA")});
        return int(QDialog::Rejected);
    };
    w.showModal();
}

} // namespace
