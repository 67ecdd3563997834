#include "maintenance/RepairScan.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "maintenance/SchemaEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// ---------------------------------------------------------------- RepairMetadata

RepairMetadata::RepairMetadata(Connection* definition)
    : AdoVeriTabani(definition, QStringLiteral("AdoVeriTabani"))
    , AdoTablo(definition, QStringLiteral("AdoTablo"))
    , AdoAlanlar(definition, QStringLiteral("AdoAlanlar"))
{
}

void RepairMetadata::openDatabases()
{
    AdoVeriTabani.clearSql();
    AdoVeriTabani.addSql(QStringLiteral("Select * From VeriTabani"));
    AdoVeriTabani.open();
    openTables();
}

void RepairMetadata::openTables()
{
    // With no current database the condition reads 0 and finds nothing.
    AdoTablo.clearSql();
    AdoTablo.addSql(QStringLiteral("Select * From Tablo"));
    AdoTablo.addSql(QStringLiteral("Where VeriTabaniID=") + QString::number(AdoVeriTabani.asInt(QStringLiteral("VeriTabaniID"))));
    AdoTablo.open();
    openFields();
}

void RepairMetadata::openFields()
{
    AdoAlanlar.clearSql();
    AdoAlanlar.addSql(QStringLiteral("Select * from AlanOzellik"));
    AdoAlanlar.addSql(QStringLiteral("Where TabloID=") + QString::number(AdoTablo.asInt(QStringLiteral("TabloID")))
                      + QStringLiteral(" order by AlanID"));
    AdoAlanlar.open();
}

// ---------------------------------------------------------------- RepairScan

struct RepairScan::Open
{
    QString path;
    QString password;
    Connection db;
};

RepairScan::RepairScan(RepairMetadata& metadata, const QString& dataFolder)
    : m_meta(metadata), m_dataFolder(dataFolder)
{
}

RepairScan::~RepairScan() = default;

QString RepairScan::connectionString(const QString& dataFolder, const QString& fileName, const QString& password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataFolder + fileName
         + QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=")
         + (password.isEmpty() ? QString() : QStringLiteral("****"));
}

QString RepairScan::summary(int fieldRows, const RepairCounters& c)
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Veri Tabanı Tarama İşlemi Tamamlandı") + cr
         + cr
         + QStringLiteral("Toplam :") + QString::number(0) + QStringLiteral(" dönem tarandı") + cr
         + QStringLiteral("Toplam :") + QString::number(fieldRows) + QStringLiteral(" alan tarandı") + cr
         + QStringLiteral("Toplam :") + QString::number(0) + QStringLiteral(" Değer tarandı") + cr
         + cr
         + QStringLiteral(": ") + QString::number(c.files) + QStringLiteral(" : Kritik Hata Giderildi") + cr
         + QStringLiteral(": ") + QString::number(c.tables) + QStringLiteral(" :Tablo yoktu. Tekrar Oluşturuldu.") + cr
         + QStringLiteral(": ") + QString::number(c.fields) + QStringLiteral(" :Alan adı yoktu. Tekrar Oluşturuldu.") + cr;
}

