#pragma once

#include <QString>

// Turns statements written in the older desktop engine's dialect into SQLite text:
//  - date literals #yyyy-mm-dd# (also #m/d/yyyy#, with an optional time) become ISO text,
//    which is how dates are stored, so range tests compare correctly;
//  - double-quoted texts are text literals; [bracketed] names stay names;
//  - True / False become 1 / 0;
//  - unnamed expressions of the select list are named Expr1000, Expr1001, ... in order.
// Parameters (:name, ?) pass through untouched.
namespace Dialect {

QString toSqlite(const QString& statement);

// The same statements for a shared book on PostgreSQL: dates become TIMESTAMP '2016-03-05',
// double-quoted texts '...' literals, [x] "x", True / False TRUE / FALSE, char(35) chr(35);
// generated names and select-list aliases are quoted so they keep their case (AS "Expr1000");
// ORDER BY items sort NULL as the file does (NULLS FIRST ascending, NULLS LAST descending).
// X [NOT] LIKE Y compares both sides lowered by Turkish rules, with no escape character unless
// the statement names one. LIKE is rewritten only where its sides are plain: a name, a literal,
// a parameter, a call or a bracket on the left (after WHERE, AND, OR, NOT, '(' or ','), and on the
// right such operands joined by || + - * /; any other shape throws DbError (Syntax).
// Sum(x) there adds each amount rounded to the kuruş (see serverMoneySum).
QString toPostgres(const QString& statement);

// The server's sum of an amount expression, exact to the kuruş: each value rounded as the
// amount formats round it (15 significant digits, then half away from zero), added as
// decimals, given back as a double; empty (NULL) when no row has a value, as sum() is.
QString serverMoneySum(const QString& operand);
// One amount in whole kuruş on the server, rounded as serverMoneySum rounds each (an int8).
QString serverKurus(const QString& operand);

// A text value as a text literal of the dialect the windows write: 'it''s'. It stays plain
// text through FncSQLMetinDuzelt and toSqlite whatever it holds: a '#' is written as
// char(35) outside the quotes, so no "'#" or "#'" can turn the text into a date literal.
// The one way a value a person chose or typed becomes part of SQL text.
QString textLiteral(const QString& text);

// The table after the first FROM of a select, or empty.
QString baseTable(const QString& statement);

} // namespace Dialect
