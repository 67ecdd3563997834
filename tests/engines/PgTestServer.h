/*
 * Connects a test to PostgreSQL through libpq and keeps its work apart. The constructor makes a
 * database through ServerDatabase, connects to it, creates a uniquely named schema and points
 * search_path at it. The destructor drops that schema with everything in it and then closes the
 * connection. Tests call rows or exec in between, and values travel both ways as text.
 */
#pragma once

#include "common/TestServer.h"
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <vector>

// The PostgreSQL server the tests may use, named by KASA_TEST_PGHOST, KASA_TEST_PGPORT,
// KASA_TEST_PGUSER and KASA_TEST_PGPASSWORD (KASA_TEST_PGDATABASE, else "postgres").
// Each instance works in a schema of its own, dropped when it goes.
class PgTestServer
{
public:
    static bool configured() { return TestServer::testOnServer(); }

    PgTestServer()
    {
        const QByteArray host = qgetenv("KASA_TEST_PGHOST"), port = qgetenv("KASA_TEST_PGPORT"),
                         user = qgetenv("KASA_TEST_PGUSER"), password = qgetenv("KASA_TEST_PGPASSWORD");
        // A database of its own: the test role may create databases, not schemas in others.
        m_database = std::make_unique<ServerDatabase>();
        const QByteArray database = m_database->name().toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", nullptr};
        // An empty port, user or password is passed as null so libpq uses its own default; the
        // trailing nulls end both arrays.
        const char* values[] = {host.constData(), port.isEmpty() ? nullptr : port.constData(),
                                user.isEmpty() ? nullptr : user.constData(),
                                password.isEmpty() ? nullptr : password.constData(), database.constData(), "UTF8",
                                nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("test server: ") + PQerrorMessage(m_conn));
        static int counter = 0;
        // The process id and a per-process counter keep names apart across runs and instances: the
        // second instance in process 4321 works in kasa_test_4321_2.
        m_schema = QStringLiteral("kasa_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // Notices the server sends, such as those from the CASCADE drop later on this connection,
        // are then not reported to the client.
        exec(QStringLiteral("SET client_min_messages TO warning"));
        exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        // Set last, so every unqualified name in later statements resolves into the new schema.
        exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
    }

    ~PgTestServer()
    {
        // The result is freed unchecked, so a failed drop does not throw here; member destructors
        // run after this body, so m_database outlives the connection.
        PQclear(PQexec(m_conn, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema).toUtf8().constData()));
        PQfinish(m_conn);
    }

    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    void exec(const QString& sql, const QStringList& params = {}) { rows(sql, params); }

    // Every row as texts; a NULL reads as "<null>". Throws with the server's words on an error.
    QList<QStringList> rows(const QString& sql, const QStringList& params = {})
    {
        std::vector<QByteArray> bytes;
        std::vector<const char*> values;
        for (const QString& p : params)
            bytes.push_back(p.toUtf8());
        // values points into bytes, which lives until PQexecParams returns; a null QString gives
        // SQL NULL, an empty one an empty text.
        for (size_t k = 0; k < bytes.size(); ++k) // a null text is SQL NULL
            values.push_back(params[qsizetype(k)].isNull() ? nullptr : bytes[k].constData());
        // With no parameter types the server infers them; parameters and results are in text
        // format.
        PGresult* result = PQexecParams(m_conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        const auto status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string message = std::string(PQresultErrorMessage(result)) + " in: " + sql.toStdString();
            PQclear(result);
            throw std::runtime_error(message);
        }
        QList<QStringList> out;
        for (int r = 0; r < PQntuples(result); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result); ++c)
                row << (PQgetisnull(result, r, c) ? QStringLiteral("<null>")
                                                  : QString::fromUtf8(PQgetvalue(result, r, c)));
            out << row;
        }
        PQclear(result);
        return out;
    }

    QStringList columnNames(const QString& sql)
    {
        // Runs the statement without parameters and without a status check; a failed one has no
        // fields and gives an empty list.
        PGresult* result = PQexec(m_conn, sql.toUtf8().constData());
        QStringList names;
        for (int c = 0; c < PQnfields(result); ++c)
            names << QString::fromUtf8(PQfname(result, c));
        PQclear(result);
        return names;
    }

private:
    PGconn* m_conn = nullptr;
    std::unique_ptr<ServerDatabase> m_database;
    QString m_schema;
};
