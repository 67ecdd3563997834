#pragma once

#include "common/TestServer.h"
#include "data/Connection.h"
#include "engines/postgres/ServerAddress.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A fresh, empty database on the test server in the server run of the suites
// (KASA_TEST_ENGINE=server), dropped again at the end. In the file run the test is skipped.
struct ScratchServerDatabase
{
    std::unique_ptr<ServerDatabase> database;
    ServerAddress address;
    bool available = false;

    ScratchServerDatabase()
    {
        if (!TestServer::testOnServer())
            return;
        database = std::make_unique<ServerDatabase>();
        address = database->address();
        available = true;
    }

    // The server's maintenance database, for what a test does to databases themselves.
    ServerAddress adminAddress() const { return TestServer::serverAddress(); }

    // Runs each ';'-separated statement on the database as it stands.
    void run(const QString& sql) const
    {
        Connection db;
        db.openServer(address);
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                db.execute(statement);
    }
};

#define SKIP_WITHOUT_TEST_SERVER(scratch) \
    if (!(scratch).available) \
        GTEST_SKIP() << "runs in the server run of the suites (KASA_TEST_ENGINE=server)"
