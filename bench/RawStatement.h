#pragma once

// Steps a statement through the raw engine, reading every column as a data set would: the
// yardstick the benchmarks hold the program's own code paths against.

#include "data/Connection.h"
#include "data/Dialect.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

inline qint64 stepRaw(Connection& db, const QStringList& sql)
{
    Statement st(db, Dialect::toSqlite(sql.join(QLatin1Char('\n'))));
    sqlite3_stmt* h = st.handle();
    const int columns = sqlite3_column_count(h);
    qint64 rows = 0;
    double sink = 0;
    while (sqlite3_step(h) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_INTEGER: sink += double(sqlite3_column_int64(h, c)); break;
            case SQLITE_FLOAT: sink += sqlite3_column_double(h, c); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(h, c) + *sqlite3_column_text(h, c); break;
            default: break;
            }
        }
        ++rows;
    }
    benchmark::DoNotOptimize(sink);
    return rows;
}

// Prints the engine's plan of a statement, to see which index answers it.
inline void printPlan(Connection& db, const char* title, const QStringList& sql)
{
    Statement st(db, QStringLiteral("EXPLAIN QUERY PLAN ") + Dialect::toSqlite(sql.join(QLatin1Char('\n'))));
    std::printf("Plan of %s:\n", title);
    while (st.step())
        std::printf("  %s\n", qPrintable(st.textValue(3)));
}
