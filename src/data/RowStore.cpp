/*
 * Keeps a data set's rows in one row-major vector, m_columns cells to a row, so cell (r, c) sits
 * at r * columns + c; reset must set the column count before any row goes in. Numbers sit in the
 * cell itself, while a text cell holds an offset and length into one shared byte buffer. value()
 * gives a cell its field's type only when it is read.
 */
#include "data/RowStore.h"

#include "data/StoredValue.h"

#include <QDate>
#include <QDateTime>
#include "data/Connection.h"

namespace {

// "2016-03-05" → QDate, "2016-03-05 14:30:00" → QDateTime; anything else stays text.
QVariant parseStoredDate(const char* text, int length)
{
    // Any non-digit among the count characters gives -1, which makes the QDate below invalid, so
    // the text stays text.
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    if (length >= 10 && text[4] == '-' && text[7] == '-') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        if (date.isValid()) {
            if (length == 10)
                return date;
            // The time is read from index 11 on, past the separator: "2016-03-05 14:30:00" gives
            // "14:30:00"; if it fails to parse, the whole value stays text.
            const QTime time = QTime::fromString(QString::fromLatin1(text + 11, length - 11), Qt::ISODate);
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    return QString::fromUtf8(text, length);
}

} // namespace

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_cells.clear();
    m_text.clear();
}

RowStore::Cell RowStore::textCell(const char* text, size_t length)
{
    Cell c;
    c.kind = Cell::Text;
    // Bytes are only appended, never overwritten: a cell replaced later leaves its old text in the
    // buffer until reset clears it.
    c.text.offset = quint32(m_text.size());
    c.text.length = quint32(length);
    m_text.append(text, length);
    return c;
}

RowStore::Cell RowStore::cellFromStatement(const Statement& statement, int column)
{
    Cell c;
    switch (statement.kind(column)) {
    case ValueKind::Integer:
        c.kind = Cell::Integer;
        c.integer = statement.intValue(column);
        return c;
    case ValueKind::Real:
        c.kind = Cell::Real;
        c.real = statement.doubleValue(column);
        return c;
    case ValueKind::Null:
        return c;
    case ValueKind::Text:
        break;
    }
    const QByteArrayView text = statement.utf8(column);
    return textCell(text.data(), size_t(text.size()));
}

void RowStore::appendRow(const Statement& statement, const QList<int>& sourceColumns)
{
    for (int source : sourceColumns)
        m_cells.push_back(cellFromStatement(statement, source));
}

void RowStore::setFromStatement(int row, int column, const Statement& statement, int sourceColumn)
{
    cell(row, column) = cellFromStatement(statement, sourceColumn);
}

void RowStore::set(int row, int column, const QVariant& value)
{
    const StoredValue stored = toStored(value);
    Cell c;
    switch (stored.kind) {
    case StoredValue::Null:
        break;
    case StoredValue::Integer:
        c.kind = Cell::Integer;
        c.integer = stored.integer;
        break;
    case StoredValue::Real:
        c.kind = Cell::Real;
        c.real = stored.real;
        break;
    case StoredValue::Text:
        c = textCell(stored.text.constData(), size_t(stored.text.size()));
        break;
    }
    cell(row, column) = c;
}

void RowStore::insertEmptyRow(int row)
{
    // Inserting columns Null cells at row * columns moves each later row down by one; a row equal
    // to rows() appends.
    m_cells.insert(m_cells.begin() + ptrdiff_t(row) * m_columns, size_t(m_columns), Cell());
}

void RowStore::removeRow(int row)
{
    const auto first = m_cells.begin() + ptrdiff_t(row) * m_columns;
    m_cells.erase(first, first + m_columns);
}

bool RowStore::isNull(int row, int column) const
{
    return cell(row, column).kind == Cell::Null;
}

QVariant RowStore::value(int row, int column, FieldType type) const
{
    const Cell& c = cell(row, column);
    const char* text = c.kind == Cell::Text ? m_text.data() + c.text.offset : nullptr;
    const int length = c.kind == Cell::Text ? int(c.text.length) : 0;
    switch (c.kind) {
    case Cell::Null:
        return QVariant();
    case Cell::Integer:
        // Float reads as double, Integer and AutoNumber as int, Boolean as true for any non-zero
        // value; every other type keeps the 64-bit number.
        switch (type) {
        case FieldType::Float: return double(c.integer);
        case FieldType::Integer:
        case FieldType::AutoNumber: return int(c.integer);
        case FieldType::Boolean: return c.integer != 0;
        default: return c.integer;
        }
    case Cell::Real:
        switch (type) {
        case FieldType::Integer:
        // int() truncates toward zero: 2.9 in a Real cell reads as 2 in an Integer field.
        case FieldType::AutoNumber: return int(c.real);
        case FieldType::Boolean: return c.real != 0;
        default: return c.real;
        }
    case Cell::Text:
        // Only a DateTime field tries to read text as a date; text under a number field stays a
        // QString.
        if (type == FieldType::DateTime)
            return parseStoredDate(text, length);
        return QString::fromUtf8(text, length);
    }
    return QVariant();
}
