#pragma once

#include "data/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Carries out the table-changing steps of the database repair. On a server the steps are the
// server's own (ADD COLUMN, ALTER COLUMN … TYPE, an identity key; see data/ServerSchema.h) and
// the file's declarations are turned into its types. On the file, SQLite can
// add a column but cannot add a primary key or change a column's type in place, so those
// become a rebuild of the table (new table, rows copied, old table dropped, new one renamed,
// its indexes and triggers made again) inside one transaction: every row and value is kept,
// and a failure leaves the file as it was. Names are always quoted; a declaration is put into
// the statement as given, so callers pass only what typeProblem() and defaultLiteral() accept.
namespace SchemaEditor {

void addColumn(Connection& db, const QString& table, const QString& column, const QString& declaration);
// Adds the auto-numbered key; existing rows keep their row numbers as their key values.
void addIdentity(Connection& db, const QString& table, const QString& column);
// Gives the column a new type; a DEFAULT clause (and what follows it) of the old declaration
// is kept unless the new type carries its own. Returns false when nothing had to change.
bool redeclare(Connection& db, const QString& table, const QString& column, const QString& type);

// What a definition row may hold. A type is one of the engine's type names, with an optional
// size "(n)" or "(n, m)", then optionally COLLATE NOCASE/BINARY/RTRIM and NOT NULL; nothing
// else; on a server, also one that has a server type. Returns the reason it is refused, empty
// when it is fit.
QString typeProblem(const QString& type, Connection::Engine engine = Connection::Engine::File);
// A default value is a literal: a number, a text in single (or double) quotes, NULL or
// CURRENT_DATE / CURRENT_TIME / CURRENT_TIMESTAMP. Returns it as SQLite text, or nothing.
std::optional<QString> defaultLiteral(const QString& value);

// The column's declaration text in the table's CREATE statement ("text(50) COLLATE NOCASE"),
// empty when the table or the column is missing. On a server, the type as the server spells
// it, with its collation and NOT NULL ("character varying(50) COLLATE kasa_tr").
QString columnDeclaration(Connection& db, const QString& table, const QString& column);
// Declared types compared without regard to case and blanks.
bool sameType(const QString& a, const QString& b);

} // namespace SchemaEditor
