/*
 * Keeps a table of each box's movement sums per day in step with KasaHareket on both engines, by
 * building SQL text. rowTerms turns one movement into its box, day, counts, kuruş amounts and
 * odd-amount flag, and combine turns those into assignments that add to or take off a stored day.
 * fileChange wraps them in row triggers for the file engine, while serverAdd, serverRemove and
 * changedRows wrap them in statement trigger functions over transition tables on the server.
 * ensure makes the table and triggers and then fills the table through refill; checkAndRepair
 * compares the same daysOf query with the stored rows, and covers says whether a box's stored sums
 * may stand for its movements.
 */
#include "book/BoxDaySums.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "engines/postgres/ServerSchema.h"

#include <QHash>
#include <functional>

namespace BoxDaySums {

namespace {

// A movement without a box or a day still counts: under these keys, which no box or day has.
constexpr const char* kNoBox = "-2147483648";
// The triggers that keep the table, on either engine.
constexpr const char* kTriggers[] = {"KasaGunToplam_Ekle", "KasaGunToplam_Degistir", "KasaGunToplam_Sil"};
// A day's sum up to this many kuruş is exact as a double of liras (15 significant digits).
constexpr const char* kExactKurus = "1000000000000000";
// The table's columns in the order that daysOf selects its values; refill's and serverAdd's INSERT
// ... SELECT and the EXCEPT in checkAndRepair compare by position, so the two orders must match.
const QStringList kColumns{QStringLiteral("KasaKodu"), QStringLiteral("Gun"), QStringLiteral("Satir"),
                           QStringLiteral("GirenSayi"), QStringLiteral("GirenKurus"), QStringLiteral("CikanSayi"),
                           QStringLiteral("CikanKurus"), QStringLiteral("Kusurlu")};

bool onServer(Connection& db)
{
    return db.engine() == Connection::Engine::Server;
}

QString quoted(const QString& name)
{
    // Quoting keeps mixed-case names such as KasaKodu from being folded to lower case on the
    // server; only the fixed names of this file pass through here.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString columnList(const QString& prefix = {})
{
    // With prefix "t." this gives t."KasaKodu", t."Gun", … in kColumns order.
    QStringList names;
    for (const QString& c : kColumns)
        names << prefix + quoted(c);
    return names.join(QStringLiteral(", "));
}

// The terms of one movement's row; prefix "NEW.", "OLD." or "" (the rows of a relation).
struct RowTerms
{
    // Each member is an SQL expression over one movement: box and day form the stored row's key,
    // the counts are 0 or 1, and odd counts the movement's amounts, from 0 to 2, that kasa_kurus
    // turns into NULL.
    QString box, day, inCount, in, outCount, out, odd;
};

RowTerms rowTerms(bool server, const QString& p)
{
    const auto col = [&](const char* name) { return p + quoted(QLatin1String(name)); };
    const auto count = [](const QString& x) { return QStringLiteral("(CASE WHEN %1 IS NULL THEN 0 ELSE 1 END)").arg(x); };
    const auto odd = [](const QString& x) {
        return QStringLiteral("(CASE WHEN %1 IS NOT NULL AND kasa_kurus(%1) IS NULL THEN 1 ELSE 0 END)").arg(x);
    };
    RowTerms t;
    t.box = QStringLiteral("coalesce(%1, %2)").arg(col("KasaKodu"), QLatin1String(kNoBox));
    // A missing date falls to '-infinity' on the server and to '' on the file, a key no real day
    // has, so such a movement still lands in one row.
    t.day = server ? QStringLiteral("coalesce(CAST(%1 AS date), '-infinity'::date)").arg(col("Tarih"))
                   : QStringLiteral("coalesce(date(%1), '')").arg(col("Tarih"));
    t.inCount = count(col("Giren"));
    t.in = QStringLiteral("coalesce(kasa_kurus(%1), 0)").arg(col("Giren"));
    t.outCount = count(col("Cikan"));
    t.out = QStringLiteral("coalesce(kasa_kurus(%1), 0)").arg(col("Cikan"));
    // For example, Giren set and Cikan NULL gives inCount 1 and outCount 0, and odd is 1 only when
    // kasa_kurus returns NULL for that Giren.
    t.odd = odd(col("Giren")) + QLatin1Char('+') + odd(col("Cikan"));
    return t;
}

// The assignments that add ("+") or take off ("-") a change to a stored day: `day` names the
// stored row, change(column) gives the change's value of a column. A sum over no amounts stays
// empty, as the movements' own sum is.
QString combine(const QString& day, const std::function<QString(const char*)>& change, const char* sign)
{
    const QString op = QLatin1Char(' ') + QLatin1String(sign) + QLatin1Char(' ');
    const auto stored = [&](const QString& c) { return day + quoted(c); };
    // Satir changes by the change's Satir: 1 per movement in the file triggers, the day's movement
    // count in the server triggers.
    QStringList set{quoted(QStringLiteral("Satir")) + QStringLiteral(" = ") + stored(QStringLiteral("Satir")) + op + change("Satir")};
    for (const char* side : {"Giren", "Cikan"}) {
        const QString count = QLatin1String(side) + QStringLiteral("Sayi"), kurus = QLatin1String(side) + QStringLiteral("Kurus");
        // SQL evaluates every SET expression against the row's old values, so the new count is
        // written out again here instead of read back from its own assignment.
        const QString newCount = stored(count) + op + change(qPrintable(count));
        set << quoted(count) + QStringLiteral(" = ") + newCount;
        // For example, a day with GirenSayi 1 and GirenKurus 500 that loses its only Giren of 500
        // gets GirenSayi 0 and GirenKurus NULL, not 0; coalesce also lets a sum start from the
        // NULL of a new or emptied day.
        set << quoted(kurus) + QStringLiteral(" = CASE WHEN %1 > 0 THEN coalesce(%2, 0)%3coalesce(%4, 0) END")
                                   .arg(newCount, stored(kurus), op, change(qPrintable(kurus)));
    }
    set << quoted(QStringLiteral("Kusurlu")) + QStringLiteral(" = ") + stored(QStringLiteral("Kusurlu")) + op + change("Kusurlu");
    return set.join(QStringLiteral(", "));
}

// The file's triggers, one movement at a time (its engine knows no upsert: the day is made
// empty, then changed; a day left without movements goes).
QString fileChange(const QString& p, const char* sign)
{
    const RowTerms t = rowTerms(false, p);
    const QHash<QString, QString> change{{QStringLiteral("Satir"), QStringLiteral("1")},
                                         {QStringLiteral("GirenSayi"), t.inCount}, {QStringLiteral("GirenKurus"), t.in},
                                         {QStringLiteral("CikanSayi"), t.outCount}, {QStringLiteral("CikanKurus"), t.out},
                                         {QStringLiteral("Kusurlu"), QLatin1Char('(') + t.odd + QLatin1Char(')')}};
    // t.box and t.day carry the NEW. or OLD. prefix, so the WHERE finds the day of the row that
    // fired the trigger.
    const QString where = QStringLiteral(" WHERE \"KasaKodu\" = %1 AND \"Gun\" = %2").arg(t.box, t.day);
    const QString update = QStringLiteral("UPDATE \"KasaGunToplam\" SET ")
                         + combine(QString(), [&](const char* c) { return change.value(QLatin1String(c)); }, sign) + where
                         + QLatin1Char(';');
    // On removal the update runs first; a day whose Satir has fallen to 0 is then deleted.
    if (QLatin1String(sign) == QLatin1String("-"))
        return update + QStringLiteral(" DELETE FROM \"KasaGunToplam\"") + where + QStringLiteral(" AND \"Satir\" <= 0;");
    // The day is made with zero counts and NULL sums, and ignored when it exists, so the update
    // that follows always finds a row to add to.
    return QStringLiteral("INSERT OR IGNORE INTO \"KasaGunToplam\" (\"KasaKodu\", \"Gun\", \"Satir\", \"GirenSayi\", "
                          "\"CikanSayi\", \"Kusurlu\") VALUES (%1, %2, 0, 0, 0, 0); ").arg(t.box, t.day)
         + update;
}

// Every day of the boxes of a relation's movements, summed, in the table's columns.
QString daysOf(bool server, const QString& rows)
{
    // An empty prefix makes the terms name the relation's own columns.
    const RowTerms t = rowTerms(server, QString());
    // sum() on the file adds amounts (in kuruş): these are whole numbers.
    const auto sum = [server](const QString& x) {
        // total() always yields a floating value and raises no error on overflow; the cast brings
        // it back to the file's integer kurus column. On the server, sum over int8 yields numeric,
        // the type of the server's kurus columns.
        return (server ? QStringLiteral("sum(%1)") : QStringLiteral("CAST(total(%1) AS integer)")).arg(x);
    };
    // GROUP BY 1, 2 groups by the box and day expressions themselves; each sum is kept only when
    // its count is above 0, the same NULL rule combine keeps.
    return QStringLiteral("SELECT %1, %2, count(*), %3, CASE WHEN %3 > 0 THEN %4 END, %5, CASE WHEN %5 > 0 THEN %6 END, %7 "
                          "FROM %8 GROUP BY 1, 2")
        .arg(t.box, t.day, sum(t.inCount), sum(t.in), sum(t.outCount), sum(t.out), sum(t.odd), rows);
}

QString daysFromMovements(bool server)
{
    return daysOf(server, QStringLiteral("\"KasaHareket\""));
}

// The server's triggers, a statement at a time over its changed rows: a copy of many
// movements changes each day once per statement, not once per movement.
QString serverAdd(const QString& rows)
{
    // Days not yet stored are inserted with their sums; a stored day has the new sums added,
    // combine reading t. as the stored row and excluded. as the incoming one.
    return QStringLiteral("INSERT INTO \"KasaGunToplam\" AS t (%1) %2 ON CONFLICT (\"KasaKodu\", \"Gun\") DO UPDATE SET %3;")
        .arg(columnList(), daysOf(true, rows),
             combine(QStringLiteral("t."), [](const char* c) { return QStringLiteral("excluded.") + quoted(QLatin1String(c)); }, "+"));
}

QString serverRemove(const QString& rows)
{
    // The removed rows' days become a derived table d with the stored table's column names, so
    // combine can read d."GirenKurus" and the like.
    const QString days = QStringLiteral("(%1) AS d (%2)").arg(daysOf(true, rows), columnList());
    const QString match = QStringLiteral("t.\"KasaKodu\" = d.\"KasaKodu\" AND t.\"Gun\" = d.\"Gun\"");
    // Days absent from the table are left alone by the UPDATE; after it, a day left at Satir 0 or
    // below is deleted, as the file triggers do.
    return QStringLiteral("UPDATE \"KasaGunToplam\" AS t SET %1 FROM %2 WHERE %3; "
                          "DELETE FROM \"KasaGunToplam\" AS t USING %2 WHERE %3 AND t.\"Satir\" <= 0;")
        .arg(combine(QStringLiteral("t."), [](const char* c) { return QStringLiteral("d.") + quoted(QLatin1String(c)); }, "-"),
             days, match);
}

// The rows of one side of an update whose box, day or amounts changed.
QString changedRows(const char* side, const char* other)
{
    QStringList same;
    for (const char* c : {"KasaHareketKodu", "KasaKodu", "Tarih", "Giren", "Cikan"})
        same << QStringLiteral("o.\"%1\" IS NOT DISTINCT FROM r.\"%1\"").arg(QLatin1String(c));
    // Rows of one side with no identical key, box, date and amounts on the other; an update that
    // changes only other columns yields no rows on either side and leaves the sums as they are.
    return QStringLiteral("(SELECT r.* FROM %1 AS r WHERE NOT EXISTS (SELECT 1 FROM %2 AS o WHERE %3)) AS c")
        .arg(QLatin1String(side), QLatin1String(other), same.join(QStringLiteral(" AND ")));
}

QString serverFunction(const char* name, const QString& body)
{
    // The return value of an AFTER statement trigger is ignored, hence NULL; $f$ quoting lets the
    // body hold quotes such as '-infinity'::date.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN %2 RETURN NULL; END $f$")
        .arg(QLatin1String(name), body);
}

QString storedDays()
{
    // Same columns in the same order as daysOf, so EXCEPT compares the two column by column.
    return QStringLiteral("SELECT %1 FROM \"KasaGunToplam\"").arg(columnList());
}

void run(Connection& db, const QString& sql)
{
    if (onServer(db))
        ServerSchema::run(db, sql);
    else
        db.execute(sql);
}

bool triggersPresent(Connection& db)
{
    QStringList names;
    for (const char* name : kTriggers)
        names << QLatin1Char('\'') + QLatin1String(name) + QLatin1Char('\'');
    // NOT tgisinternal leaves out the triggers the server makes for constraints.
    const QString sql = onServer(db) ? QStringLiteral("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal AND tgname IN (%1)")
                                     : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (%1)");
    // True only when all three names are found.
    return db.scalar(sql.arg(names.join(QLatin1Char(',')))).toInt() == int(std::size(kTriggers));
}

void createTable(Connection& db)
{
    const bool server = onServer(db);
    // numeric on the server because sum over int8 there yields numeric; integer on the file, where
    // daysOf casts back.
    const QString kurus = server ? QStringLiteral("numeric") : QStringLiteral("integer");
    // WITHOUT ROWID stores the file's rows by their (KasaKodu, Gun) key itself.
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS \"KasaGunToplam\" (\"KasaKodu\" integer NOT NULL, \"Gun\" %1 NOT NULL, "
                           "\"Satir\" integer NOT NULL, \"GirenSayi\" integer NOT NULL, \"GirenKurus\" %2, "
                           "\"CikanSayi\" integer NOT NULL, \"CikanKurus\" %2, \"Kusurlu\" integer NOT NULL, "
                           "PRIMARY KEY (\"KasaKodu\", \"Gun\"))%3")
                .arg(server ? QStringLiteral("date") : QStringLiteral("text"), kurus,
                     server ? QString() : QStringLiteral(" WITHOUT ROWID")));
}

void createServerTriggers(Connection& db)
{
    // An amount of 1e12 or more in absolute value gets no kuruş value and so is counted in Kusurlu
    // rather than in a sum.
    ServerSchema::run(db, QStringLiteral("CREATE OR REPLACE FUNCTION kasa_kurus(x float8) RETURNS int8 LANGUAGE sql "
                                         "IMMUTABLE AS $f$ SELECT CASE WHEN abs(x) < 1e12 THEN %1 END $f$")
                              .arg(Dialect::serverKurus(QStringLiteral("x"))));
    ServerSchema::run(db, serverFunction("kasa_gun_ekle", serverAdd(QStringLiteral("yeni"))));
    ServerSchema::run(db, serverFunction("kasa_gun_sil", serverRemove(QStringLiteral("eski"))));
    // Old rows' days are taken off before new rows' days are added, within one call of the
    // function.
    ServerSchema::run(db, serverFunction("kasa_gun_degistir", serverRemove(changedRows("eski", "yeni"))
                                                                  + serverAdd(changedRows("yeni", "eski"))));
    // The transition tables are named yeni and eski, the names the functions above were built to
    // read.
    const QString trigger = QStringLiteral("CREATE OR REPLACE TRIGGER \"%1\" AFTER %2 ON \"KasaHareket\" REFERENCING %3 "
                                           "FOR EACH STATEMENT EXECUTE FUNCTION %4()");
    ServerSchema::run(db, trigger.arg(QLatin1String(kTriggers[0]), QStringLiteral("INSERT"), QStringLiteral("NEW TABLE AS yeni"),
                                      QStringLiteral("kasa_gun_ekle")));
    ServerSchema::run(db, trigger.arg(QLatin1String(kTriggers[1]), QStringLiteral("UPDATE"),
                                      QStringLiteral("OLD TABLE AS eski NEW TABLE AS yeni"), QStringLiteral("kasa_gun_degistir")));
    ServerSchema::run(db, trigger.arg(QLatin1String(kTriggers[2]), QStringLiteral("DELETE"), QStringLiteral("OLD TABLE AS eski"),
                                      QStringLiteral("kasa_gun_sil")));
}

void createTriggers(Connection& db)
{
    if (onServer(db))
        return createServerTriggers(db);
    // The file's engine has no CREATE OR REPLACE TRIGGER, so all three are dropped first, which
    // also clears any partial set left before.
    for (const char* name : kTriggers)
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QLatin1String(name)));
    const QString head = QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"KasaHareket\" BEGIN %3 END");
    db.execute(head.arg(QLatin1String(kTriggers[0]), QStringLiteral("INSERT"), fileChange(QStringLiteral("NEW."), "+")));
    // UPDATE OF fires only when one of these columns is set; the old row's day is taken off before
    // the new row's day is added.
    db.execute(head.arg(QLatin1String(kTriggers[1]), QStringLiteral("UPDATE OF \"KasaKodu\", \"Tarih\", \"Giren\", \"Cikan\""),
                        fileChange(QStringLiteral("OLD."), "-") + QLatin1Char(' ') + fileChange(QStringLiteral("NEW."), "+")));
    db.execute(head.arg(QLatin1String(kTriggers[2]), QStringLiteral("DELETE"), fileChange(QStringLiteral("OLD."), "-")));
}

