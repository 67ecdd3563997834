/*
 * Opens the cash database file, which is the data folder followed by "Kasa.data", and prepares the
 * box list. connect first lets repairWhenMissing decide when the file does not exist. It then
 * closes any earlier connection, opens the existing file, ensures the indexes and opens the boxes.
 * openAndSeedBoxes appends and posts "MERKEZ KASA" and then "ŞUBE KASA", only when KasaTanim has
 * no rows.
 */
#include "data/CashDatabase.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "data/Schema.h"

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

bool connect(Connection& db, Query& boxes, const QString& dataFolder, const QString& password,
             const std::function<bool()>& repairWhenMissing)
{
    const QString path = filePath(dataFolder);
    // Without a repair callback, a missing file goes straight on to the open below.
    if (!QFileInfo::exists(path) && repairWhenMissing && !repairWhenMissing())
        return false;
    db.close();
    db.open(path, password, Connection::OpenMode::ExistingOnly);
    Schema::ensureIndexes(db);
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
