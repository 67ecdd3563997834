/*
 * These tests drive the cash movement list window through a fixture over a temporary database
 * holding two boxes. Each test seeds movements with add, shows or re-shows the window, and then
 * acts through its widgets, grid signals, keys or menu actions. It then checks the listed
 * descriptions, the total labels, the generated SQL and the totals stored on the box row. Tests
 * set dialogs.onModal to act inside a modal window and dialogs.answers to reply to questions.
 * listed() and listTotal() read the window's current data sets, so they reflect only the most
 * recent listing run.
 */
#include "cash/CashFixture.h"

#include "app/TfrmAnaFormKasa.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "movements/TFrmKasaHareket.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/LedgerGrid.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The movement list of a program over two boxes, MERKEZ KASA and ŞUBE KASA, with report
// templates from the build folder.
struct MovementListFixture : CashFixture
{
    // addBox returns the code used as KasaKodu. MERKEZ KASA is added first and is the box shown on
    // opening, while chooseBox(1) later reaches ŞUBE KASA as the second row.
    int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    TFrmKasaHareket* list = nullptr;
    const QDate today = QDate::currentDate();
    // The expected dates come from the same MovementListing defaults that the window is expected
    // to put into its date fields, computed from the date fixed when the fixture was built.
    const QDate rangeStart = MovementListing::defaultStart(today);
    const QDate rangeEnd = MovementListing::defaultEnd(today);

    MovementListFixture()
    {
        // Windows must exist before kasaHareket() is read. The program folder points report lookup
        // at the build folder, so printed() can load the .fr3 templates.
        program.createWindows();
        list = program.kasaHareket();
        program.yazdirDizayn()->setProgramFolder(QStringLiteral(KASA_BUILD_DIR "/"));
    }
    ~MovementListFixture() override { list->hide(); }

