/*
 * Exercises LedgerGrid against a temporary database. It covers the filter text each operator
 * builds and the rows it lists, and texts with SQL-sensitive characters. It also covers header
 * clicks and menus that set the sort, column visibility kept in an ini file, the filter drop-down
 * and custom dialog, in-place amount editing, a change gate, the new-item row, footers, forwarded
 * keys, both kinds of search, cell painting and export. The fixture owns the database, the query
 * and the grid. Its list() plays the window's part, rebuilding the SQL from the grid's filterText
 * and sortColumns and reopening the query, so tests read rows back through listed() after changing
 * the grid.
 */
#include "common/ScriptedDialogs.h"
#include "common/SpreadsheetRead.h"
#include "common/TempDatabase.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/SqlText.h"
#include "ui/DataGrid.h"
#include "ui/GridFilter.h"
#include "values/DisplayFormat.h"
#include "ui/GridCustomFilterDialog.h"
#include "ui/GridFilterPopup.h"
#include "ui/GridSearchBox.h"
#include "ui/LedgerGrid.h"
#include "ui/LedgerHeader.h"
#include "ui/LedgerView.h"
#include "ui/export/TableWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Op = GridFilterCondition::Op;

// Quote, wildcard, comment, statement-separator, date-literal and bracket texts; each must be
// stored and found as an ordinary Aciklama value.
const QStringList Hostile = {QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("%"), QStringLiteral("_"),
                             QStringLiteral("--"), QStringLiteral(";DROP TABLE KasaTanim;--"),
                             QStringLiteral("#2024-01-01#"), QStringLiteral("[x]")};

// Members are destroyed in reverse order, so the grid goes before the query it shows, and the
// query before the database it reads.
struct LedgerGridFixture : ::testing::Test
{
    TempDatabase tmp;
    ScriptedDialogs dialogs;
    std::unique_ptr<Query> q;
    LedgerGrid grid;
    int box = 0;

    LedgerGridFixture()
    {
        box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
        tmp.addMovement(box, 0, 100, QStringLiteral("2024-01-01"), QStringLiteral("Kira"));
        tmp.addMovement(box, 0, 250.5, QStringLiteral("2024-01-15"), QStringLiteral("Maaş"));
        tmp.addMovement(box, 1, 80, QStringLiteral("2024-02-01"), QStringLiteral("ışık"));
        tmp.addMovement(box, 1, 40, QStringLiteral("2024-02-10"));
        // The fourth movement gets a NULL description, which the Blank and IS NULL cases need and
        // which listed() reads back as an empty string.
        tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Aciklama=NULL WHERE Tarih='2024-02-10'"));
        // Another box's movement: listed by no test window, still a value the drop-down offers.
        tmp.addMovement(tmp.addBox(QStringLiteral("ŞUBE KASA")), 0, 5, QStringLiteral("2024-03-01"), QStringLiteral("Başka"));
        q = std::make_unique<Query>(&tmp.db, QStringLiteral("ADOKasaHareket"));
        q->setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
        // Opens the query once, with no filter or sort yet, before the grid is attached.
        list();
        grid.setQuery(q.get(), {{QStringLiteral("Tarih"), QStringLiteral("Tarih"), 69},
                                {QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), 221},
                                {QStringLiteral("Giren"), QStringLiteral("Giren"), 100},
                                {QStringLiteral("EvrakKodu"), QStringLiteral("Evrak No"), 100, false}});
        grid.setFilteringEnabled(true);
        grid.setSortingEnabled(true);
        grid.resize(600, 300);
    }

    // Opens Kira's amount in place in the editable grid, types over it and presses Enter.
    QLineEdit* typeIntoFirstAmount(const QString& typed)
    {
        // Column 2 is Giren in the fixture's column order, and row 0 is Kira under the default
        // KasaHareketKodu order. The function returns nullptr when no line edit opened in the
        // viewport.
        QAbstractItemView* view = grid.view();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 2));
        view->edit(view->currentIndex());
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        if (!editor)
            return nullptr;
        // selectAll makes the typed text replace the shown amount instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        return editor;
    }

    // What a window does on filterChanged / sortingChanged: list again through SQL.
    void list()
    {
        // The filter passes through FncSQLMetinDuzelt before it is appended after AND. With no
        // sort, KasaHareketKodu keeps insertion order: Kira, Maaş, ışık, then the NULL row.
        QStringList sql = {QStringLiteral("Select * From KasaHareket"),
                           QStringLiteral("Where KasaKodu=%1").arg(box)};
        if (!grid.filterText().isEmpty())
            sql << QStringLiteral(" AND ") + FncSQLMetinDuzelt(grid.filterText());
        const QString order = gridOrderText(grid.sortColumns());
        sql << QStringLiteral(" order By ") + (order.isEmpty() ? QStringLiteral("KasaHareketKodu") : order);
        q->setSql(sql);
        q->open();
    }

    // Relists first, so the result always follows the grid's current filter and sort; NULL
    // descriptions come back as empty strings.
    QStringList listed()
    {
        list();
        QStringList texts;
        for (int r = 0; r < q->recordCount(); ++r)
            texts << q->valueAt(r, QStringLiteral("Aciklama")).toString();
        return texts;
    }

    // Finds a header section by its caption and returns a point 10 pixels inside its left edge at
    // mid height. An unknown caption gives the null point (0, 0).
    QPoint sectionCentre(const QString& caption)
    {
        LedgerHeader* h = grid.header();
        for (int i = 0; i < h->count(); ++i)
            if (h->model()->headerData(i, Qt::Horizontal).toString() == caption)
                return QPoint(h->sectionViewportPosition(i) + 10, h->height() / 2);
        return {};
    }
};

