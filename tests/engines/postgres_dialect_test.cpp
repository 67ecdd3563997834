/*
 * Checks, without a server, how Jet-style statements are rewritten for PostgreSQL and SQLite and
 * how the PostgreSQL text is then prepared. Dialect::toPostgres turns texts, names, dates,
 * ordering, LIKE and money sums into the server's forms. PostgresDialect::canonicalNames and
 * numberParameters are the later stages, quoting stored spellings and turning :name and ?n into
 * $n. Each case compares exact output text, and shapes that cannot be translated must throw
 * DbError.
 */
#include "data/DbError.h"
#include "data/Dialect.h"
#include "engines/postgres/PostgresDialect.h"

#include <gtest/gtest.h>

namespace {

// jet is the statement as the program writes it, server the exact text expected back.
struct Case { const char* jet; const char* server; };

void expectTranslations(std::initializer_list<Case> cases)
{
    // Compared as std::string so a mismatch prints both texts; the input is streamed to name the
    // failing case.
    for (const Case& c : cases)
        EXPECT_EQ(Dialect::toPostgres(QString::fromUtf8(c.jet)).toStdString(), std::string(c.server)) << c.jet;
}

} // namespace

TEST(PostgresDialect, TranslatesLiteralsNamesDatesAndGeneratedNames)
{
    // Double-quoted texts become single-quoted with apostrophes doubled, while a #date# inside a
    // text stays; #3/6/2016# reads month first and gives 2016-03-06, a time gains seconds,
    // bracketed names become quoted names, each direction gets its NULLS placement, and unnamed
    // columns get Expr1000, with char as a function becoming chr but staying char as a cast type.
    expectTranslations({
        {"Select * from KasaTanim Where KasaAdi=\"MERKEZ KASA\"", "Select * from KasaTanim Where KasaAdi='MERKEZ KASA'"},
        {"Where x=\"it's\" and y='#2016-03-05#'", "Where x='it''s' and y='#2016-03-05#'"},
        {"and (Tarih Between #2016-03-05# And #3/6/2016#)",
         "and (Tarih Between TIMESTAMP '2016-03-05' And TIMESTAMP '2016-03-06')"},
        {"Where Tarih=#2016-03-05 14:30#", "Where Tarih=TIMESTAMP '2016-03-05 14:30:00'"},
        {"order By [Tarih] DESC,[Aciklama] ASC", "order By \"Tarih\" DESC NULLS LAST,\"Aciklama\" ASC NULLS FIRST"},
        {"Where Degistirme=True or x=false", "Where Degistirme=TRUE or x=FALSE"},
        {"Where a=:kodu and b=?1 and c::text=:kodu", "Where a=:kodu and b=?1 and c::text=:kodu"},
        {"Select KasaAdi, Count(*) from KasaTanim as K", "Select KasaAdi, Count(*) AS \"Expr1000\" from KasaTanim as K"},
        {"SELECT ('a'||char(35)||'b')", "SELECT ('a'||chr(35)||'b') AS \"Expr1000\""},
        {"Select Cast(x AS char(3)) AS Kisa from T", "Select Cast(x AS char(3)) AS \"Kisa\" from T"},
    });
}

