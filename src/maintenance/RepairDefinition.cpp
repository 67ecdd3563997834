/*
 * Turns the text form of the repair definition into a tree of databases, tables and fields, and
 * writes that tree into the three metadata tables of a database file. Parsing reads the lines in
 * order, so each table attaches to the last database read and each field to the last table of that
 * database. A "sema" line appends the schema's cash tables in one step. Writing creates the tables
 * and inserts every row in one transaction, linking child rows to their parents by the ids the
 * inserts return.
 */
#include "maintenance/RepairDefinition.h"

#include "data/Connection.h"
#include "book/Schema.h"

#include <stdexcept>

namespace RepairDefinition {

namespace {

// The message carries the one-based line number, e.g. "satır 7: tablo adı yok" for the seventh
// line of the text.
[[noreturn]] void malformed(int line, const QString& why)
{
    throw std::runtime_error(QStringLiteral("satır %1: %2").arg(line).arg(why).toStdString());
}

bool yes(const QString& text)
{
    // Accepts E, EVET, 1, TRUE, Y and YES in any case, with blanks around them; anything else,
    // including an empty part, reads as no.
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("E") || t == QLatin1String("EVET") || t == QLatin1String("1")
        || t == QLatin1String("TRUE") || t == QLatin1String("Y") || t == QLatin1String("YES");
}

} // namespace

Definition parse(const QString& text, const QList<QPair<QString, QString>>& substitutions)
{
    Definition definition;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = line.split(QLatin1Char('|'));
        for (QString& p : parts) {
            p = p.trimmed();
            // Substitution runs on each part after trimming, so a substituted value keeps its own
            // blanks; a name with no substitution stays as "@NAME@".
            for (const auto& [name, value] : substitutions)
                p.replace(QLatin1Char('@') + name + QLatin1Char('@'), value);
        }
        // A part past the end reads as an empty string, which is what lets trailing fields be left
        // out.
        auto part = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
        // The line is not empty, so split always gives at least one part; the kind is compared in
        // lower case, so "Tablo" and "TABLO" both match.
        const QString kind = parts.first().toLower();
        if (kind == QLatin1String("veritabani")) {
            if (part(1).isEmpty())
                malformed(n + 1, QStringLiteral("veri tabanının dosya adı yok"));
            // Parts 1 to 4 map to file name, password, description and connection text, in
            // DatabaseDef's member order.
            definition.append({part(1), part(2), part(3), part(4), {}});
        } else if (kind == QLatin1String("tablo")) {
            if (definition.isEmpty())
                malformed(n + 1, QStringLiteral("tablo bir veri tabanının altında olmalı"));
            if (part(1).isEmpty())
                malformed(n + 1, QStringLiteral("tablo adı yok"));
            definition.last().tables.append({part(1), part(2), {}});
        } else if (kind == QLatin1String("sema")) {
            if (definition.isEmpty())
                malformed(n + 1, QStringLiteral("şema bir veri tabanının altında olmalı"));
            definition.last().tables += cashTables();
        } else if (kind == QLatin1String("alan")) {
            if (definition.isEmpty() || definition.last().tables.isEmpty())
                malformed(n + 1, QStringLiteral("alan bir tablonun altında olmalı"));
            if (part(1).isEmpty())
                malformed(n + 1, QStringLiteral("alan adı yok"));
            // A field goes to the last table of the last database; after a "sema" line, that is
            // the last cash table.
            definition.last().tables.last().fields.append({part(1), part(2), part(3), yes(part(4)), part(5), part(6)});
        } else {
            malformed(n + 1, QStringLiteral("bilinmeyen kayıt türü '%1'").arg(parts.first()));
        }
    }
    return definition;
}

QList<TableDef> cashTables()
{
    QList<TableDef> tables;
    for (const Schema::Table& t : Schema::cashTables()) {
        TableDef table{t.name, {}, {}};
        // An auto-number column is written with the type "ID", which marks the auto-numbered key;
        // only name, type and default are filled in, so the change flag stays false.
        for (const Field& f : t.columns)
            table.fields.append({f.name, f.type == FieldType::AutoNumber ? QStringLiteral("ID") : Schema::declaredType(f),
                                 f.defaultValue});
        tables.append(table);
    }
    return tables;
}

void createTables(Connection& db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE VeriTabani (VeriTabaniID INTEGER PRIMARY KEY AUTOINCREMENT, DosyaAdi text(50) COLLATE NOCASE, "
        "BaglantiSTR text(200) COLLATE NOCASE, Aciklama text(100) COLLATE NOCASE, Sifre text(50))"));
    db.execute(QStringLiteral(
        "CREATE TABLE Tablo (VeriTabaniID integer, TabloAdi text(50) COLLATE NOCASE, Aciklama text(50) COLLATE NOCASE, "
        "TabloID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    db.execute(QStringLiteral(
        "CREATE TABLE AlanOzellik (AlanID INTEGER PRIMARY KEY AUTOINCREMENT, VeriTabaniID integer, TabloID integer, "
        "TabloAdi text(50) COLLATE NOCASE, AlanAdi text(50) COLLATE NOCASE, Turu text(50), VarSayilanDeger text(50), "
        "Degistirme bit, YeniAlanAdi text(50) COLLATE NOCASE, YeniAlanTuru text(50))"));
}

void write(Connection& db, const Definition& definition)
{
    Transaction tx(db);
    createTables(db);
    // Optional columns store an empty text as NULL; file, table and field names and the field type
    // are stored as given.
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const DatabaseDef& d : definition) {
        db.execute(QStringLiteral("INSERT INTO VeriTabani (DosyaAdi, BaglantiSTR, Aciklama, Sifre) VALUES (?1, ?2, ?3, ?4)"),
                   {d.fileName, orNull(d.connectionText), orNull(d.description), orNull(d.password)});
        // Each id is read straight after its own insert, before any child row is inserted, so the
        // children point at the right parent.
        const qint64 databaseId = db.lastInsertId();
        for (const TableDef& t : d.tables) {
            db.execute(QStringLiteral("INSERT INTO Tablo (VeriTabaniID, TabloAdi, Aciklama) VALUES (?1, ?2, ?3)"),
                       {databaseId, t.name, orNull(t.description)});
            const qint64 tableId = db.lastInsertId();
            for (const FieldDef& f : t.fields)
                db.execute(QStringLiteral("INSERT INTO AlanOzellik (VeriTabaniID, TabloID, TabloAdi, AlanAdi, Turu, "
                                          "VarSayilanDeger, Degistirme, YeniAlanAdi, YeniAlanTuru) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                           {databaseId, tableId, t.name, f.name, f.type, orNull(f.defaultValue), f.change ? 1 : 0,
                            orNull(f.newName), orNull(f.newType)});
        }
    }
    // Commits only after every insert has run; an exception from any earlier statement never
    // reaches this line.
    tx.commit();
}

} // namespace RepairDefinition
