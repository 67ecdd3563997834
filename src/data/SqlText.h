#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Helpers that put values into SQL text in the dialect the windows write.

// The date literal of a day, "#yyyy-mm-dd#", whatever the locale; the time of day is dropped.
QString SQLTarihFonk(const QDate& date);
QString SQLTarihFonk(const QDateTime& dateTime);

// Makes a grid's filter text fit for an SQL condition: a date the grid wrote as a quoted text
// ('#2016-03-05#') becomes a date literal again. Every "'#" becomes "#", then every "#'".
QString FncSQLMetinDuzelt(const QString& text);

// A table or column name for SQLite text: in double quotes, a double quote inside doubled, so
// the name can never end early and carry SQL of its own.
QString quotedName(const QString& name);
