/*
 * Checks the database files named in the repair definition and recreates what is missing: a lost
 * file, a lost table or a lost column. When asked, it also redeclares the types of existing
 * columns. run walks the VeriTabani rows, then each database's Tablo rows, then each table's
 * AlanOzellik rows. It keeps one open connection per file in m_open for the whole scan and reports
 * every step through line() and the optional callbacks. A missing local file is built under a
 * ".yapiliyor" name and is renamed into place only after the scan has ended. RepairMetadata holds
 * the three queries over the definition file, and the scan moves through their current rows.
 */
#include "maintenance/RepairScan.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "book/BoxDaySums.h"
#include "book/Schema.h"
#include "engines/postgres/ServerSchema.h"
#include "data/SqlText.h"
#include "maintenance/SchemaEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---------------------------------------------------------------- RepairMetadata

RepairMetadata::RepairMetadata(Connection* definition)
    : AdoVeriTabani(definition, QStringLiteral("AdoVeriTabani"))
    , AdoTablo(definition, QStringLiteral("AdoTablo"))
    , AdoAlanlar(definition, QStringLiteral("AdoAlanlar"))
{
}

// The three open methods form a chain: each level is reopened for the current row of the level
// above, so openDatabases refreshes all three.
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
    // Fields are ordered by AlanID, so they are checked and added in the order the definition
    // gives them.
    AdoAlanlar.addSql(QStringLiteral("Where TabloID=") + QString::number(AdoTablo.asInt(QStringLiteral("TabloID")))
                      + QStringLiteral(" order by AlanID"));
    AdoAlanlar.open();
}

// ---------------------------------------------------------------- RepairScan

