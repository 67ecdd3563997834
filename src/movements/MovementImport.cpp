/*
 * Imports rows read by ImportTable into one box of the ledger, marks rows the box already holds,
 * and takes an import out again. duplicates counts the box's movements over the file's days by a
 * key of day, kind, amount and description, and spends one count on each matching row. run inserts
 * the rows in one transaction, giving rows without a document a KS- code from their new key; undo
 * deletes by those keys. Both end with storeTotals, which recomputes the box's totals in KasaTanim
 * from all its movements inside the same transaction.
 */
#include "movements/MovementImport.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "values/TurkishText.h"

#include <QHash>

namespace {

// Kuruş keeps 12.50 and 12.5 the same key; the description is trimmed, its inner spaces collapsed
// and folded by TurkishText::fold, so spacing does not tell two rows apart.
QString matchKey(const QDate& day, bool in, qint64 kurus, const QString& description)
{
    return day.toString(Qt::ISODate) + (in ? QLatin1Char('+') : QLatin1Char('-')) + QString::number(kurus)
           + QLatin1Char('|') + TurkishText::fold(description.simplified());
}

} // namespace

MovementImport::MovementImport(Connection& db, int boxCode, const QString& boxName)
    : m_db(db), m_box(boxCode), m_boxName(boxName)
{
}

QList<bool> MovementImport::duplicates(const QList<ImportTable::Row>& rows)
{
    QList<bool> marks(rows.size(), false);
    QDate first, last;
    // Only rows without an error set the range; when none is left, no statement runs and every
    // mark is false.
    for (const auto& r : rows)
        if (r.error.isEmpty()) {
            first = first.isValid() ? std::min(first, r.date) : r.date;
            last = last.isValid() ? std::max(last, r.date) : r.date;
        }
    if (!first.isValid())
        return marks;
    // The box's movements of the file's days, each counted once.
    QHash<QString, int> book;
    Statement st(m_db, QStringLiteral("Select Tarih, IslemKodu, Giren, Cikan, Aciklama from KasaHareket "
                                      "Where KasaKodu=?1 And Tarih>=?2 And Tarih<?3"));
    st.bind(1, m_box);
    st.bind(2, first);
    st.bind(3, last.addDays(1));
    while (st.step()) {
        // Kind 0 is money in, read from Giren; any other kind is read as out, from Cikan.
        const bool in = st.intValue(1) == 0;
        const auto amount = Money::fromDouble(in ? st.doubleValue(2) : st.doubleValue(3));
        // A stored amount Money cannot take is left out of the count instead of failing.
        if (amount)
            ++book[matchKey(st.value(0).toDate(), in, amount->kurus(), st.textValue(4))];
    }
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (!r.error.isEmpty())
            continue;
        auto it = book.find(matchKey(r.date, r.in, r.amount.kurus(), r.description));
        // The count goes down on each match, so two file rows against one movement mark only the
        // first of them.
        if (it != book.end() && it.value() > 0) {
            --it.value();
            marks[i] = true;
        }
    }
    return marks;
}

MovementImport::Result MovementImport::run(const QList<ImportTable::Row>& rows, const QList<bool>& duplicate,
                                           bool skipDuplicates, const Progress& progress)
{
    Result result;
    Transaction tx(m_db);
    m_db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), m_box);
    Statement insert(m_db, QStringLiteral("INSERT INTO KasaHareket (KasaKodu, KasaAdi, IslemKodu, IslemTuru, EvrakKodu, Tarih, "
                                          "Aciklama, Tutar, Giren, Cikan, TransferKodu) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0)"));
    Statement code(m_db, QStringLiteral("UPDATE KasaHareket SET EvrakKodu=?1 WHERE KasaHareketKodu=?2"));
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        // Progress is asked at row 0 and every 500 rows after it; stopping throws before the
        // commit.
        if (progress && i % 500 == 0 && !progress(i, total))
            throw DbError(QStringLiteral("Aktarım durduruldu; hiçbir hareket aktarılmadı."), DbError::Kind::Cancelled);
        const auto& r = rows[i];
        if (!r.error.isEmpty()) {
            ++result.skippedErrors;
            continue;
        }
        // A duplicate list shorter than the rows leaves the rows past its end unmarked, so they
        // are imported.
        if (skipDuplicates && i < duplicate.size() && duplicate[i]) {
            ++result.skippedDuplicates;
            continue;
        }
        const double amount = r.amount.toDouble();
        insert.reset();
        // Bound as ?1 to ?10 in order: kind 0 with GİREN for in, 1 with ÇIKAN for out; Tutar holds
        // the amount either way and only one of Giren and Cikan does. An empty document goes in as
        // null.
        const QVariantList values{m_box, m_boxName, r.in ? 0 : 1, r.in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"),
                                  r.document.isEmpty() ? QVariant() : QVariant(r.document), r.date, r.description,
                                  amount, r.in ? amount : 0.0, r.in ? 0.0 : amount};
        for (int v = 0; v < values.size(); ++v)
            insert.bind(v + 1, values[v]);
        // Stepping until no row comes back runs the insert to its end.
        while (insert.step()) {
        }
        const qint64 key = m_db.lastInsertId();
        // The key exists only after the insert, so the code is written by a second statement: key
        // 42 gives KS-42.
        if (r.document.isEmpty()) {
            code.reset();
            code.bind(1, QStringLiteral("KS-") + QString::number(key));
            code.bind(2, key);
            while (code.step()) {
            }
        }
        result.keys << key;
        ++result.imported;
    }
    // A last call with done equal to total; stopping there still throws, so nothing is committed.
    if (progress && !progress(total, total))
        throw DbError(QStringLiteral("Aktarım durduruldu; hiçbir hareket aktarılmadı."), DbError::Kind::Cancelled);
    storeTotals();
    tx.commit();
    return result;
}

int MovementImport::undo(const QList<qint64>& keys)
{
    Transaction tx(m_db);
    m_db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), m_box);
    int removed = 0;
    Statement remove(m_db, QStringLiteral("DELETE FROM KasaHareket WHERE KasaHareketKodu=?1 AND KasaKodu=?2"));
    for (qint64 key : keys) {
        remove.reset();
        remove.bind(1, key);
        remove.bind(2, m_box);
        while (remove.step()) {
        }
        // changes() counts what this delete removed: 0 for a key already gone or of another box,
        // so only movements still in this box are counted.
        removed += m_db.engineImpl().changes();
    }
    storeTotals();
    tx.commit();
    return removed;
}

void MovementImport::storeTotals()
{
    // Sums over all the box's movements, not only the imported ones.
    Statement sums(m_db, QStringLiteral("Select Sum(Giren), Sum(Cikan) from KasaHareket Where KasaKodu=?1"));
    sums.bind(1, m_box);
    const bool read = sums.step();
    const QVariant in = read ? sums.value(0) : QVariant();
    const QVariant out = read ? sums.value(1) : QVariant();
    m_db.execute(QStringLiteral("UPDATE KasaTanim SET TopGiren=?1, TopCikan=?2, TopKalan=?3 WHERE KasaKodu=?4"),
                 {in, out, amountDifference(in.toDouble(), out.toDouble()), m_box});
}
