/*
 * Tests the repair scan, which brings a cash database file in line with a Definition. Most tests
 * follow one pattern: build a RepairFixture from a definition, optionally seed the file with
 * makeKasa, call run(), then check four things: the report lines, the summary text, the statements
 * handed to onStatement, and the file itself through a fresh Connection. The helpers below supply
 * a one-table definition, the fixed report header and the summary text. Further tests cover the
 * shipped and built definition files, rollback after a failed statement, quoting, passwords,
 * report permissions and the box day sums check.
 */
#include "RepairFixture.h"

#include "book/BoxDaySums.h"
#include "common/TempDatabase.h"

#include "data/DbError.h"
#include "book/Schema.h"
#include "maintenance/SchemaEditor.h"
#include "settings/AppSettings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace RepairDefinition;

namespace {

// One cash file with one table: an auto number, a text and an integer with a default.
Definition smallDefinition(const QString& password = RepairFixture::kasaPassword())
{
    // The nested braces fill a Definition entry in order: file name, password, two empty members,
    // then the tables. Each field is a name, a type and an optional default. The type "ID" marks
    // the auto-number key, which the first test shows ending up as INTEGER PRIMARY KEY
    // AUTOINCREMENT.
    return {{QStringLiteral("Kasa.data"), password, {}, {},
             {{QStringLiteral("T1"), {},
               {{QStringLiteral("ID"), QStringLiteral("ID")},
                {QStringLiteral("Ad"), QStringLiteral("text(20) COLLATE NOCASE")},
                {QStringLiteral("Sayi"), QStringLiteral("integer"), QStringLiteral("0")}}}}}};
}

// These are the five lines every report starts with. fx.scan's lines are compared against them
// too, so the fixture's scan must report the same moment that the first test sets with setNow.
QStringList header()
{
    // The date and time here must match setNow(2024-12-13 09:05:03) exactly, because the
    // comparisons are on whole lines.
    return {QStringLiteral("13.12.2024 son bakım tarihi"), QStringLiteral("09:05:03 son bakım saati"),
            QStringLiteral(" --------------+++-------------"), QStringLiteral(" ----- RAPOR OLUŞTURULUYOR-----"),
            QStringLiteral(" --------------+++-------------")};
}

// %1 to %4 fill, in order, the scanned-field count, the critical-repair count, the recreated-table
// count and the recreated-field count. Parts are joined with '\r', as run() returns them. Example:
// one missing file holding one table of three fields gives summaryText(3, 1, 1, 3).
QString summaryText(int f, int k, int t, int a)
{
    return QStringLiteral("Veri Tabanı Tarama İşlemi Tamamlandı\r\rToplam :0 dönem tarandı\rToplam :%1 alan tarandı\r"
                          "Toplam :0 Değer tarandı\r\r: %2 : Kritik Hata Giderildi\r: %3 :Tablo yoktu. Tekrar Oluşturuldu.\r"
                          ": %4 :Alan adı yoktu. Tekrar Oluşturuldu.\r")
        .arg(f).arg(k).arg(t).arg(a);
}

} // namespace

