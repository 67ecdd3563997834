#include "book/BookCopy.h"

#include "book/BoxDaySums.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "book/Schema.h"
#include "data/SqlText.h"

#include <algorithm>

namespace BookCopy {

namespace {

// Rows per insert: at most 50, and never more parameters than the file engine's limit of 999
// (a table of 20 columns would reach 1000 at 50 rows).
constexpr int kMostBatchRows = 50;
constexpr int kMostParameters = 999;

QStringList sharedColumns(Connection& from, Connection& to, const QString& table)
{
    const QStringList target = to.columnNames(table);
    QStringList shared;
    for (const QString& c : from.columnNames(table))
        if (target.contains(c, Qt::CaseInsensitive))
            shared << c;
    return shared;
}

QString insertStatement(const QString& table, const QStringList& columns, int rows)
{
    QStringList names, tuples;
    for (const QString& c : columns)
        names << quotedName(c);
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < columns.size(); ++c)
            marks << QStringLiteral("?%1").arg(++n);
        tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(quotedName(table), names.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

// Rows and amount sums of a table, to compare the two books after the copy. The amounts are
// added here, in key order, the same way for both books: an engine's own sum may add them in
// another order (a server sums a large table in parallel parts) and differ in its last digits.
QString fingerprint(Connection& db, const Schema::Table& table)
{
    QStringList names;
    for (const Field& f : table.columns)
        if (f.type == FieldType::Float || f.type == FieldType::Integer || f.type == FieldType::AutoNumber)
            names << quotedName(f.name);
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                         .arg(names.join(QLatin1Char(',')), quotedName(table.name), quotedName(table.keyField)));
    qint64 rows = 0;
    QList<double> sums(names.size(), 0.0);
    QList<bool> any(names.size(), false);
    while (st.step()) {
        ++rows;
        for (int c = 0; c < sums.size(); ++c) {
            if (st.isNull(c))
                continue;
            sums[c] += st.doubleValue(c);
            any[c] = true;
        }
    }
    QStringList values{QString::number(rows)};
    for (int c = 0; c < sums.size(); ++c)
        values << (any[c] ? QString::number(sums[c], 'g', 17) : QString());
    return values.join(QLatin1Char(' '));
}

qint64 rowCount(Connection& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(table))).toLongLong();
}

} // namespace

qint64 copy(Connection& from, Connection& to, const std::function<void(qint64, qint64)>& progress)
{
    if (!Schema::isComplete(from))
        throw DbError(QStringLiteral("Kopyalanacak veri tabanında kasa tabloları eksik (%1).").arg(from.path()));
    if (!Schema::isComplete(to))
        throw DbError(QStringLiteral("Hedef veri tabanında kasa tabloları eksik (%1). Önce programı bu veri tabanıyla "
                                     "bir kez açıp tabloları oluşturun.").arg(to.path()));
    if (rowCount(to, QStringLiteral("KasaHareket")) > 0)
        throw DbError(QStringLiteral("Hedef veri tabanında kasa hareketleri var (%1); kopyalama yapılmadı. "
                                     "Hareketler yalnızca boş bir kasa defterine kopyalanır.").arg(to.path()));

    qint64 total = 0;
    for (const Schema::Table& t : Schema::cashTables())
        total += rowCount(from, t.name);

    qint64 done = 0;
    Transaction tx(to);
    for (const Schema::Table& t : Schema::cashTables()) {
        to.execute(QStringLiteral("DELETE FROM %1").arg(quotedName(t.name)));
        const QStringList columns = sharedColumns(from, to, t.name);
        const int width = int(columns.size());
        const int batchRows = std::clamp(kMostParameters / std::max(width, 1), 1, kMostBatchRows);
        QStringList names;
        for (const QString& c : columns)
            names << quotedName(c);
        Statement rows(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                 .arg(names.join(QLatin1Char(',')), quotedName(t.name), quotedName(t.keyField)));
        Statement full(to, insertStatement(t.name, columns, batchRows));
        QVariantList batch;
        const auto flush = [&](bool whole) {
            const int n = int(batch.size()) / width;
            if (n == 0)
                return;
            if (whole) {
                full.reset();
                for (int i = 0; i < batch.size(); ++i)
                    full.bind(i + 1, batch[i]);
                while (full.step()) {
                }
            } else {
                to.execute(insertStatement(t.name, columns, n), batch);
            }
            done += n;
            batch.clear();
            if (progress)
                progress(done, total);
        };
        while (rows.step()) {
            for (int c = 0; c < width; ++c)
                batch << rows.value(c);
            if (batch.size() == batchRows * width)
                flush(true);
        }
        flush(false);
        to.autoNumberFollowsKeys(t.name, t.keyField);
        if (fingerprint(from, t) != fingerprint(to, t))
            throw DbError(QStringLiteral("%1 tablosu kopyalandıktan sonra satır sayısı ya da tutarları kaynağınkiyle "
                                         "aynı çıkmadı; kopyalama geri alındı.").arg(t.name));
    }
    tx.commit();
    // The server plans the first listings from its statistics of the tables: without them,
    // until its own analysis comes round, listings of a copied book ran many times slower.
    if (to.engine() == Connection::Engine::Server) {
        for (const Schema::Table& t : Schema::cashTables())
            to.execute(QStringLiteral("ANALYZE %1").arg(quotedName(t.name)));
        to.execute(QStringLiteral("ANALYZE %1").arg(quotedName(BoxDaySums::tableName())));
    }
    return done;
}

} // namespace BookCopy
