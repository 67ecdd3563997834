/*
 * Runs translated statements against a live PostgreSQL server and compares the results with
 * expected rows, with TurkishText::compare and with the file engine. Each test gets a fresh
 * PgTestServer from the fixture, which first installs the collations from collationDdl. Without a
 * configured server every test is skipped. serverText chains toPostgres, canonicalNames with kBook
 * and numberParameters, so the server sees the statement in its final form.
 */
#include "PgTestServer.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "engines/postgres/PostgresDialect.h"
#include "values/TurkishText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Names that test the Turkish letters, case, digits, blanks and punctuation.
const char* const kNames[] = {
    "ŞUBE KASA", "şube", "Şube", "sube", "subay", "IŞIK", "ışık", "ılık", "ILIK", "ilik", "İzmir", "izmir",
    "IZMIR", "Çay", "cay", "çay ocağı", "Ceylan", "ğ", "Gül", "gül", "gul", "Ödeme", "odeme", "öz", "Üzüm",
    "uzum", "ürün", "a1", "A10", "a2", "10", "9", "1 kasa", "kasa 1", "kasa-1", "kasa_1", "kasa.1", "kasa(1)",
    "kâr", "kar", "karpuz", "Kasa", "KASA", " boşluk", "", "#1", "%50", "a'b", "a\"b", "Merkez/Şube",
    "zeytinyağı", "Zeytin", "x:y", "hâlâ", "hala", "Hale", "qatar", "Washington", "xenon", "yıl",
    "Îmaj", "îmaj", "İÇ", "iç", "IÇ", "ıç", "Ağaç", "AĞAÇ", "ağaç ", "a b", "ab", "a-b", "a.b", "Ürün 2", "ürün 10",
    "€ 5", "₺ 10", "$ 3", "° derece", "élan", "Éclair", "eclair", "naïve", "Øre", "Ñandu", "ñ", "Straße",
    "½", "1/2", "1⁄2", "11", "¼", "æ", "Æ", "ae", "aea", "æa", "aeb", "af", "œ", "oe", "of", "ß", "ss", "st",
};

// The program's column spelling, as the server stores it.
const QHash<QString, QString> kBook = {{"liste", "Liste"}, {"kod", "Kod"}, {"adi", "Adi"}};

// Rows as one line each, so a difference reads as text.
std::vector<std::string> lines(const QList<QStringList>& rows)
{
    std::vector<std::string> out;
    for (const QStringList& row : rows)
        out.push_back(row.join(QLatin1Char('|')).toStdString());
    return out;
}

QString serverText(const QString& statement, QStringList* names = nullptr)
{
    // Each stage takes the previous one's output: names are canonicalised after translation and
    // numbered last; names, when asked for, receives the name behind each $n.
    const auto numbered = PostgresDialect::numberParameters(
        PostgresDialect::canonicalNames(Dialect::toPostgres(statement), kBook));
    if (names)
        *names = numbered.names;
    return numbered.sql;
}

class PostgresServer : public ::testing::Test
{
protected:
    std::unique_ptr<PgTestServer> pg;

    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so pg stays null only in skipped tests.
        if (!PgTestServer::configured())
            GTEST_SKIP() << "KASA_TEST_PGHOST is not set";
        pg = std::make_unique<PgTestServer>();
        // The collations must exist before any statement or column uses kasa_tr or kasa_tr_ci.
        for (const QString& ddl : PostgresDialect::collationDdl())
            pg->exec(ddl);
    }
};

} // namespace

TEST_F(PostgresServer, CollationsFollowTurkishCase)
{
    const auto lowered = pg->rows(serverText(
        QStringLiteral("Select lower(\"I\" COLLATE kasa_tr), lower(\"İ\" COLLATE kasa_tr), lower(\"IŞIK İZMİR\" COLLATE kasa_tr)")));
    EXPECT_EQ(lowered.value(0), (QStringList{"ı", "i", "ışık izmir"}));

    struct Pair { const char* a; const char* b; };
    const Pair pairs[] = {{"ılık", "ILIK"}, {"izmir", "İZMİR"}, {"izmir", "IZMIR"}, {"kâr", "kar"}, {"şube", "ŞUBE"},
                          {"şube", "sube"}, {"Çay", "çAY"}, {"ğ", "Ğ"}, {"kasa 1", "kasa1"}, {"a", "A "}};
    for (const Pair& p : pairs) {
        const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
        const auto equal = pg->rows(QStringLiteral("SELECT ($1::text COLLATE kasa_tr_ci) = $2::text"), {a, b});
        // The server's boolean comes back as the text t or f; each pair only has to agree with
        // TurkishText::compare, whichever way that falls.
        EXPECT_EQ(equal.value(0).value(0) == QLatin1String("t"), TurkishText::compare(a, b) == 0) << p.a << " = " << p.b;
    }
}