void refill(Connection& db)
{
    // The triggers sit on KasaHareket, so emptying and refilling this table fires none of them.
    run(db, QStringLiteral("DELETE FROM \"KasaGunToplam\""));
    run(db, QStringLiteral("INSERT INTO \"KasaGunToplam\" ") + daysFromMovements(onServer(db)));
}

} // namespace

QString tableName()
{
    return QStringLiteral("KasaGunToplam");
}

bool ensure(Connection& db)
{
    if (!db.tableExists(QStringLiteral("KasaHareket")))
        return false;
    // A first look without a transaction, so the common case of everything present costs no lock.
    if (db.tableExists(tableName()) && triggersPresent(db))
        return false;
    Transaction tx(db);
    // Two tills starting at once: the second waits here, then finds the work done.
    if (onServer(db))
        ServerSchema::run(db, QStringLiteral("LOCK TABLE \"KasaHareket\" IN SHARE ROW EXCLUSIVE MODE"));
    db.engineImpl().schemaChanged();
    // Checked again after the lock, since another till may have made the table and triggers while
    // this one waited.
    if (db.tableExists(tableName()) && triggersPresent(db))
        return false;
    createTable(db);
    createTriggers(db);
    refill(db);
    tx.commit();
    db.engineImpl().schemaChanged();
    return true;
}

