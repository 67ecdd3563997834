/*
 * Checks the book's connection rules on a TempDatabase: a refused password or a foreign file
 * leaves the bytes on disk unchanged, a missing file is not made, a transaction rolls back unless
 * committed, commits are synced and a statement must be single. The CashDatabase tests drive
 * connect with a counting repair callback that repairs nothing, so they see how often the repair
 * was asked for and whether the opening then fails. Tests of the file's own opening are skipped in
 * the server run.
 */
#include "common/TestServer.h"
#include "common/TempDatabase.h"
#include "book/CashDatabase.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// SHA-256 of the whole file, used to show that a failed open wrote nothing; a file that cannot be
// opened hashes as zero bytes.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Connection, WrongPasswordOrForeignFileIsReportedAndLeftUntouched)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "the file's own opening; the server's is tested in ServerSchema and ServerStartup";
    TempDatabase t;
    t.addBox("A");
    // Closed so that no connection of the test touches the file between the two digests.
    t.db.close();
    const QByteArray before = digest(t.path());

    Connection other;
    try {
        other.open(t.path(), QStringLiteral("1111"));
        // Reached only if the wrong password was accepted.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotADatabase);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Veri dosyası açılamadı: şifre yanlış ya da dosya bozuk")));
        EXPECT_TRUE(e.text().contains(QStringLiteral("Kasa.data")));
    }
    // A refused open leaves the connection closed, so the same object can be opened again below.
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(digest(t.path()), before);

    const QString junk = t.dataFolder() + QStringLiteral("junk.data");
    {
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        // A file of 4096 'x' bytes, opened with a password, must be refused and left as it was.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray junkBefore = digest(junk);
    EXPECT_THROW(other.open(junk, QStringLiteral("3172")), DbError);
    EXPECT_EQ(digest(junk), junkBefore);

    // The right password opens it; the plain engine without a key cannot read it.
    other.open(t.path(), QStringLiteral("3172"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT KasaAdi FROM KasaTanim")).toString(), QStringLiteral("A"));
    Connection noKey;
    EXPECT_THROW(noKey.open(t.path(), QString()), DbError);
}

TEST(Connection, MissingFileIsNotCreated)
{
    // The TempDatabase only supplies a data folder that exists, so the failure is about the
    // missing file alone.
    TempDatabase t;
    const QString missing = t.dataFolder() + QStringLiteral("Yok.data");
    Connection c;
    // Without Connection::OpenMode::CreateIfMissing, which NewFilesAndFoldersAreTheOwnersOnly
    // uses, opening refuses a missing path.
    EXPECT_THROW(c.open(missing, QStringLiteral("3172")), DbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Connection, TransactionRollsBackUnlessCommitted)
{
    TempDatabase t;
    try {
        // The throw destroys tx without a commit, which must undo the insert; the program's file
        // starts with no boxes, so the count is 0.
        Transaction tx(t.db);
        t.addBox("A");
        throw DbError("stop");
    } catch (const DbError&) {
    }
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM KasaTanim").toInt(), 0);
    {
        Transaction tx(t.db);
        t.addBox("B");
        // Committed inside the block, so the destructor at the closing brace keeps the row.
        tx.commit();
    }
    EXPECT_EQ(t.db.scalar("SELECT count(*) FROM KasaTanim").toInt(), 1);
}

TEST(CashDatabase, SeedsTwoBoxesOnlyIntoAnEmptyTable)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "the file's own opening; the server's is tested in ServerSchema and ServerStartup";
    TempDatabase t;
    // Closed so that connect opens the file with its own connection.
    t.db.close();
    int repairs = 0;
    Connection db;
    Query boxes(&db, QStringLiteral("AdoKasalar"));
    // The file is complete, so the repair callback must not run; connect seeds the two boxes into
    // the empty KasaTanim and the boxes query lists them.
    CashDatabase::connect(db, boxes, t.dataFolder(), t.password, [&] { ++repairs; return true; });
    EXPECT_EQ(repairs, 0);
    auto names = [&] {
        QStringList out;
        for (boxes.first(); !boxes.eof(); boxes.next())
            out << QString::number(boxes.asInt("KasaKodu")) + ":" + boxes.asString("KasaAdi");
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"1:MERKEZ KASA", "2:ŞUBE KASA"}));
    // With no movements, the box total is null rather than 0.
    EXPECT_TRUE(boxes.isNull("TopGiren"));

    // The second connect has an empty callback; the table already holds rows, so nothing is added
    // and the list stays the same.
    CashDatabase::connect(db, boxes, t.dataFolder(), t.password, {});
    EXPECT_EQ(names(), (QStringList{"1:MERKEZ KASA", "2:ŞUBE KASA"}));
    // The listings' indexes are there.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='KasaHareket'").toInt(), 5);
}

TEST(CashDatabase, MissingFileRunsTheRepairThenFailsClearlyIfStillMissing)
{
    // The callback counts but makes no file, so connect must throw after asking for the repair
    // once.
    QTemporaryDir dir;
    const QString dataFolder = dir.path() + QStringLiteral("/Veri/");
    int repairs = 0;
    Connection db;
    Query boxes(&db, QStringLiteral("AdoKasalar"));
    EXPECT_THROW(CashDatabase::connect(db, boxes, dataFolder, QStringLiteral("3172"), [&] { ++repairs; return true; }), DbError);
    EXPECT_EQ(repairs, 1);
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("Kasa.data")));

    // A repair that ends the program stops the step quietly.
    EXPECT_FALSE(CashDatabase::connect(db, boxes, dataFolder, QStringLiteral("3172"), [] { return false; }));
    // After the callback answered false, connect returned false without throwing and left db
    // closed.
    EXPECT_FALSE(db.isOpen());
}