    // Kind 0 adds to the incoming side and kind 1 to the outgoing side, as the totals below show.
    // The day is stored as an ISO date without a time, which is midnight.
    void add(int box, int kind, double amount, const QDate& day, const QString& text)
    {
        tmp.addMovement(box, kind, amount, day.toString(Qt::ISODate), text);
    }
    // Runs the show step.
    void show()
    {
        // Hiding first makes the show-time setup run again even when the window is already
        // visible. The first test relies on this to see the dates reset on every showing.
        list->hide();
        list->show();
    }
    QStringList listed() const
    {
        // Reads the description of every record in the current data set in its order, so
        // comparisons check both content and order.
        QStringList texts;
        for (int r = 0; r < list->AdoHareketKasa.recordCount(); ++r)
            texts << list->AdoHareketKasa.valueAt(r, QStringLiteral("Aciklama")).toString();
        return texts;
    }
    // Reads the filter-totals data set, which sums only the rows that the current choices and grid
    // filter cover.
    QVariant listTotal(const char* field) const { return list->AdoKasaFiltreToplam.value(QString::fromLatin1(field)); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event goes through the grid's keyPressed signal rather than to a focused widget, so
        // it reaches the window's key handling regardless of focus.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        Q_EMIT list->DBGCxKasaHareket->keyPressed(&event);
    }
    void chooseBox(int row)
    {
        DataGrid* grid = list->DBGKasaListe;
        // Clicking the cell centre selects the box through the mouse path, which also lists its
        // movements.
        const QModelIndex index = grid->model()->index(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // The variables of the report the next preview shows, and the template it came from.
    QMap<QString, QString> printed(QAction* item)
    {
        QMap<QString, QString> vars;
        // Runs while the preview is modal. It copies every report variable and the template's file
        // name under the key "file", then rejects so trigger() returns with vars filled.
        dialogs.onModal = [&](QDialog*) {
            report::Report& report = program.yazdirDizayn()->frxReport1();
            for (const QString& name : report.variableNames())
                vars.insert(name, report.variable(name));
            vars.insert(QStringLiteral("file"), QFileInfo(report.fileName()).fileName());
            return int(QDialog::Rejected);
        };
        item->trigger();
        return vars;
    }
};

TEST_F(MovementListFixture, ShowingStartsOnTheFirstBoxWithThreeMonthsNewestFirst)
{
    // Listed in is 100 and listed left is 70 (100 − 30). The general total of 105 also counts the
    // 5 from the day before the range, while the ŞUBE movement counts toward neither.
    add(merkez, 0, 100, today, QStringLiteral("bugün"));
    add(merkez, 1, 30, rangeStart, QStringLiteral("ilk gün"));
    add(merkez, 0, 5, rangeStart.addDays(-1), QStringLiteral("aralık dışı"));
    add(sube, 0, 7, today, QStringLiteral("şube"));

    // Called when the menu item opens the list as a maximized modal window, so the state is
    // checked while it is open.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_TRUE(d->windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(list->EDTBaslaTarih->date(), rangeStart);
        EXPECT_EQ(list->EdtBitisTarih->date(), rangeEnd);
        EXPECT_TRUE(list->CBTarihAraligi->isChecked());
        EXPECT_EQ(list->LBLKasaAdi->text(), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(listed(), (QStringList{"bugün", "ilk gün"}));
        EXPECT_EQ(list->LBLListeGiren->text(), QStringLiteral("100,00"));
        EXPECT_EQ(list->LBLListeKalan->text(), QStringLiteral("70,00"));
        EXPECT_EQ(list->LBLGenelGiren->text(), QStringLiteral("105,00"));
        return int(QDialog::Rejected);
    };
    program.anaForm()->mnuKasaHareketListClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("KASA HAREKETLERİ"));
    // Opening writes the box's stored balance over the whole box: 100 + 5 in, minus 30 out, gives
    // 75.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TopKalan FROM KasaTanim WHERE KasaKodu=?1"), {merkez}).toDouble(), 75.0);

    // A later showing starts afresh: range ticked, dates reset, the grid's sorting kept.
    list->CBTarihAraligi->setChecked(false);
    list->EDTBaslaTarih->setDate(QDate(2001, 1, 1));
    // The sort set before re-showing survives it. By ascending Giren, the outgoing "ilk gün" comes
    // before the incoming 100 of "bugün".
    list->DBGCxKasaHareket->setSortColumns({{QStringLiteral("Giren"), Qt::AscendingOrder}});
    show();
    EXPECT_TRUE(list->CBTarihAraligi->isChecked());
    EXPECT_EQ(list->EDTBaslaTarih->date(), rangeStart);
    EXPECT_EQ(list->orderClause(), QStringLiteral("[Giren] ASC"));
    EXPECT_EQ(listed(), (QStringList{"ilk gün", "bugün"}));
}

TEST_F(MovementListFixture, RangeKindAndZeroChoicesNarrowTheListAndItsTotals)
{
    // The rows cover incoming, outgoing, zero, out-of-range, a row with no amounts and two rows on
    // the last day.
    add(merkez, 0, 100, today, QStringLiteral("giren"));
    add(merkez, 1, 40, today, QStringLiteral("çıkan"));
    add(merkez, 0, 0, today, QStringLiteral("sıfır"));
    add(merkez, 0, 50, rangeStart.addMonths(-2), QStringLiteral("eski"));
    // This row has no Tutar, Giren or Cikan. It still lists under kind 1 and is dropped by the
    // zero choice, as the cases show.
    tmp.db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, Tarih, Aciklama) VALUES (?1, 0, ?2, 'boş')"),
                   {merkez, today.toString(Qt::ISODate)});
    // Both ends are days at midnight: a movement stamped later on the last day is left out.
    add(merkez, 1, 1, rangeEnd, QStringLiteral("son gün"));
    // The time part places this outgoing 2 after midnight of the last day, past the range's end.
    tmp.db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, Tarih, Aciklama, Tutar, Cikan) "
                                  "VALUES (?1, 1, ?2, 'son gün öğleden sonra', 2, 2)"),
                   {merkez, rangeEnd.toString(Qt::ISODate) + QStringLiteral(" 14:30:00")});
    show();

    // Traced: in range, out is 40 + 1 = 41, because the afternoon 2 falls outside. Without the
    // range, in is 100 + 50 = 150 and out is 40 + 1 + 2 = 43. RDislemTuru index 0 lists all, 1
    // incoming, and 2 outgoing.
    const struct {
        bool range;
        int kind;
        bool skipZero;
        QStringList rows;   // by description
        double in, out;
    } cases[] = {
        {true, 0, false, {"giren", "çıkan", "sıfır", "boş", "son gün"}, 100, 41},
        {true, 1, false, {"giren", "sıfır", "boş"}, 100, 0},
        {true, 2, false, {"çıkan", "son gün"}, 0, 41},
        {true, 0, true, {"giren", "çıkan", "son gün"}, 100, 41},
        {false, 0, false, {"eski", "giren", "çıkan", "sıfır", "boş", "son gün", "son gün öğleden sonra"}, 150, 43},
        {false, 2, true, {"çıkan", "son gün", "son gün öğleden sonra"}, 0, 43},
    };
    // The sort is cleared, and rows are compared as sets, so only membership is checked per case.
    list->DBGCxKasaHareket->setSortColumns({});
    for (const auto& c : cases) {
        list->CBTarihAraligi->setChecked(c.range);
        list->RDislemTuru->setItemIndex(c.kind);
        list->CBSifirListeleme->setChecked(c.skipZero);
        // The listing button reruns the query with the current range, kind and zero choices, which
        // also refreshes the filter totals.
        list->BTNAcKasaHareket->click();
        const QStringList rows = listed();
        EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), QSet<QString>(c.rows.begin(), c.rows.end()))
            << c.range << c.kind << c.skipZero;
        EXPECT_EQ(listTotal("TopGiren").toDouble(), c.in) << c.range << c.kind << c.skipZero;
        EXPECT_EQ(listTotal("TopCikan").toDouble(), c.out) << c.range << c.kind << c.skipZero;
    }
}

