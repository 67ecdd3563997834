/*
 * Exercises Query, a row set opened from a list of SQL pieces and changed through append, edit,
 * setValue, post, remove and cancel. Each test opens its queries on a fresh TempDatabase and moves
 * them through the Browse, Edit and Insert states. The tests check what the query holds, and they
 * also open a second query on the same database. That second query reads what was actually
 * written, not the first query's cached row. setSql and setFields are called before open, and
 * values are set after edit or append.
 */
#include "common/TempDatabase.h"
#include "data/DbError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Each call builds a new query and opens it on every KasaTanim column, so a later call re-reads
// the database and does not share the earlier query's rows.
std::unique_ptr<Query> boxes(TempDatabase& t)
{
    auto q = std::make_unique<Query>(&t.db, QStringLiteral("AdoKasalar"));
    // setSql takes a list of pieces. Other tests pass a second piece that holds a Where clause.
    q->setSql({QStringLiteral("Select * from KasaTanim")});
    q->open();
    return q;
}

} // namespace

TEST(Query, InsertAssignsAutoNumberAndRereadsRow)
{
    TempDatabase t;
    auto q = boxes(t);
    EXPECT_TRUE(q->isEmpty());
    // With no rows there is no current row, and recNo reports -1. Rows are counted from 0
    // otherwise.
    EXPECT_EQ(q->recNo(), -1);

    q->append();
    EXPECT_EQ(q->state(), Query::State::Insert);
    q->setValue(QStringLiteral("kasaadi"), QStringLiteral("MERKEZ KASA"));
    q->post();
    EXPECT_EQ(q->state(), Query::State::Browse);
    // The test never sets the key. After posting, the query holds the number the database
    // assigned, 1 for the first row.
    EXPECT_EQ(q->asInt("KasaKodu"), 1);
    q->append();
    q->setValue("KasaAdi", "ŞUBE KASA");
    q->post();
    EXPECT_EQ(q->asInt("KasaKodu"), 2);
    EXPECT_EQ(q->recordCount(), 2);

    // Auto numbers are never reused, even after the last row is deleted.
    q->remove();
    // Row 2 was removed, yet the next insert gets 3. Two rows remain, keys 1 and 3.
    q->append();
    q->setValue("KasaAdi", "YENİ KASA");
    q->post();
    EXPECT_EQ(q->asInt("KasaKodu"), 3);

    // A second query reads the table again. Row 3 is last, and its TopGiren was never set, so it
    // comes back null.
    auto again = boxes(t);
    ASSERT_EQ(again->recordCount(), 2);
    again->last();
    EXPECT_EQ(again->asString("KasaAdi"), QStringLiteral("YENİ KASA"));
    EXPECT_TRUE(again->isNull("TopGiren"));
}

TEST(Query, EditUpdatesOnlyThatRowAndCancelRestores)
{
    TempDatabase t;
    t.addBox("A");
    t.addBox("B");
    auto q = boxes(t);
    // next moves to the second row, B. Only that row is posted, and the later change to the first
    // row is cancelled.
    q->next();
    q->edit();
    q->setValue("Aciklama", "ikinci");
    q->setValue("TopGiren", 12.5);
    q->post();
    q->first();
    q->edit();
    q->setValue("Aciklama", "vazgeç");
    q->cancel();
    // cancel drops the unsaved Aciklama, so the field shows what the database holds, which is
    // null.
    EXPECT_TRUE(q->isNull("Aciklama"));

    auto again = boxes(t);
    EXPECT_TRUE(again->isNull("Aciklama"));
    again->next();
    EXPECT_EQ(again->asString("Aciklama"), QStringLiteral("ikinci"));
    EXPECT_DOUBLE_EQ(again->asDouble("TopGiren"), 12.5);
}

TEST(Query, MovingAwayPostsChangesAndDropsUntouchedNewRow)
{
    TempDatabase t;
    t.addBox("A");
    auto q = boxes(t);
    q->edit();
    q->setValue("Adres", "Çarşı");
    q->append();                    // leaving the edited row posts it
    EXPECT_EQ(q->recordCount(), 2);
    q->first();                     // the untouched new row is dropped
    EXPECT_EQ(q->recordCount(), 1);
    // A fresh query shows that the edit reached the database.
    EXPECT_EQ(boxes(t)->asString("Adres"), QStringLiteral("Çarşı"));
}

