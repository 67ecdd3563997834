#include "common/ScratchServerDatabase.h"
#include "common/ServerBook.h"
#include "common/TempDatabase.h"
#include "book/BookCopy.h"
#include "book/BoxDaySums.h"
#include "data/DbError.h"
#include "book/Schema.h"
#include "data/SqlText.h"

#include <gtest/gtest.h>

// A cash book moved from the file to the server and back to a new file: every row with its key.

namespace {

// Every row of a table in key order, each value as text; numbers in full precision so that a
// kuruş lost on the way shows.
QStringList tableRows(Connection& db, const Schema::Table& table)
{
    QStringList names;
    for (const Field& f : table.columns)
        names << quotedName(f.name);
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                         .arg(names.join(QLatin1Char(',')), quotedName(table.name), quotedName(table.keyField)));
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int c = 0; c < st.columnCount(); ++c) {
            switch (st.kind(c)) {
            case ValueKind::Null: values << QStringLiteral("<null>"); break;
            case ValueKind::Integer:
            case ValueKind::Real: values << QString::number(st.doubleValue(c), 'g', 17); break;
            default: values << st.textValue(c); break;
            }
        }
        rows << table.columns.at(0).name + QLatin1Char('=') + values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList wholeBook(Connection& db)
{
    QStringList rows;
    for (const Schema::Table& t : Schema::cashTables())
        rows << tableRows(db, t);
    return rows;
}

QStringList boxTotals(Connection& db)
{
    QStringList out;
    Statement st(db, QStringLiteral("SELECT KasaKodu, Sum(Giren), Sum(Cikan), Sum(Giren)-Sum(Cikan) FROM KasaHareket "
                                    "GROUP BY KasaKodu ORDER BY KasaKodu"));
    while (st.step())
        out << QStringLiteral("%1: %2 %3 %4").arg(st.intValue(0)).arg(st.doubleValue(1), 0, 'f', 2)
                   .arg(st.doubleValue(2), 0, 'f', 2).arg(st.doubleValue(3), 0, 'f', 2);
    return out;
}

// A file book as it is used: boxes with a gap in their keys, movements with Turkish texts,
// whole days and times of day, amounts with kuruş, an empty column, a transfer and a template.
void fillFileBook(TempDatabase& book)
{
    const int merkez = book.addBox(QStringLiteral("MERKEZ KASA"));
    const int gone = book.addBox(QStringLiteral("SİLİNEN KASA"));
    const int sube = book.addBox(QStringLiteral("ŞUBE KASA İĞDIR"));
    book.db.execute(QStringLiteral("DELETE FROM KasaTanim WHERE KasaKodu=?1"), {gone});
    book.db.execute(QStringLiteral("UPDATE KasaTanim SET Aciklama=?1, Adres=?2, Yetkili=?3, TopGiren=?4, TopCikan=?5, "
                                   "TopKalan=?6, DevirGiren=?7 WHERE KasaKodu=?8"),
                    {QStringLiteral("Günlük çıkışlar"), QStringLiteral("Çarşı Cad. No:5 Ağrı"), QStringLiteral("Şükrü Öztürk"),
                     1250.75, 300.1, 950.65, 10.01, merkez});
    struct Movement { int box; int kind; double amount; const char* date; const char* text; };
    const Movement movements[] = {
        {merkez, 0, 1000.50, "2024-01-02", "Açılış devri"},
        {merkez, 1, 300.10, "2024-01-02 14:35:00", "Kırtasiye ödemesi ığüşöç"},
        {merkez, 0, 250.25, "2024-02-29", "İADE — ĞÜŞİÖÇ"},
        {sube, 0, 0.01, "2023-12-31 23:59:59", ""},
        {sube, 1, 99999999.99, "2025-06-15", "Büyük çıkış"},
    };
    for (const Movement& m : movements)
        book.addMovement(m.box, m.kind, m.amount, QString::fromLatin1(m.date), QString::fromUtf8(m.text));
    book.db.execute(QStringLiteral("DELETE FROM KasaHareket WHERE Aciklama=?1"), {QStringLiteral("Kırtasiye ödemesi ığüşöç")});
    book.addMovement(merkez, 1, 300.10, QStringLiteral("2024-01-03 09:00:00"), QStringLiteral("Kırtasiye ödemesi ığüşöç"));
    book.db.execute(QStringLiteral("UPDATE KasaHareket SET EvrakKodu=?1, KasaAdi=?2, TransferKodu=?3, Kalan=NULL WHERE Tutar=?4"),
                    {QStringLiteral("FŞ-001"), QStringLiteral("ŞUBE KASA İĞDIR"), 7, 0.01});
    book.db.execute(QStringLiteral("INSERT INTO Yazdir (FrmID, DosyaAdi, Baslik, Aciklama, DosyaYolu, Kodu) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                    {3, QStringLiteral("Kasa Defteri.fr3"), QStringLiteral("Kasa Defteri Çıktısı"),
                     QStringLiteral("Çok satırlı\naçıklama"), QStringLiteral("Yazdir/Kasa Defteri.fr3"), QStringLiteral("KD")});
}