// Builds a one-condition filter on field, with no second condition and AND as the join. value2 is
// used only by Between.
GridColumnFilter one(const char* field, Op op, QVariant value = {}, QVariant value2 = {})
{
    return {QString::fromLatin1(field), {op, std::move(value), std::move(value2)}, std::nullopt, false};
}

TEST_F(LedgerGridFixture, EachOperatorGivesTheConditionTextAndListsTheRightRows)
{
    struct Case { GridColumnFilter filter; const char* text; QStringList rows; };
    // Going by the expected rows, only Kira (100) and Maaş (250.5) carry a Giren above 50; the
    // rows added with 1 as the second argument fall under every bound tested.
    GridColumnFilter either = one("Giren", Op::Less, 50.0);
    either.second = GridFilterCondition{Op::Greater, 200.0, {}};
    either.joinWithOr = true;
    GridColumnFilter both = one("Tarih", Op::GreaterOrEqual, QDate(2024, 1, 2));
    both.second = GridFilterCondition{Op::LessOrEqual, QDate(2024, 2, 1), {}};
    // Dates are written as '#yyyy-mm-dd#' in quotes and numbers bare with a dot decimal, and each
    // condition or pair sits in its own parentheses. Text Equal and Like follow Turkish case, so
    // KİRA finds Kira and I% finds ışık. Equal with a null string becomes IS NULL.
    const Case cases[] = {
        {one("Tarih", Op::Equal, QDate(2024, 1, 15)), "([Tarih] = '#2024-01-15#')", {"Maaş"}},
        {one("Tarih", Op::Between, QDate(2024, 1, 1), QDate(2024, 1, 31)),
         "([Tarih] BETWEEN '#2024-01-01#' AND '#2024-01-31#')", {"Kira", "Maaş"}},
        {both, "(([Tarih] >= '#2024-01-02#') AND ([Tarih] <= '#2024-02-01#'))", {"Maaş", "ışık"}},
        {one("Giren", Op::NotEqual, 100.0), "([Giren] <> 100)", {"Maaş", "ışık", ""}},
        {one("Giren", Op::Greater, 250.5), "([Giren] > 250.5)", {}},
        {one("Giren", Op::GreaterOrEqual, 250.5), "([Giren] >= 250.5)", {"Maaş"}},
        {one("Giren", Op::LessOrEqual, 100.0), "([Giren] <= 100)", {"Kira", "ışık", ""}},
        {either, "(([Giren] < 50) OR ([Giren] > 200))", {"Maaş", "ışık", ""}},
        {one("Aciklama", Op::Equal, QStringLiteral("KİRA")), "([Aciklama] = 'KİRA')", {"Kira"}},
        {one("Aciklama", Op::Like, QStringLiteral("I%")), "([Aciklama] LIKE 'I%')", {"ışık"}},
        {one("Aciklama", Op::NotLike, QStringLiteral("%a%")), "(NOT ([Aciklama] LIKE '%a%'))", {"ışık"}},
        {one("Aciklama", Op::Blank), "([Aciklama] IS NULL OR [Aciklama] = '')", {""}},
        {one("Aciklama", Op::NotBlank), "([Aciklama] IS NOT NULL AND [Aciklama] <> '')", {"Kira", "Maaş", "ışık"}},
        {one("Aciklama", Op::Equal, QString()), "([Aciklama] IS NULL)", {""}},
    };
    QSignalSpy changed(&grid, &LedgerGrid::filterChanged);
    for (const Case& c : cases) {
        grid.clearFilter();
        grid.setColumnFilter(c.filter);
        EXPECT_EQ(grid.filterText(), QString::fromUtf8(c.text));
        EXPECT_EQ(listed(), c.rows) << c.text;
    }
    // With 14 cases, that is 27 signals.
    EXPECT_EQ(changed.count(), 2 * std::size(cases) - 1);   // a clear and a set each, the first clear had nothing

    // Two columns are joined with AND; the bar's check box switches the filter off and on.
    grid.setColumnFilter(one("Giren", Op::LessOrEqual, 100.0));
    // A second column's filter is added beside the first: one filter is kept per field, and
    // setting the same field again replaces it.
    grid.setColumnFilter(one("Aciklama", Op::NotBlank));
    const QStringList kiraAndIsik = {QStringLiteral("Kira"), QStringLiteral("ışık")};
    EXPECT_EQ(listed(), kiraAndIsik);
    // The bar names columns by caption, Açıklama rather than Aciklama, and joins them with VE.
    EXPECT_EQ(grid.filterBarText()->text(), QStringLiteral("Giren küçük veya eşittir 100 VE Açıklama boş değil"));
    // Unchecking keeps the filters but empties filterText, so all four rows list; checking again
    // brings them back.
    grid.filterBarCheck()->click();
    EXPECT_TRUE(grid.filterText().isEmpty());
    EXPECT_EQ(listed().size(), 4);
    grid.filterBarCheck()->click();
    EXPECT_EQ(listed(), kiraAndIsik);
}

