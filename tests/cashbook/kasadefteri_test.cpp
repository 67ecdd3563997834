/*
 * Tests the cash book window, which lists a box's incoming and outgoing movements in two ledger
 * grids. The window is reached through the program's windows, and "today" is fixed so the default
 * date range is known. Each ledger has its own query, whose SQL is kept as four parts: select,
 * where, range-and-filter, order. The ledger's filtered sum and the box's general totals are
 * checked after listing, sorting, filtering, editing, deleting and saving. Other tests cover
 * leaving with unsaved edits, Esc handling, moving between boxes, the box picker, the correction
 * window, the printouts, column visibility kept in an ini file, focus-dependent buttons and the
 * grids' filter drop-downs.
 */
#include "cash/CashFixture.h"

#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "data/SqlText.h"
#include "printing/ReportPreview.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "ui/GridFilterPopup.h"
#include "ui/HeaderBand.h"
#include "ui/LedgerGrid.h"
#include "ui/LedgerView.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace {

// The program's windows over a fixture database, the cash book shown as from the main menu
// with "today" fixed at 31 May 2026 (range 1 February ... 31 May).
struct CashBookFixture : CashFixture
{
    // Both box codes and the window pointer are set in SetUp and not at construction, after the
    // program has created its windows.
    int merkez = 0;
    int sube = 0;
    TFrmKasaDefteri* book = nullptr;

    void SetUp() override
    {
        program.createWindows();
        book = program.kasaDefteri();
        ASSERT_TRUE(book);
        // With today fixed at 31 May 2026, the default range is 1 February to 31 May 2026.
        book->today = [] { return QDate(2026, 5, 31); };
        merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
        sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    }

    // Shows the window as its modal showing does; 'inside' runs while it is shown. Other
    // windows shown from the book close at once unless the test says otherwise.
    void show(const std::function<void()>& inside)
    {
        // The default hook rejects at once, so windows opened from the book close unless the test
        // installs its own hook inside the body.
        dialogs.onModal = [](QDialog*) { return int(QDialog::Rejected); };
        // The book is shown non-modally and the body runs straight after, so show() returns only
        // after the body and the hide.
        book->show();
        inside();
        book->hide();
    }

    // Reads one field of every record in query order as text.
    static QStringList column(const Query& q, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.valueAt(r, field).toString();
        return out;
    }
    // A sum query returns one row. An empty query yields a null QVariant, so a test can tell "no
    // sum" apart from 0.
    static QVariant sum(const Query& q) { return q.isEmpty() ? QVariant() : q.valueAt(0, 0); }
    QStringList shownTexts() const { return dialogs.texts(); }
};

