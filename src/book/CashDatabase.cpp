#include "book/CashDatabase.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "engines/postgres/ServerAddress.h"


namespace CashDatabase {

QString fileName()
{
    return QStringLiteral("Kasa.data");
}

QString filePath(const QString& dataFolder)
{
    return dataFolder + fileName();
}

bool connect(Connection& db, Query& boxes, const QString& dataFolder, const QString& password,
             const std::function<bool()>& repairWhenMissing,
             const std::function<void(int done, int total)>& indexBuilding)
{
    const QString path = filePath(dataFolder);
    bool repaired = false;
    auto repair = [&] {
        repaired = true;
        return !repairWhenMissing || repairWhenMissing();
    };
    if (databaseFileMissing(path) && !repair())
        return false;
    db.close();
    db.open(path, password, Connection::OpenMode::ExistingOnly);
    // A file left half-built (a first run cut short, an older file) is repaired before any
    // window needs what it lacks.
    if (!repaired && !Schema::isComplete(db)) {
        db.close();
        if (!repair())
            return false;
        db.open(path, password, Connection::OpenMode::ExistingOnly);
    }
    Schema::ensureIndexes(db, indexBuilding);
    openAndSeedBoxes(boxes);
    return true;
}

bool connectServer(Connection& db, Query& boxes, const ServerAddress& address,
                   const std::function<bool()>& repairWhenIncomplete,
                   const std::function<void(int done, int total)>& indexBuilding)
{
    db.close();
    db.openServer(address);
    if (!Schema::isComplete(db)) {
        if (!repairWhenIncomplete)
            throw DbError(QStringLiteral("Sunucudaki veri tabanında programın tabloları eksik (%1).\n"
                                         "Veri tabanını onarın ya da ayarlarda başka bir veri tabanı seçin.")
                              .arg(address.display()));
        // The repair changes the tables on its own connection; this one reads them again after.
        db.close();
        if (!repairWhenIncomplete())
            return false;
        db.openServer(address);
    }
    Schema::ensureIndexes(db, indexBuilding);
    openAndSeedBoxes(boxes);
    return true;
}

void openAndSeedBoxes(Query& boxes)
{
    boxes.clearSql();
    boxes.addSql(QStringLiteral("Select * from KasaTanim"));
    boxes.open();
    if (!boxes.isEmpty())
        return;
    for (const QString& name : {QStringLiteral("MERKEZ KASA"), QStringLiteral("ŞUBE KASA")}) {
        boxes.append();
        boxes.setValue(QStringLiteral("KasaAdi"), name);
        boxes.post();
    }
}

} // namespace CashDatabase