// Appends one row per text through the query. For each text, Equal must list exactly that row and
// NotLike must leave it out. KasaTanim still existing shows that no text ran as a statement.
TEST_F(LedgerGridFixture, HostileTextsAreStoredAndFilteredAsPlainText)
{
    for (const QString& text : Hostile) {
        q->append();
        q->setValue(QStringLiteral("KasaKodu"), box);
        q->setValue(QStringLiteral("Aciklama"), text);
        q->post();
    }
    for (const QString& text : Hostile) {
        grid.setColumnFilter(one("Aciklama", Op::Equal, text));
        EXPECT_EQ(listed(), QStringList({text})) << qPrintable(text);
        grid.setColumnFilter(one("Aciklama", Op::NotLike, text));
        // NotLike with a text holding % or _ may drop other rows too, but the text's own row must
        // never appear.
        EXPECT_FALSE(listed().contains(text)) << qPrintable(text);
    }
    EXPECT_TRUE(tmp.db.tableExists(QStringLiteral("KasaTanim")));
}

// A plain click sorts by that column alone, cycling ascending, descending, none. Shift+click adds
// or cycles a further column and keeps the ones before it. Each click emits sortingChanged once.
TEST_F(LedgerGridFixture, HeaderClicksAndMenuGiveTheOrderText)
{
    grid.show();
    QSignalSpy changed(&grid, &LedgerGrid::sortingChanged);
    struct Click { const char* caption; bool shift; const char* order; };
    const Click clicks[] = {
        {"Tarih", false, "[Tarih] ASC"},
        {"Tarih", false, "[Tarih] DESC"},
        {"Açıklama", true, "[Tarih] DESC,[Aciklama] ASC"},
        {"Açıklama", true, "[Tarih] DESC,[Aciklama] DESC"},
        {"Açıklama", true, "[Tarih] DESC"},
        {"Giren", false, "[Giren] ASC"},
        {"Giren", false, "[Giren] DESC"},
        {"Giren", false, ""},
    };
    for (const Click& c : clicks) {
        QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, c.shift ? Qt::ShiftModifier : Qt::NoModifier,
                          sectionCentre(QString::fromUtf8(c.caption)));
        EXPECT_EQ(gridOrderText(grid.sortColumns()), QString::fromLatin1(c.order)) << c.caption;
    }
    EXPECT_EQ(changed.count(), std::size(clicks));

    grid.setSortColumns({{QStringLiteral("Aciklama"), Qt::AscendingOrder}});
    // NULL sorts first, and ışık comes before Kira, so the order does not follow raw code points,
    // where ı comes after every ASCII letter.
    EXPECT_EQ(listed(), QStringList({QString(), QStringLiteral("ışık"), QStringLiteral("Kira"), QStringLiteral("Maaş")}));
    const auto trigger = [&](const QString& field, const QString& text) {
        // The test deletes each menu it asks for, through the unique_ptr; actions are matched by
        // their shown text.
        std::unique_ptr<QMenu> menu(grid.headerMenu(field));
        for (QAction* a : menu->actions())
            if (a->text() == text)
                a->trigger();
    };
    trigger(QStringLiteral("Giren"), QStringLiteral("Azalan Sırala"));
    EXPECT_EQ(gridOrderText(grid.sortColumns()), QStringLiteral("[Giren] DESC"));
    trigger(QStringLiteral("Giren"), QStringLiteral("Sıralamayı Kaldır"));
    EXPECT_TRUE(grid.sortColumns().isEmpty());
}

// Toggles Evrak No on and Giren off through the Sütun Seçici submenu and saves them under one
// section. It then builds a second grid whose Giren starts visible and EvrakKodu hidden, so the
// loaded state must override both.
TEST_F(LedgerGridFixture, ColumnVisibilitySurvivesSaveAndLoad)
{
    const QString ini = tmp.folder() + QStringLiteral("Ini/KasaDefteri.ini");
    std::unique_ptr<QMenu> menu(grid.headerMenu(QStringLiteral("Tarih")));
    QMenu* chooser = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Sütun Seçici"))
            chooser = a->menu();
    ASSERT_NE(chooser, nullptr);
    for (QAction* a : chooser->actions())
        if (a->text() == QStringLiteral("Evrak No") || a->text() == QStringLiteral("Giren"))
            a->toggle();
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("EvrakKodu")));
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("Giren")));
    grid.saveColumnVisibility(ini, QStringLiteral("DBGCxKasaGiren"));

    LedgerGrid again;
    again.setQuery(q.get(), grid.columns().mid(0, 2) + QList<LedgerColumn>{{QStringLiteral("Giren")}, {QStringLiteral("EvrakKodu"), {}, 0, false}});
    again.loadColumnVisibility(ini, QStringLiteral("DBGCxKasaGiren"));
    for (const QString& field : {QStringLiteral("Tarih"), QStringLiteral("Aciklama"), QStringLiteral("Giren"), QStringLiteral("EvrakKodu")})
        EXPECT_EQ(again.isColumnVisible(field), grid.isColumnVisible(field)) << qPrintable(field);
    again.loadColumnVisibility(ini, QStringLiteral("DBGCxKasaCikan"));   // a section never written changes nothing
    EXPECT_TRUE(again.isColumnVisible(QStringLiteral("EvrakKodu")));
}

