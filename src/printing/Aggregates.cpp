/*
 * Computes report aggregates. An Accumulator counts every row, but its sum, minimum, maximum and
 * average use only rows with a non-null value, and merging two accumulators gives what adding
 * their rows one by one would. Aggregates keeps one entry per expression node. rowPrinted feeds
 * each entry's page and running accumulators, and startPass and startPage reset them. value
 * chooses the accumulator that answers by the band printing the aggregate, and it builds group and
 * whole-data totals from rows on demand.
 */
#include "printing/Aggregates.h"

#include "printing/ReportDataSet.h"

namespace report {

void Accumulator::add(const QVariant& v)
{
    ++m_rows;
    if (!v.isValid() || v.isNull())
        return;
    const double d = toNumber(v);
    if (m_values == 0 || d < m_min)
        m_min = d;
    if (m_values == 0 || d > m_max)
        m_max = d;
    m_sum.add(d);
    ++m_values;
}

void Accumulator::merge(const Accumulator& o)
{
    if (o.m_values > 0) {
        if (m_values == 0 || o.m_min < m_min)
            m_min = o.m_min;
        if (m_values == 0 || o.m_max > m_max)
            m_max = o.m_max;
    }
    m_sum.merge(o.m_sum);
    m_rows += o.m_rows;
    m_values += o.m_values;
}

QVariant Accumulator::result(AggregateKind k) const
{
    switch (k) {
    case AggregateKind::Sum: return m_sum.value();
    case AggregateKind::Count: return double(m_rows);
    // The average divides by rows with a value, not by all rows. For example, the values 4, null
    // and 8 give 12 / 2 = 6, while Count gives 3.
    case AggregateKind::Avg: return m_values ? m_sum.value() / m_values : 0.0;
    case AggregateKind::Min: return m_values ? QVariant(m_min) : QVariant();
    case AggregateKind::Max: return m_values ? QVariant(m_max) : QVariant();
    }
    return {};
}

void Aggregates::add(const Node& node, const Band& master, ReportDataSet* dataSet)
{
    // A node that is already registered keeps its first master band and data set.
    if (m_index.contains(&node))
        return;
    m_index.insert(&node, int(m_all.size()));
    Aggregate a;
    a.node = &node;
    a.master = &master;
    a.dataSet = dataSet;
    m_all.push_back(a);
}

void Aggregates::startPass()
{
    for (auto& a : m_all) {
        a.running = Accumulator();
        a.page = Accumulator();
    }
}

void Aggregates::startPage()
{
    for (auto& a : m_all)
        a.page = Accumulator();
}

void Aggregates::rowPrinted(const Band* master, int row, const RowValue& value)
{
    for (auto& a : m_all) {
        if (a.master != master)
            continue;
        Accumulator one;
        one.add(value(a, row));
        a.page.merge(one);
        a.running.merge(one);
    }
}

QVariant Aggregates::value(const Node& n, const AggregateHost& host, const RowValue& rowValue)
{
    Aggregate& a = m_all[size_t(m_index.value(&n))];
    const BandType hostType = host.band ? host.band->type : BandType::Summary;
    if (n.op & 2) {
        // While the master band prints a row, rowPrinted has not counted that row yet, so it is
        // added to a copy. For example, a running sum of 10 and a current row of 5 print 15.
        if (hostType == BandType::MasterData && host.band == a.master && host.rowDataSet == a.dataSet) {
            Accumulator acc = a.running;
            Accumulator one;
            one.add(rowValue(a, host.row));
            acc.merge(one);
            return acc.result(n.aggregate);
        }
        return a.running.result(n.aggregate);
    }
    if (hostType == BandType::PageFooter || hostType == BandType::CarryFooter)
        return a.page.result(n.aggregate);
    if ((hostType == BandType::GroupHeader || hostType == BandType::GroupFooter)
        && host.band->master.compare(a.master->name, Qt::CaseInsensitive) == 0 && host.groupLevel >= 0 && host.order) {
        Accumulator acc;
        for (int pos = host.groupRange.first; pos <= host.groupRange.second; ++pos)
            acc.add(rowValue(a, (*host.order)[size_t(pos)]));
        return acc.result(n.aggregate);
    }
    // The whole-data total is computed once and then cached. startPass does not clear it.
    if (!a.total) {
        Accumulator acc;
        const int rows = a.dataSet->rowCount();
        for (int r = 0; r < rows; ++r)
            acc.add(rowValue(a, r));
        a.total = acc;
    }
    return a.total->result(n.aggregate);
}

} // namespace report