TEST_F(CashBookFixture, ShowingListsTheFirstBoxFromThreeMonthsBackToTheEndOfThisMonth)
{
    // From 31 May 2026 the range is 1 February to 31 May. From 15 January 2026 it is 1 October
    // 2025 to 31 January 2026: the first day three months back to the last day of today's month.
    // before and after are the days just outside the range.
    const struct { QDate today; QString before, first, last, after; } cases[] = {
        {QDate(2026, 5, 31), "2026-01-31", "2026-02-01", "2026-05-31", "2026-06-01"},
        {QDate(2026, 1, 15), "2025-09-30", "2025-10-01", "2026-01-31", "2026-02-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // The movements are cleared for each case so the two cases do not add up.
        tmp.db.execute(QStringLiteral("DELETE FROM KasaHareket"));
        for (const QString& day : {c.before, c.first, c.last, c.after})
            tmp.addMovement(merkez, 0, 10, day, day);
        tmp.addMovement(merkez, 1, 4, c.first, QStringLiteral("ödeme"));
        tmp.addMovement(sube, 0, 99, c.first);
        // The lambda refers to the loop's c and is only used while this iteration's show runs.
        book->today = [&] { return c.today; };
        show([&] {
            EXPECT_TRUE(book->CBTarihAralik->isChecked());
            EXPECT_EQ(book->DBText1->text(), QStringLiteral("MERKEZ KASA"));
            const QString range = QStringLiteral("and (Tarih Between #%1# And #%2#)").arg(c.first, c.last);
            // The SQL is a list of four parts: select, where with the box and kind, range, and
            // order.
            EXPECT_EQ(book->AdoGirenKasaHareket.sql(),
                      (QStringList{QStringLiteral("Select * From KasaHareket"),
                                   QStringLiteral("Where KasaKodu=%1 and (Islemkodu=0) ").arg(merkez), range,
                                   QStringLiteral(" order By  Tarih")}));
            // Both end days are in, the days around them are not; the cursor is on the last row.
            EXPECT_EQ(column(book->AdoGirenKasaHareket, QStringLiteral("Aciklama")), (QStringList{c.first, c.last}));
            // Two rows are listed and the cursor is on the last, so recNo is 1.
            EXPECT_EQ(book->AdoGirenKasaHareket.recNo(), 1);
            EXPECT_EQ(column(book->ADOCikanKasaHareket, QStringLiteral("Aciklama")), QStringList{QStringLiteral("ödeme")});
            // Only the first and last days are in range: 10 + 10 = 20.
            EXPECT_EQ(sum(book->HSBGirenTutarFiltreli).toDouble(), 20.0);
            // The general totals take every movement of the box, whatever the range.
            EXPECT_EQ(book->DBEdit1->text(), QStringLiteral("40,00"));
            EXPECT_EQ(book->DBEdit2->text(), QStringLiteral("4,00"));
            EXPECT_EQ(book->DBEdit3->text(), QStringLiteral("36,00"));
        });
    }
}

TEST_F(CashBookFixture, ZeroRowsAndSortingGiveTheirLinesAndTheSumsFollowThem)
{
    tmp.addMovement(merkez, 0, 10, QStringLiteral("2026-03-01"), QStringLiteral("b"));
    tmp.addMovement(merkez, 0, 0, QStringLiteral("2026-03-02"), QStringLiteral("sıfır"));
    tmp.addMovement(merkez, 0, 5, QStringLiteral("2026-03-02"), QStringLiteral("a"));
    tmp.addMovement(merkez, 1, 0, QStringLiteral("2026-03-03"), QStringLiteral("boş çıkan"));
    show([&] {
        // The zero-hiding check box adds the (Giren<>0) condition to the incoming ledger's range
        // part, as the next lines expect.
        book->CBSifirListeleme->setChecked(true);
        book->DBGCxKasaGiren->setSortColumns({{QStringLiteral("Tarih"), Qt::DescendingOrder},
                                              {QStringLiteral("Aciklama"), Qt::AscendingOrder}});
        // Sort columns become a bracketed ORDER BY list in GirenSiralama, in the order they were
        // given.
        EXPECT_EQ(book->GirenSiralama, QStringLiteral("[Tarih] DESC,[Aciklama] ASC"));
        // mid(2) takes the range part and the order part. The zero condition follows the range,
        // and the order part uses the grid's sort.
        EXPECT_EQ(book->AdoGirenKasaHareket.sql().mid(2),
                  (QStringList{QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#) and (Giren<>0)"),
                               QStringLiteral(" order By [Tarih] DESC,[Aciklama] ASC")}));
        // Sorting the incoming grid leaves the outgoing ledger's default date order alone.
        EXPECT_EQ(book->ADOCikanKasaHareket.sql().last(), QStringLiteral(" order By  Tarih"));
        // The zero row is hidden. "a" (2 March) comes before "b" (1 March) because the date sorts
        // descending.
        EXPECT_EQ(column(book->AdoGirenKasaHareket, QStringLiteral("Aciklama")), (QStringList{"a", "b"}));
        EXPECT_TRUE(book->ADOCikanKasaHareket.isEmpty());
        // The outgoing ledger's only row is zero and is hidden, so only that empty grid shows its
        // new-item row.
        EXPECT_TRUE(book->DBGCxKasaCikan->isNewItemRowVisible());
        EXPECT_FALSE(book->DBGCxKasaGiren->isNewItemRowVisible());
        // 10 + 5 = 15; the zero row adds nothing.
        EXPECT_EQ(sum(book->HSBGirenTutarFiltreli).toDouble(), 15.0);
        EXPECT_TRUE(sum(book->HSBCikanTutarFiltreli).isNull());

        // With no column sorted the ledger goes back to the date order.
        book->DBGCxKasaGiren->setSortColumns({});
        EXPECT_EQ(book->AdoGirenKasaHareket.sql().last(), QStringLiteral(" order By  Tarih"));

        // Without the range every movement of the box is listed; the totals never change.
        book->CBTarihAralik->setChecked(false);
        book->CBSifirListeleme->setChecked(false);
        const QString totals = book->DBEdit1->text();
        // The check boxes take effect only when Filtrele lists again.
        book->BTNFiltrele->click();
        // With the range off, the range part is empty and all three incoming rows come back, the
        // zero row included.
        EXPECT_EQ(book->AdoGirenKasaHareket.sql().at(2), QString());
        EXPECT_EQ(book->AdoGirenKasaHareket.recordCount(), 3);
        EXPECT_EQ(book->DBEdit1->text(), totals);
    });
    // The ordering is kept for the next showing.
    show([&] { EXPECT_EQ(book->AdoGirenKasaHareket.sql().last(), QStringLiteral(" order By  Tarih")); });
}

TEST_F(CashBookFixture, EachGridFilterListsAtOnceWithTheRepairedCondition)
{
    tmp.addMovement(merkez, 0, 10, QStringLiteral("2026-03-05"), QStringLiteral("kira"));
    tmp.addMovement(merkez, 0, 20, QStringLiteral("2026-03-06"), QStringLiteral("satış"));
    tmp.addMovement(merkez, 1, 5, QStringLiteral("2026-03-05"), QStringLiteral("elektrik"));
    tmp.addMovement(merkez, 1, 7, QStringLiteral("2026-03-07"), QStringLiteral("su"));
    show([&] {
        using Op = GridFilterCondition::Op;
        // Setting a column filter relists the ledger at once, without Filtrele.
        book->DBGCxKasaGiren->setColumnFilter({QStringLiteral("Aciklama"), {Op::Like, QStringLiteral("%ir%")}});
        const QString range = QStringLiteral("and (Tarih Between #2026-02-01# And #2026-05-31#)");
        // The grid's filter text is passed through FncSQLMetinDuzelt and joined to the range with
        // " AND ".
        EXPECT_EQ(book->AdoGirenKasaHareket.sql().at(2),
                  range + QStringLiteral(" AND ") + FncSQLMetinDuzelt(book->DBGCxKasaGiren->filterText()));
        EXPECT_EQ(column(book->AdoGirenKasaHareket, QStringLiteral("Aciklama")), QStringList{QStringLiteral("kira")});
        // Only "kira" matches %ir% among the incoming rows, so the filtered sum is 10.
        EXPECT_EQ(sum(book->HSBGirenTutarFiltreli).toDouble(), 10.0);
        // A date the grid writes as quoted text reaches SQL as a date literal; the outgoing
        // grid lists at once too.
        book->DBGCxKasaCikan->setColumnFilter({QStringLiteral("Tarih"), {Op::Equal, QDate(2026, 3, 7)}});
        EXPECT_TRUE(book->ADOCikanKasaHareket.sql().at(2).contains(QStringLiteral("#2026-03-07#")));
        // The date literal must not be left inside quotes.
        EXPECT_FALSE(book->ADOCikanKasaHareket.sql().at(2).contains(QStringLiteral("'#")));
        EXPECT_EQ(column(book->ADOCikanKasaHareket, QStringLiteral("Aciklama")), QStringList{QStringLiteral("su")});
        EXPECT_EQ(sum(book->HSBCikanTutarFiltreli).toDouble(), 7.0);
        // The general totals ignore the filters.
        EXPECT_EQ(book->DBEdit3->text(), QStringLiteral("18,00"));
    });
}

TEST_F(CashBookFixture, ColumnVisibilityIsKeptInTheProgramsIniFolder)
{
    {
        // The scope ends before the ini file is checked, so the first window is destroyed while
        // the checks expect its column state to be on disk.
        TFrmKasaDefteri first(program);
        EXPECT_FALSE(first.DBGCxKasaGiren->isColumnVisible(QStringLiteral("EvrakKodu")));
        first.DBGCxKasaGiren->setColumnVisible(QStringLiteral("EvrakKodu"), true);
        first.DBGCxKasaCikan->setColumnVisible(QStringLiteral("Aciklama"), false);
    }
    EXPECT_TRUE(QFile::exists(tmp.folder() + QStringLiteral("Ini/KasaDefteri.ini")));
    TFrmKasaDefteri second(program);
    EXPECT_TRUE(second.DBGCxKasaGiren->isColumnVisible(QStringLiteral("EvrakKodu")));
    EXPECT_FALSE(second.DBGCxKasaCikan->isColumnVisible(QStringLiteral("Aciklama")));
    // A column nobody touched keeps its default visibility in the second window.
    EXPECT_TRUE(second.DBGCxKasaCikan->isColumnVisible(QStringLiteral("Cikan")));
}

TEST_F(CashBookFixture, EditsInTheLedgersRefreshSumsAndTotalsWithoutRelisting)
{
    tmp.addMovement(merkez, 0, 100, QStringLiteral("2026-04-01"), QStringLiteral("ilk"));
    tmp.addMovement(merkez, 0, 50, QStringLiteral("2026-04-02"), QStringLiteral("ikinci"));
    tmp.addMovement(merkez, 1, 30, QStringLiteral("2026-04-03"), QStringLiteral("çıkan"));
    show([&] {
        // An amount changed in place: Tutar follows it at the save.
        QAbstractItemModel* model = book->DBGCxKasaGiren->view()->model();
        // Rows are in date order, so row 1 is "ikinci", and the cell at column 3 is the amount
        // that Tutar must follow.
        ASSERT_TRUE(model->setData(model->index(1, 3), QStringLiteral("75"), Qt::EditRole));
        book->BTNKaydet->click();
        EXPECT_EQ(shownTexts().last(), QStringLiteral("Kayıt başarıyla yapıldı."));
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tutar FROM KasaHareket WHERE Aciklama='ikinci'")).toDouble(), 75.0);
        // 100 + 75 = 175 incoming, and the grid footer shows the same sum.
        EXPECT_EQ(sum(book->HSBGirenTutarFiltreli).toDouble(), 175.0);
        EXPECT_TRUE(book->DBGCxKasaGiren->footerText(QStringLiteral("Giren")).contains(QStringLiteral("175,00")));
        // 175 in minus 30 out = 145, updated without relisting.
        EXPECT_EQ(book->DBEdit3->text(), QStringLiteral("145,00"));

        // A new incoming row from the new-item row: today's date, the box, the kind, Giren 0.
        Q_EMIT book->DBGCxKasaGiren->newItemRowClicked();
        Query& in = book->AdoGirenKasaHareket;
        ASSERT_EQ(in.state(), Query::State::Insert);
        EXPECT_EQ(in.value(QStringLiteral("Tarih")).toDate(), QDate(2026, 5, 31));
        EXPECT_EQ(in.asInt(QStringLiteral("KasaKodu")), merkez);
        EXPECT_EQ(in.asString(QStringLiteral("KasaAdi")), QStringLiteral("MERKEZ KASA"));
        EXPECT_EQ(in.asString(QStringLiteral("IslemTuru")), QStringLiteral("GİREN"));
        EXPECT_EQ(in.value(QStringLiteral("Giren")).toDouble(), 0.0);
        EXPECT_TRUE(in.isNull(QStringLiteral("Cikan")));
        // A cleared amount is stored empty with Tutar 0.
        in.setValue(QStringLiteral("Giren"), QVariant());
        in.setValue(QStringLiteral("Aciklama"), QStringLiteral("yeni"));
        in.post();
        // The new row joins the two listed rows.
        EXPECT_EQ(in.recordCount(), 3);
        EXPECT_TRUE(scalar(QStringLiteral("SELECT Giren FROM KasaHareket WHERE Aciklama='yeni'")).isNull());
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tutar FROM KasaHareket WHERE Aciklama='yeni'")).toDouble(), 0.0);

        // Deleting: No keeps the row, Yes removes it and the sums drop by its amount.
        in.locate(QStringLiteral("Aciklama"), QStringLiteral("ilk"));
        dialogs.answers = {false};
        book->BTNGirenSil->click();
        // After No all four rows remain: the three seeded and "yeni".
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 4);
        dialogs.answers = {true};
        book->BTNGirenSil->click();
        EXPECT_EQ(dialogs.shown.last().caption, QStringLiteral("DİKKAT"));
        EXPECT_EQ(dialogs.shown.last().text, QStringLiteral("Kasa Hareketini Silmek İstediğinize Emin Misiniz?"));
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 3);
        EXPECT_EQ(in.recordCount(), 2);
        // With "ilk" (100) gone, 75 + 0 remains.
        EXPECT_EQ(sum(book->HSBGirenTutarFiltreli).toDouble(), 75.0);
        EXPECT_EQ(book->DBEdit1->text(), QStringLiteral("75,00"));
        // 75 in minus 30 out = 45.
        EXPECT_EQ(book->DBEdit3->text(), QStringLiteral("45,00"));
    });
}

