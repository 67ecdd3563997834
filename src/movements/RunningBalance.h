#pragma once

#include "values/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class Connection;

// The box's balance after each movement: all of the box's movements in date and key order, not
// only the listed ones. The balance carried into the date range comes from one sum; the range's
// movements are then added in kuruş as their keys are read. Kept as (key, balance) pairs sorted
// by key: 16 bytes a movement of the range.
class RunningBalance
{
public:
    // Reads the balances of one box; without a date range, of all its movements.
    void compute(Connection& db, int boxCode, bool dateRange, const QDate& start, const QDate& end);
    void clear() { m_byKey.clear(); }

    // The balance after the movement with this key; nothing for a movement outside the range.
    std::optional<Money> after(qint64 movementKey) const;

    // Whether a listing in this order shows balances: ordered by date alone, either way. (Rows
    // of one day keep the balance of their place in key order, whatever order the list gives them.)
    static bool shownFor(const QString& orderClause);

private:
    std::vector<std::pair<qint64, qint64>> m_byKey;
};
