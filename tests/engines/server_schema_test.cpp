/*
 * Checks how the program's column declarations map to server types and how the cash schema is
 * built on a server. ServerSchema::columnType is checked offline against a table of declarations;
 * the other tests need a scratch server database and skip without one. They create the cash tables
 * and listing indexes, restore a dropped index, and drive CashDatabase::connectServer through a
 * first start that repairs and seeds, a second that does neither, a refused repair and a missing
 * database.
 */
#include "common/ScratchServerDatabase.h"
#include "common/TempDatabase.h"
#include "book/CashDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "data/SqlText.h"
#include "data/ServerCollation.h"
#include "engines/postgres/ServerSchema.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace {

// The listing indexes a server database must hold once the tables are made or the connect step
// ends.
constexpr const char* kListingIndexes[] = {"IX_KasaHareket_Defter", "IX_KasaHareket_KasaTarih", "IX_KasaHareket_Tarih",
                                           "IX_KasaHareket_KasaTutar", "IX_KasaHareket_Transfer"};

QString turkish(const char* type)
{
    // Built from kTurkishCollation through quotedName, so the expectations follow the constant and
    // its quoting.
    return QString::fromLatin1(type) + QStringLiteral(" COLLATE ") + quotedName(QString::fromLatin1(kTurkishCollation));
}

} // namespace

