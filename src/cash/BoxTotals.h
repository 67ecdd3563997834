#pragma once

#include <QStringList>
#include <QVariant>

#include "values/Money.h"

class Query;

// A cash box's money position, always derived from its movements: total in (the sum of
// Giren), total out (the sum of Cikan) and remaining (in minus out). An empty sum (no
// movements, or a column empty in all of them) is shown as nothing and counts as 0.
//
// The recomputation runs for the current row of a window's box list, on that window's totals
// query, and leaves the totals query open on its result so that the window's controls show it.
// Windows differ in the form of the statement and in whether the values are written back into
// the box row's TopGiren, TopCikan and TopKalan.
class BoxTotals
{
public:
    enum class Form {
        NamedSums,     // HSBGiren, HSBCikan (the box list; the remaining balance is calculated)
        ThreeColumns,  // Expr1000, Expr1001, Expr1002 (movement entry, cash book, movement list)
    };
    enum class WriteBack {
        Always,         // the box list: stored and posted every time
        WhenDifferent,  // the movement list: stored only when a value differs exactly
        Never,          // movement entry and cash book: only shown and read
    };

    BoxTotals(Query& boxes, Query& totals, Form form, WriteBack writeBack);

    // The statement of a form for one box, as the totals query's lines: over its movements, or
    // over its day sums (BoxDaySums), which give the same values in a time that does not grow
    // with the book.
    static QStringList statement(Form form, int boxCode);
    static QStringList daySumStatement(Form form, int boxCode);

    // Recomputes the totals of the box list's current box. With an empty box list nothing is
    // queried or written and false is returned. Database errors are thrown (DbError). Posts
    // the box row at most once; any change typed into that row is posted with it. A write
    // transaction is taken only to write (Always, or WhenDifferent with a stale copy).
    bool recompute();

    // Results of the last run: the sums as the database gave them (null when empty) and the
    // numbers with an empty sum counted as 0.
    QVariant totalInValue() const { return m_in; }
    QVariant totalOutValue() const { return m_out; }
    double totalIn() const { return m_in.toDouble(); }
    double totalOut() const { return m_out.toDouble(); }
    double remaining() const { return amountDifference(totalIn(), totalOut()); }
    // Whether the last run wrote the box row.
    bool wroteBoxRow() const { return m_wrote; }

    Form form() const { return m_form; }
    WriteBack writeBack() const { return m_writeBack; }

private:
    void sum(int box);

    Query& m_boxes;
    Query& m_totals;
    Form m_form;
    WriteBack m_writeBack;
    QVariant m_in;
    QVariant m_out;
    bool m_wrote = false;
};