// The balance after each movement counts every movement of the box, listed or not, and only
// reads down a list in date order.
TEST_F(MovementListFixture, RunningBalanceOfTheBoxBesideEachMovement)
{
    // The balance chain is: devir 100; ilk gün −30 gives 70; three +0.10 give 70.10, 70.20, 70.30;
    // son −0.30 returns to 70.00. The ŞUBE 999 belongs to the other box.
    add(merkez, 0, 100, rangeStart.addDays(-1), QStringLiteral("devir"));
    add(merkez, 1, 30, rangeStart, QStringLiteral("ilk gün"));
    for (int i = 0; i < 3; ++i)
        add(merkez, 0, 0.10, rangeStart.addDays(1), QStringLiteral("kuruş"));
    add(merkez, 1, 0.30, rangeStart.addDays(2), QStringLiteral("son"));
    add(sube, 0, 999, rangeStart, QStringLiteral("şube"));
    show();

    LedgerGrid* grid = list->DBGCxKasaHareket;
    // The balance is expected as the grid's last column, read as displayed text with a comma
    // decimal.
    const int column = int(grid->columns().size()) - 1;
    ASSERT_EQ(grid->columns()[column].field, QStringLiteral("Bakiye"));
    const auto shown = [&] {
        QMap<QString, QStringList> byText;
        QAbstractItemModel* model = grid->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            byText[list->AdoHareketKasa.valueAt(r, QStringLiteral("Aciklama")).toString()]
                << model->index(r, column).data().toString();
        return byText;
    };
    // Newest first; the three movements of one day have the balances of their key order.
    EXPECT_EQ(shown().value(QStringLiteral("son")), QStringList{QStringLiteral("70,00")});
    // The three rows share one description, so they are sorted before comparison and only their
    // set of balances is checked.
    QStringList sameDay = shown().value(QStringLiteral("kuruş"));
    sameDay.sort();
    EXPECT_EQ(sameDay, (QStringList{"70,10", "70,20", "70,30"}));
    EXPECT_EQ(shown().value(QStringLiteral("ilk gün")), QStringList{QStringLiteral("70,00")});

    // Only the outgoing rows listed: their balances still count the incoming ones.
    list->RDislemTuru->setItemIndex(2);
    list->BTNAcKasaHareket->click();
    EXPECT_EQ(shown().value(QStringLiteral("son")), QStringList{QStringLiteral("70,00")});
    // The report data set behind the list prints carries the balance too. Its row 0 is "son", the
    // newest listed outgoing movement, at 70.
    ReportDataSet* printed = program.yazdirDizayn()->frxReport1().dataSet(QStringLiteral("KasaHareketleri"));
    ASSERT_TRUE(printed);
    EXPECT_TRUE(printed->hasField(QStringLiteral("Bakiye")));
    EXPECT_EQ(printed->value(0, QStringLiteral("Bakiye")).toDouble(), 70.0);

    // Another order has no balance to show.
    grid->setSortColumns({{QStringLiteral("Giren"), Qt::AscendingOrder}});
    // Under a non-date order, the grid cell is empty and the report field is null.
    EXPECT_EQ(shown().value(QStringLiteral("son")), QStringList{QString()});
    EXPECT_TRUE(printed->value(0, QStringLiteral("Bakiye")).isNull());
}

