#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Carries out the table-changing statements of the database repair on an SQLite file.
// The repair writes its statements in the older engine's forms; SQLite can add a column but
// cannot add a primary key or change a column's type in place, so those become a rebuild of
// the table (new table, rows copied, old table dropped, new one renamed, its indexes and
// triggers made again) inside one transaction: every row and value is kept, and a failure
// leaves the file as it was.
//
// Forms understood (blanks between words may be doubled, case does not matter):
//   CREATE TABLE ...                                          run as it stands
//   ALTER TABLE t ADD f <declaration>                         ADD COLUMN
//   ALTER TABLE t ADD f int IDENTITY (1, 1) NOT NULL PRIMARY KEY
//                                                             f becomes the auto number,
//                                                             filled from the row numbers
//   ALTER TABLE t ALTER COLUMN f <type>, ALTER TABLE t ALTER f <type>
//                                                             f re-declared with <type>;
//                                                             nothing happens when it already
//                                                             has that type; a missing f is added
// Anything else runs as it stands.
namespace SchemaEditor {

void execute(Connection& db, const QString& statement);

void addColumn(Connection& db, const QString& table, const QString& column, const QString& declaration);
// Adds the auto-numbered key; existing rows keep their row numbers as their key values.
void addIdentity(Connection& db, const QString& table, const QString& column);
// Gives the column a new type; a DEFAULT clause (and what follows it) of the old declaration
// is kept unless the new type carries its own. Returns false when nothing had to change.
bool redeclare(Connection& db, const QString& table, const QString& column, const QString& type);

// The column's declaration text in the table's CREATE statement ("text(50) COLLATE NOCASE"),
// empty when the table or the column is missing.
QString columnDeclaration(Connection& db, const QString& table, const QString& column);
// Declared types compared without regard to case and blanks.
bool sameType(const QString& a, const QString& b);

} // namespace SchemaEditor