TEST_F(CashBookFixture, SaveWithAnEmptyOutgoingLedgerStoresAZeroPayment)
{
    tmp.addMovement(merkez, 0, 20, QStringLiteral("2026-05-02"));
    show([&] {
        // An empty ledger asks nothing when asked to delete.
        book->BTNCikanSil->click();
        // An empty ledger shows no question: either nothing was recorded or the last entry is a
        // modal showing.
        EXPECT_TRUE(dialogs.shown.isEmpty() || dialogs.shown.last().kind == QStringLiteral("modal"));
        book->BTNKaydet->click();
        EXPECT_EQ(shownTexts().last(), QStringLiteral("Kayıt başarıyla yapıldı."));
        // Saving with no outgoing rows writes one zero payment for the box, dated the fixed today.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KasaHareket WHERE IslemKodu=1 AND Cikan=0 AND Tutar=0 "
                                        "AND Tarih='2026-05-31' AND KasaKodu=?1"), {merkez}).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tutar FROM KasaHareket WHERE IslemKodu=0")).toDouble(), 20.0);
    });
}

TEST_F(CashBookFixture, AMovementWithoutADateIsRefused)
{
    show([&] {
        Q_EMIT book->DBGCxKasaCikan->newItemRowClicked();
        Query& out = book->ADOCikanKasaHareket;
        // The date of the new outgoing row is cleared so that the save is refused.
        out.setValue(QStringLiteral("Tarih"), QVariant());
        out.setValue(QStringLiteral("Cikan"), 12.5);
        book->BTNKaydet->click();
        EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("tarihi boş olamaz")));
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);   // only the incoming ledger's row
        // The refused row stays in insert or edit state for correction.
        EXPECT_TRUE(out.isEditing());
        // Listing keeps the row for correction (İptal); closing without saving drops it, so
        // the next showing lists.
        book->BTNFiltrele->click();
        EXPECT_TRUE(out.isEditing());
        // No at the unsaved-changes question drops the row when the window is rejected.
        dialogs.choices = {DialogService::Choice::No};
        book->reject();
        EXPECT_FALSE(out.isEditing());
    });
    // The dropped row was never written, so the next showing lists an empty outgoing ledger.
    show([&] { EXPECT_EQ(book->ADOCikanKasaHareket.recordCount(), 0); });
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
}

