#include "book/Schema.h"

#include "book/BoxDaySums.h"

#include "data/Connection.h"
#include "engines/postgres/ServerSchema.h"
#include "data/SqlText.h"

namespace Schema {

namespace {

Field col(const char* name, FieldType type, int size = 0, const char* defaultValue = "")
{
    Field f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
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
        // One row per cash count of a box: the count of each note and coin, what the book said
        // at that moment and the movement that settled the difference (0 when there was none).
        {QStringLiteral("KasaSayim"), QStringLiteral("KasaSayimKodu"),
         {col("KasaSayimKodu", T::AutoNumber), col("Tarih", T::DateTime), col("KasaKodu", T::Integer),
          col("KasaAdi", T::Text, 50), col("Adet200TL", T::Integer, 0, "0"), col("Adet100TL", T::Integer, 0, "0"),
          col("Adet50TL", T::Integer, 0, "0"), col("Adet20TL", T::Integer, 0, "0"), col("Adet10TL", T::Integer, 0, "0"),
          col("Adet5TL", T::Integer, 0, "0"), col("Adet1TL", T::Integer, 0, "0"), col("Adet50Kr", T::Integer, 0, "0"),
          col("Adet25Kr", T::Integer, 0, "0"), col("Adet10Kr", T::Integer, 0, "0"), col("Adet5Kr", T::Integer, 0, "0"),
          col("SayilanTutar", T::Float), col("DefterBakiye", T::Float), col("Fark", T::Float),
          col("KasaHareketKodu", T::Integer, 0, "0")}},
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

QString declaredType(const Field& column, Connection::Engine engine)
{
    if (engine == Connection::Engine::Server) {
        if (column.type == FieldType::AutoNumber)
            return ServerSchema::autoNumberDeclaration();
        const auto type = ServerSchema::columnType(declaredType(column));
        return type ? type->declaration() : QString();
    }
    switch (column.type) {
    case FieldType::AutoNumber: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Text: return QStringLiteral("text(%1) COLLATE NOCASE").arg(column.size);
    case FieldType::Memo: return QStringLiteral("memo COLLATE NOCASE");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("bit");
    case FieldType::Unknown: break;
    }
    return QString();
}

bool isComplete(Connection& db)
{
    for (const Table& t : cashTables()) {
        const QStringList present = db.columnNames(t.name);
        for (const Field& f : t.columns)
            if (!present.contains(f.name, Qt::CaseInsensitive))
                return false;
    }
    return true;
}

void createCashTables(Connection& db)
{
    const bool server = db.engine() == Connection::Engine::Server;
    if (server)
        ServerSchema::ensureTurkishCollation(db);
    for (const Table& t : cashTables()) {
        if (db.tableExists(t.name))
            continue;
        if (server) {
            QList<QPair<QString, QString>> columns;
            for (const Field& f : t.columns)
                columns.append({f.name, declaredType(f, db.engine())
                                            + (f.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + f.defaultValue)});
            ServerSchema::createTable(db, t.name, columns);
            continue;
        }
        QStringList columns;
        for (const Field& f : t.columns)
            columns << f.name + QLatin1Char(' ') + declaredType(f)
                           + (f.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + f.defaultValue);
        db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", "))));
    }
    ensureIndexes(db);
}

namespace {

struct ListingIndex
{
    const char* name;
    const char* columns;
    const char* where = "";   // a partial index: only these rows
};

// Each listing and sum of the windows is answered from one of these. The ledgers and their
// sums read only the first: box, kind and date pick the rows in order, the amounts are there too.
constexpr ListingIndex kListingIndexes[] = {
    {"IX_KasaHareket_Defter", "KasaKodu, IslemKodu, Tarih, Giren, Cikan"},   // ledgers and their sums
    {"IX_KasaHareket_KasaTarih", "KasaKodu, Tarih"},                         // a box's movements by date
    {"IX_KasaHareket_Tarih", "Tarih"},                                       // days across the boxes
    {"IX_KasaHareket_KasaTutar", "KasaKodu, Giren, Cikan"},                  // box totals
    // Transfers are few among many movements: the listing of transfers reads them alone.
    {"IX_KasaHareket_Transfer", "TransferKodu", " WHERE TransferKodu<>0"},
};
// Older files carry this one; the ledger index above does its work.
constexpr const char* kObsoleteIndex = "IX_KasaHareket_KasaIslemTarih";

} // namespace

void ensureIndexes(Connection& db, const IndexProgress& building)
{
    if (!db.tableExists(QStringLiteral("KasaHareket")))
        return;
    const QStringList columns = db.columnNames(QStringLiteral("KasaHareket"));
    QList<const ListingIndex*> missing;
    for (const ListingIndex& index : kListingIndexes) {
        bool complete = true;
        for (const QString& c : QString::fromLatin1(index.columns).split(QStringLiteral(", ")))
            complete = complete && columns.contains(c, Qt::CaseInsensitive);
        if (complete && !db.indexExists(QString::fromLatin1(index.name)))
            missing << &index;
    }
    // The server keeps a name as written only in quotes; the file's are kept bare as before.
    const bool server = db.engine() == Connection::Engine::Server;
    auto indexName = [server](const char* name) {
        return server ? quotedName(QString::fromLatin1(name)) : QString::fromLatin1(name);
    };
    // The listings order empty values first, as the file does; the server's index is built in
    // that order, and carries the key, so that a listing's keys are read from the index alone.
    auto indexColumns = [server](const char* columns) {
        if (!server)
            return QString::fromLatin1(columns);
        return QString::fromLatin1(columns).split(QStringLiteral(", ")).join(QStringLiteral(" NULLS FIRST, "))
               + QStringLiteral(" NULLS FIRST) INCLUDE (KasaHareketKodu");
    };
    for (int i = 0; i < missing.size(); ++i) {
        if (building)
            building(i, int(missing.size()));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON KasaHareket (%2)%3")
                       .arg(indexName(missing[i]->name), indexColumns(missing[i]->columns),
                            QString::fromLatin1(missing[i]->where)));
    }
    if (!missing.isEmpty() && building)
        building(int(missing.size()), int(missing.size()));
    if (db.indexExists(QString::fromLatin1(kObsoleteIndex)))
        db.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(indexName(kObsoleteIndex)));
    // The box totals are read from the day sums: made with the indexes (a book of millions of
    // movements fills them once, in about the time of an index).
    BoxDaySums::ensure(db);
}

} // namespace Schema