// A missing file is made with its password, its table with FrmID, then every field; a second
// scan finds everything and, re-declaring the same types, leaves the file as it is.
TEST(RepairScan, MissingFileThenAllPresent_ExactReport)
{
    // The fixture's data folder starts without Kasa.data, so the whole file is built from the
    // definition.
    RepairFixture fx(smallDefinition());
    // run() returns the summary text, while the per-step report is read separately through
    // lines().
    const QString summary = fx.scan->run();

    QStringList expected = header();
    // The order shown is the order the scan walks: file lost and rebuilt, table lost and rebuilt,
    // key made, then each field checked as faulty and reconfigured.
    expected << QStringLiteral("Kasa.data DATA DOSYASI KAYIP. ") << QStringLiteral("Kasa.data YENİDEN OLUŞTURULDU ")
             << QStringLiteral("T1 Veri Tutacı Kayıp ") << QStringLiteral("T1 YENİDEN OLUŞTURULDU")
             << QStringLiteral("ID Birincil Anahtar Oluşturuldu ")
             << QStringLiteral("ID deger kontrol edildi. ARIZALI") << QStringLiteral("ID deger YENİDEN YAPILANDIRILDI")
             << QStringLiteral("Ad deger kontrol edildi. ARIZALI") << QStringLiteral("Ad deger YENİDEN YAPILANDIRILDI")
             << QStringLiteral("Sayi deger kontrol edildi. ARIZALI") << QStringLiteral("Sayi deger YENİDEN YAPILANDIRILDI");
    EXPECT_EQ(fx.scan->lines(), expected);
    // These are the texts passed to onStatement. For ID the text differs from the declaration
    // stored in the file, which is checked further down with columnDeclaration.
    EXPECT_EQ(fx.statements, (QStringList{QStringLiteral("ALTER TABLE T1  ADD ID int IDENTITY (1, 1) NOT NULL  PRIMARY KEY"),
                                          QStringLiteral("ALTER TABLE T1  ADD Ad text(20) COLLATE NOCASE "),
                                          QStringLiteral("ALTER TABLE T1  ADD Sayi integer default 0")}));
    // Three fields scanned, one critical repair for the missing file, one table recreated, three
    // fields added.
    EXPECT_EQ(summary, summaryText(3, 1, 1, 3));
    // resultLines puts three banner lines in front and splits the summary on '\r', so each "\r\r"
    // yields an empty entry.
    EXPECT_EQ(RepairScan::resultLines(summary),
              (QStringList{QStringLiteral(" ----------------------------------------"),
                           QStringLiteral(" ------            SONUÇ            -----"),
                           QStringLiteral(" ----------------------------------------"),
                           QStringLiteral("Veri Tabanı Tarama İşlemi Tamamlandı"), QString(),
                           QStringLiteral("Toplam :0 dönem tarandı"), QStringLiteral("Toplam :3 alan tarandı"),
                           QStringLiteral("Toplam :0 Değer tarandı"), QString(),
                           QStringLiteral(": 1 : Kritik Hata Giderildi"),
                           QStringLiteral(": 1 :Tablo yoktu. Tekrar Oluşturuldu."),
                           QStringLiteral(": 3 :Alan adı yoktu. Tekrar Oluşturuldu.")}));

    {
        Connection wrong;
        // The new file is keyed with the definition's password, so any other password is refused
        // with DbError.
        EXPECT_THROW(wrong.open(fx.kasaPath(), QStringLiteral("1111")), DbError);
        Connection db;
        db.open(fx.kasaPath(), RepairFixture::kasaPassword());
        // FrmID comes first because the table is created with it, before the defined fields are
        // added.
        EXPECT_EQ(db.columnNames(QStringLiteral("T1")),
                  (QStringList{QStringLiteral("FrmID"), QStringLiteral("ID"), QStringLiteral("Ad"), QStringLiteral("Sayi")}));
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("ID")),
                  QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        // Inserting only Ad shows that ID numbers from 1 and that Sayi takes its default of 0.
        db.execute(QStringLiteral("INSERT INTO T1 (Ad) VALUES ('x')"));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID, Ad, Sayi FROM T1")), (QList<QVariantList>{{1, QStringLiteral("x"), 0}}));
    }

    // Everything is there now.
    const QByteArray before = fx.bytes(fx.kasaPath());
    // A second scan over the same metadata and folder. setNow pins the clock so the header lines
    // compare equal.
    auto fresh = std::make_unique<RepairScan>(*fx.metadata, fx.dataFolder());
    fresh->setNow(QDateTime(QDate(2024, 12, 13), QTime(9, 5, 3)));
    QStringList statements;
    fresh->onStatement = [&](const QString& s) { statements << s; };
    // Nothing is missing now, so only the field count is non-zero.
    EXPECT_EQ(fresh->run(), summaryText(3, 0, 0, 0));
    // With update-existing on (the default), each present field is checked, re-declared with its
    // defined type and checked again. ID is checked twice but never re-declared. Sayi is
    // re-declared as plain "integer", without its default.
    expected = header();
    expected << QStringLiteral("ID deger kontrol edildi. SAĞLAM") << QStringLiteral("ID deger kontrol edildi. SAĞLAM")
             << QStringLiteral("Ad deger kontrol edildi. SAĞLAM")
             << QStringLiteral("Tablo Yeniden Güncellendi. Ad text(20) COLLATE NOCASE")
             << QStringLiteral("Ad deger kontrol edildi. SAĞLAM")
             << QStringLiteral("Sayi deger kontrol edildi. SAĞLAM")
             << QStringLiteral("Tablo Yeniden Güncellendi. Sayi integer")
             << QStringLiteral("Sayi deger kontrol edildi. SAĞLAM");
    EXPECT_EQ(fresh->lines(), expected);
    // The ALTER texts are reported even though the types already match. The byte comparison below
    // shows they leave the file unchanged.
    EXPECT_EQ(statements, (QStringList{QStringLiteral("ALTER TABLE T1  ALTER Ad text(20) COLLATE NOCASE  "),
                                       QStringLiteral("ALTER TABLE T1  ALTER Sayi integer  ")}));
    // Re-declaring identical types must not rewrite a single byte of the file.
    EXPECT_EQ(fx.bytes(fx.kasaPath()), before);

    // Without "update existing fields" nothing is re-declared.
    fresh->setUpdateExisting(false);
    statements.clear();
    fresh->run();
    EXPECT_TRUE(statements.isEmpty());
}

