#pragma once

#include "values/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Connection;

// One note or coin of the Turkish lira as the count sheet lists it.
struct Denomination
{
    qint64 kurus;          // its worth
    const char* caption;   // "200 TL", "50 Kr"
    const char* field;     // its count's column in KasaSayim
};

// A count of a box's notes and coins: how many of each, and what they come to, exact to the
// kuruş.
class CashCountSheet
{
public:
    static constexpr int kDenominations = 11;
    // Notes 200 to 5 TL, then the coins 1 TL to 5 kuruş.
    static const std::array<Denomination, kDenominations>& denominations();
    // The most pieces of one kind a count takes; keeps every total far inside what Money holds.
    static constexpr int kMaxPieces = 9'999'999;

    int count(int index) const { return m_counts.at(index); }
    // A count outside 0..kMaxPieces is refused (false) and the sheet keeps the old one.
    bool setCount(int index, int pieces);
    void clear() { m_counts.fill(0); }

    Money lineTotal(int index) const;
    Money total() const;

private:
    std::array<int, kDenominations> m_counts{};
};

// The difference the count found: what was counted minus what the book says. Positive is money
// the book does not know of (it comes in), negative money missing from the box (it goes out).
inline Money countDifference(Money counted, Money bookBalance)
{
    return Money::fromKurus(counted.kurus() - bookBalance.kurus());
}

// Reads and saves the counts of a book.
class CashCountStore
{
public:
    explicit CashCountStore(Connection& db) : m_db(db) {}

    // The book's balance of a box as it stands: its movements in minus out.
    Money balance(int boxCode);

    struct Saved
    {
        qint64 countKey = 0;
        qint64 movementKey = 0;   // 0 when the count matched the book
        Money balance;
        Money difference;
    };
    // Keeps a count, and when it differs from the book one movement of the box that settles
    // it ("SAYIM FARKI", in for money found, out for money missing, dated today), all in one
    // transaction. The balance is read again there; when it is no longer the one the person
    // saw (another till saved a movement meanwhile) nothing is written and DbError tells so.
    Saved save(int boxCode, const QString& boxName, const CashCountSheet& sheet, Money shownBalance,
               const QDateTime& at);

    static QString differenceDescription() { return QStringLiteral("SAYIM FARKI"); }

private:
    qint64 addMovement(int boxCode, const QString& boxName, Money difference, const QDate& day);

    Connection& m_db;
};