TEST_F(MovementListFixture, SortingRunsTheListAgainInTheGridsOrder)
{
    // Dates descend a, c, b. Only b and c are incoming, so every order keeps TopGiren at 300 + 100
    // = 400.
    add(merkez, 0, 300, today.addDays(-2), QStringLiteral("b"));
    add(merkez, 0, 100, today.addDays(-1), QStringLiteral("c"));
    add(merkez, 1, 200, today, QStringLiteral("a"));
    show();
    EXPECT_EQ(listed(), (QStringList{"a", "c", "b"}));

    const struct {
        QList<GridSortColumn> sort;
        QString order;
        QStringList rows;
    } cases[] = {
        {{{"Giren", Qt::DescendingOrder}}, "[Giren] DESC", {"b", "c", "a"}},
        {{{"IslemTuru", Qt::AscendingOrder}, {"Tarih", Qt::DescendingOrder}}, "[IslemTuru] ASC,[Tarih] DESC", {"a", "c", "b"}},
        {{}, "Tarih", {"b", "c", "a"}},
    };
    for (const auto& c : cases) {
        list->DBGCxKasaHareket->setSortColumns(c.sort);
        // The last executed statement must be the listing condition followed by the grid's order
        // clause, so a sort change reruns the query rather than sorting in memory.
        EXPECT_EQ(list->AdoHareketKasa.sql().last(), MovementListing::condition(list->listRequest()) + " Order By " + c.order);
        EXPECT_EQ(listed(), c.rows) << c.order.toStdString();
        EXPECT_EQ(listTotal("TopGiren").toDouble(), 400.0);
    }
}

// The box row is written only when a stored total differs from the sums.
TEST_F(MovementListFixture, StoredTotalsAreWrittenOnlyWhenTheyDiffer)
{
    // The Yazilan table and its trigger record every update of a KasaTanim row, so counting its
    // rows shows whether showing wrote the box totals. The server branch uses a PostgreSQL
    // function trigger, and the other branch uses SQLite syntax.
    tmp.db.execute(QStringLiteral("CREATE TABLE Yazilan (KasaKodu INTEGER)"));
    if (tmp.server) {
        tmp.db.execute(QStringLiteral("CREATE FUNCTION kasa_yazildi() RETURNS trigger LANGUAGE plpgsql "
                                      "AS $f$ BEGIN INSERT INTO Yazilan VALUES (NEW.KasaKodu); RETURN NEW; END $f$"));
        tmp.db.execute(QStringLiteral("CREATE TRIGGER KasaYazildi AFTER UPDATE ON KasaTanim FOR EACH ROW EXECUTE FUNCTION kasa_yazildi()"));
    } else {
        tmp.db.execute(QStringLiteral("CREATE TRIGGER KasaYazildi AFTER UPDATE ON KasaTanim BEGIN INSERT INTO Yazilan VALUES (new.KasaKodu); END"));
    }
    add(merkez, 0, 100.1, today, QStringLiteral("a"));
    add(merkez, 1, 0.2, today, QStringLiteral("b"));
    const double in = 100.1, out = 0.2, left = 99.9;   // the balance is exact to the kuruş
    const struct {
        QVariant topIn, topOut, topLeft;
        bool written;
    } cases[] = {
        {in, out, left, false},
        {in, out, in - out, true},   // 100.1 - 0.2 of floating point is not 99,90
        {QVariant(), out, left, true},
        {0.0, 0.0, 0.0, true},
    };
    for (const auto& c : cases) {
        tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET TopGiren=?1, TopCikan=?2, TopKalan=?3 WHERE KasaKodu=?4"),
                       {c.topIn, c.topOut, c.topLeft, merkez});
        // Cleared after the test's own UPDATE has fired the trigger, so only a write made by
        // show() is counted.
        tmp.db.execute(QStringLiteral("DELETE FROM Yazilan"));
        show();
        EXPECT_EQ(count(QStringLiteral("Yazilan")), c.written ? 1 : 0) << c.topLeft.toDouble();
        EXPECT_EQ(scalar(QStringLiteral("SELECT TopKalan FROM KasaTanim WHERE KasaKodu=?1"), {merkez}).toDouble(), left);
    }
}