// The shipped definition makes a complete cash file from nothing: K = 1, T = 3, A = every field.
TEST(RepairScan, ShippedDefinitionMakesTheCashDatabase)
{
    // KASA_SOURCE_DIR comes from the build and points at the source tree holding the shipped
    // definition.
    QFile def(QStringLiteral(KASA_SOURCE_DIR "/resources/frmayar.def"));
    ASSERT_TRUE(def.open(QIODevice::ReadOnly));
    // parse replaces the KASA_SIFRE placeholder with the fixture password, the way @P@ is replaced
    // in ParseReportsTheBadLine.
    const Definition definition = parse(QString::fromUtf8(def.readAll()),
                                        {{QStringLiteral("KASA_SIFRE"), RepairFixture::kasaPassword()}});
    RepairFixture fx(definition);
    int fieldsDone = 0;
    // onFieldDone is called once for each field the scan handles, whether it was found or added.
    fx.scan->onFieldDone = [&] { ++fieldsDone; };
    int total = 0;
    // total is the field count summed over all cash tables from the program's schema.
    for (const Schema::Table& t : Schema::cashTables())
        total += int(t.columns.size());

    // Yazdir defines FrmID, which the new table already has: it is found, not added.
    EXPECT_EQ(fx.scan->run(), summaryText(total, 1, int(Schema::cashTables().size()), total - 1));
    // Each field is reported done, FrmID included, even though it is counted as found rather than
    // added (hence total - 1 above).
    EXPECT_EQ(fieldsDone, total);

    Connection db;
    db.open(fx.kasaPath(), RepairFixture::kasaPassword());
    // Each stored declaration must match declaredType plus " DEFAULT x". sameType lets case and
    // blanks differ.
    for (const Schema::Table& t : Schema::cashTables())
        for (const Field& f : t.columns)
            EXPECT_TRUE(SchemaEditor::sameType(SchemaEditor::columnDeclaration(db, t.name, f.name),
                                               Schema::declaredType(f) + (f.defaultValue.isEmpty() ? QString()
                                                                          : QStringLiteral(" DEFAULT ") + f.defaultValue)))
                << qPrintable(t.name) << "." << qPrintable(f.name);
    // The listings' indexes are there, and the box table takes rows with numbers.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='KasaHareket'")).toInt(), 5);
    // Giving only KasaKodu shows that TransferKodu falls back to its default of 0.
    db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu) VALUES (1)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TransferKodu FROM KasaHareket")).toInt(), 0);
}

