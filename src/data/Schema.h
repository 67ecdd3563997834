#pragma once

#include "data/Field.h"

#include <QList>
#include <QString>

class Connection;

// The tables of the cash database: columns, types and text sizes. The data sets take their
// field types and the lengths they enforce from here.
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

// The declared type a column gets in the file, e.g. "text(50) COLLATE NOCASE".
QString declaredType(const Field& column);

// Creates the tables that are missing (tests, benchmarks; the program itself lets the repair
// create them) and the listing indexes.
void createCashTables(Connection& db);
// Indexes the listings need: box, kind and date; date alone. Created when missing.
void ensureIndexes(Connection& db);

} // namespace Schema