TEST_F(MovementListFixture, DeletingAsksAndTheTotalsFollow)
{
    const struct {
        const char* how;
        bool yes;
        QStringList messages;
    } cases[] = {
        {"F5", false, {"Kasa Hareketini Silmek İstediğinize Emin Misiniz? "}},
        {"F5", true, {"Kasa Hareketini Silmek İstediğinize Emin Misiniz? ", "Kasa Hareket Kaydı Başarıyla Silindi "}},
        {"SİL", true, {"Kasa Hareketini Silmek İstediğinize Emin Misiniz? ", "Kasa Hareket Kaydı Başarıyla Silindi "}},
        {"Ctrl+F4", false, {" Bu Şekilde Kayıt silmek Hataya Yol Açar\rFakat ısrarla silmek istiyorsanız buna karışamayız\r"
                            "DELETE TUŞU İLE KAYITLARI SİLMENİZ DAHA İYİ OLUR\rKAYDI BU ŞEKİLDE SİLMEK İSTİYOR MUSUNUZ"}},
        {"Ctrl+F4", true, {" Bu Şekilde Kayıt silmek Hataya Yol Açar\rFakat ısrarla silmek istiyorsanız buna karışamayız\r"
                           "DELETE TUŞU İLE KAYITLARI SİLMENİZ DAHA İYİ OLUR\rKAYDI BU ŞEKİLDE SİLMEK İSTİYOR MUSUNUZ"}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same two movements and a fresh showing.
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        add(merkez, 0, 100, today.addDays(-1), QStringLiteral("kalan"));
        add(merkez, 0, 40, today, QStringLiteral("silinecek"));
        show();
        // Newest first makes "silinecek" the current row, the one that deleting targets.
        ASSERT_EQ(listed().first(), QStringLiteral("silinecek"));
        dialogs.shown.clear();
        dialogs.answers = {c.yes};
        if (QString::fromLatin1(c.how) == QStringLiteral("F5"))
            press(Qt::Key_F5);
        else if (QString::fromLatin1(c.how) == QStringLiteral("Ctrl+F4"))
            press(Qt::Key_F4, Qt::ControlModifier);
        else
            list->BTNSil->click();
        // F5 and the SİL button ask once and confirm success. Ctrl+F4 shows only its longer
        // warning, yet with a yes answer it still deletes, as the count shows.
        EXPECT_EQ(dialogs.texts(), c.messages) << c.how << c.yes;
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), c.yes ? 1 : 2) << c.how << c.yes;
        // Nothing shows the deleted movement: the list, its totals, the box totals.
        const double in = c.yes ? 100 : 140;
        EXPECT_EQ(listed().size(), c.yes ? 1 : 2);
        EXPECT_EQ(listTotal("TopGiren").toDouble(), in);
        EXPECT_EQ(list->HSB_Kasa_GirCik.value(QStringLiteral("Expr1000")).toDouble(), in);
        EXPECT_EQ(scalar(QStringLiteral("SELECT TopGiren FROM KasaTanim WHERE KasaKodu=?1"), {merkez}).toDouble(), in);
    }
}