// The list opens with four fixed entries, then distinct non-blank values from the whole table, the
// other box's Başka included, in the order shown.
TEST_F(LedgerGridFixture, DropDownListsTheDatabaseValuesAndTheCustomDialogBuildsTwoConditions)
{
    grid.show();
    GridFilterPopup* popup = grid.openFilterPopup(QStringLiteral("Aciklama"));
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (int i = 0; i < popup->list()->count(); ++i)
        items << popup->list()->item(i)->text();
    EXPECT_EQ(items, QStringList({"(Tümü)", "(Özel...)", "(Boş)", "(Boş Olmayan)", "Başka", "ışık", "Kira", "Maaş"}));
    // The search field asks the database for values that start with the text, Turkish rules.
    for (const auto& [typed, found] : {std::pair{"kİ", "Kira"}, std::pair{"I", "ışık"}, std::pair{"başk", "Başka"}}) {
        popup->searchField()->setText(QString::fromUtf8(typed));
        // Five items: the four fixed entries plus the single match at index 4.
        ASSERT_EQ(popup->list()->count(), 5) << typed;
        EXPECT_EQ(popup->list()->item(4)->text(), QString::fromUtf8(found));
    }
    popup->searchField()->clear();
    // The index comes from the earlier full list, which holds again once the search field is
    // cleared.
    popup->choose(popup->list()->item(items.indexOf(QStringLiteral("Maaş"))));
    EXPECT_EQ(grid.filterText(), QStringLiteral("([Aciklama] = 'Maaş')"));

    popup = grid.openFilterPopup(QStringLiteral("Tarih"));
    // Index 5 is the second date, after the four fixed entries and the first date, and it is shown
    // in shortDateText form.
    EXPECT_EQ(popup->list()->item(5)->text(), shortDateText(QDate(2024, 1, 15)));
    popup->choose(popup->list()->item(5));   // the second date
    // A choice on a second column joins with AND, and picking item 0 later removes only that
    // column's condition.
    EXPECT_EQ(grid.filterText(), QStringLiteral("([Aciklama] = 'Maaş') AND ([Tarih] = '#2024-01-15#')"));
    popup = grid.openFilterPopup(QStringLiteral("Tarih"));
    popup->choose(popup->list()->item(0));   // (Tümü)
    EXPECT_EQ(grid.filterText(), QStringLiteral("([Aciklama] = 'Maaş')"));

    // (Özel...): an unreadable amount keeps the dialog open with the message; then two conditions.
    int shownDialogs = 0;
    // The first accept, with 12a, is refused with amountErrorText and the dialog stays open. The
    // second uses 1.000,5, read as 1000.5 with dot grouping and a comma decimal, OR-joined with
    // between 200 and 300.
    dialogs.onModal = [&](QDialog* d) {
        ++shownDialogs;
        auto* dialog = qobject_cast<GridCustomFilterDialog*>(d);
        auto* value1 = static_cast<QLineEdit*>(dialog->row(0).value);
        dialog->row(0).op->setCurrentIndex(dialog->row(0).op->findText(QStringLiteral("küçüktür")));
        value1->setText(QStringLiteral("12a"));
        dialog->accept();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialogs.shown.back().text, amountErrorText(QStringLiteral("Giren"), QStringLiteral("12a")));
        value1->setText(QStringLiteral("1.000,5"));
        dialog->row(1).op->setCurrentIndex(dialog->row(1).op->findText(QStringLiteral("arasında")));
        static_cast<QLineEdit*>(dialog->row(1).value)->setText(QStringLiteral("200"));
        static_cast<QLineEdit*>(dialog->row(1).value2)->setText(QStringLiteral("300"));
        dialog->orButton()->setChecked(true);
        dialog->accept();
        return dialog->result();
    };
    grid.removeColumnFilter(QStringLiteral("Aciklama"));
    popup = grid.openFilterPopup(QStringLiteral("Giren"));
    // Item 1 is the custom entry, which runs the scripted dialog once.
    popup->choose(popup->list()->item(1));
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(grid.filterText(), QStringLiteral("(([Giren] < 1000.5) OR ([Giren] BETWEEN 200 AND 300))"));
    // An upper bound of 1000.5 lets every row through, so all four list in KasaHareketKodu order.
    EXPECT_EQ(listed(), QStringList({"Kira", "Maaş", "ışık", ""}));
}

TEST_F(LedgerGridFixture, InPlaceEditRefusesAnAmountOutOfRange)
{
    grid.setEditable(true);
    grid.show();
    grid.activateWindow();
    const QString stored = QStringLiteral("SELECT Giren FROM KasaHareket WHERE Aciklama='Kira'");
    // Each text reads as a number of size 10^12 or more. The grid must show one amountErrorText
    // message, with no okunamadı in it, and leave Kira's stored 100 as it was.
    for (const char* typed : {"1E20", "1.000.000.000.000", "-1000000000000"}) {
        SCOPED_TRACE(typed);
        dialogs.shown.clear();
        QLineEdit* editor = typeIntoFirstAmount(QString::fromLatin1(typed));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_EQ(dialogs.texts().first(), amountErrorText(QStringLiteral("Giren"), QString::fromLatin1(typed)));
        EXPECT_FALSE(dialogs.texts().first().contains(QStringLiteral("okunamadı")));
        EXPECT_EQ(tmp.db.scalar(stored).toDouble(), 100.0);
        // Esc closes the editor, and sending DeferredDelete destroys it now, so the next round's
        // findChild finds the new editor and not this one.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed editor goes
    }
}