TEST_F(CashBookFixture, LeavingOrListingWithAChangedRowAsksAndWritesOnlyOnEvet)
{
    using Choice = DialogService::Choice;
    tmp.addMovement(merkez, 0, 100, QStringLiteral("2026-04-01"), QStringLiteral("ilk"));
    const QString ask = QStringLiteral("Değişiklikler kaydedilsin mi?");
    // Seven ways to leave the edited row, each with a check that the action went ahead.
    const struct { const char* name; std::function<void()> act; std::function<bool()> wentOn; } leaves[] = {
        {"Kapat", [&] { book->Kapat->click(); }, [&] { return !book->isVisible(); }},
        {"close box", [&] { book->close(); }, [&] { return !book->isVisible(); }},
        {"Esc on the window", [&] { QTest::keyClick(book, Qt::Key_Escape); }, [&] { return !book->isVisible(); }},
        {"Listele", [&] { book->BTNFiltrele->click(); }, [&] { return !book->AdoGirenKasaHareket.isEditing(); }},
        {"Sonraki Kasa", [&] { book->BitBtn2->click(); }, [&] { return book->DBText1->text() == QStringLiteral("ŞUBE KASA"); }},
        {"sorting", [&] { book->DBGCxKasaGiren->setSortColumns({{QStringLiteral("Aciklama"), Qt::AscendingOrder}}); },
         [&] { return book->GirenSiralama == QStringLiteral("[Aciklama] ASC"); }},
        {"filter", [&] { book->DBGCxKasaCikan->setColumnFilter({QStringLiteral("Aciklama"), {GridFilterCondition::Op::Blank, {}, {}}, std::nullopt, false}); },
         [&] { return !book->DBGCxKasaCikan->filterText().isEmpty(); }},
    };
    // Yes writes the edited 75, No keeps 100 and goes on, and Cancel keeps 100 and stays. That
    // makes 7 × 3 = 21 runs.
    const struct { Choice choice; double stored; } answers[] = {
        {Choice::Yes, 75}, {Choice::No, 100}, {Choice::Cancel, 100}};
    for (const auto& leave : leaves)
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(leave.name) + " " + std::to_string(int(answer.choice)));
            // Each run starts again from 100, whatever the previous run stored.
            tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Giren=100, Tutar=100"));
            show([&] {
                QAbstractItemModel* model = book->DBGCxKasaGiren->view()->model();
                ASSERT_TRUE(model->setData(model->index(0, 3), QStringLiteral("75"), Qt::EditRole));
                // Recorded dialogs are cleared so that only the question asked by the action is
                // compared.
                dialogs.shown.clear();
                dialogs.choices = {answer.choice};
                leave.act();
                EXPECT_EQ(shownTexts(), QStringList{ask});
                EXPECT_EQ(scalar(QStringLiteral("SELECT Giren FROM KasaHareket WHERE Aciklama='ilk'")).toDouble(), answer.stored);
                // Every leave except Cancel must have gone through: window hidden, list refreshed,
                // box moved, sort or filter applied.
                EXPECT_EQ(leave.wentOn(), answer.choice != Choice::Cancel);
                if (answer.choice == Choice::Cancel) {
                    // İptal stays with the edit.
                    EXPECT_TRUE(book->AdoGirenKasaHareket.isEditing());
                    EXPECT_EQ(book->AdoGirenKasaHareket.asDouble(QStringLiteral("Giren")), 75.0);
                    // The kept edit is cancelled so the body ends with no pending change.
                    book->AdoGirenKasaHareket.cancel();
                }
                // Sort and filter are reset because they carry over to the next showing.
                book->DBGCxKasaGiren->setSortColumns({});
                book->DBGCxKasaCikan->clearFilter();
            });
        }
    // No run inserted a row; only the seeded movement exists.
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
}