// The server book of a test: a fresh database with the program's tables and the two boxes a
// first start seeds.
struct ServerBook
{
    ScratchServerDatabase scratch;
    Connection db;

    void open()
    {
        makeProgramTablesOnServer(scratch.address);
        db.openServer(scratch.address);
        for (const char* name : {"MERKEZ KASA", "ŞUBE KASA"})
            db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {QString::fromUtf8(name)});
    }
};

} // namespace

// File → empty server → new empty file: the same rows, keys and totals at every stop, the
// progress counts up to every row, and the seeded boxes of the targets gave way.
TEST(BookCopy, FileToServerToFileKeepsEveryRowAndKey)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(source);
    server.open();
    TempDatabase back;
    back.addBox(QStringLiteral("MERKEZ KASA"));

    const QStringList original = wholeBook(source.db);
    const qint64 rows = original.size();
    qint64 lastDone = 0, lastTotal = 0;
    const auto progress = [&](qint64 done, qint64 total) {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    EXPECT_EQ(BookCopy::copy(source.db, server.db, progress), rows);
    EXPECT_EQ(lastDone, rows);
    EXPECT_EQ(lastTotal, rows);
    EXPECT_EQ(wholeBook(server.db), original);
    EXPECT_EQ(boxTotals(server.db), boxTotals(source.db));

    EXPECT_EQ(BookCopy::copy(server.db, back.db), rows);
    EXPECT_EQ(wholeBook(back.db), original);
    EXPECT_EQ(boxTotals(back.db), boxTotals(source.db));
}

// The server has its statistics of the copied tables at once, and the day sums its triggers
// filled during the copy agree with the movements.
TEST(BookCopy, ServerTargetIsAnalysedAndItsDaySumsSound)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(source);
    server.open();
    const qint64 rows = BookCopy::copy(source.db, server.db);
    ASSERT_GT(rows, 0);
    for (const QString& table : {QStringLiteral("KasaHareket"), QStringLiteral("KasaGunToplam")}) {
        SCOPED_TRACE(table.toStdString());
        const qint64 counted = server.db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(table))).toLongLong();
        ASSERT_GT(counted, 0);
        EXPECT_EQ(server.db.scalar(QStringLiteral("SELECT reltuples::int8 FROM pg_class WHERE relname = ?1"), {table}).toLongLong(),
                  counted);
    }
    EXPECT_EQ(BoxDaySums::checkAndRepair(server.db), 0);
}

// A target that holds a movement is left exactly as it was, either way.
TEST(BookCopy, RefusesATargetWithMovements)
{
    TempDatabase file;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(file);
    server.open();
    server.db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, Tarih, Giren, Cikan) VALUES (1, '2024-05-01', 5.5, 0)"));

    struct Case { const char* name; Connection& from; Connection& to; };
    const Case cases[] = {{"file to server", file.db, server.db}, {"server to file", server.db, file.db}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = wholeBook(c.to);
        try {
            BookCopy::copy(c.from, c.to);
            ADD_FAILURE() << "copied into a book with movements";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("kasa hareketleri var"))) << qPrintable(e.text());
        }
        EXPECT_FALSE(c.to.inTransaction());
        EXPECT_EQ(wholeBook(c.to), before);
    }
}

// After a copy the keys the server hands out go on after the copied ones, in every table.
TEST(BookCopy, ServerAutoNumberContinuesAfterCopiedKeys)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(source);
    // Keys far beyond what the server's sequence has handed out so far.
    source.db.execute(QStringLiteral("UPDATE KasaHareket SET KasaHareketKodu=KasaHareketKodu+5000"));
    source.db.execute(QStringLiteral("UPDATE Yazdir SET YazdirID=YazdirID+700"));
    server.open();
    BookCopy::copy(source.db, server.db);

    struct Case { const char* table; const char* key; const char* insert; };
    const Case cases[] = {
        {"KasaTanim", "KasaKodu", "INSERT INTO KasaTanim (KasaAdi) VALUES ('YENİ KASA')"},
        {"KasaHareket", "KasaHareketKodu", "INSERT INTO KasaHareket (KasaKodu, Tarih, Giren, Cikan) VALUES (1, '2024-07-01', 1, 0)"},
        {"Yazdir", "YazdirID", "INSERT INTO Yazdir (FrmID, Baslik) VALUES (1, 'Yeni')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 largest = server.db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(QString::fromLatin1(c.key), QString::fromLatin1(c.table))).toLongLong();
        server.db.execute(QString::fromLatin1(c.insert));
        EXPECT_EQ(server.db.lastInsertId(), largest + 1);
    }
}