QStringList RepairScan::resultLines(const QString& summary)
{
    QStringList lines{QStringLiteral(" ----------------------------------------"),
                      QStringLiteral(" ------            SONUÇ            -----"),
                      QStringLiteral(" ----------------------------------------")};
    QStringList parts = summary.split(QLatin1Char('\r'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();   // the closing carriage return ends the last line
    return lines + parts;
}

QString RepairScan::finishedStatus()
{
    return QStringLiteral("Durum : Tümü Kontrol edildi");
}

QString RepairScan::reportFileName()
{
    return QStringLiteral("Tamirat Raporu.txt");
}

void RepairScan::saveReport(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toUtf8() + '\n';
        ok = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!ok)
        throw DbError(QStringLiteral("Tamirat raporu yazılamadı (%1).\n%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void RepairScan::line(const QString& text)
{
    m_lines << text;
    if (onLine)
        onLine(text);
}

Connection& RepairScan::connectionFor(const QString& path, const QString& password, bool create)
{
    for (auto& o : m_open) {
        if (o->path == path) {
            if (o->password == password && o->db.isOpen())
                return o->db;
            o->db.close();
            o->db.open(path, password, Connection::OpenMode::ExistingOnly);
            o->password = password;
            return o->db;
        }
    }
    auto o = std::make_unique<Open>();
    o->path = path;
    o->password = password;
    if (create) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        o->db.open(path, password, Connection::OpenMode::CreateIfMissing);
        // Writes the first page, so the new file is keyed with its password from the start.
        o->db.execute(QStringLiteral("PRAGMA user_version = 0;"));
    } else {
        o->db.open(path, password, Connection::OpenMode::ExistingOnly);
    }
    m_open.push_back(std::move(o));
    return m_open.back()->db;
}

bool RepairScan::tablePresent(const QString& path, const QString& password, const QString& table)
{
    try {
        Connection& db = connectionFor(path, password, false);
        {
            Statement st(db, QStringLiteral("Select * From ") + table);
            st.step();
        }
        return !db.columnNames(table).isEmpty();
    } catch (...) {
        return false;
    }
}

bool RepairScan::fieldPresent(const QString& path, const QString& password, const QString& table, const QString& field)
{
    try {
        Connection& db = connectionFor(path, password, false);
        {
            Statement st(db, QStringLiteral("Select * From ") + table);
            st.step();
        }
        // The field list of the table, not "Select field": SQLite would also accept the names
        // of the row number there.
        return db.columnNames(table).contains(field.trimmed(), Qt::CaseInsensitive);
    } catch (...) {
        return false;
    }
}

void RepairScan::execute(const QString& path, const QString& password, const QString& statement)
{
    SchemaEditor::execute(connectionFor(path, password, false), statement);
}

QString RepairScan::run()
{
    m_open.clear();
    struct CloseAll
    {
        std::vector<std::unique_ptr<Open>>& open;
        ~CloseAll() { open.clear(); }
    } closeAll{m_open};

    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    line(now.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" son bakım tarihi"));
    line(now.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" son bakım saati"));
    line(QStringLiteral(" --------------+++-------------"));
    line(QStringLiteral(" ----- RAPOR OLUŞTURULUYOR-----"));
    line(QStringLiteral(" --------------+++-------------"));

    Query& fields = m_meta.AdoAlanlar;
    fields.clearSql();
    fields.addSql(QStringLiteral("Select * From AlanOzellik"));
    fields.open();
    m_fieldCount = fields.recordCount();
    if (onFieldCount)
        onFieldCount(m_fieldCount);

    Query& databases = m_meta.AdoVeriTabani;
    Query& tables = m_meta.AdoTablo;
    databases.clearSql();
    databases.addSql(QStringLiteral("Select * From VeriTabani"));
    databases.open();
    for (databases.first(); !databases.eof(); databases.next()) {
        tables.clearSql();
        tables.addSql(QStringLiteral("Select * From Tablo"));
        tables.addSql(QStringLiteral("Where VeriTabaniID=") + QString::number(databases.asInt(QStringLiteral("VeriTabaniID"))));
        tables.open();
        const QString fileName = databases.asString(QStringLiteral("DosyaAdi"));
        const QString password = m_passwords.value(fileName.toLower(), databases.asString(QStringLiteral("Sifre")));
        for (tables.first(); !tables.eof(); tables.next())
            scanTable(fileName, password);
    }

    // The listings of the cash book need their indexes; made where the tables allow.
    for (auto& o : m_open)
        Schema::ensureIndexes(o->db);

    return summary(m_fieldCount, m_counters);
}

void RepairScan::scanTable(const QString& fileName, const QString& password)
{
    Query& tables = m_meta.AdoTablo;
    Query& fields = m_meta.AdoAlanlar;

    if (onConnectionString)
        onConnectionString(connectionString(m_dataFolder, fileName, password));
    const QString path = m_dataFolder + fileName;
    if (!QFileInfo::exists(path)) {
        line(fileName + QStringLiteral(" DATA DOSYASI KAYIP. "));
        ++m_counters.files;
        connectionFor(path, password, true);
        line(fileName + QStringLiteral(" YENİDEN OLUŞTURULDU "));
    }

    const QString tableName = tables.asString(QStringLiteral("TabloAdi"));
    if (!tablePresent(path, password, tableName)) {
        line(tableName + QStringLiteral(" Veri Tutacı Kayıp "));
        ++m_counters.tables;
        execute(path, password, QStringLiteral("CREATE TABLE ") + tableName + QStringLiteral(" (FrmID  integer) "));
        line(tableName + QStringLiteral(" YENİDEN OLUŞTURULDU"));
    }
    m_tableName = tableName;

    fields.clearSql();
    fields.addSql(QStringLiteral("Select * from AlanOzellik"));
    fields.addSql(QStringLiteral("Where TabloID=") + QString::number(tables.asInt(QStringLiteral("TabloID")))
                  + QStringLiteral(" order by AlanID"));
    fields.open();
    for (fields.first(); !fields.eof(); fields.next()) {
        const QString name = fields.asString(QStringLiteral("AlanAdi"));
        const QString type = fields.asString(QStringLiteral("Turu"));
        const QString defaultValue = fields.asString(QStringLiteral("VarSayilanDeger"));
        const bool change = fields.value(QStringLiteral("Degistirme")).toBool();
        const QString newType = fields.asString(QStringLiteral("YeniAlanTuru"));
        const bool isId = type.trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;

        if (onFieldStarted)
            onFieldStarted(QStringLiteral("Durum : ") + name + QStringLiteral(" kontrol ediliyor."));

        const bool present = fieldPresent(path, password, m_tableName, name);
        if (present) {
            line(name + QStringLiteral(" deger kontrol edildi. SAĞLAM"));
            if (m_updateExisting && !isId) {
                const QString statement = QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ALTER ") + name
                                        + QLatin1Char(' ') + type + QStringLiteral("  ");
                if (onStatement)
                    onStatement(statement);
                line(QStringLiteral("Tablo Yeniden Güncellendi. ") + name + QLatin1Char(' ') + type);
                execute(path, password, statement);
            }
            line(name + QStringLiteral(" deger kontrol edildi. SAĞLAM"));
        }

        if (!present || change) {
            QString statement = QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ADD ") + name
                              + QLatin1Char(' ') + type + QLatin1Char(' ');
            if (!defaultValue.trimmed().isEmpty())
                statement = QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ADD ") + name
                          + QLatin1Char(' ') + type + QStringLiteral(" default ") + defaultValue;
            if (isId) {
                line(name + QStringLiteral(" Birincil Anahtar Oluşturuldu "));
                statement = QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ADD ") + name
                          + QStringLiteral(" int IDENTITY (1, 1) NOT NULL  PRIMARY KEY");
            }
            if (change)
                statement = QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ALTER COLUMN ") + name
                          + QLatin1Char(' ') + newType;
            if (onStatement)
                onStatement(statement);
            execute(path, password, statement);
            ++m_counters.fields;
            line(name + QStringLiteral(" deger kontrol edildi. ARIZALI"));
            line(name + QStringLiteral(" deger YENİDEN YAPILANDIRILDI"));
        }

        if (onFieldDone)
            onFieldDone();
    }
}
