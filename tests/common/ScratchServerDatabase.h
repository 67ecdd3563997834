#pragma once

#include "data/Connection.h"
#include "data/ServerAddress.h"
#include "data/SqlText.h"

#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

// A fresh, empty database on the test server named by KASA_TEST_PGHOST, KASA_TEST_PGPORT,
// KASA_TEST_PGUSER and KASA_TEST_PGPASSWORD, dropped again at the end. Without those
// variables there is no server and the test is skipped.
struct ScratchServerDatabase
{
    ServerAddress address;
    bool available = false;

    ScratchServerDatabase()
    {
        if (qEnvironmentVariableIsEmpty("KASA_TEST_PGHOST"))
            return;
        address.host = qEnvironmentVariable("KASA_TEST_PGHOST");
        address.port = qEnvironmentVariableIntValue("KASA_TEST_PGPORT");
        address.user = qEnvironmentVariable("KASA_TEST_PGUSER");
        address.password = qEnvironmentVariable("KASA_TEST_PGPASSWORD");
        static int made = 0;
        address.database = QStringLiteral("kasa_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        Connection admin;
        admin.openServer(adminAddress());
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(address.database)));
        admin.execute(QStringLiteral("CREATE DATABASE %1").arg(quotedName(address.database)));
        available = true;
    }

    ~ScratchServerDatabase()
    {
        if (!available)
            return;
        try {
            Connection admin;
            admin.openServer(adminAddress());
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(address.database)));
        } catch (...) {
        }
    }

    ScratchServerDatabase(const ScratchServerDatabase&) = delete;
    ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;

    ServerAddress adminAddress() const
    {
        ServerAddress admin = address;
        admin.database = QStringLiteral("postgres");
        return admin;
    }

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
        GTEST_SKIP() << "KASA_TEST_PGHOST is not set: no test server"