TEST_F(CashBookFixture, EscUndoesTheCellThenTheRowThenClosesAndAnUntouchedNewRowIsDropped)
{
    tmp.addMovement(merkez, 0, 100, QStringLiteral("2026-04-01"), QStringLiteral("ilk"));
    show([&] {
        book->activateWindow();
        auto* view = qobject_cast<LedgerView*>(book->DBGCxKasaGiren->view());
        Query& in = book->AdoGirenKasaHareket;
        // Enter leaves a cell towards the next one, whose editor then opens.
        auto typeIntoCell = [&](int column, const QString& text, Qt::Key end) {
            view->setFocus();
            // After Return the next cell's editor is already open, so a new one is opened only
            // when none is.
            if (!view->isEditingCell()) {
                view->setCurrentIndex(view->model()->index(0, column));
                view->edit(view->currentIndex());
            }
            QLineEdit* editor = view->ledgerDelegate()->openEditor();
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(view->currentIndex().column(), column);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, end);
        };
        // Esc in a cell undoes that cell only: the description typed before stays.
        typeIntoCell(2, QStringLiteral("kira"), Qt::Key_Return);
        typeIntoCell(3, QStringLiteral("75"), Qt::Key_Escape);
        EXPECT_FALSE(view->isEditingCell());
        ASSERT_TRUE(in.isEditing());
        EXPECT_EQ(in.asDouble(QStringLiteral("Giren")), 100.0);
        EXPECT_EQ(in.asString(QStringLiteral("Aciklama")), QStringLiteral("kira"));
        // The second Esc undoes the row; the window stays.
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(in.isEditing());
        EXPECT_EQ(in.asString(QStringLiteral("Aciklama")), QStringLiteral("ilk"));
        EXPECT_TRUE(book->isVisible());
        // A cell typed into and undone leaves a row that was not being edited as it was.
        typeIntoCell(3, QStringLiteral("75"), Qt::Key_Escape);
        EXPECT_FALSE(in.isEditing());

        // A new row nothing was typed into goes away without a question, wherever the person goes.
        Query& out = book->ADOCikanKasaHareket;
        Q_EMIT book->DBGCxKasaCikan->newItemRowClicked();
        ASSERT_EQ(out.state(), Query::State::Insert);
        // Filtrele drops the empty new row without asking.
        book->BTNFiltrele->click();
        Q_EMIT book->DBGCxKasaCikan->newItemRowClicked();
        // The incoming grid has nothing being edited, so Esc there closes the window at once.
        QTest::keyClick(view, Qt::Key_Escape);   // nothing edited in the incoming grid: the window closes
        EXPECT_FALSE(book->isVisible());
        EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("kaydedilsin")).isEmpty());
    });
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
    // No edit reached the database; the amount is still 100.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Giren FROM KasaHareket")).toDouble(), 100.0);
}

