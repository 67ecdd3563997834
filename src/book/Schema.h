#pragma once

#include "data/Connection.h"
#include "data/Field.h"

#include <QList>
#include <QString>
#include <functional>

class Connection;

// The tables of the cash database: columns, types, text sizes and defaults. This is the one
// place they are written: the data sets take their field types and the lengths they enforce
// from here, and the repair definition the build writes (frmayar.data) takes its tables and
// fields from here, so the repair makes exactly these tables.
namespace Schema {

struct Table
{
    QString name;
    QString keyField;          // the auto number
    QList<Field> columns;

    const Field* column(const QString& name) const;
};

const QList<Table>& cashTables();
const Table* table(const QString& name);

// The declared type a column gets in the file, e.g. "text(50) COLLATE NOCASE", or on a server,
// e.g. "varchar(50) COLLATE "kasa_tr"".
QString declaredType(const Field& column, Connection::Engine engine = Connection::Engine::File);

// Whether the database holds every table and column of the program.
bool isComplete(Connection& db);

// Creates the tables that are missing and the listing indexes (benchmarks; the program and
// its tests let the repair create them from the definition).
void createCashTables(Connection& db);
// Indexes the listings and sums need, and the day sums of the boxes (BoxDaySums), created when missing. An index built on an older file
// of millions of movements takes seconds: building hears of each before it starts, and once
// more when all are done (done == total).
using IndexProgress = std::function<void(int done, int total)>;
void ensureIndexes(Connection& db, const IndexProgress& building = {});

} // namespace Schema