TEST_F(PostgresServer, TranslatedStatementsRun)
{
    pg->exec(QStringLiteral("CREATE TABLE \"KasaHareket\" (\"KasaHareketKodu\" integer PRIMARY KEY, \"Tarih\" timestamp, "
                            "\"Giren\" double precision, \"Cikan\" double precision, \"Aciklama\" %1, \"Degistirme\" boolean)")
                 .arg(PostgresDialect::textColumnType(50)));
    pg->exec(QStringLiteral("INSERT INTO \"KasaHareket\" VALUES (1, '2026-09-01', 100.25, 0, 'ılık', true), "
                            "(2, '2026-12-31', 50, 0, 'Irmak 50%', false), (3, '2026-12-31 10:00', 7, 1, 'sonradan', false)"));
    const QHash<QString, QString> book = {{"kasahareket", "KasaHareket"}, {"kasahareketkodu", "KasaHareketKodu"},
                                          {"tarih", "Tarih"}, {"giren", "Giren"}, {"cikan", "Cikan"},
                                          {"aciklama", "Aciklama"}, {"degistirme", "Degistirme"}};
    auto run = [&](const char* statement, const QStringList& params = {}) {
        const auto numbered = PostgresDialect::numberParameters(
            PostgresDialect::canonicalNames(Dialect::toPostgres(QString::fromUtf8(statement)), book));
        return pg->rows(numbered.sql, params);
    };
    // Degistirme=False keeps rows 2 and 3: Giren 50 + 7 = 57, Cikan 0 + 1 = 1, and 57 − 1 = 56.
    EXPECT_EQ(run("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket where Degistirme=False"),
              (QList<QStringList>{{"57", "1", "56"}}));
    // The statement is not numbered here, which it does not need since it has no parameters; the
    // unnamed sum is named Expr1000 and the alias keeps its case.
    EXPECT_EQ(pg->columnNames(PostgresDialect::canonicalNames(
                  Dialect::toPostgres(QStringLiteral("Select Sum(giren), Sum(cikan) as HSBCikan from KasaHareket")), book)),
              (QStringList{"Expr1000", "HSBCikan"}));
    // Between #2026-12-31# ends at midnight, so row 3 at 10:00 that day falls outside and only
    // rows 1 and 2 come back.
    EXPECT_EQ(run("Select KasaHareketKodu from KasaHareket where (Tarih Between #2026-09-01# And #2026-12-31#) order by [Tarih]"),
              (QList<QStringList>{{"1"}, {"2"}}));
    struct Like { const char* statement; const char* ara; QList<QStringList> rows; };
    // %IRMAK% lowers to %ırmak% and matches Irmak 50%, one value serving both uses of :ara through
    // $1; with ESCAPE '' the backslash is a plain character, and escape "!" makes %0!% match a
    // text ending in 0%.
    const Like likes[] = {
        {"Select kasahareketkodu from kasahareket where Aciklama like :ara or aciklama like :ara", "%IRMAK%", {{"2"}}},
        {"Select kasahareketkodu from kasahareket where Aciklama like :ara", "%irmak%", {}}, // I is the capital of ı
        {"Select KasaHareketKodu from KasaHareket where Aciklama like \"%\\%\"", nullptr, {}}, // no escape character
        {"Select KasaHareketKodu from KasaHareket where (Aciklama) Like \"%ILIK%\" or Aciklama like \"%0!%\" escape \"!\" "
         "order by 1", nullptr, {{"1"}, {"2"}}},
    };
    for (const Like& like : likes)
        EXPECT_EQ(run(like.statement, like.ara ? QStringList{QString::fromUtf8(like.ara)} : QStringList{}), like.rows)
            << like.statement;
    // Whatever the server was set to, texts stay texts once the session is set up.
    pg->exec(QStringLiteral("SET standard_conforming_strings = off"));
    for (const QString& setting : PostgresDialect::sessionSettings())
        pg->exec(setting);
    // Each text goes through textLiteral and serverText and must come back unchanged: quotes and
    // backslashes must survive the session settings, and #dates#, brackets, $1, :ara and ?1 inside
    // it must not be translated or numbered, else the statement would need parameters it is not
    // given.
    for (const char* text : {"", "'", "\\'; SELECT 1; --", "\\\\'", "\"", "%", "_", "\\", "--", ";DROP TABLE KasaHareket;--", "#2024-01-01#",
                             "'#2024-01-01#'", "[x]", "a#'b'#c", "#", "Şeker ''ıİ", "$1", ":ara", "?1"}) {
        const QString sql = serverText(QStringLiteral("SELECT ") + Dialect::textLiteral(QString::fromUtf8(text)));
        EXPECT_EQ(pg->rows(sql).value(0).value(0), QString::fromUtf8(text)) << text;
    }
}

