#pragma once

#include <QList>
#include <QString>

class Connection;

// The content of the repair definition file (frmayar.data): the database files to keep, their
// tables and the fields of each table. The file holds three tables, VeriTabani, Tablo and
// AlanOzellik; the build writes it from a readable text (resources/frmayar.def).
namespace RepairDefinition {

struct FieldDef
{
    QString name {};            // AlanAdi
    QString type {};            // Turu; "ID" = auto-numbered primary key
    QString defaultValue {};    // VarSayilanDeger, empty = none
    bool change = false;     // Degistirme
    QString newName {};         // YeniAlanAdi
    QString newType {};         // YeniAlanTuru
};

struct TableDef
{
    QString name {};            // TabloAdi
    QString description {};     // Aciklama
    QList<FieldDef> fields {};
};

struct DatabaseDef
{
    QString fileName {};        // DosyaAdi, inside the data folder
    QString password {};        // Sifre
    QString description {};     // Aciklama
    QString connectionText {};  // BaglantiSTR
    QList<TableDef> tables {};
};

using Definition = QList<DatabaseDef>;

// Reads the text form. One record a line, fields separated by '|', blanks around them
// dropped; '#' starts a comment line. A table belongs to the database above it, a field to
// the table above it:
//   VeriTabani | DosyaAdi | Sifre | Aciklama | BaglantiSTR
//   Tablo      | TabloAdi | Aciklama
//   Alan       | AlanAdi  | Turu | VarSayilanDeger | Degistirme (E/H) | YeniAlanAdi | YeniAlanTuru
//   Sema       (the program's cash tables and their fields, as data/Schema.cpp gives them)
// Trailing fields may be left out. "@NAME@" in any value is replaced from substitutions
// (e.g. @KASA_SIFRE@ for the cash database password). Throws std::runtime_error with the
// line number on a malformed line.
Definition parse(const QString& text, const QList<QPair<QString, QString>>& substitutions = {});

// The program's cash tables as definition rows: the auto number as "ID", every other column
// with its declared type and default.
QList<TableDef> cashTables();

// Creates the three metadata tables in an empty file and writes the definition into them.
void write(Connection& db, const Definition& definition);
void createTables(Connection& db);

} // namespace RepairDefinition
