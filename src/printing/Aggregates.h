#pragma once

#include "printing/Expression.h"
#include "printing/ReportTemplate.h"
#include "values/Money.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class ReportDataSet;

// The SUM, COUNT, MIN, MAX and AVG of one preparation. They are kept by the expression node
// that asks for them, so the parsed template stays untouched and a preparation is re-entrant.
namespace report {

class Accumulator
{
public:
    void add(const QVariant& value);
    void merge(const Accumulator& other);
    QVariant result(AggregateKind kind) const;

private:
    // Sums are of amounts: added in kuruş, so a page's carried sum and the final total agree.
    MoneySum m_sum;
    int m_rows = 0;
    int m_values = 0;  // rows with a value
    double m_min = 0;
    double m_max = 0;
};

struct Aggregate
{
    const Node* node = nullptr;
    const Band* master = nullptr;
    ReportDataSet* dataSet = nullptr;
    Accumulator page;     // rows printed on this page
    Accumulator running;  // rows printed so far
    std::optional<Accumulator> total;
};

// Where an aggregate is printed: its band, the row that band prints, and the rows of the group
// it closes or opens (positions in 'order').
struct AggregateHost
{
    const Band* band = nullptr;
    ReportDataSet* rowDataSet = nullptr;
    int row = -1;
    int groupLevel = -1;
    const std::vector<int>* order = nullptr;
    std::pair<int, int> groupRange{0, -1};
};

// The value an aggregate takes from one row of its data set.
using RowValue = std::function<QVariant(const Aggregate&, int row)>;

class Aggregates
{
public:
    void add(const Node& node, const Band& master, ReportDataSet* dataSet);
    bool contains(const Node& node) const { return m_index.contains(&node); }

    void startPass();
    void startPage();
    // A row of 'master' was printed.
    void rowPrinted(const Band* master, int row, const RowValue& value);

    // Running totals (flag 2) count the rows printed so far, the row being printed included;
    // in a page footer or a carried-sum band a total is the page's, in a group band the
    // group's, elsewhere all rows'.
    QVariant value(const Node& node, const AggregateHost& host, const RowValue& rowValue);

private:
    std::vector<Aggregate> m_all;
    QHash<const Node*, int> m_index;
};

} // namespace report
