#include "cash/BoxTotals.h"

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

bool BoxTotals::recompute()
{
    m_wrote = false;
    if (!m_boxes.isOpen() || m_boxes.isEmpty())
        return false;

    // A written total is summed and stored in one transaction that holds the box row, so two
    // tills recomputing the same box at once end with the sums of every movement either saved.
    Connection& db = *m_boxes.connection();
    std::optional<Transaction> tx;
    const int box = m_boxes.asInt(QStringLiteral("KasaKodu"));
    if (m_writeBack != WriteBack::Never && !db.inTransaction()) {
        tx.emplace(db);
        db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), box);
    }
    m_totals.setSql(statement(m_form, box));
    m_totals.open();
    const bool named = m_form == Form::NamedSums;
    m_in = m_totals.isEmpty() ? QVariant() : m_totals.value(named ? QStringLiteral("HSBGiren") : QStringLiteral("Expr1000"));
    m_out = m_totals.isEmpty() ? QVariant() : m_totals.value(named ? QStringLiteral("HSBCikan") : QStringLiteral("Expr1001"));

    const double in = totalIn();
    const double out = totalOut();
    const double left = remaining();
    const QString topIn = QStringLiteral("TopGiren"), topOut = QStringLiteral("TopCikan"), topLeft = QStringLiteral("TopKalan");
    if (m_writeBack == WriteBack::Never)
        return true;
    const auto done = [&] {
        if (tx)
            tx->commit();
        return true;
    };
    // Exact comparison on purpose: the stored copy is rewritten only when it went stale.
    if (m_writeBack == WriteBack::WhenDifferent && m_boxes.asDouble(topIn) == in
        && m_boxes.asDouble(topOut) == out && m_boxes.asDouble(topLeft) == left)
        return done();
    m_boxes.edit();
    m_boxes.setValue(topIn, in);
    m_boxes.setValue(topOut, out);
    m_boxes.setValue(topLeft, left);
    m_boxes.post();
    m_wrote = true;
    return done();
}