// The same names and the same statements on the file engine and on the server give the same
// rows in the same order.
TEST_F(PostgresServer, EnginesAgreeOnTurkishText)
{
    QTemporaryDir dir;
    Connection file;
    file.open(dir.filePath(QStringLiteral("liste.data")), QStringLiteral("parola"), Connection::OpenMode::CreateIfMissing);
    file.execute(QStringLiteral("CREATE TABLE Liste (Kod INTEGER PRIMARY KEY, Adi text(50) COLLATE NOCASE)"));
    pg->exec(QStringLiteral("CREATE TABLE \"Liste\" (\"Kod\" integer PRIMARY KEY, \"Adi\" %1)")
                 .arg(PostgresDialect::textColumnType(50)));
    int kod = 0;
    for (const char* name : kNames) {
        ++kod;
        file.execute(QStringLiteral("INSERT INTO Liste VALUES (?1, ?2)"), {kod, QString::fromUtf8(name)});
        pg->exec(QStringLiteral("INSERT INTO \"Liste\" VALUES ($1, $2)"), {QString::number(kod), QString::fromUtf8(name)});
    }
    // A NULL name is added last on both sides, so NULL placement and Count(Adi) against Count(*)
    // are compared too.
    file.execute(QStringLiteral("INSERT INTO Liste VALUES (?1, NULL)"), {++kod});
    pg->exec(QStringLiteral("INSERT INTO \"Liste\" VALUES ($1, NULL)"), {QString::number(kod)});

    struct Check { QString statement; QString ara; };
    const QList<Check> checks = {
        {"Select Adi from Liste order by Adi, Kod", {}},
        {"Select Adi from Liste order by [Adi] DESC, Kod", {}},
        {"Select Kod from Liste where Adi = \"şube\" order by Kod", {}},
        {"Select Kod from Liste where Adi = \"IŞIK\" order by Kod", {}},
        {"Select Kod from Liste where adi = \"izmir\" order by Kod", {}},
        {"Select Kod from Liste where Adi = \"KÂR\" order by Kod", {}},
        {"Select Adi from Liste where Adi <> \"kasa\" and Adi > \"k\" order by Adi, Kod", {}},
        {"Select Adi from Liste where Adi Between \"c\" And \"ğ\" order by Adi, Kod", {}},
        {"Select Adi from Liste where Adi < \"a\" order by Adi, Kod", {}},
        {"Select Kod from Liste where Adi like \"%şu%\" order by Kod", {}},
        {"Select Kod from Liste where (Adi) LIKE \"%I%\" order by Kod", {}},
        {"Select Kod from Liste where Adi like \"%i%\" order by Kod", {}},
        {"Select Kod from Liste where Adi like \"İz%\" order by Kod", {}},
        {"Select Kod from Liste where Adi like \"_ş%\" order by Kod", {}},
        {"Select Kod from Liste where Adi like \"%â%\" order by Kod", {}},
        {"Select Kod from Liste where Adi Not Like \"%a%\" order by Kod", {}},
        {"Select Kod from Liste where (NOT ([Adi] LIKE \"%ş%\")) order by Kod", {}},
        {"Select Kod from Liste where Adi like \"%\\%\" or Adi like \"%_1\" order by Kod", {}},
        {"Select Kod from Liste where Adi like :ara order by Kod", "%Ç%"},
        {"Select Kod from Liste where Adi like " + Dialect::textLiteral("%#%") + " order by Kod", {}},
        {"Select Count(*), Count(Adi) from Liste where Adi in (\"şube\", \"ılık\", \"ZEYTİN\")", {}},
    };
    for (const Check& check : checks) {
        QList<QStringList> fileRows;
        // The file side runs the SQLite translation and binds :ara by name only when the check
        // gives one; a default-built QString is null.
        Statement st(file, Dialect::toSqlite(check.statement));
        if (!check.ara.isNull())
            st.bind(QStringLiteral("ara"), check.ara);
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << (st.isNull(c) ? QStringLiteral("<null>") : st.textValue(c));
            fileRows << row;
        }
        const QString sql = serverText(check.statement);
        // On the server :ara is the only parameter, so it is $1 and passed by position.
        const auto serverRows = pg->rows(sql, check.ara.isNull() ? QStringList{} : QStringList{check.ara});
        EXPECT_EQ(lines(fileRows), lines(serverRows)) << check.statement.toStdString() << "\non the server: " << sql.toStdString();
    }
}
