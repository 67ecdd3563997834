#pragma once

#include "data/RowStore.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

// The rows of a data set. Either every row as loaded (sums, joins, computed lists), or, for a
// listing of one table's rows, the keys of its rows in the listing's order, with the rows
// themselves read by key a page at a time as they are looked at and forgotten again when
// many pages have been read: a listing of millions of rows holds its keys, not its rows.
class DataSetRows
{
public:
    // Reads the rows of the given keys, in any order, appending each to the store and its key
    // to keysRead.
    using PageReader = std::function<void(const std::vector<qint64>& keys, RowStore& into, std::vector<qint64>& keysRead)>;

    static constexpr int kPageRows = 200;

    void reset(int columns);
    // A paged listing with no keys yet: they are appended as they are read.
    void resetPaged(int columns, int keyColumn, PageReader reader);
    void appendKey(qint64 key) { m_keys.push_back(key); }
    bool isPaged() const { return bool(m_reader); }

    int columns() const { return m_columns; }
    int rows() const { return m_reader ? int(m_keys.size()) : m_whole.rows(); }
    // Loading every row: only for a data set that is not paged.
    void appendRow(const Statement& statement, const QList<int>& sourceColumns);

    void setFromStatement(int row, int column, const Statement& statement, int sourceColumn);
    void set(int row, int column, const QVariant& value);
    void insertEmptyRow(int row);
    void removeRow(int row);

    bool isNull(int row, int column) const;
    QVariant value(int row, int column, FieldType type) const;

    // Paged: the row holding the key, or -1. (A whole load answers -1.)
    int rowOfKey(qint64 key) const;

private:
    // The cache row of a listed row, reading its page when it is not there.
    int slot(int row) const;
    void rekey(int row, qint64 key);

    int m_columns = 0;
    RowStore m_whole;

    int m_keyColumn = -1;
    std::deque<qint64> m_keys;   // grows without copying or spare room
    PageReader m_reader;
    qint64 m_nextNewKey = -1;   // rows not yet written have keys below zero
    mutable RowStore m_cache;
    mutable std::unordered_map<qint64, int> m_slots;
};
