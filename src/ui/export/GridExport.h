#pragma once

#include "ui/export/TableWriter.h"

#include <QList>
#include <QString>
#include <functional>

class Query;

// The rows of a grid's data set as a spreadsheet: the columns given (the visible ones, in the
// order on screen), every row of the listing in its order, each cell with the text the grid
// shows and, for numbers and dates, the value. A listing of millions of rows is read a page at
// a time as it is written, so neither side holds it whole.
namespace tableexport {

struct GridExportColumn
{
    QString field;
    QString caption;
};

// The text a grid shows for a cell (its display hook applied).
using CellText = std::function<QString(const QString& field, const QVariant& value)>;

// False when cancelled through 'progress' (nothing is left at 'path'); throws ExportError.
bool exportGridRows(Query& query, const QList<GridExportColumn>& columns, Format format, const QString& path,
                    const QString& title, const CellText& text, const Progress& progress = {});

} // namespace tableexport