// Moving to a box with the keyboard lists it as a click does; a box without movements shows
// empty totals and its stale stored totals become 0.
TEST_F(MovementListFixture, ABoxWithoutMovementsReachedByKeyboard)
{
    add(merkez, 0, 10, today, QStringLiteral("a"));
    // ŞUBE gets stale stored totals and no movements, so a showing must reset them.
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET TopGiren=50, TopCikan=0, TopKalan=50 WHERE KasaKodu=?1"), {sube});
    show();
    list->DBGKasaListe->setFocus();
    // The arrow key moves the box list to its second row, which lists ŞUBE KASA as a click would.
    QTest::keyClick(list->DBGKasaListe, Qt::Key_Down);
    EXPECT_EQ(list->LBLKasaAdi->text(), QStringLiteral("ŞUBE KASA"));
    EXPECT_EQ(listed(), QStringList());
    for (DBText* total : {list->LBLGenelGiren, list->LBLGenelKalan, list->LBLListeGiren, list->LBLListeKalan})
        EXPECT_EQ(total->text(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT TopGiren FROM KasaTanim WHERE KasaKodu=?1"), {sube}).toDouble(), 0.0);
}

// A column filter of the grid reaches the database: the list and "LİSTE TOPLAMI" cover the
// same rows, the general totals the whole box. Keys pressed in the grid reach the window.
TEST_F(MovementListFixture, GridFilterAndKeysOfTheGrid)
{
    add(merkez, 0, 100, today, QStringLiteral("kira"));
    add(merkez, 0, 40, today, QStringLiteral("ŞUBE TAHSİLATI"));
    add(merkez, 1, 15, today, QStringLiteral("su faturası"));
    show();
    // A Like filter on the description is applied at the grid level.
    GridColumnFilter filter;
    filter.field = QStringLiteral("Aciklama");
    filter.first = {GridFilterCondition::Op::Like, QStringLiteral("%şube%")};
    list->DBGCxKasaHareket->setColumnFilter(filter);
    // The filter must appear as an AND clause in the executed SQL, not only in the view.
    EXPECT_TRUE(list->AdoHareketKasa.sql().last().contains(QStringLiteral(" AND ([Aciklama] LIKE '%şube%')")))
        << list->AdoHareketKasa.sql().last().toStdString();
    EXPECT_EQ(listed(), QStringList{"ŞUBE TAHSİLATI"});
    // The listed total of 40 covers the one filtered row, while the general total of 100 + 40 =
    // 140 ignores the filter. The outgoing 15 counts toward neither.
    EXPECT_EQ(listTotal("TopGiren").toDouble(), 40.0);
    EXPECT_EQ(list->LBLGenelGiren->text(), QStringLiteral("140,00"));

    list->DBGCxKasaHareket->view()->setFocus();
    // A real key click on the grid view reaches the same delete question as the signal path. The
    // count stays 3, so no row is deleted here.
    QTest::keyClick(list->DBGCxKasaHareket->view(), Qt::Key_F5);
    EXPECT_EQ(dialogs.texts(), QStringList{"Kasa Hareketini Silmek İstediğinize Emin Misiniz? "});
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 3);
}

TEST_F(MovementListFixture, CtrlDeleteInTheBoxListDeletesNothing)
{
    show();
    // Ctrl+Delete on the box list only warns. Both boxes remain in the table and in the window's
    // box data set.
    QTest::keyClick(list->DBGKasaListe, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), (QStringList{" Bu Şekilde Kayıt silmek Hataya Yol Açar\r\rDELETE TUŞU İLE KAYITLARI SİLİEBİLİRSİNİZ"}));
    EXPECT_EQ(count(QStringLiteral("KasaTanim")), 2);
    EXPECT_EQ(list->AdoKasalar.recordCount(), 2);
}

