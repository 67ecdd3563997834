/*
 * Gives the tests their PostgreSQL server: it checks the environment, builds the server's address
 * from it, and runs maintenance statements on the "postgres" database through libpq, with a fresh
 * connection for each call. Database names are made unique by program, call and a random draw, and
 * pass quotedName before they go into SQL. A per-program template is created and filled once by
 * templateDatabase and kept in templateName until dropTemplate. Each ServerDatabase is created as
 * a copy of that template, or empty, and is dropped with force when it is destroyed. Failures
 * leave as std::runtime_error through fail, except in dropTemplate and the destructor, which catch
 * them.
 */
#include "common/TestServer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace TestServer {

namespace {

// All four must be non-empty in the server run; environmentProblem names every missing one in a
// single message.
const char* const kVariables[] = {"KASA_TEST_PGHOST", "KASA_TEST_PGPORT", "KASA_TEST_PGUSER", "KASA_TEST_PGPASSWORD"};

// Each error of this file reaches its caller as std::runtime_error carrying the text.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Names are made here, but they still go into SQL only as checked, quoted identifiers.
QString quotedName(const QString& name)
{
    // A name is accepted if it has 1 to 63 characters (the server's identifier length limit),
    // starts with a lowercase ASCII letter and then has only lowercase letters, digits or
    // underscores. The unicode() < 128 test keeps isDigit() from letting non-ASCII digits through.
    // For example, "kasa_t_4321_1_00a3f2" passes, while "Kasa" or "1x" throws.
    bool safe = !name.isEmpty() && name.size() <= 63 && name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z');
    for (const QChar c : name)
        safe = safe && ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c.isDigit() || c == QLatin1Char('_'))
               && c.unicode() < 128;
    if (!safe)
        fail(QStringLiteral("not a test database name: %1").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Lets std::unique_ptr close a libpq connection on every path, including the throws from fail.
struct ConnectionCloser
{
    void operator()(PGconn* c) const { PQfinish(c); }
};

// The template of this test program, once made.
QString& templateName()
{
    // Empty until templateDatabase has made and filled a template; dropTemplate clears it again.
    static QString name;
    return name;
}

} // namespace

bool testOnServer()
{
    return qEnvironmentVariable("KASA_TEST_ENGINE") == QLatin1String("server");
}

QString environmentProblem()
{
    const QString engine = qEnvironmentVariable("KASA_TEST_ENGINE");
    // An unset KASA_TEST_ENGINE means the file run; only a set value that is neither "file" nor
    // "server" is a problem.
    if (!engine.isEmpty() && engine != QLatin1String("file") && engine != QLatin1String("server"))
        return QStringLiteral("KASA_TEST_ENGINE=%1: expected \"file\" or \"server\"").arg(engine);
    // The file run needs none of the server variables, so nothing more is checked.
    if (!testOnServer())
        return {};
    QStringList missing;
    for (const char* name : kVariables)
        if (qEnvironmentVariableIsEmpty(name))
            missing << QString::fromLatin1(name);
    if (!missing.isEmpty())
        return QStringLiteral("KASA_TEST_ENGINE=server but %1 not set: start a test server with "
                              "eval \"$(scripts/pg-test-server.sh start)\"")
            .arg(missing.join(QStringLiteral(", ")));
    bool portOk = false;
    const int port = qEnvironmentVariable("KASA_TEST_PGPORT").toInt(&portOk);
    // toInt() fails on text such as "54x"; 0, negative numbers and values above 65535 are refused
    // as well.
    if (!portOk || port <= 0 || port > 65535)
        return QStringLiteral("KASA_TEST_PGPORT is not a port: %1").arg(qEnvironmentVariable("KASA_TEST_PGPORT"));
    return {};
}

ServerAddress serverAddress()
{
    // Checked first because environmentProblem is empty in the file run, so without this check an
    // address would be built from unset variables.
    if (!testOnServer())
        fail(QStringLiteral("a test asked for the test server without KASA_TEST_ENGINE=server"));
    if (const QString problem = environmentProblem(); !problem.isEmpty())
        fail(problem);
    ServerAddress address;
    address.host = qEnvironmentVariable("KASA_TEST_PGHOST");
    address.port = qEnvironmentVariable("KASA_TEST_PGPORT").toInt();
    address.user = qEnvironmentVariable("KASA_TEST_PGUSER");
    address.password = qEnvironmentVariable("KASA_TEST_PGPASSWORD");
    address.database = QStringLiteral("postgres");
    return address;
}

void runOnServer(const QString& sql)
{
    const ServerAddress address = serverAddress();
    // Each call opens its own connection to the maintenance database and closes it on return or
    // throw.
    std::unique_ptr<PGconn, ConnectionCloser> conn(PQconnectdb(address.connectionInfo().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        fail(QStringLiteral("test server %1: %2").arg(address.display(), QString::fromUtf8(PQerrorMessage(conn.get()))));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), sql.toUtf8().constData()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // Both a command result and a row result count as success; any other status throws, with the
    // statement added to the message.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("test server %1: %2\n%3").arg(address.display(), QString::fromUtf8(PQerrorMessage(conn.get())), sql));
}

bool databaseExists(const QString& name)
{
    const ServerAddress address = serverAddress();
    std::unique_ptr<PGconn, ConnectionCloser> conn(PQconnectdb(address.connectionInfo().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        fail(QStringLiteral("test server %1: %2").arg(address.display(), QString::fromUtf8(PQerrorMessage(conn.get()))));
    const QByteArray value = name.toUtf8();
    const char* params[] = {value.constData()};
    // The name is sent as a parameter, not in the SQL text, so it needs no quotedName check.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(conn.get(), "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr, params, nullptr, nullptr, 0),
        &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        fail(QStringLiteral("test server %1: %2").arg(address.display(), QString::fromUtf8(PQerrorMessage(conn.get()))));
    return PQntuples(result.get()) > 0;
}

QString uniqueDatabaseName(const QString& prefix)
{
    static std::atomic<int> counter{0};
    // Worked example: prefix "kasa_t", pid 4321, third call and random low bits 0xa3f2 give
    // "kasa_t_4321_3_00a3f2". Only 24 random bits are kept, printed as six zero-padded lowercase
    // hex digits, so the name stays within the characters quotedName accepts.
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString templateDatabase(const Filler& fill)
{
    QString& made = templateName();
    // Only a call that finds the cache empty creates a template; later calls return the cached
    // name and never run fill.
    if (made.isEmpty()) {
        const QString name = uniqueDatabaseName(QStringLiteral("kasa_tpl"));
        runOnServer(QStringLiteral("CREATE DATABASE %1").arg(quotedName(name)));
        ServerAddress address = serverAddress();
        address.database = name;
        try {
            // A null filler leaves the template as an empty database.
            if (fill)
                fill(address);
        } catch (...) {
            // A half-filled template would pass its fault on to every test: the next asks again.
            runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(name)));
            throw;
        }
        // Set only after fill has returned, so a failed fill leaves the cache empty and the next
        // request tries again.
        made = name;
    }
    return made;
}

void dropTemplate()
{
    QString& made = templateName();
    if (made.isEmpty())
        return;
    try {
        // A failed drop is printed to stderr and does not change the result that main returns.
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(made)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());   // left behind: it goes with the server's folder
    }
    // Cleared even when the drop failed, so a second call does nothing.
    made.clear();
}

} // namespace TestServer

ServerDatabase::ServerDatabase(const QString& templateName)
{
    const QString name = TestServer::uniqueDatabaseName(QStringLiteral("kasa_t"));
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(TestServer::quotedName(name));
    // With a template, the new database is a copy of it, and the server refuses the copy while
    // another session is connected to the template.
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE %1").arg(TestServer::quotedName(templateName));
    TestServer::runOnServer(sql);
    // Assigned only after the create has succeeded; a throw above means no object exists, so the
    // destructor never drops a database this object did not make.
    m_name = name;
}

ServerDatabase::~ServerDatabase()
{
    try {
        // WITH (FORCE) ends sessions that are still connected, such as a test's Connection not yet
        // closed. Exceptions are caught because a destructor that throws ends the program.
        TestServer::runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TestServer::quotedName(m_name)));
    } catch (...) {
        // A database left behind goes with the server's folder.
    }
}

ServerAddress ServerDatabase::address() const
{
    // Same server and credentials as serverAddress, pointed at this object's own database.
    ServerAddress address = TestServer::serverAddress();
    address.database = m_name;
    return address;
}