// Sums of amounts add kuruş, however the operand is written; the generated names stay.
TEST(PostgresDialect, SumsOfAmountsBecomeKurusSums)
{
    // The expected text is built from serverMoneySum itself, so these cases pin where a sum is
    // replaced and what it is named, not the kuruş expression.
    const auto sum = [](const char* operand) { return Dialect::serverMoneySum(QString::fromLatin1(operand)); };
    // Unnamed columns are numbered in order from Expr1000 and a named one uses no number: in the
    // third case T is named, and SUM(DISTINCT Cikan), left untranslated, still takes Expr1000; the
    // operand is handed over with its own spacing.
    const struct { const char* jet; QString server; } cases[] = {
        {"Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket",
         QStringLiteral("Select %1 AS \"Expr1000\",%2 AS \"Expr1001\",%3-%4 AS \"Expr1002\" from KasaHareket")
             .arg(sum("giren"), sum("cikan"), sum("Giren"), sum("Cikan"))},
        {"Select Sum(giren) as HSBGiren,Sum(cikan) AS [HSB Cikan], KasaAdi from KasaHareket",
         QStringLiteral("Select %1 as \"HSBGiren\",%2 AS \"HSB Cikan\", KasaAdi from KasaHareket").arg(sum("giren"), sum("cikan"))},
        {"Select Sum ( (Giren + 1) * Abs(Cikan) ) as T, SUM(DISTINCT Cikan) from KasaHareket",
         QStringLiteral("Select %1 as \"T\", SUM(DISTINCT Cikan) AS \"Expr1000\" from KasaHareket").arg(sum(" (Giren + 1) * Abs(Cikan) "))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialect::toPostgres(QString::fromLatin1(c.jet)), c.server) << c.jet;
}

TEST(PostgresDialect, OrderPutsNullWhereTheFileDoes)
{
    // A term without a direction sorts ascending and gets NULLS FIRST, desc gets NULLS LAST, a
    // written nulls clause is kept, a subquery's order by is handled too, and order by inside a
    // text literal is no clause.
    expectTranslations({
        {"Select * From KasaHareket Where x=1 Order By Tarih, Aciklama desc \n",
         "Select * From KasaHareket Where x=1 Order By Tarih NULLS FIRST, Aciklama desc NULLS LAST \n"},
        {"select a from t order by f(a, b) desc, 2 limit 5", "select a from t order by f(a, b) desc NULLS LAST, 2 NULLS FIRST limit 5"},
        {"select a from t order by a nulls last", "select a from t order by a nulls last"},
        {"select a from (select a from t order by a) order by 'order by x'",
         "select a from (select a from t order by a NULLS FIRST) order by 'order by x' NULLS FIRST"},
    });
}

TEST(PostgresDialect, LikeComparesLoweredTurkishTextWithoutEscape)
{
    // Both sides are lowered under kasa_tr: the left side is the nearest whole term, a name,
    // qualified name, call or parenthesised group, and a right side joined with || is wrapped in
    // parentheses first; ESCAPE '' is added so no character escapes, while a written escape is
    // kept.
    expectTranslations({
        {"where Aciklama like \"%a%\"",
         "where lower(Aciklama COLLATE \"kasa_tr\") like lower('%a%' COLLATE \"kasa_tr\") ESCAPE ''"},
        {"where (KasaAdi) LIKE \"%şube%\" Order BY KasaAdi",
         "where lower((KasaAdi) COLLATE \"kasa_tr\") LIKE lower('%şube%' COLLATE \"kasa_tr\") ESCAPE '' Order BY KasaAdi NULLS FIRST"},
        {"where [Aciklama] Not  Like :ara and x=1",
         "where lower(\"Aciklama\" COLLATE \"kasa_tr\") Not  Like lower(:ara COLLATE \"kasa_tr\") ESCAPE '' and x=1"},
        {"where h.Aciklama like ('%'||char(35)||'1%')",
         "where lower(h.Aciklama COLLATE \"kasa_tr\") like lower(('%'||chr(35)||'1%') COLLATE \"kasa_tr\") ESCAPE ''"},
        {"where x=1 and (upper(Ad) like '%' || :ara || '%')",
         "where x=1 and (lower(upper(Ad) COLLATE \"kasa_tr\") like lower(('%' || :ara || '%') COLLATE \"kasa_tr\") ESCAPE '')"},
        {"where not Ad like 'a!%%' escape '!'",
         "where not lower(Ad COLLATE \"kasa_tr\") like lower('a!%%' COLLATE \"kasa_tr\") ESCAPE '!'"},
        {"where Ad like B.Ad", "where lower(Ad COLLATE \"kasa_tr\") like lower(B.Ad COLLATE \"kasa_tr\") ESCAPE ''"},
        {"(NOT ([Aciklama] LIKE '%a%'))",
         "(NOT (lower(\"Aciklama\" COLLATE \"kasa_tr\") LIKE lower('%a%' COLLATE \"kasa_tr\") ESCAPE ''))"},
        {"case when Ad like 'a%' then 1 end",
         "case when lower(Ad COLLATE \"kasa_tr\") like lower('a%' COLLATE \"kasa_tr\") ESCAPE '' then 1 end"},
    });
}

// Besides LIKE shapes, an unterminated text, an impossible date and an unclosed bracket must throw
// DbError too.
TEST(PostgresDialect, RefusesLikeShapesItCannotTranslate)
{
    // Each would otherwise fold only part of a side, or is no comparison at all.
    for (const char* bad : {"where a || b like 'x'", "where 'a' = x like 'b'", "where like 'x'", "where x like",
                            "where x like and y=1", "where x like (a", "where x like 'a' like 'b'",
                            "Where a=\"open", "Where Tarih=#2016-13-45#", "Where [open"})
        EXPECT_THROW(Dialect::toPostgres(QString::fromUtf8(bad)), DbError) << bad;
}

TEST(PostgresDialect, SqliteTranslationKeepsLikeAsWritten)
{
    // The SQLite translation keeps LIKE and char as written; an unnamed column still gets
    // Expr1000, unquoted.
    EXPECT_EQ(Dialect::toSqlite(QStringLiteral("where a || b like :ara")), QStringLiteral("where a || b like :ara"));
    EXPECT_EQ(Dialect::toSqlite(QStringLiteral("SELECT ('a'||char(35))")), QStringLiteral("SELECT ('a'||char(35)) AS Expr1000"));
}

TEST(PostgresDialect, NumbersParametersOutsideTextsAndNames)
{
    struct Param { const char* sql; const char* numbered; QStringList names; };
    // A :name reuses its number, ?n keeps n, a bare ? takes the next number after the highest so
    // far, and texts, quoted names, comments and :: casts are skipped; names has one entry per
    // number, empty for positional ones, so ?3, ?, :c gives $3, $4, $5 and five names ending in c.
    const Param cases[] = {
        {"where a like :ara or b like :ara", "where a like $1 or b like $1", {"ara"}},
        {"values (?1, ?2)", "values ($1, $2)", {"", ""}},
        {"where b=:b and a=:a and c=:b", "where b=$1 and a=$2 and c=$1", {"b", "a"}},
        {"where x::text = :a", "where x::text = $1", {"a"}},
        {"where 'it'':s :x ?1' = :y", "where 'it'':s :x ?1' = $1", {"y"}},
        {"where \"col:x?\" = ?", "where \"col:x?\" = $1", {""}},
        {"-- :c ?\nwhere d=:d /* :e */", "-- :c ?\nwhere d=$1 /* :e */", {"d"}},
        {"where a=?3 and b=? and c=:c", "where a=$3 and b=$4 and c=$5", {"", "", "", "", "c"}},
        {"where a=$1", "where a=$1", {}},
    };
    for (const Param& c : cases) {
        const auto result = PostgresDialect::numberParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(result.sql.toStdString(), std::string(c.numbered)) << c.sql;
        EXPECT_EQ(result.names, c.names) << c.sql;
    }
}

// ?0 once wrote names[-1] and a huge number grew the list to gigabytes: both are refused.
TEST(PostgresDialect, RefusesParameterNumbersOutsideTheServersRange)
{
    for (const char* sql : {"where KasaHareketKodu = ?0", "where a = ?65536", "where a = ?999999999",
                            "where a = ?99999999999999999999"}) {
        // Each out-of-range number must throw a DbError whose text quotes the allowed range;
        // ?65535, the top, is accepted and yields that many names.
        try {
            PostgresDialect::numberParameters(QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted " << sql;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("?1 ile ?65535"))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(PostgresDialect::numberParameters(QStringLiteral("where a = ?65535")).names.size(), 65535);
}

TEST(PostgresDialect, CanonicalNamesQuoteStoredSpelling)
{
    const QHash<QString, QString> book = {
        {"kasahareket", "KasaHareket"}, {"giren", "Giren"}, {"islemkodu", "IslemKodu"},
        {"kasahareketkodu", "KasaHareketKodu"}, {"aciklama", "Aciklama"}};
    // Unquoted names, and quoted ones differing only in case, take the stored spelling from the
    // book, keyed by lower case; texts, comments, :: types, parameters, aliases after as and names
    // outside the book stay, but a bare name matching a quoted alias, like toplam, takes the alias
    // spelling.
    const Case cases[] = {
        {"Select Sum(giren) AS \"Expr1000\" from KasaHareket where Islemkodu=0 and \"KasaHareketKodu\">=$1",
         "Select Sum(\"Giren\") AS \"Expr1000\" from \"KasaHareket\" where \"IslemKodu\"=0 and \"KasaHareketKodu\">=$1"},
        {"select GIREN as giren from kasahareket h where h.giren > 0 and \"ISLEMKODU\"=1",
         "select \"Giren\" as giren from \"KasaHareket\" h where h.\"Giren\" > 0 and \"IslemKodu\"=1"},
        {"where Aciklama = 'giren' and x::giren is null -- giren",
         "where \"Aciklama\" = 'giren' and x::giren is null -- giren"},
        {"select sum(giren) as \"Toplam\" from kasahareket order by toplam",
         "select sum(\"Giren\") as \"Toplam\" from \"KasaHareket\" order by \"Toplam\""},
        {"where :giren = giren and lower(aciklama COLLATE \"kasa_tr\") like $1",
         "where :giren = \"Giren\" and lower(\"Aciklama\" COLLATE \"kasa_tr\") like $1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostgresDialect::canonicalNames(QString::fromUtf8(c.jet), book).toStdString(), std::string(c.server))
            << c.jet;
}

TEST(PostgresDialect, TextColumnsUseTheCaselessTurkishCollation)
{
    // A length gives varchar of that length and 0 gives unbounded text, both under the caseless
    // Turkish collation.
    EXPECT_EQ(PostgresDialect::textColumnType(50), QStringLiteral("varchar(50) COLLATE kasa_tr_ci"));
    EXPECT_EQ(PostgresDialect::textColumnType(0), QStringLiteral("text COLLATE kasa_tr_ci"));
}