// The file the build writes describes exactly the cash tables of the program's schema, keyed
// with the settings' repair password default; its cash database row carries the settings'
// database password default.
TEST(RepairScan, BuiltDefinitionFileDescribesTheSchema)
{
    Connection meta;
    // KASA_BUILD_DIR holds the metadata file the build writes. It opens only with the settings'
    // repair password default.
    meta.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
    // Exactly one database row is expected, and its password column holds the settings' database
    // password default.
    EXPECT_EQ(rows(meta, QStringLiteral("SELECT DosyaAdi, Sifre FROM VeriTabani")),
              (QList<QVariantList>{{QStringLiteral("Kasa.data"), AppSettings::defaultValue(AppSettings::DatabasePasswordKey)}}));
    QStringList tables;
    // Ordering by TabloID must give the same table order as Schema::cashTables().
    for (const auto& r : rows(meta, QStringLiteral("SELECT TabloAdi FROM Tablo ORDER BY TabloID")))
        tables << r[0].toString();
    QStringList expectedTables;
    for (const Schema::Table& t : Schema::cashTables())
        expectedTables << t.name;
    EXPECT_EQ(tables, expectedTables);

    for (const Schema::Table& t : Schema::cashTables()) {
        QStringList got, want;
        // The second column joins the type and, when present, a space and the default. ifnull
        // drops the suffix when VarSayilanDeger is NULL. The third column checks that the TabloAdi
        // copied into AlanOzellik agrees with its Tablo row.
        Statement st(meta, QStringLiteral("SELECT a.AlanAdi, a.Turu || ifnull(' ' || a.VarSayilanDeger, ''), a.TabloAdi = t.TabloAdi FROM AlanOzellik a "
                                          "JOIN Tablo t ON t.TabloID = a.TabloID WHERE t.TabloAdi = ?1 ORDER BY a.AlanID"));
        st.bind(1, t.name);
        while (st.step()) {
            got << st.textValue(0) + QLatin1Char(' ') + st.textValue(1);
            // 1 means the field row's table name matches the name of the table it links to by
            // TabloID.
            EXPECT_EQ(st.intValue(2), 1);
        }
        // The definition stores auto numbers as "ID"; every other type is written as declaredType
        // renders it.
        for (const Field& f : t.columns)
            want << f.name + QLatin1Char(' ') + (f.type == FieldType::AutoNumber ? QStringLiteral("ID") : Schema::declaredType(f))
                        + (f.defaultValue.isEmpty() ? QString() : QLatin1Char(' ') + f.defaultValue);
        EXPECT_EQ(got, want) << qPrintable(t.name);
    }
}

// Repairs on a file that holds rows: every row and value stays.
TEST(RepairScan, RepairsKeepRows)
{
    Definition def = smallDefinition();
    // T2 has a single integer field N and does not exist in the seeded file.
    def[0].tables.append({QStringLiteral("T2"), {}, {{QStringLiteral("N"), QStringLiteral("integer")}}});
    RepairFixture fx(def);
    // T1 lacks its key and Sayi; T2 is missing; an index on T1 must survive the rebuild.
    fx.makeKasa(QStringLiteral("CREATE TABLE T1 (Ad text(20) COLLATE NOCASE);"
                               "CREATE INDEX IX_T1_Ad ON T1 (Ad);"
                               "INSERT INTO T1 (Ad) VALUES ('a'), ('b'), ('c'), ('d');"
                               "DELETE FROM T1 WHERE Ad = 'b';"));
    // Four fields are scanned (ID, Ad, Sayi, N). There is no critical repair because the file
    // exists. One table (T2) is recreated. Three fields are added: ID and Sayi on T1, and N on T2.
    EXPECT_EQ(fx.scan->run(), summaryText(4, 0, 1, 3));
    EXPECT_TRUE(fx.scan->lines().contains(QStringLiteral("T2 Veri Tutacı Kayıp ")));
    EXPECT_FALSE(fx.scan->lines().contains(QStringLiteral("T1 Veri Tutacı Kayıp ")));

    Connection db;
    db.open(fx.kasaPath(), RepairFixture::kasaPassword());
    // The deleted row 'b' leaves a gap at 2, and the remaining rows keep 1, 3 and 4 as their IDs.
    // Sayi is filled with its default of 0.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT ID, Ad, Sayi FROM T1 ORDER BY ID")),
              (QList<QVariantList>{{1, QStringLiteral("a"), 0}, {3, QStringLiteral("c"), 0}, {4, QStringLiteral("d"), 0}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='IX_T1_Ad'")).toInt(), 1);
    // The next number continues after the highest kept ID, 4, so it is 5.
    db.execute(QStringLiteral("INSERT INTO T1 (Ad) VALUES ('e')"));
    EXPECT_EQ(db.lastInsertId(), 5);
    // Like every table the scan creates, T2 gets FrmID before its defined fields.
    EXPECT_EQ(db.columnNames(QStringLiteral("T2")), (QStringList{QStringLiteral("FrmID"), QStringLiteral("N")}));
}

// A type change runs at every scan, present or not, keeps rows and the auto number's history.
TEST(RepairScan, TypeChangeKeepsRowsAndRunsEveryScan)
{
    Definition def = smallDefinition();
    // fields[1] is Ad. Setting change and newType asks for its type to be replaced.
    def[0].tables[0].fields[1].change = true;
    def[0].tables[0].fields[1].newType = QStringLiteral("text(80) COLLATE NOCASE");
    // Yeni is missing from the file and is also marked to change from integer to float.
    def[0].tables[0].fields.append({QStringLiteral("Yeni"), QStringLiteral("integer"), {}, true, {}, QStringLiteral("float")});
    RepairFixture fx(def);
    // The seeded file already has FrmID, ID, Ad and Sayi. ID 3 is handed out and then deleted, so
    // the sequence has passed it.
    fx.makeKasa(QStringLiteral("CREATE TABLE T1 (FrmID integer, ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "Ad text(20) COLLATE NOCASE, Sayi integer default 0);"
                               "INSERT INTO T1 (Ad, Sayi) VALUES ('bir', 1), ('iki', 2), ('üç', 3);"
                               "DELETE FROM T1 WHERE ID = 3;"));

    // The fourth count is 2, matching the two fields marked for change. The second run gives 2
    // again even though Yeni then exists.
    EXPECT_EQ(fx.scan->run(), summaryText(4, 0, 0, 2));
    EXPECT_TRUE(fx.statements.contains(QStringLiteral("ALTER TABLE T1  ALTER COLUMN Ad text(80) COLLATE NOCASE")));
    EXPECT_TRUE(fx.statements.contains(QStringLiteral("ALTER TABLE T1  ALTER COLUMN Yeni float")));
    {
        Connection db;
        db.open(fx.kasaPath(), RepairFixture::kasaPassword());
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("Ad")), QStringLiteral("text(80) COLLATE NOCASE"));
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("Yeni")), QStringLiteral("float"));
        // Sayi is not marked for change, so it keeps its declaration, default included.
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("Sayi")), QStringLiteral("integer default 0"));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID, Ad, Sayi FROM T1 ORDER BY ID")),
                  (QList<QVariantList>{{1, QStringLiteral("bir"), 1}, {2, QStringLiteral("iki"), 2}}));
        db.execute(QStringLiteral("INSERT INTO T1 (Ad) VALUES ('dört')"));
        EXPECT_EQ(db.lastInsertId(), 4);   // 3 was given out before
    }
    // Clears the counts so the second summary reflects that run alone.
    fx.scan->resetCounters();
    EXPECT_EQ(fx.scan->run(), summaryText(4, 0, 0, 2));
}

