/*
 * Describes the three cash tables once, in a function-local static built on first use, and finds a
 * table or column by name regardless of case. declaredType turns a field's type and size into the
 * SQL declaration that createCashTables writes. createCashTables makes only the tables that are
 * missing and then the listing indexes, while isComplete checks that every described column exists
 * in the file. The pointers that table and column return point into that static list, so they stay
 * valid for the whole run.
 */
#include "data/Schema.h"

#include "data/Connection.h"

namespace Schema {

namespace {

Field col(const char* name, FieldType type, int size = 0, const char* defaultValue = "")
{
    Field f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    // An auto number is assigned by the engine, so its field is marked read-only; an empty default
    // means the column gets no DEFAULT clause.
    f.readOnly = type == FieldType::AutoNumber;
    f.defaultValue = QString::fromLatin1(defaultValue);
    return f;
}

QList<Table> buildTables()
{
    using T = FieldType;
    return {
        {QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"),
         {col("KasaKodu", T::AutoNumber), col("KasaAdi", T::Text, 50), col("Aciklama", T::Text, 50),
          col("Adres", T::Text, 100), col("Yetkili", T::Text, 50), col("TopGiren", T::Float),
          col("TopCikan", T::Float), col("TopKalan", T::Float), col("DevirGiren", T::Float),
          col("DevirCikan", T::Float), col("DevirKalan", T::Float)}},
        {QStringLiteral("KasaHareket"), QStringLiteral("KasaHareketKodu"),
         {col("KasaHareketKodu", T::AutoNumber), col("KasaKodu", T::Integer), col("KasaAdi", T::Text, 50),
          col("IslemKodu", T::Integer), col("IslemTuru", T::Text, 50), col("EvrakKodu", T::Text, 50),
          col("Tarih", T::DateTime), col("Aciklama", T::Text, 225), col("Tutar", T::Float),
          col("Giren", T::Float), col("Cikan", T::Float), col("Kalan", T::Float),
          col("TransferKodu", T::Integer, 0, "0")}},   // a new movement is no transfer
        {QStringLiteral("Yazdir"), QStringLiteral("YazdirID"),
         {col("YazdirID", T::AutoNumber), col("FrmID", T::Integer), col("DosyaAdi", T::Text, 100),
          col("Baslik", T::Text, 200), col("Aciklama", T::Memo), col("DosyaYolu", T::Text, 200),
          col("Kodu", T::Text, 30)}},
    };
}

} // namespace

const Field* Table::column(const QString& columnName) const
{
    for (const Field& f : columns)
        if (f.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QList<Table>& cashTables()
{
    static const QList<Table> tables = buildTables();
    return tables;
}

const Table* table(const QString& name)
{
    for (const Table& t : cashTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString declaredType(const Field& column)
{
    switch (column.type) {
    case FieldType::AutoNumber: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Float: return QStringLiteral("float");
    // A text column of size 50 is declared "text(50) COLLATE NOCASE".
    case FieldType::Text: return QStringLiteral("text(%1) COLLATE NOCASE").arg(column.size);
    case FieldType::Memo: return QStringLiteral("memo COLLATE NOCASE");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("bit");
    // Unknown gives an empty type, which leaves the column declared by its name alone.
    case FieldType::Unknown: break;
    }
    return QString();
}

bool isComplete(Connection& db)
{
    for (const Table& t : cashTables()) {
        const QStringList present = db.columnNames(t.name);
        // The first described column the file lacks ends the check with false; letter case in
        // column names does not matter.
        for (const Field& f : t.columns)
            if (!present.contains(f.name, Qt::CaseInsensitive))
                return false;
    }
    return true;
}

void createCashTables(Connection& db)
{
    for (const Table& t : cashTables()) {
        // A table that already exists is left as it is, even if it lacks some of the described
        // columns.
        if (db.tableExists(t.name))
            continue;
        QStringList columns;
        // Each column becomes its name, type and optional default, e.g. "TransferKodu integer
        // DEFAULT 0".
        for (const Field& f : t.columns)
            columns << f.name + QLatin1Char(' ') + declaredType(f)
                           + (f.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + f.defaultValue);
        db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", "))));
    }
    ensureIndexes(db);
}

void ensureIndexes(Connection& db)
{
    // Each index is created only when every column it names exists, and IF NOT EXISTS makes a
    // repeated call leave the file unchanged.
    if (!db.tableExists(QStringLiteral("KasaHareket")))
        return;
    const QStringList columns = db.columnNames(QStringLiteral("KasaHareket"));
    auto has = [&](const char* name) { return columns.contains(QString::fromLatin1(name), Qt::CaseInsensitive); };
    if (has("KasaKodu") && has("IslemKodu") && has("Tarih"))
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_KasaHareket_KasaIslemTarih ON KasaHareket (KasaKodu, IslemKodu, Tarih)"));
    if (has("Tarih"))
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_KasaHareket_Tarih ON KasaHareket (Tarih)"));
    // Box totals read only these columns: the index answers them without touching the rows.
    if (has("KasaKodu") && has("Giren") && has("Cikan"))
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_KasaHareket_KasaTutar ON KasaHareket (KasaKodu, Giren, Cikan)"));
}

} // namespace Schema