TEST_F(CashBookFixture, PreviousAndNextStopAtTheEnds)
{
    const int third = tmp.addBox(QStringLiteral("DEPO KASA"));
    tmp.addMovement(third, 0, 7, QStringLiteral("2026-05-05"));
    show([&] {
        // BitBtn1 on the first box stays on it, and BitBtn2 on the last box stays on it.
        const struct { QPushButton* button; QString box; } steps[] = {
            {book->BitBtn1, QStringLiteral("MERKEZ KASA")},
            {book->BitBtn2, QStringLiteral("ŞUBE KASA")},
            {book->BitBtn2, QStringLiteral("DEPO KASA")},
            {book->BitBtn2, QStringLiteral("DEPO KASA")},
            {book->BitBtn1, QStringLiteral("ŞUBE KASA")},
        };
        for (const auto& s : steps) {
            s.button->click();
            EXPECT_EQ(book->DBText1->text(), s.box);
        }
        // From ŞUBE, Next reaches DEPO, whose single incoming movement is 7.
        book->BitBtn2->click();
        EXPECT_EQ(book->AdoGirenKasaHareket.recordCount(), 1);
        EXPECT_EQ(book->DBEdit1->text(), QStringLiteral("7,00"));
    });
}

TEST_F(CashBookFixture, ChangingTheBoxThroughThePicker)
{
    TFrmKasaSec& picker = *program.kasaSec();
    tmp.addBox(QStringLiteral("DEPO KASA"));
    // After a change only the chosen box is in the list; a fall-back brings all boxes back.
    const struct { const char* name; QString search; bool vanish; QString box; int boxesAfter; QString afterNext; } cases[] = {
        {"a box", QStringLiteral("ŞUBE KASA"), false, QStringLiteral("ŞUBE KASA"), 1, QStringLiteral("ŞUBE KASA")},
        {"a box deleted meanwhile", QStringLiteral("ŞUBE KASA"), true, QStringLiteral("MERKEZ KASA"), 2, QStringLiteral("DEPO KASA")},
        {"an empty picker", QStringLiteral("YOK"), false, QStringLiteral("MERKEZ KASA"), 3, QStringLiteral("DEPO KASA")},
    };
    // The picker's search text is set beforehand, so its listing is already filtered when
    // BTNHarSil opens it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show([&] {
            picker.EdtAraBul->setText(c.search);
            dialogs.onModal = [&](QDialog* d) {
                // Only the picker's showing deletes the box, and only in the case that asks for
                // it, so the chosen box is gone when the book reads the result.
                if (d == &picker && c.vanish) {
                    const int code = picker.selectedKasaKodu();
                    tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim WHERE KasaKodu=?1"), {code});
                }
                return int(QDialog::Rejected);
            };
            book->BTNHarSil->click();
            EXPECT_EQ(book->DBText1->text(), c.box);
            // A chosen box narrows the book's box list to 1. A deleted choice falls back to the
            // two remaining boxes, and an empty picker falls back to all 3.
            EXPECT_EQ(book->AdoKasalar.recordCount(), c.boxesAfter);
            book->BitBtn2->click();
            EXPECT_EQ(book->DBText1->text(), c.afterNext);
        });
        // ŞUBE is added again for the following cases, and the field follows its new code.
        if (c.vanish)
            sube = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    }
}