// A statement that fails halfway stops the scan with the engine's words; the file stays as it
// was. A wrong password in the definition is a clear error, and the file is not touched.
TEST(RepairScan, FailuresLeaveTheFileAsItWas)
{
    // Each case gives the definition password, an optional new type for Ad, and the kind of
    // DbError expected.
    struct Case { const char* name; QString password; QString newType; DbError::Kind kind; };
    // The first case fails while copying rows into a NOT NULL column; the second fails on opening
    // the file with a wrong key.
    const Case cases[] = {
        {"copy refused", RepairFixture::kasaPassword(), QStringLiteral("text(20) NOT NULL"), DbError::Kind::Constraint},
        {"wrong password", QStringLiteral("9999"), QString(), DbError::Kind::NotADatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Definition def = smallDefinition(c.password);
        if (!c.newType.isEmpty()) {
            def[0].tables[0].fields[1].change = true;
            def[0].tables[0].fields[1].newType = c.newType;
        }
        RepairFixture fx(def);
        // The NULL in Ad is what makes the NOT NULL copy fail.
        fx.makeKasa(QStringLiteral("CREATE TABLE T1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Ad text(20) COLLATE NOCASE, Sayi integer);"
                                   "INSERT INTO T1 (Ad) VALUES ('a'), (NULL);"));
        const QByteArray before = fx.bytes(fx.kasaPath());
        try {
            fx.scan->run();
            ADD_FAILURE() << "the scan went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            // The error text must never echo the password, whether right or wrong.
            EXPECT_FALSE(e.text().contains(c.password));
            if (c.kind == DbError::Kind::NotADatabase)
                EXPECT_TRUE(e.text().contains(QStringLiteral("şifre"))) << qPrintable(e.text());
            else
                EXPECT_TRUE(e.text().contains(QStringLiteral("NOT NULL"))) << qPrintable(e.text());
        }
        // Byte-for-byte equality shows the failed scan rolled everything back.
        EXPECT_EQ(fx.bytes(fx.kasaPath()), before);
        // Because the summary banner never reaches the lines, no result is reported for a scan
        // that threw.
        EXPECT_FALSE(fx.scan->lines().join(QLatin1Char('\n')).contains(QStringLiteral("SONUÇ")));
        // No rollback journal may be left next to the file.
        EXPECT_FALSE(QFileInfo::exists(fx.kasaPath() + QStringLiteral("-journal")));
    }
}

// A database without table rows is never looked at; a second row for the same file reuses it.
TEST(RepairScan, DatabaseWithoutTablesIsNotChecked)
{
    Definition def = smallDefinition();
    // The second database has password "1" and an empty table list.
    def.append({QStringLiteral("Bos.data"), QStringLiteral("1"), {}, {}, {}});
    RepairFixture fx(def);
    fx.scan->run();
    EXPECT_TRUE(QFileInfo::exists(fx.kasaPath()));
    // Bos.data is never created, because a database without tables is skipped.
    EXPECT_FALSE(QFileInfo::exists(fx.dataFolder() + QStringLiteral("Bos.data")));
}

TEST(RepairScan, ConnectionTextHidesThePassword)
{
    // Whatever the password is, the text shows four asterisks in its place; the window test relies
    // on this by passing "x".
    const QString text = RepairScan::connectionString(QStringLiteral("/p/Veri/"), QStringLiteral("Kasa.data"), QStringLiteral("3172"));
    EXPECT_EQ(text, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p/Veri/Kasa.data;"
                                   "Persist Security Info=False;Jet OLEDB:Database Password=****"));
}