// Every connection keeps each commit across a power cut and leaves one file when closed.
TEST(Connection, EveryConnectionSyncsCommitsToTheFolder)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "the file's own opening; the server's is tested in ServerSchema and ServerStartup";
    TempDatabase t;
    Connection again;
    // synchronous is a per-connection setting in SQLite, so each open must set it; the loop checks
    // the test's own connection and one opened later.
    again.open(t.path(), t.password);
    for (Connection* c : {&t.db, &again}) {
        EXPECT_EQ(c->scalar("PRAGMA synchronous").toInt(), 3);   // EXTRA
        // In "delete" mode the rollback journal is removed at the end of each transaction.
        EXPECT_EQ(c->scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    }
}

// A statement is exactly one statement: what follows it is refused and never run.
TEST(Connection, TextAfterTheStatementIsRefusedAndNotRun)
{
    TempDatabase t;
    // The first part alone would succeed, so the check is that nothing ran: KasaHareket survives
    // and Not1 is not added.
    EXPECT_THROW(t.db.execute(QStringLiteral("ALTER TABLE KasaTanim ADD Not1 integer; DROP TABLE KasaHareket")), DbError);
    EXPECT_TRUE(t.db.tableExists(QStringLiteral("KasaHareket")));
    EXPECT_FALSE(t.db.columnNames(QStringLiteral("KasaTanim")).contains(QStringLiteral("Not1")));
    // A trailing semicolon followed only by spaces does not count as a second statement.
    EXPECT_NO_THROW(t.db.execute(QStringLiteral("ALTER TABLE KasaTanim ADD Not2 integer;  ")));
}

// The cash book and its keys are for the owner only: new files 0600, the folders the program
// makes 0700.
TEST(Connection, NewFilesAndFoldersAreTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Veri");
    // Qt's User flags describe the current user, who owns the folder here, so they mirror the
    // Owner flags; group and others must have no rights.
    ASSERT_TRUE(makePrivateFolder(folder));
    EXPECT_EQ(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    Connection db;
    // CreateIfMissing makes the file that a plain open refuses; the file is expected to be
    // read-write for the owner only, with no execute bit.
    db.open(folder + QStringLiteral("/Kasa.data"), QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    Schema::createCashTables(db);
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/Kasa.data")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// A zero-length file (its making cut short) is made again by the repair like a missing one; a
// file that lacks a table or field of the program is repaired before any window needs it; a
// folder in the file's place is named as such.
TEST(CashDatabase, EmptyOrIncompleteFileIsRepairedAndAFolderIsNamed)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "the file's own opening; the server's is tested in ServerSchema and ServerStartup";
    // Each case damages a fresh TempDatabase, then expects a given number of repair calls and
    // either no error or an error whose text contains the given words.
    struct Case { const char* name; std::function<void(TempDatabase&)> damage; int repairs; const char* error; };
    // For the zero-length case, the callback asks for the repair but writes nothing, so the empty
    // file still fails with "no such table". For the folder case, a directory at the file's path
    // is reported with "klasör" without asking for the repair.
    const Case cases[] = {
        {"zero length", [](TempDatabase& t) { t.db.close(); QFile::resize(t.path(), 0); }, 1, "no such table"},
        {"missing field", [](TempDatabase& t) {
             // KasaHareket is replaced by a table with only two of its fields, so the file is
             // incomplete but still opens.
             t.db.execute("CREATE TABLE Eski (KasaHareketKodu INTEGER PRIMARY KEY AUTOINCREMENT, KasaKodu integer)");
             t.db.execute("DROP TABLE KasaHareket");
             t.db.execute("ALTER TABLE Eski RENAME TO KasaHareket");
             // Closed so that connect opens the damaged file itself.
             t.db.close();
         }, 1, nullptr},
        {"complete", [](TempDatabase& t) { t.db.close(); }, 0, nullptr},
        {"folder", [](TempDatabase& t) { t.db.close(); QFile::remove(t.path()); QDir().mkdir(t.path()); }, 0, "klasör"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new TempDatabase for each case, so one case's damage does not reach the next.
        TempDatabase t;
        c.damage(t);
        int repairs = 0;
        Connection db;
        Query boxes(&db, QStringLiteral("AdoKasalar"));
        try {
            CashDatabase::connect(db, boxes, t.dataFolder(), t.password, [&] { ++repairs; return true; });
            // Reached only when connect did not throw, which only the cases with no expected error
            // allow.
            EXPECT_EQ(c.error, nullptr);
        } catch (const DbError& e) {
            // When a case that expects success throws, this ASSERT stops the whole test and skips
            // the later cases.
            ASSERT_NE(c.error, nullptr) << qPrintable(e.text());
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.error))) << qPrintable(e.text());
        }
        // Checked whether or not connect threw.
        EXPECT_EQ(repairs, c.repairs);
    }
}