TEST_F(CashBookFixture, CorrectionGoesThroughTheEntryWindowOnlyWhenTheBoxExists)
{
    tmp.addMovement(merkez, 1, 40, QStringLiteral("2026-05-10"), QStringLiteral("kira"));
    tmp.addMovement(sube, 0, 5, QStringLiteral("2026-05-11"), QStringLiteral("şubenin"));
    TFrmKasaHareketEkle& entry = *program.kasaHareketEkle();
    show([&] {
        // Only the entry window is driven; any other modal window is rejected at once.
        dialogs.onModal = [&](QDialog* d) {
            if (d != &entry)
                return int(QDialog::Rejected);
            // The movement being corrected is outgoing, and the entry window opens with item 1 of
            // its kind choice selected.
            EXPECT_EQ(entry.RDislemTuru->itemIndex(), 1);
            typeInto(entry.EdtTutar, QStringLiteral("45"));
            entry.BTNKaydet->click();
            return int(QDialog::Rejected);
        };
        book->BTNCikanDuzelt->click();
        EXPECT_EQ(scalar(QStringLiteral("SELECT Cikan FROM KasaHareket WHERE Aciklama='kira'")).toDouble(), 45.0);
        // The ledger's sum and current row follow the corrected 45 without a relisting by the
        // test.
        EXPECT_EQ(sum(book->HSBCikanTutarFiltreli).toDouble(), 45.0);
        EXPECT_EQ(book->ADOCikanKasaHareket.asDouble(QStringLiteral("Cikan")), 45.0);

        // An empty ledger and a movement whose box was deleted do not show the entry window.
        auto modals = [&] {
            return std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                 [](const auto& s) { return s.kind == QStringLiteral("modal"); });
        };
        const auto before = modals();
        // MERKEZ has no incoming movement, so Düzelt on the empty ledger must not open the entry
        // window.
        book->BTNGirenDuzelt->click();
        book->BitBtn2->click();
        ASSERT_EQ(book->AdoGirenKasaHareket.recordCount(), 1);
        // The box row is deleted but its movement stays listed, and Düzelt must then refuse to
        // open the entry window.
        tmp.db.execute(QStringLiteral("DELETE FROM KasaTanim WHERE KasaKodu=?1"), {sube});
        book->BTNGirenDuzelt->click();
        EXPECT_EQ(modals(), before);
        EXPECT_EQ(book->AdoGirenKasaHareket.recordCount(), 1);
    });
}

TEST_F(CashBookFixture, BothPrintoutsShowTheListedRowsAndTheDateRange)
{
    // Both report layouts are copied into the Yazdir folder under the temporary folder before
    // printing.
    QDir(tmp.folder()).mkpath(QStringLiteral("Yazdir"));
    for (const char* name : {"KSKasaDefteri.fr3", "KSKasaDefteridikey.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KASA_SOURCE_DIR "/resources/Yazdir/") + QString::fromLatin1(name),
                                tmp.folder() + QStringLiteral("Yazdir/") + QString::fromLatin1(name)));
    tmp.addMovement(merkez, 0, 1234.5, QStringLiteral("2026-03-05"), QStringLiteral("tahsilat içeride"));
    tmp.addMovement(merkez, 0, 9, QStringLiteral("2025-03-05"), QStringLiteral("aralık dışı"));
    tmp.addMovement(merkez, 1, 200, QStringLiteral("2026-04-05"), QStringLiteral("ödeme içeride"));
    // Each pass triggers one of the two report actions through a pointer to member.
    for (QAction* TFrmKasaDefteri::*item : {&TFrmKasaDefteri::KasaGirenkanRaporuYatay1, &TFrmKasaDefteri::KasaGirenkanRaporuDikey1}) {
        QString text;
        show([&] {
            dialogs.onModal = [&](QDialog* d) {
                // Only the report preview's prepared pages are read; the lines of every item are
                // collected into one text.
                if (auto* preview = qobject_cast<ReportPreview*>(d))
                    for (const auto& page : preview->prepared().pages)
                        for (const auto& i : page.items)
                            text += i.lines.join(QLatin1Char(' ')) + QLatin1Char('\n');
                return int(QDialog::Rejected);
            };
            (book->*item)->trigger();
        });
        SCOPED_TRACE(text.toStdString());
        // The default range is printed as dd.MM.yyyy dates joined by "İle".
        EXPECT_TRUE(text.contains(QStringLiteral("01.02.2026 İle 31.05.2026")));
        EXPECT_TRUE(text.contains(QStringLiteral("MERKEZ KASA")));
        EXPECT_TRUE(text.contains(QStringLiteral("tahsilat içeride")));
        EXPECT_TRUE(text.contains(QStringLiteral("ödeme içeride")));
        EXPECT_TRUE(text.contains(QStringLiteral("1.234,50")));
        // The 2025 movement is outside the range and must not be printed.
        EXPECT_FALSE(text.contains(QStringLiteral("aralık dışı")));
    }
}

} // namespace

