#include "book/CashDatabase.h"

#include "book/CashBackup.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "engines/postgres/ServerAddress.h"
#include "engines/postgres/ServerSchema.h"

#include <QFileInfo>

namespace CashDatabase {

QString fileName()
{
    return QStringLiteral("Kasa.data");
}

QString filePath(const QString& dataFolder)
{
    return dataFolder + fileName();
}

DbError damagedBookError(const QString& problem)
{
    return DbError(QStringLiteral("Kasa defteri hasarlı: veri dosyasının bir bölümü bozulmuş.\n(%1)").arg(problem),
                   DbError::Kind::Corrupt);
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
    // Damage past the first page reads well until a listing or the backup reaches it: found
    // here, before anything is written into the book.
    if (QFileInfo(path).size() <= kCheckAtOpenBytes) {
        if (const QString problem = CashBackup::quickCheckProblem(db); !problem.isEmpty()) {
            db.close();
            throw damagedBookError(problem);
        }
    }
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
    // Another till starting now would build the same indexes and seed the boxes again.
    const ServerSchema::SetupLock setup(db);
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
