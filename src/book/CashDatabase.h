#pragma once

#include <QString>
#include <functional>

class Connection;
class DbError;
class Query;
struct ServerAddress;

// The connect step of start-up: the cash database file is made by the repair when missing,
// the one connection is opened with the database password, the box list is opened, and an
// empty box table is seeded with "MERKEZ KASA" then "ŞUBE KASA".
namespace CashDatabase {

QString fileName();                               // "Kasa.data"
QString filePath(const QString& dataFolder);      // data folder + "Kasa.data"

// Books up to this size get the engine's quick check while they are opened at start (it reads
// every page: measured about 0.3 s for 10 MB, 1.5 s for 50 MB, 5 s for 200 MB on a busy two-core
// machine); larger ones are checked in the background once the main window shows.
constexpr qint64 kCheckAtOpenBytes = 16LL * 1024 * 1024;
// The error of a book that opens but fails the quick check (kind Corrupt), with the engine's words.
DbError damagedBookError(const QString& problem);

// dataFolder ends with a separator. repairWhenMissing runs (modally, in the program) when the
// file is missing or empty, or when it lacks a table or field of the program; the step then
// goes on without checking again, unless the repair answers false (the program is ending),
// and then returns false. Throws DbError when the file cannot
// be opened or, when it is small enough, fails the quick check (damagedBookError); the file is
// never written in that case.
// indexBuilding hears of indexes built on an older file (see Schema::ensureIndexes).
bool connect(Connection& db, Query& boxes, const QString& dataFolder, const QString& password,
             const std::function<bool()>& repairWhenMissing,
             const std::function<void(int done, int total)>& indexBuilding = {});

// The connect step for a book shared on a PostgreSQL server. Nothing is made on the server by
// the connection: a server that does not answer, refuses the user or lacks the database throws
// the connection's DbError (ServerUnreachable, LoginFailed, NoDatabase). A database that lacks a
// table or field of the program (an empty database on its first use) is handed to
// repairWhenIncomplete, which makes what is missing on the server and answers false when the
// program is ending (then this returns false); without one it throws DbError. Then the indexes
// and the box list as on the file. There are no file backups and no file repair on this path.
bool connectServer(Connection& db, Query& boxes, const ServerAddress& address,
                   const std::function<bool()>& repairWhenIncomplete = {},
                   const std::function<void(int done, int total)>& indexBuilding = {});

// Opens "Select * from KasaTanim" on the box list and seeds the two boxes when it is empty.
void openAndSeedBoxes(Query& boxes);

} // namespace CashDatabase
