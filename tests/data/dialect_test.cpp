/*
 * Tests Dialect::toSqlite, which rewrites statements written in the windows' older dialect into
 * SQLite text. It handles double-quoted texts, #date# literals, bracketed names, True/False and
 * unnamed aggregate columns. It also tests SQLTarihFonk and FncSQLMetinDuzelt, which build date
 * literals and repair them inside grid filters. The plain cases compare translated strings. The
 * DialectOnData fixture then runs the same kinds of statements through TempDatabase queries over a
 * small book of boxes and movements. It checks values, generated names, date ranges and Turkish
 * case rules. The last test sends awkward texts through textLiteral, filter repair and translate,
 * and reads each one back unchanged.
 */
#include "common/TempDatabase.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/SqlText.h"

#include <gtest/gtest.h>

TEST(Dialect, TranslatesLiteralsNamesAndDates)
{
    // Each case pairs an input with the exact text the translation must give.
    struct Case { const char* jet; const char* sqlite; };
    // Double-quoted texts become single-quoted, with an inner ' doubled (it's → it''s) and ""
    // collapsed to one ". A #date# already inside quotes is left alone. The bare #3/5/2016# is
    // read month first, giving '2016-03-05'. A time of 14:30 gains seconds as 14:30:00. [Tarih]
    // becomes "Tarih", True/False become 1/0, and the :kodu parameter passes through.
    const Case cases[] = {
        {"Select * from KasaTanim Where KasaAdi=\"MERKEZ KASA\"", "Select * from KasaTanim Where KasaAdi='MERKEZ KASA'"},
        {"Where x=\"it's\"", "Where x='it''s'"},
        {"Where x=\"say \"\"hi\"\"\"", "Where x='say \"hi\"'"},
        {"Where x='#2016-03-05#'", "Where x='#2016-03-05#'"},
        {"and (Tarih Between #2016-03-05# And #2016-12-31#)", "and (Tarih Between '2016-03-05' And '2016-12-31')"},
        {"Where Tarih=#3/5/2016#", "Where Tarih='2016-03-05'"},
        {"Where Tarih=#2016-03-05 14:30#", "Where Tarih='2016-03-05 14:30:00'"},
        {"order By [Tarih] DESC,[Aciklama] ASC", "order By \"Tarih\" DESC,\"Aciklama\" ASC"},
        {"Where Degistirme=True or x=False", "Where Degistirme=1 or x=0"},
        {"Where a=:kodu", "Where a=:kodu"},
    };
    // The input is streamed into the failure message so a mismatch names its case.
    for (const Case& c : cases)
        EXPECT_EQ(Dialect::toSqlite(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

TEST(Dialect, NamesUnnamedExpressionsInOrder)
{
    struct Case { const char* jet; const char* sqlite; };
    // Only unnamed expressions get an alias, numbered from 1000 in select-list order. The plain
    // column KasaAdi is skipped, so Count(*) takes Expr1000. The alias goes before the comma, and
    // the spacing and the newline before "where" are kept. Expressions already named with "as",
    // and "*", are left as they are.
    const Case cases[] = {
        {"Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket\nwhere KasaKodu=3",
         "Select Sum(giren) AS Expr1000,Sum(cikan) AS Expr1001,Sum(Giren)-Sum(Cikan) AS Expr1002 from KasaHareket\nwhere KasaKodu=3"},
        {"Select Sum(Giren), Sum(Cikan),Sum(Giren)-Sum(Cikan) from KasaHareket",
         "Select Sum(Giren) AS Expr1000, Sum(Cikan) AS Expr1001,Sum(Giren)-Sum(Cikan) AS Expr1002 from KasaHareket"},
        {"Select Sum(giren) as HSBGiren,Sum(cikan) as HSBCikan from KasaHareket",
         "Select Sum(giren) as HSBGiren,Sum(cikan) as HSBCikan from KasaHareket"},
        {"Select KasaAdi, Count(*) from KasaHareket", "Select KasaAdi, Count(*) AS Expr1000 from KasaHareket"},
        {"select * From KasaHareket", "select * From KasaHareket"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialect::toSqlite(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

TEST(Dialect, RefusesBrokenLiterals)
{
    // The inputs are an unclosed double quote, a date with month 13 and day 45, an unclosed
    // bracket and an unclosed single quote; each must throw DbError instead of producing text.
    for (const char* bad : {"Where a=\"open", "Where Tarih=#2016-13-45#", "Where [open", "Where a='x"})
        EXPECT_THROW(Dialect::toSqlite(QString::fromUtf8(bad)), DbError) << bad;
}

TEST(SqlText, DateLiteralAndFilterRepair)
{
    // The time part of a QDateTime is dropped, and the next cases show a plain QDate gives the
    // same form, with the year padded to four digits (987 → 0987).
    EXPECT_EQ(SQLTarihFonk(QDateTime(QDate(2016, 3, 5), QTime(14, 30))), QStringLiteral("#2016-03-05#"));
    EXPECT_EQ(SQLTarihFonk(QDate(2016, 1, 31)), QStringLiteral("#2016-01-31#"));
    EXPECT_EQ(SQLTarihFonk(QDate(987, 1, 2)), QStringLiteral("#0987-01-02#"));

    struct Case { const char* in; const char* out; };
    // A quoted #date# loses its quotes and becomes a real date literal, while other quoted texts
    // such as LIKE patterns stay. A doubled quote next to # collapses to one, and empty input
    // stays empty.
    const Case cases[] = {
        {"(Tarih = '#2016-03-05#')", "(Tarih = #2016-03-05#)"},
        {"(Aciklama LIKE '%kira%')", "(Aciklama LIKE '%kira%')"},
        {"''#", "'#"},
        {"#''", "#'"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FncSQLMetinDuzelt(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The statements the windows write, run against a small book.
class DialectOnData : public ::testing::Test
{
protected:
    TempDatabase t;
    // Keys returned by addBox, used to build each test's conditions.
    int merkez = 0, sube = 0;

    void SetUp() override
    {
        merkez = t.addBox(QStringLiteral("MERKEZ KASA"));
        sube = t.addBox(QStringLiteral("ŞUBE KASA"));
        // Judging by the expected sums, kind 0 puts the amount in Giren and kind 1 in Cikan. Box
        // merkez gets 100.25 + 50 + 7 in and 30.5 + 1 out.
        t.addMovement(merkez, 0, 100.25, QStringLiteral("2026-09-01"), QStringLiteral("ılık"));
        t.addMovement(merkez, 0, 50, QStringLiteral("2026-12-31"), QStringLiteral("iade"));
        // A time on the range's last day, used to show that a range ending at a bare date leaves
        // out later times on that day.
        t.addMovement(merkez, 0, 7, QStringLiteral("2026-12-31 10:00:00"), QStringLiteral("sonradan"));
        t.addMovement(merkez, 1, 30.5, QStringLiteral("2026-10-10"), QStringLiteral("şeker"));
        // One day before the range start, so range tests must leave it out.
        t.addMovement(merkez, 1, 1, QStringLiteral("2026-08-31"), QStringLiteral("sabun"));
        // A capital dotless I, used by the Turkish case tests.
        t.addMovement(sube, 0, 9, QStringLiteral("2026-10-10"), QStringLiteral("Irmak"));
    }

    // Collects one field of every row as text, in the order the query returns them.
    QStringList column(Query& q, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.valueAt(r, field).toString();
        return out;
    }
};

TEST_F(DialectOnData, TotalsStatementsGiveGeneratedNames)
{
    auto q = t.query({QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                      QStringLiteral("where KasaKodu=%1").arg(merkez)});
    // Three unnamed expressions get Expr1000–Expr1002. Their values are 157.25 in, 31.5 out and
    // 157.25 − 31.5 = 125.75. The lookups below use different letter case, so names must match
    // case-insensitively.
    EXPECT_EQ(q->fieldNames(), (QStringList{"Expr1000", "Expr1001", "Expr1002"}));
    EXPECT_DOUBLE_EQ(q->asDouble("Expr1000"), 157.25);
    EXPECT_DOUBLE_EQ(q->asDouble("expr1001"), 31.5);
    EXPECT_DOUBLE_EQ(q->asDouble("EXPR1002"), 125.75);
    EXPECT_EQ(q->field("Expr1000").type, FieldType::Float);

    // No box 999 exists, so the sums run over no rows and come back null, not zero.
    auto empty = t.query({QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                          QStringLiteral("where KasaKodu=999")});
    EXPECT_TRUE(empty->isNull("Expr1000"));
    EXPECT_TRUE(empty->isNull("Expr1002"));

    // Only merkez's incoming row on 2026-09-01 matches, so each named total reflects that single
    // 100.25 row.
    auto listed = t.query({QStringLiteral("Select Sum(giren) as TopGiren,Sum(cikan) as TopCikan,Sum(Giren)-Sum(Cikan) as TopKalan from KasaHareket "),
                           QStringLiteral(" Where KasaKodu=%1  and IslemKodu=0  AND (Tarih = #2026-09-01#)").arg(merkez)});
    EXPECT_EQ(listed->fieldNames(), (QStringList{"TopGiren", "TopCikan", "TopKalan"}));
    EXPECT_DOUBLE_EQ(listed->asDouble("TopKalan"), 100.25);

    auto named = t.query({QStringLiteral("Select Sum(giren) as HSBGiren,Sum(cikan) as HSBCikan from KasaHareket"),
                          QStringLiteral("where KasaKodu=%1").arg(sube)});
    EXPECT_EQ(named->fieldNames(), (QStringList{"HSBGiren", "HSBCikan"}));
    EXPECT_DOUBLE_EQ(named->asDouble("HSBGiren"), 9);
}

TEST_F(DialectOnData, DateRangeIncludesEndDayButNotLaterTimes)
{
    auto q = t.query({QStringLiteral("Select * From KasaHareket"),
                      QStringLiteral(" Where KasaKodu=%1  and (Tarih Between %2 And %3)  Order By Tarih")
                          .arg(merkez).arg(SQLTarihFonk(QDate(2026, 9, 1)), SQLTarihFonk(QDate(2026, 12, 31)))});
    // Of merkez's rows, ılık (09-01), şeker (10-10) and iade (12-31) fall in the range, ordered by
    // date. sonradan at 12-31 10:00 and sabun on 08-31 are left out, and Tarih reads back as a
    // QDate.
    EXPECT_EQ(column(*q, "Aciklama"), (QStringList{"ılık", "şeker", "iade"}));
    EXPECT_EQ(q->value("Tarih"), QVariant(QDate(2026, 9, 1)));
}

TEST_F(DialectOnData, TurkishCaseInsensitiveTextRules)
{
    // "merkez kasa" finds "MERKEZ KASA", so text equality ignores case.
    auto exact = t.query({QStringLiteral("Select * from KasaTanim"), QStringLiteral("Where KasaAdi=\"merkez kasa\"")});
    EXPECT_EQ(exact->recordCount(), 1);
    auto like = t.query({QStringLiteral("Select * From KasaTanim"), QStringLiteral("where (KasaAdi) LIKE \"%şube%\""),
                         QStringLiteral("Order BY KasaAdi")});
    EXPECT_EQ(column(*like, "KasaAdi"), QStringList{"ŞUBE KASA"});
    auto dotless = t.query({QStringLiteral("Select * from KasaHareket where Aciklama like \"%IRMAK%\"")});
    EXPECT_EQ(dotless->recordCount(), 1);
    auto dotted = t.query({QStringLiteral("Select * from KasaHareket where Aciklama like \"%irmak%\"")});
    EXPECT_EQ(dotted->recordCount(), 0) << "I is the capital of ı, not of i";
    auto ordered = t.query({QStringLiteral("Select * from KasaHareket order by [Aciklama] ASC")});
    // Sorting ignores case and puts ı before i and ş after s, so Irmak sorts among the ı words.
    EXPECT_EQ(column(*ordered, "Aciklama"),
              (QStringList{"ılık", "Irmak", "iade", "sabun", "sonradan", "şeker"}));
}

TEST_F(DialectOnData, WindowConditionsRun)
{
    const QString range = QStringLiteral("and (Tarih Between #2026-09-01# And #2026-12-31#) ");
    const QStringList conditions = {
        QStringLiteral("Where KasaKodu=%1 and (Islemkodu=0) \n%2\n order By  Tarih").arg(merkez).arg(range),
        QStringLiteral("Where KasaKodu=%1 and (Islemkodu=1)\n and (Cikan<>0) AND (Tarih = #2026-10-10#)\n order By [Tarih] DESC,[Aciklama] ASC").arg(merkez),
        QStringLiteral("Where KasaHareketKodu>=0 and IslemKodu=0 %1 and Aciklama like \"%a%\"  and ( KasaKodu=%2  or  KasaKodu=%3 ) Order By Tarih").arg(range).arg(merkez).arg(sube),
        QStringLiteral("Where KasaHareketKodu>=0 and TransferKodu<>0 Order By Tarih"),
    };
    // First, merkez incoming in range: ılık, iade. Second: şeker only. Third: incoming rows in
    // range containing "a" in either box: iade, Irmak. Fourth: no row has a TransferKodu.
    const int expected[] = {2, 1, 2, 0};
    for (int i = 0; i < conditions.size(); ++i) {
        auto q = t.query({QStringLiteral("Select * From KasaHareket"), conditions[i]});
        EXPECT_EQ(q->recordCount(), expected[i]) << conditions[i].toStdString();
    }
}

TEST(Dialect, TextLiteralStaysPlainTextThroughTheGridFilterRepair)
{
    TempDatabase tmp;
    // Each text is wrapped by textLiteral, repaired as a grid filter, translated and selected
    // back, and must read back unchanged. The texts include quotes, date-like text, brackets and a
    // statement-separating string.
    const char* texts[] = {"", "'", "\"", "%", "_", "--", ";DROP TABLE KasaTanim;--", "#2024-01-01#",
                           "'#2024-01-01#'", "[x]", "a#'b'#c", "#", "Şeker ''ıİ"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        const QString sql = tmp.db.translate(FncSQLMetinDuzelt(QStringLiteral("SELECT ") + Dialect::textLiteral(text)));
        EXPECT_EQ(tmp.db.scalar(sql).toString(), text) << t;
    }
    // The table named inside one of the texts must still exist after all of them ran.
    EXPECT_TRUE(tmp.db.tableExists(QStringLiteral("KasaTanim")));
}
