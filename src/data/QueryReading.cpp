// The data set: a listing of many keys reads them a slice at a time between the window's events.
#include "data/Query.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <climits>

namespace {
int g_readingSlice = 50'000;   // about 20 ms of keys on an encrypted book of millions
} // namespace

int Query::readingSlice()
{
    return g_readingSlice;
}

void Query::setReadingSlice(int rows)
{
    g_readingSlice = std::max(1, rows);
}

// ---------------------------------------------------------------- reading the rest

void Query::readKeys(int rows)
{
    if (!m_keyReader)
        return;
    const int first = m_rows.rows();
    std::optional<QString> failure;
    try {
        bool more = true;
        while (m_rows.rows() < rows && (more = m_keyReader->step()))
            m_rows.appendKey(m_keyReader->intValue(0));
        if (more)
            scheduleSlice();
        else
            stopReading();
    } catch (const DbError& e) {
        stopReading();
        failure = e.text();
    }
    const bool follow = m_followLast && m_state == State::Browse && m_current == first - 1;
    m_followLast = follow && m_keyReader;
    if (m_rows.rows() > first)
        Q_EMIT rowsAppended(first, m_rows.rows() - 1);
    if (follow)
        setCurrent(m_rows.rows() - 1);
    if (failure)
        Q_EMIT readingFailed(*failure);
}

void Query::ensureRow(int row) const
{
    // Reading more keys does not change what the listing is, only how much of it is known. A
    // walk past the keys read goes on a slice at a time, not a key at a time.
    if (m_keyReader && row >= m_rows.rows())
        const_cast<Query*>(this)->readKeys(std::max(row + 1, m_rows.rows() + g_readingSlice));
}

void Query::scheduleSlice()
{
    ::scheduleSlice(this, m_sliceScheduled, [this] { return m_keyReader && m_db->isRunningPersonStatement(); },
                    [this] { readKeys(m_rows.rows() + g_readingSlice); });
}

void Query::stopReading()
{
    if (!m_keyReader)
        return;
    m_keyReader.reset();
    if (m_db)
        m_db->removePendingRead(this);
}

void Query::finishReading()
{
    readKeys(INT_MAX);
}

void Query::dropReading()
{
    stopReading();
}

int Query::recordCount() const
{
    const_cast<Query*>(this)->finishReading();
    return m_rows.rows();
}