TEST(SchemaEditor, SameTypeIgnoresCaseAndBlanks)
{
    // Each case gives two declarations and whether sameType must call them equal.
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"text(50) COLLATE NOCASE", "TEXT (50)  collate nocase", true},
        {"text(50)", "text(50) COLLATE NOCASE", false},
        {"integer", "int", false},
        {" float ", "FLOAT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SchemaEditor::sameType(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(RepairDefinition, ParseReportsTheBadLine)
{
    // Lines are split on '|', and a line starting with '#' is skipped. @P@ is replaced from the
    // map. In the Alan line, E sets change and the last column gives newType.
    const Definition d = parse(QStringLiteral("# c\nVeriTabani | K.data | @P@\nTablo | T\nAlan | A | integer | 5 | E | | float\n"),
                               {{QStringLiteral("P"), QStringLiteral("77")}});
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].password, QStringLiteral("77"));
    ASSERT_EQ(d[0].tables.size(), 1);
    const FieldDef& f = d[0].tables[0].fields.at(0);
    EXPECT_EQ(f.defaultValue, QStringLiteral("5"));
    EXPECT_TRUE(f.change);
    EXPECT_EQ(f.newType, QStringLiteral("float"));
    try {
        // An Alan line with no Tablo line before it is rejected, and the message names the line
        // with "satır 2".
        parse(QStringLiteral("VeriTabani | K.data\nAlan | A | integer\n"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("satır 2"), std::string::npos) << e.what();
    }
}

// A scan that stops while making a new file leaves nothing under the file's name (the next
// start sees it missing and makes it again); what it was building carries its password.
TEST(RepairScan, ScanCutShortLeavesNoFileUnderTheName)
{
    Definition def = smallDefinition();
    // The engine refuses to add a NOT NULL column without a default to a table, so building the
    // new file fails on this field.
    def[0].tables[0].fields.append({QStringLiteral("Zorunlu"), QStringLiteral("integer NOT NULL")});   // the engine refuses it
    RepairFixture fx(def);
    EXPECT_THROW(fx.scan->run(), DbError);
    // The file was counted before the failure stopped the scan.
    EXPECT_EQ(fx.scan->counters().files, 1);
    EXPECT_FALSE(QFileInfo::exists(fx.kasaPath()));
    // The half-built file sits under the .yapiliyor name and is already keyed with the
    // definition's password.
    const QString building = fx.kasaPath() + QStringLiteral(".yapiliyor");
    Connection wrong;
    EXPECT_THROW(wrong.open(building, QStringLiteral("1111")), DbError);
    Connection right;
    EXPECT_NO_THROW(right.open(building, RepairFixture::kasaPassword()));
}

TEST(RepairScan, SettingsPasswordKeysTheCashFile)
{
    RepairFixture fx(smallDefinition());
    // The name is given in lower case, while the definition says "Kasa.data". The settings
    // password still takes effect, as the opens below show.
    fx.scan->setPassword(QStringLiteral("kasa.data"), QStringLiteral("ayar-şifresi"));
    fx.scan->run();
    Connection fromSettings;
    EXPECT_NO_THROW(fromSettings.open(fx.kasaPath(), QStringLiteral("ayar-şifresi")));
    Connection fromDefinition;
    // Once a settings password is set, the definition's password no longer opens the file.
    EXPECT_THROW(fromDefinition.open(fx.kasaPath(), RepairFixture::kasaPassword()), DbError);
}