namespace {

// Only the focused ledger's Düzelt / Sil show, whichever way the person reaches it.
TEST_F(CashBookFixture, OnlyTheFocusedLedgersButtonsShow)
{
    tmp.addMovement(merkez, 0, 100, QStringLiteral("2026-04-01"), QStringLiteral("giren"));
    tmp.addMovement(merkez, 1, 40, QStringLiteral("2026-04-02"), QStringLiteral("çıkan"));
    show([&] {
        book->activateWindow();
        // A short wait lets the activation events run before the clicks.
        QTest::qWait(1);
        const auto clickRow = [](LedgerGrid* grid) {
            QAbstractItemView* view = grid->view();
            // A click on row 0, column 1 gives that grid the focus.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        };
        const auto shown = [&] {
            return QList<bool>{!book->BTNGirenDuzelt->isHidden(), !book->BTNGirenSil->isHidden(),
                               !book->BTNCikanDuzelt->isHidden(), !book->BTNCikanSil->isHidden()};
        };
        clickRow(book->DBGCxKasaGiren);
        EXPECT_EQ(shown(), (QList<bool>{true, true, false, false}));
        clickRow(book->DBGCxKasaCikan);
        EXPECT_EQ(shown(), (QList<bool>{false, false, true, true}));
        // The band over the ledger with the focus is marked.
        const auto band = [](LedgerGrid* grid) { return grid->parentWidget()->findChild<HeaderBand*>(); };
        EXPECT_TRUE(band(book->DBGCxKasaCikan)->isActive());
        EXPECT_FALSE(band(book->DBGCxKasaGiren)->isActive());
        clickRow(book->DBGCxKasaGiren);
        EXPECT_EQ(shown(), (QList<bool>{true, true, false, false}));
    });
}

} // namespace

namespace {

// Dark pixels inside a tick box as drawn: the tick itself.
int tickPixels(QWidget* w, const QRect& box)
{
    // Reads the widget as drawn and counts the dark pixels inside the indicator rectangle.
    const QImage image = w->grab().toImage();
    int dark = 0;
    // A 3-pixel inset skips the indicator's border, so only the tick is counted.
    const QRect inner = box.adjusted(3, 3, -3, -3);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            dark += QColor(image.pixel(x, y)).lightness() < 128;
    return dark;
}

// The ticks of "Tarih Aralığı" and "SIFIR olanları listeleme" show on the header picture.
TEST_F(CashBookFixture, TicksOfTheHeaderAreVisible)
{
    show([&] {
        book->CBSifirListeleme->setChecked(true);
        // The option is built from the check box so that the style returns the same indicator
        // rectangle it draws.
        QStyleOptionButton check;
        check.initFrom(book->CBSifirListeleme);
        const QRect checkBox = book->CBSifirListeleme->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &check,
                                                                               book->CBSifirListeleme);
        EXPECT_GT(tickPixels(book->CBSifirListeleme, checkBox), 3);

        book->CBTarihAralik->setChecked(true);
        QStyleOptionGroupBox group;
        group.initFrom(book->CBTarihAralik);
        // The group box's check box rectangle is asked for with the flags of a checked, titled
        // group box.
        group.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        group.features = QStyleOptionFrame::None;
        group.state |= QStyle::State_On;
        group.text = book->CBTarihAralik->title();
        group.lineWidth = 1;
        group.textAlignment = book->CBTarihAralik->alignment();
        const QRect groupBox = book->CBTarihAralik->style()->subControlRect(QStyle::CC_GroupBox, &group,
                                                                            QStyle::SC_GroupBoxCheckBox, book->CBTarihAralik);
        EXPECT_GT(tickPixels(book->CBTarihAralik, groupBox), 3);
    });
}

} // namespace

namespace {

QStringList popupTexts(LedgerGrid* grid, const QString& field)
{
    GridFilterPopup* popup = grid->openFilterPopup(field);
    QStringList texts;
    // A null popup gives an empty list.
    for (int i = 0; popup && i < popup->list()->count(); ++i)
        texts << popup->list()->item(i)->text();
    // The test deletes the popup it was handed.
    delete popup;
    return texts;
}

// A ledger's drop-down offers the values of that ledger of the box on screen: no other box's,
// no other kind's.
TEST_F(CashBookFixture, FilterValuesComeFromTheListingOnScreen)
{
    // MERKEZ gets one incoming and one outgoing movement, and ŞUBE one incoming, so each kind and
    // each box can be told apart in the drop-downs.
    tmp.addMovement(merkez, 0, 100, QStringLiteral("2026-04-01"), QStringLiteral("kira"));
    tmp.addMovement(merkez, 1, 40, QStringLiteral("2026-04-02"), QStringLiteral("ödeme"));
    tmp.addMovement(sube, 0, 99, QStringLiteral("2026-04-03"), QStringLiteral("şube geliri"));
    show([&] {
        const QStringList incoming = popupTexts(book->DBGCxKasaGiren, QStringLiteral("Aciklama"));
        EXPECT_TRUE(incoming.contains(QStringLiteral("kira")));
        EXPECT_FALSE(incoming.contains(QStringLiteral("ödeme")));
        EXPECT_FALSE(incoming.contains(QStringLiteral("şube geliri")));
        const QStringList outgoing = popupTexts(book->DBGCxKasaCikan, QStringLiteral("Aciklama"));
        EXPECT_TRUE(outgoing.contains(QStringLiteral("ödeme")));
        EXPECT_FALSE(outgoing.contains(QStringLiteral("kira")));
    });
}

} // namespace
