/*
 * Adds the rows of one listing statement into per-column sums a slice at a time, registered as a
 * pending read while a reader is open. start opens the reader and adds the first slice. addRows
 * then either hands the next slice to scheduleSlice or, after the last row or an error, stops and
 * emits done or failed. finishReading adds everything left at once.
 */
#include "data/StepwiseSums.h"

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Query.h"

#include <climits>
#include <optional>

StepwiseSums::StepwiseSums(Connection* db, QObject* parent) : QObject(parent), m_db(db)
{
}

StepwiseSums::~StepwiseSums()
{
    stop();
}

void StepwiseSums::start(const QStringList& sql)
{
    stop();
    const QString listing = m_db->translate(sql.join(QLatin1Char('\n')));
    auto reader = std::make_unique<Statement>(*m_db, listing);
    const int columns = reader->columnCount();
    m_sums.assign(size_t(columns), Sum());
    if (m_db->engine() == Connection::Engine::Server) {
        // A server would send every row: it sums them itself, in one answer.
        QStringList names, sums;
        for (int c = 1; c <= columns; ++c) {
            names << QStringLiteral("s%1").arg(c);
            sums << Dialect::serverMoneySum(QStringLiteral("s%1").arg(c));
        }
        // The derived table's column list renames the columns s1..sN so each sum expression can
        // name them; the answer is a single row with as many sums as the listing has columns.
        reader = std::make_unique<Statement>(*m_db, QStringLiteral("SELECT %1 FROM (%2) AS listed(%3)")
                                                        .arg(sums.join(QLatin1Char(',')), listing, names.join(QLatin1Char(','))));
    }
    m_reader = std::move(reader);
    m_db->addPendingRead(this);
    addRows(Query::readingSlice());
}

QVariantList StepwiseSums::sums() const
{
    QVariantList values;
    for (const Sum& s : m_sums)
        values << (s.any ? QVariant(s.sum.value()) : QVariant());
    return values;
}

void StepwiseSums::addRows(int rows)
{
    if (!m_reader)
        return;
    std::optional<QString> failure;
    try {
        bool more = true;
        // When the slice limit ends the loop, more still holds the last step's true, so one more
        // slice is scheduled even if no row is left; that slice then steps past the end and
        // finishes.
        for (int r = 0; r < rows && (more = m_reader->step()); ++r)
            for (size_t c = 0; c < m_sums.size(); ++c)
                if (!m_reader->isNull(int(c)))
                    m_sums[c].add(m_reader->doubleValue(int(c)));
        if (more) {
            scheduleSlice(this, m_sliceScheduled, [this] { return m_reader && m_db->isRunningPersonStatement(); },
                          [this] { addRows(Query::readingSlice()); });
            return;
        }
    } catch (const DbError& e) {
        failure = e.text();
    }
    stop();
    if (failure)
        Q_EMIT failed(*failure);
    else
        Q_EMIT done();
}

void StepwiseSums::stop()
{
    if (!m_reader)
        return;
    m_reader.reset();
    m_db->removePendingRead(this);
}

void StepwiseSums::finishReading()
{
    addRows(INT_MAX);
}

void StepwiseSums::dropReading()
{
    stop();
}
