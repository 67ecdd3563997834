/*
 * Holds a data set's rows in one of two ways, and every accessor branches on whether a page reader
 * is set. Without one, each call goes to the whole store. With one, m_keys holds one key per
 * listed row in listing order, and slot() finds the cache row of a listed row through m_slots,
 * calling the reader for the whole page around it on a miss. Edits in paged mode change m_keys and
 * m_slots and append to the cache but never reorder it. Rows not yet written take negative keys
 * counting down from -1, and slot() never asks the reader for those.
 */
#include "data/DataSetRows.h"

#include <QVariant>
#include <algorithm>

namespace {

// Pages read before the cache starts again: a few screens of a grid and a report's walk.
constexpr int kCacheRows = 25 * DataSetRows::kPageRows;

} // namespace

// Clears both modes. The cache is emptied to zero columns, so until resetPaged is called every
// accessor goes to m_whole.
void DataSetRows::reset(int columns)
{
    m_columns = columns;
    m_whole.reset(columns);
    m_keyColumn = -1;
    m_keys = {};
    m_reader = nullptr;
    m_cache.reset(0);
    m_slots.clear();
}

void DataSetRows::resetPaged(int columns, int keyColumn, PageReader reader)
{
    reset(columns);
    m_keyColumn = keyColumn;
    m_reader = std::move(reader);
    m_cache.reset(columns);
}

void DataSetRows::appendRow(const Statement& statement, const QList<int>& sourceColumns)
{
    m_whole.appendRow(statement, sourceColumns);
}

int DataSetRows::slot(int row) const
{
    if (const auto it = m_slots.find(m_keys[size_t(row)]); it != m_slots.end())
        return it->second;
    // The cache is dropped whole rather than row by row. With kPageRows at 200 the limit is 5000
    // rows, so the first miss after about 25 pages starts from an empty cache. m_slots is cleared
    // with it because its cache rows no longer exist.
    if (m_cache.rows() >= kCacheRows) {
        m_cache.reset(m_columns);
        m_slots.clear();
    }
    // The page around the row, by position in the listing.
    const size_t first = size_t(row) / kPageRows * kPageRows;
    // For example, row 450 gives first = 400 and end = min(600, number of keys), so rows 400 to
    // 599 are read together.
    const size_t end = std::min(first + kPageRows, m_keys.size());
    std::vector<qint64> wanted;
    wanted.reserve(end - first);
    // The reader is asked only for keys of stored rows that are not already cached. Negative keys
    // belong to rows not yet written.
    for (size_t r = first; r < end; ++r)
        if (m_keys[r] >= 0 && !m_slots.count(m_keys[r]))
            wanted.push_back(m_keys[r]);
    std::vector<qint64> read;
    // The reader appends after the current end of the cache, so the i-th key in read lands at
    // cache row before + i.
    const int before = m_cache.rows();
    if (!wanted.empty())
        m_reader(wanted, m_cache, read);
    for (size_t i = 0; i < read.size(); ++i)
        m_slots.emplace(read[i], before + int(i));
    // A row gone from the table since the listing (or not written yet) reads as empty.
    for (size_t r = first; r < end; ++r) {
        if (!m_slots.count(m_keys[r])) {
            m_cache.insertEmptyRow(m_cache.rows());
            m_slots.emplace(m_keys[r], m_cache.rows() - 1);
        }
    }
    // After both loops every key of the page has a slot, including the key of the asked row, so
    // at() finds it.
    return m_slots.at(m_keys[size_t(row)]);
}

// Moves the row's cache slot to its new key, as when a written row's stored key replaces its
// negative one. The row's position and its cached values stay as they were.
void DataSetRows::rekey(int row, qint64 key)
{
    qint64& current = m_keys[size_t(row)];
    if (current == key)
        return;
    const auto it = m_slots.find(current);
    if (it != m_slots.end()) {
        const int s = it->second;
        m_slots.erase(it);
        m_slots[key] = s;
    }
    current = key;
}

void DataSetRows::setFromStatement(int row, int column, const Statement& statement, int sourceColumn)
{
    if (!m_reader) {
        m_whole.setFromStatement(row, column, statement, sourceColumn);
        return;
    }
    const int s = slot(row);
    m_cache.setFromStatement(s, column, statement, sourceColumn);
    // Writing the key column moves the row under the key it now holds, so later lookups of this
    // row by slot() still reach the same cache row.
    if (column == m_keyColumn && !m_cache.isNull(s, column))
        rekey(row, m_cache.value(s, column, FieldType::Unknown).toLongLong());
}

void DataSetRows::set(int row, int column, const QVariant& value)
{
    if (!m_reader) {
        m_whole.set(row, column, value);
        return;
    }
    m_cache.set(slot(row), column, value);
    if (column == m_keyColumn && !value.isNull())
        rekey(row, value.toLongLong());
}

void DataSetRows::insertEmptyRow(int row)
{
    if (!m_reader) {
        m_whole.insertEmptyRow(row);
        return;
    }
    // The new row gets the next unused negative key and an empty cache row at the end of the
    // cache. Only the key deque takes the new row's position.
    const qint64 key = m_nextNewKey--;
    m_keys.insert(m_keys.begin() + row, key);
    m_cache.insertEmptyRow(m_cache.rows());
    m_slots.emplace(key, m_cache.rows() - 1);
}

void DataSetRows::removeRow(int row)
{
    if (!m_reader) {
        m_whole.removeRow(row);
        return;
    }
    // Only the key and its mapping are removed. The cache row stays unused until the cache next
    // starts again.
    m_slots.erase(m_keys[size_t(row)]);
    m_keys.erase(m_keys.begin() + row);
}

bool DataSetRows::isNull(int row, int column) const
{
    return m_reader ? m_cache.isNull(slot(row), column) : m_whole.isNull(row, column);
}

QVariant DataSetRows::value(int row, int column, FieldType type) const
{
    return m_reader ? m_cache.value(slot(row), column, type) : m_whole.value(row, column, type);
}

int DataSetRows::rowOfKey(qint64 key) const
{
    if (!m_reader)
        return -1;
    // A linear search over every listed key, in listing order.
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? -1 : int(it - m_keys.begin());
}
