/*
 * Tests that QueryModel, DataGrid and DBEdit show, edit and follow a Query opened on a temporary
 * database. The fixture adds one box with two movements, clears Giren on one of them, and opens a
 * Query over KasaHareket with an amount display format, a date display format and a date edit
 * mask. Each test then binds its views to that open query, so the views see the query's current
 * record and edit state. ScriptedDialogs collects the messages put up during a test in `shown`, so
 * a refused value can be counted.
 */
#include "common/ScriptedDialogs.h"
#include "common/TempDatabase.h"
#include "data/Query.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/QueryModel.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ViewsFixture : ::testing::Test
{
    TempDatabase tmp;
    ScriptedDialogs dialogs;
    std::unique_ptr<Query> q;

    ViewsFixture()
    {
        const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
        tmp.addMovement(box, 0, 1234.5, QStringLiteral("2016-03-05"), QStringLiteral("birinci"));
        tmp.addMovement(box, 1, 20.0, QStringLiteral("2016-03-06"), QStringLiteral("ikinci"));
        // The movement with IslemKodu 1 gets a NULL Giren, so the tests can check how an empty
        // amount is shown in row 1.
        tmp.db.execute(QStringLiteral("UPDATE KasaHareket SET Giren=NULL WHERE IslemKodu=1"));
        q = std::make_unique<Query>(&tmp.db, QStringLiteral("ADOKasaHareket"));
        q->setSql({QStringLiteral("Select * from KasaHareket")});
        q->setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
        q->setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.mm.yyyy"));
        // The edit mask is converted for Qt with the locale's date separator, giving
        // "09.09.9999;_" as the DBEdit test expects.
        q->setEditMask(QStringLiteral("Tarih"), QStringLiteral("!90/90/0000;1;_"));
        q->open();
    }
};

TEST_F(ViewsFixture, ModelShowsFormattedTextEditsRawValuesAndFollowsTheDataSet)
{
    QueryModel m(q.get());
    m.setColumns({QStringLiteral("Giren"), QStringLiteral("Tarih"), QStringLiteral("Aciklama")});
    EXPECT_EQ(m.rowCount(), 2);
    // The display role goes through the amount picture with Turkish separators, while the edit
    // role at the next check gives the raw double.
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::EditRole).toDouble(), 1234.5);
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QString());   // empty stays empty, not 0,00
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("05.03.2016"));

    m.setEditable(true);
    // Writing a cell moves the data set to that row and starts an edit there, as the next two
    // checks show; post then stores the text with its quotes intact.
    EXPECT_TRUE(m.setData(m.index(1, 2), QStringLiteral("düzeltildi \"x\"")));
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_TRUE(q->isEditing());
    q->post();
    EXPECT_EQ(tmp.db.scalar(QStringLiteral("SELECT Aciklama FROM KasaHareket WHERE KasaHareketKodu=2")).toString(),
              QStringLiteral("düzeltildi \"x\""));
    // A value the field cannot take is refused with a message and changes nothing.
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("abc")));
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("1.234,50"));
    q->cancel();

    // A pending append shows as an extra model row, and cancel takes it away again; reopening with
    // a narrower SQL resets the row count.
    q->append();
    EXPECT_EQ(m.rowCount(), 3);
    q->cancel();
    EXPECT_EQ(m.rowCount(), 2);
    q->setSql({QStringLiteral("Select * from KasaHareket where KasaHareketKodu=1")});
    q->open();
    EXPECT_EQ(m.rowCount(), 1);
}

TEST_F(ViewsFixture, GridAndDataSetKeepTheSameCurrentRow)
{
    DataGrid grid;
    // Each column spec gives the field, a caption (checked in the header below) and a third part
    // left empty.
    grid.setQuery(q.get(), {{QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), {}}});
    grid.show();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // Moving the grid's current index moves the data set, and first() moves the grid back: the
    // current row is kept in step both ways.
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(q->recNo(), 1);
    q->first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    q->last();
    q->open();   // reopening goes back to the first row in both
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Açıklama"));
}

TEST_F(ViewsFixture, GridWithAHiddenFirstColumnShowsTheCurrentRow)
{
    // 200 more rows make the list far taller than the 300x200 grid, so showing the last row needs
    // scrolling.
    for (int i = 0; i < 200; ++i)
        tmp.addMovement(1, 0, i, QStringLiteral("2016-04-01"));
    q->open();
    DataGrid grid;
    grid.setQuery(q.get(), {{QStringLiteral("EvrakKodu"), {}, {}}, {QStringLiteral("Aciklama"), {}, {}}});
    grid.setColumnHidden(0, true);
    grid.resize(300, 200);
    grid.show();
    q->last();
    // The index is taken in column 1 because column 0 is hidden and has no visible rect.
    const QModelIndex last = grid.model()->index(q->recNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), last.row());
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(last)));
}

TEST_F(ViewsFixture, EditCarriesLengthAndMaskWritesTypedValuesAndMarksUnreadableText)
{
    DBEdit description, date, amount;
    description.bind(q.get(), QStringLiteral("Aciklama"));
    date.bind(q.get(), QStringLiteral("Tarih"));
    amount.bind(q.get(), QStringLiteral("Giren"));
    // The maximum length comes from the field, and the input mask from the query's edit mask.
    EXPECT_EQ(description.maxLength(), 225);
    EXPECT_EQ(date.inputMask(), QStringLiteral("09.09.9999;_"));
    EXPECT_EQ(date.text(), QStringLiteral("05.03.2016"));
    EXPECT_EQ(amount.text(), QStringLiteral("1.234,50"));

    amount.selectAll();
    // Typed text is parsed and written to the field at once, which puts the query into edit mode.
    QTest::keyClicks(&amount, QStringLiteral("2.500,25"));
    EXPECT_TRUE(q->isEditing());
    EXPECT_EQ(q->asDouble(QStringLiteral("Giren")), 2500.25);
    EXPECT_TRUE(amount.hasValidText());

    amount.selectAll();
    // "12,3,4" cannot be read as an amount: the text is kept as typed, marked invalid, and the
    // message quotes it.
    QTest::keyClicks(&amount, QStringLiteral("12,3,4"));
    EXPECT_FALSE(amount.hasValidText());
    EXPECT_TRUE(amount.invalidTextMessage().contains(QStringLiteral("\"12,3,4\"")));
    EXPECT_EQ(amount.text(), QStringLiteral("12,3,4"));

    date.setFocus();
    date.setCursorPosition(0);
    // With the cursor at the start, the four digits overwrite day and month while the year 2016
    // stays.
    QTest::keyClicks(&date, QStringLiteral("3112"));   // 31.12.2016
    EXPECT_EQ(q->value(QStringLiteral("Tarih")).toDate(), QDate(2016, 12, 31));
    date.setCursorPosition(0);
    // Day 31 in February is no date, so the edit reports its text as invalid.
    QTest::keyClicks(&date, QStringLiteral("3102"));   // 31 February
    EXPECT_FALSE(date.hasValidText());

    q->cancel();   // what was typed and not stored goes away
    EXPECT_EQ(amount.text(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(amount.hasValidText());
    EXPECT_EQ(date.text(), QStringLiteral("05.03.2016"));
    // After the cancel, moving to the next record refreshes the bound edits from that record.
    q->next();
    EXPECT_EQ(description.text(), QStringLiteral("ikinci"));
}

} // namespace