TEST(Query, RefusesBadValuesWithoutChangingAnything)
{
    TempDatabase t;
    t.addBox("A");
    auto q = boxes(t);
    q->edit();
    // KasaAdi holds at most 50 characters: 51 throws and exactly 50 is taken.
    EXPECT_THROW(q->setValue("KasaAdi", QString(51, QLatin1Char('x'))), DbError);
    EXPECT_NO_THROW(q->setValue("KasaAdi", QString(50, QLatin1Char('x'))));
    // The auto number key cannot be set by hand. Text that is no number, and an unknown column,
    // throw too.
    EXPECT_THROW(q->setValue("KasaKodu", 7), DbError);
    EXPECT_THROW(q->setValue("TopGiren", "on iki"), DbError);
    EXPECT_THROW(q->setValue("YokBoyle", 1), DbError);
    // Text amounts are read as a person types them: "1.250" is a thousand two hundred and fifty.
    const QList<QPair<const char*, double>> typed = {{"12,5", 12.5}, {"1.250", 1250.0}, {"1.250,75", 1250.75}, {"1.250 ,75", 1250.75}};
    for (const auto& [text, amount] : typed) {
        q->setValue("TopGiren", text);
        EXPECT_DOUBLE_EQ(q->asDouble("TopGiren"), amount) << text;
    }
    // The dot is read as a thousands separator, so "1.25" has a group of only two digits and is
    // refused.
    EXPECT_THROW(q->setValue("TopGiren", "1.25"), DbError);
    q->cancel();
    // Each refused value left the row as it was, and cancel dropped the accepted 50-character
    // name, so the database still holds A.
    EXPECT_EQ(boxes(t)->asString("KasaAdi"), QStringLiteral("A"));

    try {
        q->edit();
        q->setValue("KasaAdi", QString(60, QLatin1Char('y')));
        FAIL();
    } catch (const DbError& e) {
        // The refusal's text names the 50-character limit.
        EXPECT_TRUE(e.text().contains("50")) << e.text().toStdString();
    }
}

TEST(Query, FailedPostKeepsEditStateAndDatabase)
{
    TempDatabase t;
    const int box = t.addBox("A");
    auto q = boxes(t);
    q->edit();
    q->setValue("KasaAdi", "B");
    // Someone else removed the row meanwhile: the update finds nothing.
    t.db.execute(QStringLiteral("DELETE FROM KasaTanim WHERE KasaKodu=?1"), {box});
    // The UPDATE matches no row, so post throws. The query stays in Edit and keeps the typed B.
    EXPECT_THROW(q->post(), DbError);
    EXPECT_EQ(q->state(), Query::State::Edit);
    EXPECT_EQ(q->asString("KasaAdi"), QStringLiteral("B"));

    // A failing insert leaves the new row in insert state and writes nothing.
    auto moves = t.query({QStringLiteral("Select * from KasaHareket")});
    // From here on every insert into KasaHareket fails.
    t.failWrites(QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT"), QStringLiteral("KasaHareket"), QStringLiteral("kilitli"));
    moves->append();
    moves->setValue("Tutar", 5.0);
    EXPECT_THROW(moves->post(), DbError);
    EXPECT_EQ(moves->state(), Query::State::Insert);
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM KasaHareket").toInt(), 0);
}

TEST(Query, DeclaredFieldsLoadOnlyThoseAndMissingOneFailsOpen)
{
    TempDatabase t;
    t.db.execute(QStringLiteral("ALTER TABLE KasaTanim ADD EkleyenAdi varchar(50)"));
    t.addBox("A");
    Query q(&t.db, QStringLiteral("AdoKasalar"));
    // setFields keeps only these two columns, though the SQL selects every column, including the
    // added EkleyenAdi.
    q.setFields(QStringList{"KasaKodu", "KasaAdi"});
    q.setSql({QStringLiteral("Select * from KasaTanim")});
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"KasaKodu", "KasaAdi"}));

    Query missing(&t.db, QStringLiteral("AdoHareket"));
    // open fails with a text that names ChKodu, and the query is left closed.
    missing.setFields(QStringList{"KasaHareketKodu", "ChKodu"});
    missing.setSql({QStringLiteral("Select * from KasaHareket")});
    try {
        missing.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("ChKodu"));
    }
    EXPECT_FALSE(missing.isOpen());
}

TEST(Query, NavigationAndEvents)
{
    TempDatabase t;
    for (const char* n : {"A", "B", "C"})
        t.addBox(n);
    Query q(&t.db, QStringLiteral("AdoKasalar"));
    q.setSql({QStringLiteral("Select * from KasaTanim")});
    QSignalSpy opened(&q, &Query::afterOpen), scrolled(&q, &Query::afterScroll);
    q.open();
    EXPECT_EQ(opened.count(), 1);
    QStringList walked;
    for (q.first(); !q.eof(); q.next())
        walked << q.asString("KasaAdi");
    EXPECT_EQ(walked, (QStringList{"A", "B", "C"}));
    // After the walk, eof is set but recNo stays on the last row, 2. A further next does not move
    // it.
    EXPECT_EQ(q.recNo(), 2);
    q.next();
    EXPECT_EQ(q.recNo(), 2);
    q.prior();
    q.prior();
    // The first two priors reach row 0. The third stays there and sets bof.
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 0);
    // locate finds C from the lower-case c, and returns false when no row matches.
    EXPECT_TRUE(q.locate("KasaAdi", "c"));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.locate("KasaKodu", 42));

    QStringList order;
    QObject::connect(&q, &Query::newRecord, [&] { order << "new"; q.setValue("KasaAdi", "YENİ"); });
    QObject::connect(&q, &Query::beforePost, [&] { order << "before"; q.setValue("Yetkili", "Ayşe"); });
    QObject::connect(&q, &Query::afterPost, [&] { order << "after"; });
    QObject::connect(&q, &Query::afterDelete, [&] { order << "deleted"; });
    // The slots run inside append and post. newRecord fills KasaAdi, and beforePost sets Yetkili
    // just before the row is written.
    q.append();
    EXPECT_FALSE(q.isModified()) << "defaults of a new row do not count as changes";
    q.post();
    q.remove();
    EXPECT_EQ(order, (QStringList{"new", "before", "after", "deleted"}));
    // open, the walk, append, post and remove each give afterScroll a chance to fire, so at least
    // four are expected.
    EXPECT_GE(scrolled.count(), 4);
}