TEST_F(MovementListFixture, BoxSearchFindsByPartOfTheNameAndListsOnTheNextClick)
{
    // A third box makes the name search return more than one match.
    tmp.addBox(QStringLiteral("ŞUBE İKİ"));
    add(sube, 0, 7, today, QStringLiteral("şube hareketi"));
    show();
    ASSERT_EQ(listed(), QStringList());

    const struct {
        QString text;
        QStringList boxes;
        QString caption;
    } cases[] = {
        {"şube", {"ŞUBE İKİ", "ŞUBE KASA"}, "Ada Göre Ara"},
        {"iki", {"ŞUBE İKİ"}, "Ada Göre Ara"},
        {"KASA\"", {}, "Ada Göre Ara"},
        {"\" or 1=1 or \"", {}, "Ada Göre Ara"},
        {"", {"MERKEZ KASA", "ŞUBE İKİ", "ŞUBE KASA"}, "   Kasa Kartı Bul"},
    };
    for (const auto& c : cases) {
        list->EdtAraBul->setText(c.text);
        QStringList boxes;
        for (int r = 0; r < list->AdoKasalar.recordCount(); ++r)
            boxes << list->AdoKasalar.valueAt(r, QStringLiteral("KasaAdi")).toString();
        EXPECT_EQ(boxes, c.boxes) << c.text.toStdString();
        EXPECT_EQ(list->GrpKasaBul->title(), c.caption);
    }
    // Searching opens no dialog and leaves the movement list as it was.
    EXPECT_EQ(dialogs.shown.size(), 0);
    EXPECT_EQ(listed(), QStringList());   // the search alone does not list

    // With "kasa", the box list holds MERKEZ KASA and ŞUBE KASA, so row 1 picks ŞUBE KASA and
    // lists its movement.
    list->EdtAraBul->setText(QStringLiteral("kasa"));
    chooseBox(1);
    EXPECT_EQ(list->LBLKasaAdi->text(), QStringLiteral("ŞUBE KASA"));
    EXPECT_EQ(listed(), QStringList{"şube hareketi"});
}

TEST_F(MovementListFixture, NewAndCorrectedMovementsGoThroughTheEntryWindow)
{
    add(sube, 1, 25, today, QStringLiteral("ödeme"));
    show();
    chooseBox(1);
    TFrmKasaHareketEkle& entry = *program.kasaHareketEkle();

    // F2 opens the movement with its own box current; the corrected text is listed.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_EQ(d, &entry);
        EXPECT_EQ(entry.AdoKasalar.asInt(QStringLiteral("KasaKodu")), sube);
        EXPECT_EQ(entry.RDislemTuru->itemIndex(), 1);
        typeInto(entry.DBEdit3, QStringLiteral("düzeltilmiş ödeme"));
        entry.BTNKaydet->click();
        return int(QDialog::Accepted);
    };
    press(Qt::Key_F2);
    EXPECT_EQ(listed(), QStringList{"düzeltilmiş ödeme"});

    // F4 adds one; the list is run again after the message.
    dialogs.shown.clear();
    // F4 opens the same entry window for a new incoming 60 on ŞUBE. After the save and its
    // message, the list reruns, so TopGiren becomes 60.
    dialogs.onModal = [&](QDialog*) {
        entry.RDislemTuru->setItemIndex(0);
        entry.cxDBLookupComboBox1->setCurrentIndex(1);   // ŞUBE KASA
        Q_EMIT entry.cxDBLookupComboBox1->activated(1);
        typeInto(entry.DBEdit3, QStringLiteral("yeni tahsilat"));
        typeInto(entry.EdtTutar, QStringLiteral("60"));
        entry.BTNKaydet->click();
        return int(QDialog::Accepted);
    };
    press(Qt::Key_F4);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Yeniden Listeleme Yapılıyor...")));
    EXPECT_EQ(listTotal("TopGiren").toDouble(), 60.0);

    // A movement whose box is gone opens nothing and just lists again.
    tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim WHERE KasaKodu=?1"), {sube});
    dialogs.shown.clear();
    // With the box row deleted, a double-click opens no dialog, and the list still shows the
    // corrected and the new movement.
    Q_EMIT list->DBGCxKasaHareket->rowDoubleClicked();
    EXPECT_EQ(dialogs.shown.size(), 0);
    EXPECT_EQ(listed().size(), 2);
}

TEST_F(MovementListFixture, F10Closes)
{
    show();
    press(Qt::Key_F10);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(MovementListFixture, ListPrintsCarryTheRangeOrTum)
{
    add(merkez, 0, 10, today, QStringLiteral("a"));
    show();
    // The range variable is the two dates in dd.MM.yyyy joined by " İle " inside quotes. With the
    // range unticked, it becomes 'Tüm'.
    const QString range = QLatin1Char('\'') + rangeStart.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" İle ")
                          + rangeEnd.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" '");
    // Both list menu items use the same template, and each reads the range choice at the time it
    // is triggered.
    for (QAction* item : {list->KasaHareketListesi1, list->KasaHareketListesi2}) {
        list->CBTarihAraligi->setChecked(true);
        QMap<QString, QString> vars = printed(item);
        EXPECT_EQ(vars.value("file"), "KSKasaHareket1.fr3");
        EXPECT_EQ(vars.value("TarihAralik"), range);
        list->CBTarihAraligi->setChecked(false);
        EXPECT_EQ(printed(item).value("TarihAralik"), "'Tüm'");
    }
}

