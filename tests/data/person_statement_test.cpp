#include "common/TempDatabase.h"
#include "data/DbError.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A condition that takes long on either engine, however fast the server: a count over the
// movements joined with themselves five times (60^5 rows; every test stops it early).
const QString kSlow = QStringLiteral("Where (SELECT count(*) FROM KasaHareket a, KasaHareket b, KasaHareket c, "
                                     "KasaHareket d, KasaHareket e) > 0");

// A book of 60 movements and a listing of them, as the person's statements find it.
struct PersonStatement : testing::Test
{
    TempDatabase t;
    Query list{&t.db, QStringLiteral("AdoKasaHareket")};

    PersonStatement()
    {
        t.addBox(QStringLiteral("MERKEZ KASA"));
        Transaction adding(t.db);
        for (int i = 0; i < 60; ++i)
            t.addMovement(1, i % 2, 10 + i, QStringLiteral("2026-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                          QStringLiteral("kira %1").arg(i));
        adding.commit();
        list.setSql({QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaHareketKodu<=5 Order By KasaHareketKodu")});
        list.open();
    }

    // Opens the person's condition; the error's kind and text, or nothing when it opened.
    std::optional<DbError> run(const QString& condition, const std::function<bool()>& keepGoing = {})
    {
        list.setSql({QStringLiteral("Select * From KasaHareket"), condition});
        try {
            list.openWrittenByPerson(keepGoing);
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
    }

    // What the listing shows: its keys in order.
    QList<int> keys()
    {
        QList<int> k;
        for (int r = 0; r < list.recordCount(); ++r)
            k << list.valueAt(r, QStringLiteral("KasaHareketKodu")).toInt();
        return k;
    }
};

} // namespace

// What the person writes may read the book with the functions of a listing and nothing else:
// a function that copies the book into the connection's temporary schema, one that loads code
// or takes memory, a recursive query are refused by name, and the connection stays as it was.
TEST_F(PersonStatement, FileRefusesAllButAListingAndSaysWhat)
{
    if (t.server)
        GTEST_SKIP() << "the server keeps what the person writes in a read-only transaction";
    const struct { const char* condition; const char* refusal; } cases[] = {
        {"Where sqlcipher_export('temp') IS NULL", "Bu sorguda 'sqlcipher_export' işlevi kullanılamaz."},
        {"Where KasaHareketKodu IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)",
         "WITH RECURSIVE"},
        {"Where zeroblob(1000000000) IS NOT NULL", "'zeroblob' işlevi"},
        {"Where load_extension('x') IS NULL", "'load_extension' işlevi"},
        {"Where KasaHareketKodu IN (SELECT KasaKodu FROM KasaTanim) AND upper(Aciklama) like \"%KİRA%\" "
         "AND strftime('%Y', Tarih) = '2026' AND round(abs(Giren)) >= 0 Order By Tarih", nullptr},
    };
    const QList<int> before = keys();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const auto error = run(QString::fromUtf8(c.condition));
        if (!c.refusal) {
            EXPECT_FALSE(error) << error->text().toStdString();
            EXPECT_EQ(keys(), QList<int>({1}));
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DbError::Kind::Refused);
        EXPECT_TRUE(error->text().contains(QString::fromUtf8(c.refusal))) << error->text().toStdString();
        EXPECT_EQ(keys(), before);
        EXPECT_FALSE(list.isReading());
        EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);
    }
    // The program's own statements are as free as before, and a save reaches the file.
    EXPECT_FALSE(t.db.columnNames(QStringLiteral("KasaHareket")).isEmpty());
    t.addMovement(1, 0, 5, QStringLiteral("2026-02-01"));
    Connection other;
    t.openOn(other);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 61);
}

// İptal stops the statement at once (on a server the server's statement too); the listing, the
// connection and what is read between events are as before.
TEST_F(PersonStatement, StoppedStatementLeavesTheListingAsItWas)
{
    const QList<int> before = keys();
    int asked = 0;
    const auto error = run(kSlow + QStringLiteral(" Order By Tarih"), [&] { return ++asked < 3; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::Cancelled) << error->text().toStdString();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(keys(), before);
    EXPECT_FALSE(list.isReading());
    EXPECT_FALSE(t.db.isRunningPersonStatement());
    EXPECT_FALSE(t.db.inTransaction());
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(), 60);
}

// While a person's statement takes the window's events, a listing read a slice at a time waits
// for it instead of stepping on the same connection, and then reads on.
TEST_F(PersonStatement, ListingReadBetweenEventsWaitsForThePersonsStatement)
{
    const int slice = Query::readingSlice();
    Query::setReadingSlice(5);
    Query other(&t.db, QStringLiteral("other"));
    other.setSql({QStringLiteral("Select * From KasaHareket Order By KasaHareketKodu")});
    other.open();
    const bool paged = other.isReading();
    QSignalSpy failed(&other, &Query::readingFailed);
    int asked = 0;
    const auto error = run(kSlow, [&] {
        QCoreApplication::processEvents();
        return ++asked < 20;
    });
    Query::setReadingSlice(slice);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::Cancelled);
    if (paged) {
        EXPECT_TRUE(other.isReading());
    }
    EXPECT_EQ(failed.count(), 0) << failed.value(0).value(0).toString().toStdString();
    EXPECT_EQ(other.recordCount(), 60);
}

// The engine's memory for a person's statement is bounded: a condition that gathers texts of
// almost a megabyte each is stopped with a message, not left to grow.
TEST_F(PersonStatement, FileStopsAStatementThatTakesTooMuchMemory)
{
    if (t.server)
        GTEST_SKIP() << "the server bounds its own memory";
    const auto error = run(QStringLiteral("Where Aciklama IN (SELECT a.KasaHareketKodu || '-' || b.KasaHareketKodu || printf('%.*c', 900000, 'x') "
                                          "FROM KasaHareket a, KasaHareket b)"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::TimedOut) << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(QStringLiteral("bellek")));
    EXPECT_FALSE(t.db.isRunningPersonStatement());
}

// A till that is gone cannot leave its statement running on the server: the server ends it
// after the time-out, and the person reads why.
TEST_F(PersonStatement, ServerEndsAStatementPastItsTime)
{
    if (!t.server)
        GTEST_SKIP() << "the file's statement ends with the program";
    const int timeout = Connection::personTimeout();
    Connection::setPersonTimeout(200);
    const auto error = run(QStringLiteral("Where (SELECT count(*) FROM pg_sleep(5))=1"));
    Connection::setPersonTimeout(timeout);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DbError::Kind::TimedOut) << error->text().toStdString();
    EXPECT_TRUE(error->text().contains(QStringLiteral("sunucuda durduruldu")));
    EXPECT_FALSE(t.db.inTransaction());
    // Only the person's statement has the time-out.
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT current_setting('statement_timeout')")).toString(), QStringLiteral("0"));
}