// The file's type declarations in the server's words; anything else has no server type.
TEST(ServerSchema, FileTypesBecomeServerTypes)
{
    // catalog is the type name the server's catalog reports, which the live test compares columns
    // against.
    struct Case { const char* file; QString server; const char* catalog; };
    // NOCASE becomes the Turkish collation and no COLLATE gives none, NOT NULL is kept, text(0) is
    // unbounded; two types, a trailing statement, another collation or an empty declaration give
    // no type at all.
    const Case cases[] = {
        {"text(50) COLLATE NOCASE", turkish("varchar(50)"), "character varying(50)"},
        {"memo COLLATE NOCASE", turkish("text"), "text"},
        {"TEXT (20)  collate nocase", turkish("varchar(20)"), "character varying(20)"},
        {"text(20)", QStringLiteral("varchar(20)"), "character varying(20)"},
        {"text(20) COLLATE NOCASE NOT NULL", turkish("varchar(20)") + QStringLiteral(" NOT NULL"), "character varying(20)"},
        {"integer", QStringLiteral("integer"), "integer"},
        {"int", QStringLiteral("integer"), "integer"},
        {"float", QStringLiteral("double precision"), "double precision"},
        {"double", QStringLiteral("double precision"), "double precision"},
        {"datetime", QStringLiteral("timestamp"), "timestamp without time zone"},
        {"bit", QStringLiteral("smallint"), "smallint"},
        {"currency", QStringLiteral("numeric(19,4)"), "numeric(19,4)"},
        {"decimal(10, 2)", QStringLiteral("numeric(10,2)"), "numeric(10,2)"},
        {"text(0)", QStringLiteral("text"), "text"},
        {"text integer", QString(), ""},
        {"integer; DROP TABLE T1", QString(), ""},
        {"varchar(20) COLLATE \"C\"", QString(), ""},
        {"", QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto type = ServerSchema::columnType(QString::fromLatin1(c.file));
        ASSERT_EQ(type.has_value(), !c.server.isEmpty());
        if (type) {
            EXPECT_EQ(type->declaration(), c.server);
            EXPECT_EQ(type->catalogName, QString::fromLatin1(c.catalog));
        }
    }
    // Every column of every cash table must have a non-empty server declaration.
    for (const Schema::Table& t : Schema::cashTables())
        for (const Field& f : t.columns)
            EXPECT_FALSE(Schema::declaredType(f, Connection::Engine::Server).isEmpty()) << qPrintable(t.name + "." + f.name);
}

// The cash tables and the listing indexes on a server: made when missing, an index dropped is
// made again and heard of.
TEST(ServerSchema, CashTablesAndIndexes)
{
    ScratchServerDatabase scratch;
    SKIP_WITHOUT_TEST_SERVER(scratch);
    Connection db;
    db.openServer(scratch.address);
    EXPECT_FALSE(Schema::isComplete(db));
    Schema::createCashTables(db);
    EXPECT_TRUE(Schema::isComplete(db));
    for (const Schema::Table& t : Schema::cashTables())
        for (const Field& f : t.columns) {
            const auto current = ServerSchema::currentColumn(db, t.name, f.name);
            ASSERT_TRUE(current) << qPrintable(t.name + "." + f.name);
            // Autonumber columns are left out of the type comparison; every other column must
            // report the catalog name of its declared type.
            if (f.type != FieldType::AutoNumber)
                EXPECT_EQ(current->type, ServerSchema::columnType(Schema::declaredType(f))->catalogName) << qPrintable(f.name);
        }
    for (const char* index : kListingIndexes)
        EXPECT_TRUE(db.indexExists(QString::fromLatin1(index))) << index;

    db.execute(QStringLiteral("DROP INDEX \"IX_KasaHareket_Tarih\""));
    QList<QPair<int, int>> heard;
    Schema::ensureIndexes(db, [&](int done, int total) { heard.append({done, total}); });
    // One index was missing, so the total is 1 and progress is heard at 0 and at 1; a second run
    // finds nothing missing and reports nothing.
    EXPECT_EQ(heard, (QList<QPair<int, int>>{{0, 1}, {1, 1}}));
    // Looked up here by the lower-case spelling, while the earlier checks use the mixed-case one.
    EXPECT_TRUE(db.indexExists(QStringLiteral("ix_kasahareket_tarih")));
    heard.clear();
    Schema::ensureIndexes(db, [&](int done, int total) { heard.append({done, total}); });
    EXPECT_TRUE(heard.isEmpty());
}

// The connect step on an empty server database: the repair makes the tables, the boxes are
// seeded in order; the next start finds everything and neither repairs nor seeds again.
TEST(ServerSchema, ConnectStepMakesTablesAndSeedsTheBoxes)
{
    ScratchServerDatabase scratch;
    SKIP_WITHOUT_TEST_SERVER(scratch);
    // Both starts use the same scratch database: the first finds no tables and repairs once, the
    // second finds everything made.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Connection db;
        Query boxes(&db, QStringLiteral("AdoKasalar"));
        int repairs = 0;
        // The repair callback counts its calls, calls repairOnServer and returns true to let the
        // step go on.
        ASSERT_TRUE(CashDatabase::connectServer(db, boxes, scratch.address, [&] { ++repairs; repairOnServer(scratch.address); return true; }));
        EXPECT_EQ(repairs, start == 1 ? 1 : 0);
        EXPECT_EQ(db.engine(), Connection::Engine::Server);
        ASSERT_EQ(boxes.recordCount(), 2);
        QList<QPair<qint64, QString>> seeded;
        for (boxes.first(); !boxes.eof(); boxes.next())
            seeded.append({boxes.asInt(QStringLiteral("KasaKodu")), boxes.asString(QStringLiteral("KasaAdi"))});
        // The boxes are read in order: code 1 MERKEZ KASA, then code 2 ŞUBE KASA.
        EXPECT_EQ(seeded, (QList<QPair<qint64, QString>>{{1, QStringLiteral("MERKEZ KASA")}, {2, QStringLiteral("ŞUBE KASA")}}));
        for (const char* index : kListingIndexes)
            EXPECT_TRUE(db.indexExists(QString::fromLatin1(index))) << index;
    }
}

// A repair that is refused (the program ends) ends the step; a missing database is an error,
// and no database is made.
TEST(ServerSchema, ConnectStepStopsWithoutTheTables)
{
    ScratchServerDatabase scratch;
    SKIP_WITHOUT_TEST_SERVER(scratch);
    Connection db;
    Query boxes(&db, QStringLiteral("AdoKasalar"));
    // A repair callback returning false makes the step return false with boxes left closed.
    EXPECT_FALSE(CashDatabase::connectServer(db, boxes, scratch.address, [] { return false; }));
    EXPECT_FALSE(boxes.isOpen());

    ServerAddress missing = scratch.address;
    missing.database += QStringLiteral("_yok");
    try {
        CashDatabase::connectServer(db, boxes, missing, [] { return true; });
        ADD_FAILURE() << "connected";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NoDatabase);
    }
    Connection admin;
    admin.openServer(scratch.adminAddress());
    // Counted through an admin connection: no database by the missing name may exist after the
    // failed step.
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?1"), {missing.database}).toInt(), 0);
}