// A definition row is carried out only when it is what it says: a name, one of the engine's
// types, a literal default. Any other row gets a report line naming it and is skipped; the
// scan goes on with the rows after it and the file keeps its tables and rows.
TEST(RepairScan, UnusableDefinitionRowsAreReportedAndSkipped)
{
    // Each case is one bad field row and the reason text its report line must contain.
    struct Case { const char* name; FieldDef field; const char* reason; };
    const Case cases[] = {
        {"statement in the type", {QStringLiteral("Kotu"), QStringLiteral("integer; DROP TABLE T1")}, "okunamadı"},
        {"unknown type", {QStringLiteral("Kotu"), QStringLiteral("integer PRIMARY")}, "tanıdığı bir alan türü değil"},
        {"statement in the default", {QStringLiteral("Kotu"), QStringLiteral("integer"), QStringLiteral("0; DROP TABLE T1")}, "sabit değer değil"},
        {"expression as default", {QStringLiteral("Kotu"), QStringLiteral("integer"), QStringLiteral("(SELECT count(*) FROM T1)")}, "sabit değer değil"},
        {"empty name", {QString(), QStringLiteral("integer")}, "alan adı boş"},
        {"empty type", {QStringLiteral("Kotu"), QString()}, "alan türü boş"},
        {"change without a type", {QStringLiteral("Ad"), QStringLiteral("text(20) COLLATE NOCASE"), {}, true}, "yeni alan türü boş"},
        {"change of the key", {QStringLiteral("ID"), QStringLiteral("ID"), {}, true, {}, QStringLiteral("text(5)")}, "anahtar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Definition def = smallDefinition();
        // The bad field goes in right after ID, and Son is appended at the end, to prove that rows
        // after the bad one are still carried out.
        def[0].tables[0].fields.insert(1, c.field);
        def[0].tables[0].fields.append({QStringLiteral("Son"), QStringLiteral("float"), QStringLiteral("'0'")});
        RepairFixture fx(def);
        fx.makeKasa(QStringLiteral("CREATE TABLE T1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Ad text(20) COLLATE NOCASE, Sayi integer);"
                                   "INSERT INTO T1 (Ad) VALUES ('a')"));
        // A bad row is reported, not thrown, so run() completes.
        EXPECT_NO_THROW(fx.scan->run());
        // Exactly one report line marks a row as unusable; the other fields produce none.
        const QStringList refused = fx.scan->lines().filter(QStringLiteral("kullanılamaz"));
        ASSERT_EQ(refused.size(), 1) << qPrintable(fx.scan->lines().join(QLatin1Char('\n')));
        EXPECT_TRUE(refused[0].contains(QStringLiteral("AlanOzellik satırı"))) << qPrintable(refused[0]);
        EXPECT_TRUE(refused[0].contains(QString::fromUtf8(c.reason))) << qPrintable(refused[0]);
        Connection db;
        db.open(fx.kasaPath(), RepairFixture::kasaPassword());
        // The seeded row is still there; none of the bad rows ran anything against T1.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T1")).toInt(), 1);
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("ID")),
                  QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        // Son was added after the bad row, with its quoted default kept literally.
        EXPECT_EQ(SchemaEditor::columnDeclaration(db, QStringLiteral("T1"), QStringLiteral("Son")), QStringLiteral("float DEFAULT '0'"));
        EXPECT_FALSE(db.columnNames(QStringLiteral("T1")).contains(QStringLiteral("Kotu")));
    }
}

// Names from the definition are names, whatever they hold.
TEST(RepairScan, NamesAreQuoted)
{
    Definition def = smallDefinition();
    // The table name holds a quote and a semicolon, and the field name holds a quote and a comma.
    def[0].tables[0].name = QStringLiteral("T\"1; DROP");
    def[0].tables[0].fields.append({QStringLiteral("Not\" integer, x"), QStringLiteral("text(10)")});
    RepairFixture fx(def);
    fx.scan->run();
    Connection db;
    db.open(fx.kasaPath(), RepairFixture::kasaPassword());
    // The table exists under the literal name with five columns, so both names were quoted as
    // identifiers rather than spliced into statement text.
    EXPECT_EQ(db.columnNames(QStringLiteral("T\"1; DROP")),
              (QStringList{QStringLiteral("FrmID"), QStringLiteral("ID"), QStringLiteral("Ad"), QStringLiteral("Sayi"),
                           QStringLiteral("Not\" integer, x")}));
}