// After the refusal the editor stays open. Clicking another row is refused too, raising a second
// message and leaving the query on record 0. A readable 1.234,5 then posts 1234.5, and Return
// moves to the next row's first visible column.
TEST_F(LedgerGridFixture, InPlaceEditRefusesAnUnreadableAmountAndPostsTheRowOnLeavingIt)
{
    grid.setEditable(true);
    grid.show();
    grid.activateWindow();
    QAbstractItemView* view = grid.view();
    QLineEdit* editor = typeIntoFirstAmount(QStringLiteral("12a"));   // Kira's amount
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList({amountErrorText(QStringLiteral("Giren"), QStringLiteral("12a"))}));
    EXPECT_TRUE(editor->isVisible());   // the editor stays, the row too
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
    EXPECT_EQ(q->recNo(), 0);
    EXPECT_EQ(dialogs.texts().size(), 2);

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1.234,5"));
    QTest::keyClick(editor, Qt::Key_Return);   // on to the next visible cell: the next row's date
    EXPECT_EQ(view->currentIndex(), view->model()->index(1, 0));
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT Giren FROM KasaHareket WHERE Aciklama='Kira'")).toDouble(), 1234.5);
    // Posting the edit leaves the filter as it was.
    EXPECT_EQ(grid.filterText(), QString());
}

// Down on the last row appends a record in Insert state, and a typed Y opens the editor holding Y,
// with eni following. The first Esc reverts the cell: Aciklama is null and the record unmodified,
// but still being inserted. The second Esc cancels the insert and removes the row, and the table
// keeps its 5 rows.
TEST_F(LedgerGridFixture, EscUndoesTheCellThenDropsTheNewRowAndWritesNothing)
{
    grid.setEditable(true);
    grid.show();
    grid.activateWindow();
    auto* view = qobject_cast<LedgerView*>(grid.view());
    view->setFocus();
    view->setCurrentIndex(view->model()->index(q->recordCount() - 1, 1));
    QTest::keyClick(view, Qt::Key_Down);   // a new row after the last one
    ASSERT_EQ(q->state(), Query::State::Insert);
    const int rows = q->recordCount();
    QTest::keyClick(view, Qt::Key_Y);   // a typed key opens the cell's editor
    ASSERT_TRUE(view->isEditingCell());
    QTest::keyClicks(view->ledgerDelegate()->openEditor(), QStringLiteral("eni"));
    // The typed text reaches the query's field before any post.
    EXPECT_EQ(q->asString(QStringLiteral("Aciklama")), QStringLiteral("yeni"));
    QTest::keyClick(view->ledgerDelegate()->openEditor(), Qt::Key_Escape);
    EXPECT_FALSE(view->isEditingCell());
    EXPECT_EQ(q->state(), Query::State::Insert);
    EXPECT_TRUE(q->isNull(QStringLiteral("Aciklama")));
    EXPECT_FALSE(q->isModified());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(q->state(), Query::State::Browse);
    EXPECT_EQ(q->recordCount(), rows - 1);
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KasaHareket")).toInt(), 5);
}

// The gate is asked before each sort or filter change. While it returns false, nothing changes and
// no signal is emitted. Once a filter is in place, a refusing gate also keeps the bar's check box
// checked and the filter active.
TEST_F(LedgerGridFixture, AGateKeepsTheSortingAndFilterAsTheyWere)
{
    bool allow = false;
    int asked = 0;
    grid.setChangeGate([&] { ++asked; return allow; });
    QSignalSpy sorted(&grid, &LedgerGrid::sortingChanged);
    QSignalSpy filtered(&grid, &LedgerGrid::filterChanged);
    grid.setSortColumns({{QStringLiteral("Aciklama"), Qt::DescendingOrder}});
    grid.setColumnFilter(one("Aciklama", Op::Equal, QStringLiteral("Kira")));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(grid.sortColumns().isEmpty());
    EXPECT_TRUE(grid.filterText().isEmpty());
    EXPECT_EQ(sorted.count() + filtered.count(), 0);
    allow = true;
    grid.setColumnFilter(one("Aciklama", Op::Equal, QStringLiteral("Kira")));
    allow = false;
    grid.filterBarCheck()->click();   // switching the filter off is refused too
    EXPECT_TRUE(grid.filterBarCheck()->isChecked());
    EXPECT_FALSE(grid.filterText().isEmpty());
    EXPECT_EQ(filtered.count(), 1);
}

