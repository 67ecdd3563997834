#pragma once

#include "values/Money.h"
#include "values/TextEncoding.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A file of movements to import (a bank's statement, the program's own CSV lists) read as a
// table, with the way it is read: guessed from the file, changeable by the person.
namespace ImportTable {

// Splits CSV text into rows of cells: quoted cells may hold the separator, line breaks and
// doubled quotes; blank lines are dropped.
QList<QStringList> parseCsv(const QString& text, QChar separator);

// The separator that splits the first lines into the same number (more than one) of cells:
// ';', tab, ',' or '|', in that order of preference.
QChar guessSeparator(const QString& text);

// What a column of the file holds. Amount: one signed column (minus is money out).
enum class Target { None, Date, Description, Amount, In, Out, Document };
QString targetCaption(Target target);

struct Layout
{
    TextEncoding encoding = TextEncoding::Utf8;
    QChar separator = QLatin1Char(';');
    bool header = true;
    QString dateFormat = QStringLiteral("dd.MM.yyyy");   // Qt's date format letters
    bool decimalComma = true;
    QList<Target> columns;   // one for each column of the file
};

// The date formats offered and guessed, Turkish first.
QStringList dateFormats();

// Everything about the file that can be guessed: the encoding, the separator, whether the
// first row is a header, the date format and decimal mark of its cells, and what each column
// is (by the header's words, else by what the cells hold).
Layout guessLayout(const QByteArray& bytes);

// The cells of the file as the layout reads them, the header row included.
QList<QStringList> readCells(const QByteArray& bytes, const Layout& layout);

// One row to import, or why it cannot be.
struct Row
{
    int line = 0;          // 1-based row of the file
    QDate date;
    QString description;
    Money amount;          // always positive
    bool in = true;        // money in (GİREN) or out (ÇIKAN)
    QString document;
    QString error;         // empty when the row can be imported
};

// The rows to import under the layout (the header row left out). A row without a date or an
// amount that can be read, with an amount of 0 or with both in and out, gets its error in
// Turkish.
QList<Row> readRows(const QList<QStringList>& cells, const Layout& layout);

// What is missing from the column choice before anything can be read ("" when nothing).
QString layoutProblem(const Layout& layout);

} // namespace ImportTable