// A new file gets its name only when the scan that builds it has finished: a scan cut short
// leaves nothing under the name the program opens. A zero-length file counts as missing.
TEST(RepairScan, NewFileGetsItsNameOnlyWhenWhole)
{
    // The test runs once with no file at all and once with an empty file, because a zero-length
    // file must be treated as missing.
    for (bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "zero-length file" : "no file");
        RepairFixture fx(smallDefinition());
        if (emptyFileFirst) {
            QFile empty(fx.kasaPath());
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        // A leftover building file with junk content must not stop a new build.
        QFile stale(fx.kasaPath() + QStringLiteral(".yapiliyor"));   // left by an earlier scan cut short
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("yarım");
        stale.close();

        QStringList seenDuringScan;
        // onLine is called for each report line. Any line emitted while the real name already
        // holds data is recorded.
        fx.scan->onLine = [&](const QString& line) {
            if (QFileInfo(fx.kasaPath()).size() > 0)
                seenDuringScan << line;
        };
        EXPECT_EQ(fx.scan->run(), summaryText(3, 1, 1, 3));
        // An empty list means the real name only got content after the last report line.
        EXPECT_TRUE(seenDuringScan.isEmpty()) << qPrintable(seenDuringScan.join(QLatin1Char('\n')));
        // The building file no longer exists under its temporary name once the scan finishes.
        EXPECT_FALSE(QFileInfo::exists(fx.kasaPath() + QStringLiteral(".yapiliyor")));
        Connection db;
        db.open(fx.kasaPath(), RepairFixture::kasaPassword());
        EXPECT_EQ(db.columnNames(QStringLiteral("T1")).size(), 4);
        // The finished file is readable and writable by its owner only.
        EXPECT_EQ(QFileInfo(fx.kasaPath()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
}

TEST(RepairScan, ReportIsTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Tamirat Raporu.txt");
    // saveReport writes the given lines to the path and restricts the file to its owner.
    RepairScan::saveReport(path, {QStringLiteral("Durum")});
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// The scan compares the day sums of the boxes with the movements: a day gone wrong is made again
// from the movements, with a line in the report; a sound book gets no line.
TEST(RepairScan, DaySumsThatDifferFromTheMovementsAreMadeAgainWithAReportLine)
{
    // TempDatabase supplies a cash database with a data folder, and may also supply a server.
    TempDatabase t;
    const int box = t.addBox(QStringLiteral("MERKEZ KASA"));
    t.addMovement(box, 0, 40.5, QStringLiteral("2024-03-01"));
    t.addMovement(box, 1, 0.25, QStringLiteral("2024-03-02"));
    // Each call opens the built definition, runs a full scan on the same data folder and keeps
    // only the lines that mention KasaGunToplam.
    const auto scan = [&t] {
        Connection definition;
        definition.open(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), AppSettings::defaultValue(AppSettings::RepairPasswordKey));
        RepairMetadata metadata(&definition);
        RepairScan repair(metadata, t.dataFolder());
        // When the database is served, the scan is pointed at the server for the cash database
        // file.
        if (t.server)
            repair.setServer(CashDatabase::fileName(), t.server->address());
        repair.run();
        return repair.lines().filter(QStringLiteral("KasaGunToplam"));
    };
    // Day sums built from the movements match, so the scan adds no line.
    EXPECT_EQ(scan(), QStringList());
    // Adds one to CikanKurus in every day row of this box, so the sums no longer agree with the
    // movements.
    t.db.execute(QStringLiteral("UPDATE KasaGunToplam SET CikanKurus=CikanKurus+1 WHERE KasaKodu=?1"), {box});
    EXPECT_EQ(scan(), QStringList{QStringLiteral("KasaGunToplam tablosu hareketlerle uyuşmuyordu (4 fark); "
                                                 "hareketlerden yeniden hesaplandı.")});
    // A direct check right after the scan finds nothing left to rebuild.
    EXPECT_EQ(BoxDaySums::checkAndRepair(t.db), 0);
}
