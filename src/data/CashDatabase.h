#pragma once

#include <QString>
#include <functional>

class Connection;
class Query;
struct ServerAddress;

// The connect step of start-up: the cash database file is made by the repair when missing,
// the one connection is opened with the database password, the box list is opened, and an
// empty box table is seeded with "MERKEZ KASA" then "ŞUBE KASA".
namespace CashDatabase {

QString fileName();                               // "Kasa.data"
QString filePath(const QString& dataFolder);      // data folder + "Kasa.data"

// dataFolder ends with a separator. repairWhenMissing runs (modally, in the program) when the
// file is missing or empty, or when it lacks a table or field of the program; the step then
// goes on without checking again, unless the repair answers false (the program is ending),
// and then returns false. Throws DbError when the file cannot
// be opened; the file is never written in that case.
// indexBuilding hears of indexes built on an older file (see Schema::ensureIndexes).
bool connect(Connection& db, Query& boxes, const QString& dataFolder, const QString& password,
             const std::function<bool()>& repairWhenMissing,
             const std::function<void(int done, int total)>& indexBuilding = {});

// The same step for a shared book on a PostgreSQL server: the database must be there (a
// missing one, a refused login or a silent server throws DbError, nothing is created).
// repairWhenIncomplete runs when it lacks a table or field of the program (an empty database
// on its first use); false from it ends the step and returns false. Then the indexes and the
// box list as on the file.
bool connectServer(Connection& db, Query& boxes, const ServerAddress& address,
                   const std::function<bool()>& repairWhenIncomplete,
                   const std::function<void(int done, int total)>& indexBuilding = {});

// Opens "Select * from KasaTanim" on the box list and seeds the two boxes when it is empty.
void openAndSeedBoxes(Query& boxes);

} // namespace CashDatabase
