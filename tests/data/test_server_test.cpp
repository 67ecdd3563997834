// The tests' own server support: a run asked for the server without one fails loudly, and the
// per-program template gives each test a fresh copy that is gone afterwards.

#include "common/TempDatabase.h"
#include "common/TestServer.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>
#include <optional>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old ones back.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const std::map<const char*, const char*>& values)
    {
        for (const auto& [name, value] : values) {
            m_old.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_old) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_old;
};

TEST(TestServerEnvironment, AServerRunWithoutAServerIsAnError)
{
    struct Case { const char* engine; const char* host; const char* port; bool problem; };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},      // the file
        {"file", nullptr, nullptr, false},
        {"server", "127.0.0.1", "5432", false},
        {"server", nullptr, "5432", true},        // a variable missing
        {"server", "127.0.0.1", nullptr, true},
        {"server", "127.0.0.1", "port", true},    // a port that is none
        {"sunucu", nullptr, nullptr, true},       // an engine the tests do not know
    };
    for (const Case& c : cases) {
        ScopedEnvironment env({{"KASA_TEST_ENGINE", c.engine}, {"KASA_TEST_PGHOST", c.host}, {"KASA_TEST_PGPORT", c.port},
                               {"KASA_TEST_PGUSER", "kasa_test"}, {"KASA_TEST_PGPASSWORD", "x"}});
        EXPECT_EQ(!TestServer::environmentProblem().isEmpty(), c.problem)
            << (c.engine ? c.engine : "-") << " " << (c.host ? c.host : "-") << " " << (c.port ? c.port : "-");
        if (c.problem && TestServer::testOnServer()) {
            EXPECT_THROW(TestServer::serverAddress(), std::runtime_error);
        }
    }
}

// Runs one statement on a database of the test server; the first column of the first row.
QString firstValue(const ServerAddress& address, const char* sql)
{
    PGconn* conn = PQconnectdb(address.connectionInfo().constData());
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) << PQerrorMessage(conn);
    const QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    PQclear(result);
    PQfinish(conn);
    return value;
}

TEST(TestServerDatabases, EachTestGetsAFreshCopyOfTheTemplateThatIsDroppedAfterwards)
{
    if (!TestServer::testOnServer())
        GTEST_SKIP() << "runs on the test server (KASA_TEST_ENGINE=server)";
    // The program's template (the repaired book, without boxes) is made once and then reused.
    const QString templateName = programServerTemplate();
    EXPECT_EQ(programServerTemplate(), templateName);

    QString firstName;
    {
        ServerDatabase first(templateName);
        ServerDatabase second(templateName);
        firstName = first.name();
        EXPECT_NE(first.name(), second.name());
        EXPECT_EQ(first.address().database, first.name());
        // A change in one copy is not seen in the other.
        firstValue(first.address(), "INSERT INTO \"KasaTanim\" (\"KasaAdi\") VALUES ('ŞUBE KASA')");
        EXPECT_EQ(firstValue(first.address(), "SELECT count(*) FROM \"KasaTanim\""), "1");
        EXPECT_EQ(firstValue(second.address(), "SELECT count(*) FROM \"KasaTanim\""), "0");
        EXPECT_TRUE(TestServer::databaseExists(firstName));
    }
    EXPECT_FALSE(TestServer::databaseExists(firstName));

    ServerDatabase empty;
    EXPECT_EQ(firstValue(empty.address(), "SELECT count(*) FROM pg_tables WHERE tablename = 'kasatanim'"), "0");
}

} // namespace