// The check after the copy adds the amounts in one order on both books: a server that sums a
// large table in parallel parts (another order, other last digits) does not undo a sound copy.
TEST(BookCopy, ServerSummingInPartsStillMatches)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    const int box = source.addBox(QStringLiteral("MERKEZ KASA"));
    source.addMovement(box, 0, 1e15, QStringLiteral("2024-01-01"), QStringLiteral("Devir"));
    // One statement: the day sums change once, not once per movement.
    source.db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                     "INSERT INTO KasaHareket (KasaKodu, IslemKodu, IslemTuru, Tarih, Aciklama, Tutar, Giren, Cikan) "
                                     "SELECT %1, 0, 'GİREN', %2, 'Satış', 0.3, 0.3, 0.0 FROM n")
                          .arg(box)
                          .arg(source.server ? QStringLiteral("'2024-01-02'::timestamp") : QStringLiteral("'2024-01-02'")));
    server.open();
    server.db.close();
    // Every sum of this database is split among workers, as the server does by itself on a large table.
    Connection admin;
    admin.openServer(server.scratch.adminAddress());
    for (const char* setting : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0", "min_parallel_table_scan_size = 0",
                                "max_parallel_workers_per_gather = 4"})
        admin.execute(QStringLiteral("ALTER DATABASE %1 SET %2").arg(quotedName(server.scratch.address.database), QString::fromLatin1(setting)));
    server.db.openServer(server.scratch.address);

    EXPECT_NO_THROW(BookCopy::copy(source.db, server.db));
    EXPECT_EQ(tableRows(server.db, *Schema::table(QStringLiteral("KasaHareket"))).size(), 20001);
}

// A target holding anything but the two boxes a first start seeds is refused, naming what it
// holds, and left as it was: the copy would otherwise delete the target's own rows.
TEST(BookCopy, RefusesATargetHoldingMoreThanTheSeed)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(source);
    server.open();

    struct Case { const char* change; const char* undo; const char* named; };
    const Case cases[] = {
        {"INSERT INTO KasaTanim (KasaAdi) VALUES ('DEPO KASASI')", "DELETE FROM KasaTanim WHERE KasaAdi='DEPO KASASI'",
         "\"DEPO KASASI\" kasası var"},
        {"INSERT INTO Yazdir (FrmID, Baslik) VALUES (1, 'Şablon')", "DELETE FROM Yazdir", "yazdırma şablonları var (1 satır)"},
        {"UPDATE KasaTanim SET Yetkili='Ayşe' WHERE KasaAdi='MERKEZ KASA'", "UPDATE KasaTanim SET Yetkili=NULL",
         "\"MERKEZ KASA\" kasası değiştirilmiş"},
        {"INSERT INTO KasaTanim (KasaAdi) VALUES ('ŞUBE KASA')", "DELETE FROM KasaTanim WHERE KasaKodu>2",
         "\"ŞUBE KASA\" kasası değiştirilmiş ya da iki kez var"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        server.db.execute(QString::fromUtf8(c.change));
        const QStringList before = wholeBook(server.db);
        try {
            BookCopy::copy(source.db, server.db);
            ADD_FAILURE() << "copied over the target's own rows";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.named))) << qPrintable(e.text());
        }
        EXPECT_EQ(wholeBook(server.db), before);
        server.db.execute(QString::fromUtf8(c.undo));
    }
    // The seed alone gives way to the copy.
    EXPECT_NO_THROW(BookCopy::copy(source.db, server.db));
}

// A text the server would cut at its NUL character is refused, and nothing of the copy is kept.
TEST(BookCopy, ATextWithANulCharacterIsRefusedOnTheServer)
{
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    // The file keeps the text whole; the suites' own books are on the server in this run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kasa.data"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(programCashFile());
    file.close();
    Connection source;
    source.open(path, AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    source.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));
    source.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, Tarih, Aciklama, Giren, Cikan) VALUES (1, '2024-01-02', ?1, 10, 0)"),
                   {QString::fromUtf8("önce\0sonra", 11)});
    ASSERT_EQ(source.scalar(QStringLiteral("SELECT length(CAST(Aciklama AS BLOB)) FROM KasaHareket")).toInt(), 11);
    server.open();
    const QStringList before = wholeBook(server.db);
    try {
        BookCopy::copy(source, server.db);
        ADD_FAILURE() << "a text cut short was reported copied";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NUL"))) << qPrintable(e.text());
    }
    EXPECT_EQ(wholeBook(server.db), before);
}

// The check after the copy reads every value back: a value changed on the way (here by the
// server itself, rows and sums still the same) undoes the copy.
TEST(BookCopy, AValueChangedOnTheWayUndoesTheCopy)
{
    TempDatabase source;
    ServerBook server;
    SKIP_WITHOUT_TEST_SERVER(server.scratch);
    fillFileBook(source);
    server.open();
    const QStringList before = wholeBook(server.db);
    server.db.execute(QStringLiteral("CREATE FUNCTION kesik() RETURNS trigger LANGUAGE plpgsql AS "
                                     "'BEGIN NEW.\"Aciklama\" := left(NEW.\"Aciklama\", 4); RETURN NEW; END'"));
    server.db.execute(QStringLiteral("CREATE TRIGGER kesik BEFORE INSERT ON \"KasaHareket\" FOR EACH ROW EXECUTE FUNCTION kesik()"));
    try {
        BookCopy::copy(source.db, server.db);
        ADD_FAILURE() << "a changed value was reported copied";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Aciklama değeri"))) << qPrintable(e.text());
    }
    EXPECT_EQ(wholeBook(server.db), before);
}