TEST(Query, DatesRoundTripAsDaysOrStamps)
{
    TempDatabase t;
    auto q = t.query({QStringLiteral("Select * from KasaHareket")});
    q->append();
    // A midnight QDateTime is stored as a bare day and one with a time as a full stamp. A
    // day.month.year text is stored as year-month-day.
    q->setValue("Tarih", QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    q->post();
    q->append();
    q->setValue("Tarih", QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
    q->post();
    q->append();
    q->setValue("Tarih", "05.03.2016");
    q->post();
    QStringList stored;
    for (Statement st(t.db, QStringLiteral("SELECT Tarih FROM KasaHareket ORDER BY KasaHareketKodu")); st.step();)
        stored << st.textValue(0);
    EXPECT_EQ(stored.join(QLatin1Char('|')), QStringLiteral("2026-12-13|2026-12-13 09:05:00|2016-03-05"));
    auto again = t.query({QStringLiteral("Select * from KasaHareket")});
    // The first row's day-only value is read back as a QDate, not as a QDateTime.
    EXPECT_EQ(again->value("Tarih"), QVariant(QDate(2026, 12, 13)));
}

TEST(Query, ReadOnlyStatementsRefuseChangesAndSecondStatements)
{
    TempDatabase t;
    Query q(&t.db, QStringLiteral("AdoKasaHareket"));
    // Read-only statements refuse a second statement after a semicolon, and they refuse a
    // statement that is not a select.
    q.setReadOnlyStatement(true);
    q.setSql({QStringLiteral("Select * From KasaHareket"), QStringLiteral("where 1=1; delete from KasaTanim")});
    EXPECT_THROW(q.open(), DbError);
    q.setSql({QStringLiteral("delete from KasaTanim")});
    EXPECT_THROW(q.open(), DbError);
    // Only on the server engine: a select that calls a writing function fails at open, inserts
    // nothing and leaves no transaction open.
    if (t.server) {
        // A function that writes, called from the select for each row, is stopped by the server.
        t.addMovement(1, 0, 5.0, QStringLiteral("2016-01-01"));
        t.db.execute(QStringLiteral("CREATE FUNCTION yaz() RETURNS integer LANGUAGE sql "
                                    "AS $f$ INSERT INTO KasaTanim (KasaAdi) VALUES ('x') RETURNING 1 $f$"));
        q.setSql({QStringLiteral("Select * From KasaHareket"), QStringLiteral("where yaz() = 1")});
        EXPECT_THROW(q.open(), DbError);
        EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaTanim")).toInt(), 0);
        EXPECT_FALSE(t.db.inTransaction());
    }
}

TEST(Query, TypedTextIsBoundNotPasted)
{
    TempDatabase t;
    t.addBox(QStringLiteral("Ali'nin \"kasası\""));
    Query q(&t.db, QStringLiteral("AdoKasalar"));
    q.setSql({QStringLiteral("Select * from KasaTanim"), QStringLiteral("Where KasaAdi=:ad")});
    // The value is bound as the :ad parameter, so its quotes reach the database as text. It still
    // matches the stored name, which has different letter case.
    q.setParam("ad", QStringLiteral("ALİ'NİN \"KASASI\""));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
}

// Names reach SQL quoted, an inner double quote doubled: a column named with a quote posts,
// re-reads and deletes like any other.
TEST(Query, NamesWithAQuoteArePostedReloadedAndRemoved)
{
    TempDatabase t;
    // The server gets an identity column and the file engine AUTOINCREMENT. Each column name holds
    // an inner double quote, doubled in the SQL.
    t.db.execute(t.server ? QStringLiteral("CREATE TABLE Notlar (\"N\"\"o\" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \"Not\"\"u\" varchar(20))")
                          : QStringLiteral("CREATE TABLE Notlar (\"N\"\"o\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Not\"\"u\" text(20))"));
    auto q = t.query({QStringLiteral("Select * from Notlar")});
    q->append();
    q->setValue(QStringLiteral("Not\"u"), QStringLiteral("ilk"));
    q->post();
    // The generated key is read under its quoted name. remove deletes by that key, leaving no
    // rows.
    EXPECT_EQ(q->asInt(QStringLiteral("N\"o")), 1);
    EXPECT_EQ(q->asString(QStringLiteral("Not\"u")), QStringLiteral("ilk"));
    q->remove();
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM Notlar")).toInt(), 0);
}
