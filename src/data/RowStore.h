#pragma once

#include "data/Field.h"

#include <QList>
#include <QVariant>
#include <string>
#include <vector>

class Statement;

// The rows of a data set as the engine stored them: numbers in place, texts in one shared
// buffer. A value takes its field's type (date, amount, text ...) only when it is read, so
// loading a large listing costs little more than stepping through it.
class RowStore
{
public:
    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return m_columns ? int(m_cells.size() / size_t(m_columns)) : 0; }

    // Appends the current row of a statement, one column of it per store column.
    void appendRow(const Statement& statement, const QList<int>& sourceColumns);
    // Replaces one value with a column of the current row of a statement.
    void setFromStatement(int row, int column, const Statement& statement, int sourceColumn);
    void set(int row, int column, const QVariant& value);
    void insertEmptyRow(int row);
    void removeRow(int row);

    bool isNull(int row, int column) const;
    QVariant value(int row, int column, FieldType type) const;

private:
    struct Cell
    {
        enum Kind : quint8 { Null, Integer, Real, Text };
        Kind kind = Null;
        union {
            qint64 integer;
            double real;
            struct { quint32 offset, length; } text;
        };
        Cell() : integer(0) {}
    };

    Cell& cell(int row, int column) { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    const Cell& cell(int row, int column) const { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    Cell textCell(const char* text, size_t length);
    Cell cellFromStatement(const Statement& statement, int column);

    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::string m_text;
};