TEST_F(MovementListFixture, ReceiptWordsTheCurrentMovement)
{
    add(merkez, 0, 1250.75, today, QStringLiteral("tahsilat"));
    add(merkez, 1, 300, today.addDays(-1), QStringLiteral("ödeme"));
    add(merkez, 0, 0.5, today.addDays(-2), QStringLiteral("bozuk para"));
    show();
    const struct {
        QString movement;
        QString words, kind, text;
    } cases[] = {
        {"tahsilat", "' BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş '", "' TAHSİLAT MAKBUZU '", "' tahsil edilmiştir. '"},
        {"ödeme", "' ÜÇYÜZ-TL '", "' TEDİYE MAKBUZU '", "' ödeme yapılmıştır.'"},
        {"bozuk para", "' SIFIR-TL-ELLİ-Kuruş '", "' TAHSİLAT MAKBUZU '", "' tahsil edilmiştir. '"},
    };
    for (const auto& c : cases) {
        // locate makes the matching movement current, and the receipt prints that movement.
        ASSERT_TRUE(list->AdoHareketKasa.locate(QStringLiteral("Aciklama"), c.movement));
        const QMap<QString, QString> vars = printed(list->ahsilTediyeMakbuzu1);
        EXPECT_EQ(vars.value("file"), "KasaTahsilTediye.fr3");
        EXPECT_EQ(vars.value("TutarYaziIle"), c.words);
        EXPECT_EQ(vars.value("IslemTuru"), c.kind);
        EXPECT_EQ(vars.value("Aciklama"), c.text);
    }
}

// Pictures for a person to look at: KASA_SCREENSHOT_DIR=folder test_movements
TEST_F(MovementListFixture, WindowPictures)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    // The test does nothing unless the environment variable names a folder.
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET Adres='Cumhuriyet Cad. No 5', Yetkili='Ayşe Yılmaz', "
                                  "Aciklama='Ana kasa' WHERE KasaKodu=?1"), {merkez});
    add(merkez, 0, 1250.75, today, QStringLiteral("Peşin satış tahsilatı"));
    add(merkez, 1, 300, today.addDays(-3), QStringLiteral("Kırtasiye ödemesi"));
    add(merkez, 0, 15300, today.addDays(-20), QStringLiteral("Şube devri"));
    add(merkez, 1, 0.5, today.addDays(-40), QStringLiteral("Bozuk para farkı"));
    // The window first, then the previews it opens, in this order.
    QStringList names{"kasa_hareket", "kasa_hareket_listesi_1", "kasa_hareket_listesi_2", "tahsil_tediye_makbuzu"};
    dialogs.onModal = [&](QDialog* d) {
        // Each picture is taken un-maximized at a fixed size, after pending events let the layout
        // settle before grab().
        d->setWindowState(Qt::WindowNoState);
        d->resize(1400, 850);
        QApplication::processEvents();
        d->grab().save(folder + QLatin1Char('/') + names.takeFirst() + QStringLiteral(".png"));
        // Only the list window itself triggers the previews. Each one reenters this handler
        // modally and takes the next name, so the order of triggers must match the names.
        if (d == list) {
            list->KasaHareketListesi1->trigger();
            // The second list print runs with the range off, so it also covers the movement 40
            // days back.
            list->CBTarihAraligi->setChecked(false);
            list->BTNAcKasaHareket->click();
            list->KasaHareketListesi2->trigger();
            // Makes the newest movement current before the receipt is printed.
            list->AdoHareketKasa.first();
            list->ahsilTediyeMakbuzu1->trigger();
        }
        return int(QDialog::Rejected);
    };
    list->showModal();
}

} // namespace