bool covers(Connection& db, int box)
{
    if (!db.tableExists(tableName()))
        return false;
    // For example, a day whose GirenKurus is 1000000000000000 or more is not taken as exact, and
    // the box is not covered.
    const QString big = QStringLiteral("abs(\"%1Kurus\") >= ") + QLatin1String(kExactKurus);
    // A box with no stored days at all counts 0 rows here and so is covered.
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"KasaGunToplam\" WHERE \"KasaKodu\" = %1 "
                                    "AND (\"Kusurlu\" <> 0 OR %2 OR %3)")
                         .arg(QString::number(box), big.arg(QStringLiteral("Giren")), big.arg(QStringLiteral("Cikan"))))
               .toLongLong() == 0;
}

int checkAndRepair(Connection& db)
{
    if (!db.tableExists(QStringLiteral("KasaHareket")))
        return 0;
    // A table that ensure has just filled from the movements cannot differ from them.
    if (ensure(db))
        return 0;
    const QString expected = daysFromMovements(onServer(db));
    Transaction tx(db);
    // Counts rows on either side without a twin on the other: a stored day with one wrong sum
    // counts once on each side, giving 2, and a missing day gives 1.
    const int differing = db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM (%1 EXCEPT %2) AS a) "
                                                   "+ (SELECT count(*) FROM (%2 EXCEPT %1) AS b)")
                                        .arg(expected, storedDays())).toInt();
    if (differing > 0)
        refill(db);
    tx.commit();
    return differing;
}

} // namespace BoxDaySums