// The row appears only over an empty listing: a filter that matches nothing, followed by list().
// Clicking it emits newItemRowClicked, and clearing the filter and relisting hides it again.
TEST_F(LedgerGridFixture, NewItemRowShowsOnlyOverAnEmptySet)
{
    grid.setNewItemRowVisible(true);
    grid.setEmptyText(QStringLiteral("GÖRÜNTÜLENECEK KAYIT BULUNAMADI"));
    grid.show();
    EXPECT_FALSE(grid.newItemRow()->isVisible());
    grid.setColumnFilter(one("Aciklama", Op::Equal, QStringLiteral("yok")));
    list();
    ASSERT_TRUE(grid.newItemRow()->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(grid.newItemRow())->text(), QStringLiteral("Yeni Kayıt Eklemek için tıklayın."));
    QSignalSpy clicked(&grid, &LedgerGrid::newItemRowClicked);
    QTest::mouseClick(grid.newItemRow(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    grid.clearFilter();
    list();
    EXPECT_FALSE(grid.newItemRow()->isVisible());
}

// The footer joins its caption with the sum in ###,###,##0.00 form with Turkish separators: 100 +
// 250.5 gives 350,50.
TEST_F(LedgerGridFixture, FooterForwardedKeysAndIncrementalSearch)
{
    Query sums(&tmp.db, QStringLiteral("HSBGirenTutarFiltreli"));
    sums.setDisplayFormat(QStringLiteral("TopGirenFiltreli"), QStringLiteral("###,###,##0.00"));
    grid.setFooter(QStringLiteral("Giren"), QStringLiteral("Giren Tutar :"), &sums, QStringLiteral("TopGirenFiltreli"));
    sums.setSql({QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket Where KasaKodu=%1").arg(box)});
    sums.open();
    EXPECT_EQ(grid.footerText(QStringLiteral("Giren")), QStringLiteral("Giren Tutar : 350,50"));

    // Only F5 and Ctrl+F4 are asked for. Shift+F5 still counts as pressed, but F4 without Ctrl
    // does not.
    grid.setForwardedKeys({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    grid.setIncrementalSearch(true);
    grid.show();
    QAbstractItemView* view = grid.view();
    QSignalSpy pressed(&grid, &LedgerGrid::keyPressed);
    QSignalSpy released(&grid, &LedgerGrid::keyReleased);
    QTest::keyClick(view, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_F4, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_F4);   // not asked for
    EXPECT_EQ(pressed.count(), 2);
    released.clear();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(released.count(), 1);   // every release reaches the window (the arrow keys' too)

    view->setCurrentIndex(view->model()->index(0, 1));
    struct Typed { const char* keys; const char* row; };
    const Typed typed[] = {{"MA", "Maaş"}, {"I", "ışık"}, {"IŞ", "ışık"}, {"k", "Kira"}, {"kix", "Kira"}};
    for (const Typed& t : typed) {
        QTest::keyClick(view, Qt::Key_Escape);   // any other key starts a new search
        for (QChar c : QString::fromUtf8(t.keys))   // letters beyond ASCII as typed text
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_A, QString(c), Qt::NoModifier);
        EXPECT_EQ(q->asString(QStringLiteral("Aciklama")), QString::fromUtf8(t.row)) << t.keys;
    }
}

} // namespace

namespace {

// The delegate's cell text as it is painted.
struct CellProbe : LedgerDelegate
{
    using LedgerDelegate::initStyleOption;
};

// A figure that does not fit its cell is never wrapped into two numbers: it reads "###" and
// its tooltip gives the amount; a description still wraps.
TEST_F(LedgerGridFixture, AmountsNeverWrapAndShowHashesWhenTheyDoNotFit)
{
    // A figure too wide for a 60-pixel column.
    tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Giren=9999999999.99 WHERE Aciklama='Kira'"));
    list();
    grid.show();
    QAbstractItemView* view = grid.view();
    CellProbe probe;
    probe.setMaxTextLines(2);
    // Sets a column's width, has the delegate fill a style option for Kira's cell, and returns its
    // text and whether wrapping is set.
    const auto painted = [&](int column, int width) {
        grid.view()->setColumnWidth(column, width);
        const QModelIndex index = view->model()->index(0, column);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.widget = view;
        option.rect = view->visualRect(index);
        probe.initStyleOption(&option, index);
        return std::make_pair(option.text, option.features.testFlag(QStyleOptionViewItem::WrapText));
    };
    // Column 2 is Giren, which reads ### at 60 pixels and shows the full figure at 300, with no
    // wrap either way. Column 1 is Aciklama, which wraps at 60.
    EXPECT_EQ(painted(2, 60), std::make_pair(QStringLiteral("###"), false));
    EXPECT_EQ(painted(2, 300), std::make_pair(QStringLiteral("9.999.999.999,99"), false));
    EXPECT_TRUE(painted(1, 60).second);

    const QFontMetrics metrics(view->font());
    EXPECT_EQ(LedgerDelegate::fittedNumberText(QStringLiteral("1,00"), metrics, 1000), QStringLiteral("1,00"));
    // fittedNumberText keeps the text when it fits the given pixel width and returns ### when it
    // does not; five pixels is too narrow for 1.000,00.
    EXPECT_EQ(LedgerDelegate::fittedNumberText(QStringLiteral("1.000,00"), metrics, 5), QStringLiteral("###"));
}

} // namespace

namespace {

// A footer whose figure grows (a first row saved in an empty ledger) is drawn whole, not cut at
// the left until the next listing.
TEST_F(LedgerGridFixture, FooterGrowsWithItsFigure)
{
    // The footer is made while sums is not open and column 2 is 40 pixels wide. After open shows
    // 350,50, the label must be at least as wide as its size hint.
    Query sums(&tmp.db, QStringLiteral("HSBGirenTutarFiltreli"));
    sums.setDisplayFormat(QStringLiteral("TopGirenFiltreli"), QStringLiteral("###,###,##0.00"));
    grid.setColumnVisible(QStringLiteral("Giren"), true);
    grid.view()->setColumnWidth(2, 40);
    grid.setFooter(QStringLiteral("Giren"), QStringLiteral("Giren Tutar :"), &sums, QStringLiteral("TopGirenFiltreli"));
    grid.show();
    QLabel* footer = nullptr;
    for (QLabel* l : grid.findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Giren Tutar")))
            footer = l;
    ASSERT_TRUE(footer);
    sums.setSql({QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket Where KasaKodu=%1").arg(box)});
    sums.open();
    EXPECT_EQ(footer->text(), QStringLiteral("Giren Tutar : 350,50"));
    EXPECT_GE(footer->width(), footer->sizeHint().width());
}

} // namespace

namespace {

// The "Ara" box lists again after a pause, through the grid's SQL, over the visible text and
// amount columns; Turkish case rules; % and _ are plain characters; Esc empties it at once.
TEST_F(LedgerGridFixture, SearchBoxFiltersAsYouTypeThroughTheListing)
{
    // The connect plays the window: each filterChanged relists and is counted, so the counter
    // shows exactly one listing per typed text, after the pause.
    GridSearchBox box;
    box.setGrids({&grid});
    int listings = 0;
    QObject::connect(&grid, &LedgerGrid::filterChanged, [&] { ++listings; list(); });
    box.show();
    box.setFocus();
    const auto rows = [&] {
        QStringList texts;
        for (int r = 0; r < q->recordCount(); ++r)
            texts << q->valueAt(r, QStringLiteral("Aciklama")).toString();
        return texts;
    };
    // 250,50 and 100 are found through the amount column, and % finds nothing because it is
    // matched as a plain character.
    const struct { const char* typed; QStringList rows; } cases[] = {
        {"kİr", {"Kira"}},
        {"IŞI", {"ışık"}},
        {"250,50", {"Maaş"}},
        {"100", {"Kira"}},
        {"%", {}},
        {"Başka", {}},   // another box's row stays out of the listing
    };
    for (const auto& c : cases) {
        box.selectAll();
        // Typed key by key (letters beyond ASCII too, which QTest cannot name).
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&box, &press);
        }
        EXPECT_EQ(listings, 0) << c.typed;   // nothing before the pause
        // Waits up to two seconds for the delayed listing.
        QTRY_COMPARE_WITH_TIMEOUT(listings, 1, 2000);
        EXPECT_EQ(rows(), c.rows) << c.typed;
        listings = 0;
    }
    // Esc lists at once, without the pause, and all four rows come back.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(listings, 1);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(rows().size(), 4);

    // A hidden column is not searched.
    grid.setColumnVisible(QStringLiteral("Aciklama"), false);
    // Kira appears in no other searched column, so nothing lists.
    grid.setSearchText(QStringLiteral("Kira"));
    EXPECT_TRUE(rows().isEmpty());
}

// Blank input gives no condition, and _ is escaped with ! under ESCAPE. Text that reads as an
// amount adds an equality on the amount columns, so 1.250,5 becomes 1250.5. No columns gives
// (1=0), which matches nothing.
TEST(GridSearch, ConditionOverTextAndAmountColumns)
{
    const QList<GridSearchColumn> columns = {{QStringLiteral("Aciklama"), false}, {QStringLiteral("Giren"), true}};
    EXPECT_EQ(gridSearchCondition(QStringLiteral("  "), columns), QString());
    EXPECT_EQ(gridSearchCondition(QStringLiteral("a_b"), columns), QStringLiteral("([Aciklama] LIKE '%a!_b%' ESCAPE '!')"));
    EXPECT_EQ(gridSearchCondition(QStringLiteral("1.250,5"), columns),
              QStringLiteral("([Aciklama] LIKE '%1.250,5%' ESCAPE '!' OR [Giren] = 1250.5)"));
    EXPECT_EQ(gridSearchCondition(QStringLiteral("x"), {}), QStringLiteral("(1=0)"));
}

} // namespace

namespace {

// A column hidden in an earlier run and shown again gets its own share of the width back.
TEST_F(LedgerGridFixture, ColumnHiddenInAnEarlierRunComesBackAtItsWidth)
{
    // Measures Giren's width in a shown grid and saves it as hidden. A new grid loads that state
    // and shows the column again, and its width must come back within two pixels.
    grid.show();
    QTest::qWait(1);
    const int natural = grid.view()->columnWidth(2);
    const QString ini = tmp.dir.filePath(QStringLiteral("sutunlar.ini"));
    grid.setColumnVisible(QStringLiteral("Giren"), false);
    grid.saveColumnVisibility(ini, QStringLiteral("Izgara"));

    LedgerGrid again;
    again.setQuery(q.get(), grid.columns());
    again.resize(grid.size());
    again.loadColumnVisibility(ini, QStringLiteral("Izgara"));
    again.show();
    QTest::qWait(1);
    again.setColumnVisible(QStringLiteral("Giren"), true);
    EXPECT_NEAR(again.view()->columnWidth(2), natural, 2);
}

} // namespace

namespace {

// A long filter text does not widen the grid's panel: it is cut with "…" and shown whole in
// its tooltip.
TEST_F(LedgerGridFixture, LongFilterTextKeepsThePanelsWidths)
{
    // The grid and another widget share a row with equal stretch. A 300-character Like filter must
    // leave both at the same width, with the bar's tooltip matching its text.
    QWidget panel;
    auto* row = new QHBoxLayout(&panel);
    row->addWidget(&grid, 1);
    auto* other = new QWidget(&panel);
    row->addWidget(other, 1);
    panel.resize(600, 300);
    panel.show();
    QTest::qWait(1);
    const int before = grid.width();
    grid.setColumnFilter({QStringLiteral("Aciklama"), {Op::Like, QString(300, QLatin1Char('x')) + QLatin1Char('%'), {}}, {}, false});
    QTest::qWait(1);
    EXPECT_EQ(grid.width(), before);
    EXPECT_EQ(other->width(), before);
    EXPECT_EQ(grid.filterBarText()->toolTip(), grid.filterBarText()->text());
    // Detaches the grid before panel goes out of scope, so panel does not delete the fixture's
    // member grid as its child.
    grid.setParent(nullptr);
}

} // namespace

// Sets the filter Giren > 50 and a descending Aciklama sort, moves Giren to the front, and adds a
// display hook that brackets descriptions. Evrak No is still hidden from the fixture. Both exports
// must follow all of it.
TEST_F(LedgerGridFixture, ExportWritesTheRowsColumnsAndOrderOnScreen)
{
    // A filter and a sort as the person set them, the amount moved to the front, "Evrak No"
    // hidden, and the window's own texts for a column.
    grid.setColumnFilter(one("Giren", Op::Greater, 50));
    grid.setSortColumns({{QStringLiteral("Aciklama"), Qt::DescendingOrder}});
    list();
    grid.header()->moveSection(2, 0);
    // The hook receives the field, the raw value and the formatted text, and returns the text to
    // show.
    grid.setDisplayHook([](const QString& field, const QVariant&, const QString& text) {
        return field == QStringLiteral("Aciklama") ? QStringLiteral("[ %1 ]").arg(text) : text;
    });
    std::unique_ptr<QMenu> menu(grid.headerMenu(QStringLiteral("Giren")));
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Excel'e Aktar")) && entries.contains(QStringLiteral("CSV'ye Aktar")))
        << entries.join(", ").toStdString();

    QTemporaryDir tmp;
    const QString csv = QDir(tmp.path()).filePath(QStringLiteral("liste.csv"));
    ASSERT_TRUE(grid.exportRowsTo(tableexport::Format::Csv, csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first three bytes, before the header line, are skipped. Rows end in CRLF and fields are
    // separated by semicolons.
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Giren;Tarih;Açıklama"));
    // Amounts are quoted in Turkish form, and the hook's brackets reach the file.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"250,50\";")) && lines[1].endsWith(QStringLiteral(";[ Maaş ]")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";[ Kira ]")));

    const QString xlsx = QDir(tmp.path()).filePath(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(grid.exportRowsTo(tableexport::Format::Xlsx, xlsx));
    const auto cells = spreadsheet::xlsxCells(spreadsheet::zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("Giren"));
    EXPECT_EQ(cells.value("A2").type, QStringLiteral("n"));
    EXPECT_EQ(cells.value("A2").value.toDouble(), 250.5);
    // Dates are stored as day counts from 30 December 1899, the spreadsheet day zero.
    EXPECT_EQ(cells.value("B2").value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2024, 1, 15)));
    EXPECT_EQ(cells.value("C2").value, QStringLiteral("[ Maaş ]"));
    EXPECT_EQ(cells.value("A3").value.toDouble(), 100);
    // Only three columns were visible, so column D is empty, and two data rows mean nothing in row
    // 4.
    EXPECT_FALSE(cells.contains("D1")) << "a hidden column is left out";
    EXPECT_FALSE(cells.contains("A4"));

    // Cancelled: no file; a folder that is not there: said in Turkish, no file.
    dialogs.cancelWorkAt = 1;
    const QString cancelled = QDir(tmp.path()).filePath(QStringLiteral("iptal.xlsx"));
    // With the scripted work cancelled, export returns false and must leave no file behind.
    EXPECT_FALSE(grid.exportRowsTo(tableexport::Format::Xlsx, cancelled));
    EXPECT_FALSE(QFile::exists(cancelled));
    dialogs.cancelWorkAt = 0;
    // A missing folder makes export fail and report Dosya yazılamadı with the path.
    EXPECT_FALSE(grid.exportRowsTo(tableexport::Format::Csv, QStringLiteral("/nonexistent-dir/x.csv")));
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().text.startsWith(QStringLiteral("Dosya yazılamadı: /nonexistent-dir/x.csv (")))
        << dialogs.shown.last().text.toStdString();
}
