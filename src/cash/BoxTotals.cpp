#include "cash/BoxTotals.h"

#include "book/BoxDaySums.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <optional>

BoxTotals::BoxTotals(Query& boxes, Query& totals, Form form, WriteBack writeBack)
    : m_boxes(boxes), m_totals(totals), m_form(form), m_writeBack(writeBack)
{
}

QStringList BoxTotals::statement(Form form, int boxCode)
{
    const QString first = form == Form::NamedSums
        ? QStringLiteral("Select Sum(giren) as HSBGiren,Sum(cikan) as HSBCikan from KasaHareket")
        : QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket");
    return {first, QStringLiteral("where KasaKodu=") + QString::number(boxCode)};
}

QStringList BoxTotals::daySumStatement(Form form, int boxCode)
{
    // Each day's kuruş as liras: the sum adds them back to the same kuruş, so the values are
    // those of the movements' sums, empty where those are.
    const QString in = QStringLiteral("Sum(GirenKurus/100.0)"), out = QStringLiteral("Sum(CikanKurus/100.0)");
    const QString first = form == Form::NamedSums
        ? QStringLiteral("Select %1 as HSBGiren,%2 as HSBCikan from %3")
        : QStringLiteral("Select %1,%2,%1-%2 from %3");
    return {first.arg(in, out, BoxDaySums::tableName()), QStringLiteral("where KasaKodu=") + QString::number(boxCode)};
}

void BoxTotals::sum(int box)
{
    Connection& db = *m_boxes.connection();
    m_totals.setSql(BoxDaySums::covers(db, box) ? daySumStatement(m_form, box) : statement(m_form, box));
    m_totals.open();
    const bool named = m_form == Form::NamedSums;
    m_in = m_totals.isEmpty() ? QVariant() : m_totals.value(named ? QStringLiteral("HSBGiren") : QStringLiteral("Expr1000"));
    m_out = m_totals.isEmpty() ? QVariant() : m_totals.value(named ? QStringLiteral("HSBCikan") : QStringLiteral("Expr1001"));
}

bool BoxTotals::recompute()
{
    m_wrote = false;
    if (!m_boxes.isOpen() || m_boxes.isEmpty())
        return false;

    Connection& db = *m_boxes.connection();
    const int box = m_boxes.asInt(QStringLiteral("KasaKodu"));
    const QString topIn = QStringLiteral("TopGiren"), topOut = QStringLiteral("TopCikan"), topLeft = QStringLiteral("TopKalan");
    // Exact comparison on purpose: the stored copy is rewritten only when it went stale.
    const auto stale = [&] {
        return m_writeBack == WriteBack::Always || m_boxes.asDouble(topIn) != totalIn()
               || m_boxes.asDouble(topOut) != totalOut() || m_boxes.asDouble(topLeft) != remaining();
    };
    // Read first: a listing still reading its rows is not made to read them all by a write
    // transaction that has nothing to write.
    if (m_writeBack != WriteBack::Always || db.inTransaction()) {
        sum(box);
        if (m_writeBack == WriteBack::Never || !stale())
            return true;
    }
    // A written total is summed and stored in one transaction that holds the box row, so two
    // tills recomputing the same box at once end with the sums of every movement either saved.
    std::optional<Transaction> tx;
    if (!db.inTransaction()) {
        tx.emplace(db);
        db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), box);
        sum(box);
    }
    const auto done = [&] {
        if (tx)
            tx->commit();
        return true;
    };
    if (!stale())
        return done();
    const double in = totalIn();
    const double out = totalOut();
    const double left = remaining();
    m_boxes.edit();
    m_boxes.setValue(topIn, in);
    m_boxes.setValue(topOut, out);
    m_boxes.setValue(topLeft, left);
    m_boxes.post();
    m_wrote = true;
    return done();
}
