#pragma once

// The throw-away PostgreSQL server of the tests (scripts/pg-test-server.sh starts it). With
// KASA_TEST_ENGINE=server the suites run on it; the server is named by KASA_TEST_PGHOST,
// KASA_TEST_PGPORT, KASA_TEST_PGUSER and KASA_TEST_PGPASSWORD. Asked for a server that the
// environment does not name, a test fails loudly: it never passes on the file in silence.

#include "engines/postgres/ServerAddress.h"

#include <QString>
#include <functional>

namespace TestServer {

// KASA_TEST_ENGINE is "server". Any other value but empty or "file" is an error.
bool testOnServer();
// Empty when the environment is fit for the engine asked for; otherwise what is wrong.
QString environmentProblem();
// The test server with its maintenance database ("postgres"). Throws std::runtime_error when
// the environment does not name one.
ServerAddress serverAddress();

// Runs statements on the server's maintenance database (CREATE/DROP DATABASE); throws
// std::runtime_error with the server's words.
void runOnServer(const QString& sql);
// Whether the test server holds a database of that name.
bool databaseExists(const QString& name);
// A name for a database that no other test program or run uses.
QString uniqueDatabaseName(const QString& prefix);

// Fills a new database with what every test of a program starts from (the book's tables).
using Filler = std::function<void(const ServerAddress& database)>;

// The template of this test program: made and filled once, at the first request, and dropped
// by dropTemplate() (the test main calls it after the tests). Later calls ignore fill. The filler must close its connections: a
// database is only copied while nobody is connected to it.
QString templateDatabase(const Filler& fill);

void dropTemplate();

} // namespace TestServer

// A fresh database on the test server for one test, dropped (with any connection still open
// to it) when this goes out of scope. Copied from the program's template when one is named
// (fast), otherwise empty.
class ServerDatabase
{
public:
    explicit ServerDatabase(const QString& templateName = QString());
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString name() const { return m_name; }
    ServerAddress address() const;

private:
    QString m_name;
};
