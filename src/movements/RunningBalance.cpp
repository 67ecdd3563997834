/*
 * Computes a box's balance in kuruş after each movement and looks it up by movement key. compute()
 * fills m_byKey and must run before after() can find anything; clear() empties it. shownFor()
 * decides from the order clause alone whether a listing shows these balances.
 */
#include "movements/RunningBalance.h"

#include "data/Connection.h"
#include "data/SqlText.h"

#include <algorithm>
#include <limits>

namespace {

qint64 kurusOf(const Statement& row, int column)
{
    // A null amount counts as zero, and so does an amount that Money::fromDouble cannot convert.
    if (row.isNull(column))
        return 0;
    const auto money = Money::fromDouble(row.doubleValue(column));
    return money ? money->kurus() : 0;
}

} // namespace

void RunningBalance::compute(Connection& db, int boxCode, bool dateRange, const QDate& start, const QDate& end)
{
    m_byKey.clear();
    const QString box = QStringLiteral(" Where KasaKodu=") + QString::number(boxCode);
    qint64 balance = 0;
    QString range;
    if (dateRange) {
        // Carried into the range: the box's total (read from the box-and-amounts index alone)
        // less what lies from the first day on (a short range of the box-and-date index). A
        // movement without a date counts before the range, where the listings put it.
        const auto sums = [&](const QString& where) {
            Statement st(db, db.translate(QStringLiteral("Select Sum(Giren),Sum(Cikan) From KasaHareket") + box + where));
            return st.step() ? kurusOf(st, 0) - kurusOf(st, 1) : 0;
        };
        // Example: all of the box's movements total 1000.00 in and 300.00 out, a net of 70000
        // kuruş. From the first day on they total 200.00 in and 50.00 out, a net of 15000. The
        // range therefore starts from 55000 kuruş. Movements after the end fall in both sums and
        // cancel out.
        balance = sums(QString()) - sums(QStringLiteral(" and Tarih>=") + SQLTarihFonk(start));
        range = QStringLiteral(" and (Tarih Between ") + SQLTarihFonk(start) + QStringLiteral(" And ")
                + SQLTarihFonk(end) + QStringLiteral(")");
    }
    Statement rows(db, db.translate(QStringLiteral("Select KasaHareketKodu,Giren,Cikan From KasaHareket") + box + range
                                    + QStringLiteral(" Order By Tarih,KasaHareketKodu")));
    rows.willReadAllRows();
    while (rows.step()) {
        balance += kurusOf(rows, 1) - kurusOf(rows, 2);
        m_byKey.emplace_back(rows.intValue(0), balance);
    }
    // Rows are read in date order so the balance accumulates correctly, then sorted by key so that
    // after() can binary search.
    std::sort(m_byKey.begin(), m_byKey.end());
}

std::optional<Money> RunningBalance::after(qint64 movementKey) const
{
    // Pairing the key with the smallest qint64 lands on the first pair of that key, whatever its
    // balance.
    const auto it = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::make_pair(movementKey, std::numeric_limits<qint64>::min()));
    if (it == m_byKey.end() || it->first != movementKey)
        return std::nullopt;
    return Money::fromKurus(it->second);
}

bool RunningBalance::shownFor(const QString& orderClause)
{
    const QString order = orderClause.trimmed().toLower();
    // The comparison is trimmed and lowercased, so "Tarih" and a single [Tarih] column in either
    // direction qualify. "[Tarih] ASC,[Giren] ASC" does not.
    return order == QStringLiteral("tarih") || order == QStringLiteral("[tarih] asc") || order == QStringLiteral("[tarih] desc");
}