namespace {

// A renamed file keeps its new name across a power cut only once its folder is synced.
void syncFolder(const QString& folder)
{
    // O_DIRECTORY makes the open fail on anything that is not a folder; a failed open or sync is
    // passed over, because the rename has already taken place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// One open connection for each path; the password is kept so that a later request with a different
// one can be noticed.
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
    // Folder and file name are joined as they are; a non-empty password is shown only as "****",
    // and an empty one leaves nothing after the "=".
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataFolder + fileName
         + QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=")
         + (password.isEmpty() ? QString() : QStringLiteral("****"));
}

QString RepairScan::connectionString(const ServerAddress& address)
{
    return QStringLiteral("Provider=PostgreSQL;Data Source=") + address.display()
         + QStringLiteral(";User ID=") + address.user + QStringLiteral(";Password=")
         + (address.password.isEmpty() ? QString() : QStringLiteral("****"));
}

QString RepairScan::summary(int fieldRows, const RepairCounters& c)
{
    // The summary's lines are separated by carriage returns, which is what resultLines splits on.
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
    // E.g. "a\rb\r" splits into "a", "b" and "", and the empty last part is dropped.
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
    createPrivateFile(path);   // replaced below with these permissions
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves no half-written report under this name.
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
    // Every line is kept in m_lines for the report and is also passed to onLine when that is set.
    m_lines << text;
    if (onLine)
        onLine(text);
}

const ServerAddress* RepairScan::serverFor(const QString& path) const
{
    // Servers are looked up by the path relative to the data folder, in lower case. E.g. folder
    // "/d/" and path "/d/Kasa.db" look up "kasa.db". A path outside the folder never maps to a
    // server.
    if (m_servers.isEmpty() || !path.startsWith(m_dataFolder))
        return nullptr;
    const auto it = m_servers.constFind(path.mid(m_dataFolder.size()).toLower());
    return it == m_servers.constEnd() ? nullptr : &*it;
}

Connection& RepairScan::connectionFor(const QString& path, const QString& password, bool create)
{
    if (const ServerAddress* address = serverFor(path)) {
        // A server connection is reused whenever one is open for the path, whatever password is
        // passed.
        for (auto& o : m_open)
            if (o->path == path && o->db.isOpen())
                return o->db;
        auto o = std::make_unique<Open>();
        o->path = path;
        try {
            o->db.openServer(*address);
        } catch (const DbError& e) {
            // Only the missing-database error is rewritten with an explanation; every other error
            // goes on unchanged.
            if (e.kind() != DbError::Kind::NoDatabase)
                throw;
            throw DbError(e.text() + QStringLiteral("\nOnarım sunucuda veri tabanı oluşturmaz: \"%1\" veri tabanını "
                                                    "sunucunun yöneticisi oluşturmalıdır.").arg(address->database),
                          DbError::Kind::NoDatabase);
        }
        // Two tills repairing at once would both add the same column: the second waits here
        // until the first one's scan ends, then finds nothing missing.
        ServerSchema::holdSetupLock(o->db);
        // The text columns compare by the Turkish collation, made here when the server lacks it.
        ServerSchema::ensureTurkishCollation(o->db);
        m_open.push_back(std::move(o));
        return m_open.back()->db;
    }
    // A local file opened with a different password is closed and reopened with the new one, so
    // each definition row's password is the one in use.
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
    // Only a file being built is created; its folder is made first, with private permissions.
    if (create) {
        makePrivateFolder(QFileInfo(path).absolutePath());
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
    if (serverFor(path)) {
        // From the server's catalog: a failed statement would end the server's transaction.
        Connection& db = connectionFor(path, password, false);
        return !db.columnNames(table).isEmpty();
    }
    try {
        Connection& db = connectionFor(path, password, false);
        {
            // Reading a row first makes a table that is listed but cannot be read throw, and so
            // count as absent below.
            Statement st(db, QStringLiteral("Select * From ") + quotedName(table));
            st.step();
        }
        return !db.columnNames(table).isEmpty();
    } catch (...) {
        // Any failure, whether opening the file or reading the table, counts as absent, which
        // makes the caller create the table.
        return false;
    }
}

bool RepairScan::fieldPresent(const QString& path, const QString& password, const QString& table, const QString& field)
{
    if (serverFor(path))
        return connectionFor(path, password, false).columnNames(table).contains(field.trimmed(), Qt::CaseInsensitive);
    try {
        Connection& db = connectionFor(path, password, false);
        {
            Statement st(db, QStringLiteral("Select * From ") + quotedName(table));
            st.step();
        }
        // The field list of the table, not "Select field": SQLite would also accept the names
        // of the row number there.
        return db.columnNames(table).contains(field.trimmed(), Qt::CaseInsensitive);
    } catch (...) {
        return false;
    }
}

QString RepairScan::run()
{
    // Each run starts with no open connections and no files being built, even when an earlier run
    // ended by throwing.
    m_open.clear();
    m_building.clear();
    // CloseAll empties m_open on every way out of run, a throw included; on a normal end,
    // finishNewFiles has already emptied it.
    struct CloseAll
    {
        std::vector<std::unique_ptr<Open>>& open;
        ~CloseAll() { open.clear(); }
    } closeAll{m_open};

    // A time set in m_now is used for the report's date and time; otherwise the current time is
    // used.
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
    // The count covers the AlanOzellik rows of every table and is reported before any file is
    // scanned.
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
        // A password in m_passwords, keyed by the lower-cased file name, takes the place of the
        // Sifre column. E.g. "Kasa.db" looks up "kasa.db".
        const QString password = m_passwords.value(fileName.toLower(), databases.asString(QStringLiteral("Sifre")));
        // The file must be a plain name inside the data folder.
        if (fileName.trimmed().isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
            || fileName == QLatin1String("..") || fileName == QLatin1String(".")) {
            // A rejected database row is reported only when tables hang under it; it is skipped
            // either way.
            if (!tables.isEmpty())
                unusableRow(QStringLiteral("VeriTabani"), databases.value(QStringLiteral("VeriTabaniID")), fileName,
                            QStringLiteral("dosya adı veri klasörünün içinde bir dosyanın adı olmalı"));
            continue;
        }
        // scanTable reads the current Tablo row, so the loop's position is its input.
        for (tables.first(); !tables.eof(); tables.next())
            scanTable(fileName, password);
    }

    // The listings of the cash book need their indexes; made where the tables allow. The day
    // sums of the boxes are then compared with the movements and made again where they differ.
    for (auto& o : m_open) {
        // Runs on every connection the scan opened, server ones and files still under their work
        // names included.
        Schema::ensureIndexes(o->db);
        if (const int differing = BoxDaySums::checkAndRepair(o->db); differing > 0)
            line(QStringLiteral("%1 tablosu hareketlerle uyuşmuyordu (%2 fark); hareketlerden yeniden hesaplandı.")
                     .arg(BoxDaySums::tableName())
                     .arg(differing));
    }
    // Comes after the index and sum work, because it closes every connection before renaming.
    finishNewFiles();

    return summary(m_fieldCount, m_counters);
}

void RepairScan::finishNewFiles()
{
    // A new file gets its name only once it is whole: a scan cut short leaves no half-built
    // file under the name the program opens.
    m_open.clear();
    for (auto it = m_building.cbegin(); it != m_building.cend(); ++it) {
        // Each work file replaces its final name; on a failure the error text comes from errno,
        // and files renamed before it keep their new names.
        if (::rename(QFile::encodeName(it.value()).constData(), QFile::encodeName(it.key()).constData()) != 0)
            throw DbError(QStringLiteral("Yeni veri dosyası yerine konamadı (%1).\n%2")
                              .arg(QDir::toNativeSeparators(it.key()), QString::fromLocal8Bit(std::strerror(errno))));
        syncFolder(QFileInfo(it.key()).absolutePath());
    }
    m_building.clear();
}

void RepairScan::unusableRow(const QString& table, const QVariant& id, const QString& name, const QString& why)
{
    // E.g. "Adsız tanımı kullanılamaz (Tablo satırı 12): tablo adı boş. Bu satır atlandı."
    line(QStringLiteral("%1 tanımı kullanılamaz (%2 satırı %3): %4. Bu satır atlandı.")
             .arg(name.trimmed().isEmpty() ? QStringLiteral("Adsız") : name, table, id.toString(), why));
}

void RepairScan::scanTable(const QString& fileName, const QString& password)
{
    Query& tables = m_meta.AdoTablo;
    Query& fields = m_meta.AdoAlanlar;

    const QString tableName = tables.asString(QStringLiteral("TabloAdi"));
    // A table row with a blank name is reported and skipped, and the scan goes on with the next
    // row.
    if (tableName.trimmed().isEmpty()) {
        unusableRow(QStringLiteral("Tablo"), tables.value(QStringLiteral("TabloID")), tableName, QStringLiteral("tablo adı boş"));
        return;
    }

    const QString path = m_dataFolder + fileName;
    const ServerAddress* server = serverFor(path);
    if (onConnectionString)
        onConnectionString(server ? connectionString(*server) : connectionString(m_dataFolder, fileName, password));
    // A database on a server must be there: a missing one stops the scan with the reason.
    if (server) {
        connectionFor(path, password, false);
    } else if (!m_building.contains(path) && databaseFileMissing(path)) {
        line(fileName + QStringLiteral(" DATA DOSYASI KAYIP. "));
        ++m_counters.files;
        const QString work = path + QStringLiteral(".yapiliyor");
        QFile::remove(work);   // left by a scan that was cut short
        // m_building maps the final path to the work path; every later step for this file goes to
        // the work path.
        m_building.insert(path, work);
        connectionFor(work, password, true);
        line(fileName + QStringLiteral(" YENİDEN OLUŞTURULDU "));
    }
    const QString working = m_building.value(path, path);

    if (!tablePresent(working, password, tableName)) {
        line(tableName + QStringLiteral(" Veri Tutacı Kayıp "));
        ++m_counters.tables;
        Connection& db = connectionFor(working, password, false);
        // The new table gets only a FrmID integer column; its fields are added by the AlanOzellik
        // rows that follow.
        if (server)
            ServerSchema::createTable(db, tableName, {{QStringLiteral("FrmID"), QStringLiteral("integer")}});
        else
            db.execute(QStringLiteral("CREATE TABLE ") + quotedName(tableName) + QStringLiteral(" (FrmID  integer) "));
        line(tableName + QStringLiteral(" YENİDEN OLUŞTURULDU"));
    }
    m_tableName = tableName;

    fields.clearSql();
    fields.addSql(QStringLiteral("Select * from AlanOzellik"));
    fields.addSql(QStringLiteral("Where TabloID=") + QString::number(tables.asInt(QStringLiteral("TabloID")))
                  + QStringLiteral(" order by AlanID"));
    fields.open();
    for (fields.first(); !fields.eof(); fields.next()) {
        // Type, default and new type are trimmed here; the name is trimmed only where it is tested
        // for blankness or looked up among the columns.
        const FieldRow row{fields.value(QStringLiteral("AlanID")),
                           fields.asString(QStringLiteral("AlanAdi")),
                           fields.asString(QStringLiteral("Turu")).trimmed(),
                           fields.asString(QStringLiteral("VarSayilanDeger")).trimmed(),
                           fields.value(QStringLiteral("Degistirme")).toBool(),
                           fields.asString(QStringLiteral("YeniAlanTuru")).trimmed()};
        if (onFieldStarted)
            onFieldStarted(QStringLiteral("Durum : ") + row.name + QStringLiteral(" kontrol ediliyor."));
        // Returns the connection already open for this path, reopening it only when the password
        // differs.
        Connection& db = connectionFor(working, password, false);
        // A table without a key gives an empty text, which no non-blank field name matches; the
        // comparison ignores case.
        const bool isKey = db.primaryKeyOf(m_tableName).value_or(QString()).compare(row.name, Qt::CaseInsensitive) == 0;
        if (const QString why = fieldProblem(row, isKey, db.engine()); !why.isEmpty())
            unusableRow(QStringLiteral("AlanOzellik"), row.id, row.name, why);
        else
            checkField(db, working, password, row);
        if (onFieldDone)
            onFieldDone();
    }
}

QString RepairScan::fieldProblem(const FieldRow& row, bool isKey, Connection::Engine engine)
{
    if (row.name.trimmed().isEmpty())
        return QStringLiteral("alan adı boş");
    if (row.type.isEmpty())
        return QStringLiteral("alan türü boş");
    // "ID" is not a declared type, so those rows skip the type check.
    if (!row.isId())
        if (const QString why = SchemaEditor::typeProblem(row.type, engine); !why.isEmpty())
            return why;
    // A default that is not empty must turn into a literal; an empty result means it is neither a
    // number, quoted text nor NULL.
    if (!row.defaultValue.isEmpty() && !SchemaEditor::defaultLiteral(row.defaultValue))
        return QStringLiteral("varsayılan değer '%1' bir sabit değer değil (sayı, tırnak içinde metin ya da NULL olmalı)")
            .arg(row.defaultValue);
    if (row.change) {
        if (row.newType.isEmpty())
            return QStringLiteral("türü değiştirilecek ama yeni alan türü boş");
        // A change is refused both for rows typed "ID" and for the table's current key column.
        if (row.isId() || isKey)
            return QStringLiteral("otomatik numaralı anahtar alanın türü değiştirilemez");
        if (const QString why = SchemaEditor::typeProblem(row.newType, engine); !why.isEmpty())
            return why;
    }
    // Updating existing columns would redeclare a key column to its row's type, so such a row is
    // refused when that row is not typed "ID".
    if (isKey && !row.isId() && m_updateExisting)
        return QStringLiteral("otomatik numaralı anahtar alan '%1' türüne çevrilemez").arg(row.type);
    return QString();
}

void RepairScan::checkField(Connection& db, const QString& path, const QString& password, const FieldRow& row)
{
    const QString& name = row.name;
    const bool present = fieldPresent(path, password, m_tableName, name);
    if (present) {
        line(name + QStringLiteral(" deger kontrol edildi. SAĞLAM"));
        // Only when updating existing columns: every present column whose row is not typed "ID" is
        // redeclared to its row's type.
        if (m_updateExisting && !row.isId()) {
            showStatement(QStringLiteral("ALTER TABLE ") + m_tableName + QStringLiteral("  ALTER ") + name
                          + QLatin1Char(' ') + row.type + QStringLiteral("  "));
            line(QStringLiteral("Tablo Yeniden Güncellendi. ") + name + QLatin1Char(' ') + row.type);
            SchemaEditor::redeclare(db, m_tableName, name, row.type);
        }
        line(name + QStringLiteral(" deger kontrol edildi. SAĞLAM"));
    }
    // From here on the column is either absent or marked for a type change, and a marked change is
    // taken before any add.
    if (present && !row.change)
        return;

    // The statement in the older engine's words is what the window and the report show; the
    // change itself is made from the checked parts, names quoted.
    const QString head = QStringLiteral("ALTER TABLE ") + m_tableName;
    if (row.change) {
        showStatement(head + QStringLiteral("  ALTER COLUMN ") + name + QLatin1Char(' ') + row.newType);
        SchemaEditor::redeclare(db, m_tableName, name, row.newType);
    } else if (row.isId()) {
        line(name + QStringLiteral(" Birincil Anahtar Oluşturuldu "));
        // The shown text is an identity-key clause; addIdentity makes the change on the file's own
        // engine.
        showStatement(head + QStringLiteral("  ADD ") + name + QStringLiteral(" int IDENTITY (1, 1) NOT NULL  PRIMARY KEY"));
        SchemaEditor::addIdentity(db, m_tableName, name);
    } else if (!row.defaultValue.isEmpty()) {
        showStatement(head + QStringLiteral("  ADD ") + name + QLatin1Char(' ') + row.type + QStringLiteral(" default ") + row.defaultValue);
        // fieldProblem has already refused rows whose default is not a literal, so the optional
        // holds a value here.
        SchemaEditor::addColumn(db, m_tableName, name,
                                row.type + QStringLiteral(" DEFAULT ") + *SchemaEditor::defaultLiteral(row.defaultValue));
    } else {
        showStatement(head + QStringLiteral("  ADD ") + name + QLatin1Char(' ') + row.type + QLatin1Char(' '));
        SchemaEditor::addColumn(db, m_tableName, name, row.type);
    }
    // Counts one repaired column for each added or changed field row, for the summary.
    ++m_counters.fields;
    line(name + QStringLiteral(" deger kontrol edildi. ARIZALI"));
    line(name + QStringLiteral(" deger YENİDEN YAPILANDIRILDI"));
}

void RepairScan::showStatement(const QString& statement)
{
    // Statements go only to onStatement; they are not added to the report's lines.
    if (onStatement)
        onStatement(statement);
}
