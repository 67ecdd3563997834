#include "book/BookCopy.h"

#include "book/BoxDaySums.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "book/Schema.h"
#include "data/SqlText.h"

#include <QDateTime>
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

// Whether the value in column c is the same in both rows: numbers by value, dates by the moment
// they name (the file may keep "T" between day and time), texts byte for byte.
bool sameValue(const Statement& a, const Statement& b, int c, bool dateColumn)
{
    const ValueKind ka = a.kind(c), kb = b.kind(c);
    if (ka == ValueKind::Null || kb == ValueKind::Null)
        return ka == kb;
    if (ka == ValueKind::Integer && kb == ValueKind::Integer)
        return a.intValue(c) == b.intValue(c);
    if (ka != ValueKind::Text && kb != ValueKind::Text)
        return a.doubleValue(c) == b.doubleValue(c);
    if (a.utf8(c) == b.utf8(c))
        return true;
    if (!dateColumn)
        return false;
    const auto moment = [](const Statement& st, int column) {
        return QDateTime::fromString(st.textValue(column).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    };
    const QDateTime ma = moment(a, c);
    return ma.isValid() && ma == moment(b, c);
}

// Reads both books' rows of the table in key order side by side: the first row or value that
// differs, in the person's words; empty when every value of every row is the same.
QString firstDifference(Connection& from, Connection& to, const Schema::Table& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << quotedName(c);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(names.join(QLatin1Char(',')), quotedName(table.name), quotedName(table.keyField));
    int key = -1;
    for (int c = 0; c < columns.size() && key < 0; ++c)
        if (columns[c].compare(table.keyField, Qt::CaseInsensitive) == 0)
            key = c;
    Statement a(from, sql), b(to, sql);
    for (;;) {
        const bool moreA = a.step(), moreB = b.step();
        if (moreA != moreB)
            return QStringLiteral("%1 tablosunun satır sayısı").arg(table.name);
        if (!moreA)
            return QString();
        for (int c = 0; c < columns.size(); ++c) {
            const Field* field = table.column(columns[c]);
            if (!sameValue(a, b, c, field && field->type == FieldType::DateTime))
                return QStringLiteral("%1 tablosunun %2 satırındaki %3 değeri")
                    .arg(table.name, key >= 0 ? QStringLiteral("%1=%2").arg(table.keyField, a.textValue(key)) : QString(), columns[c]);
        }
    }
}

qint64 rowCount(Connection& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedName(table))).toLongLong();
}

// Whether the box is one a first start seeds: "MERKEZ KASA" or "ŞUBE KASA", each once, with
// nothing else filled in (totals may be zero).
bool isSeededBox(const Statement& box, const QStringList& columns, QStringList& seen)
{
    const QString name = box.textValue(int(columns.indexOf(QStringLiteral("KasaAdi"))));
    if (name != QStringLiteral("MERKEZ KASA") && name != QStringLiteral("ŞUBE KASA"))
        return false;
    if (seen.contains(name))
        return false;
    seen << name;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c] == QStringLiteral("KasaKodu") || columns[c] == QStringLiteral("KasaAdi") || box.isNull(c))
            continue;
        const bool empty = box.kind(c) == ValueKind::Text ? box.utf8(c).isEmpty() : box.doubleValue(c) == 0;
        if (!empty)
            return false;
    }
    return true;
}

// What the target holds beyond what a first start seeds, each in a few words; empty when
// nothing. The copy replaces the target's rows, so anything else there would be lost.
QStringList heldBeyondSeed(Connection& to)
{
    QStringList held;
    if (const qint64 movements = rowCount(to, QStringLiteral("KasaHareket")))
        held << QStringLiteral("kasa hareketleri var (%1 satır)").arg(movements);
    const Schema::Table& boxes = *Schema::table(QStringLiteral("KasaTanim"));
    QStringList columns, names;
    for (const Field& f : boxes.columns) {
        columns << f.name;
        names << quotedName(f.name);
    }
    Statement st(to, QStringLiteral("SELECT %1 FROM KasaTanim ORDER BY KasaKodu").arg(names.join(QLatin1Char(','))));
    QStringList seen;
    while (st.step()) {
        const QString name = st.textValue(int(columns.indexOf(QStringLiteral("KasaAdi"))));
        if (!isSeededBox(st, columns, seen))
            held << (seen.contains(name) && !name.isEmpty() ? QStringLiteral("\"%1\" kasası değiştirilmiş ya da iki kez var").arg(name)
                                                            : QStringLiteral("\"%1\" kasası var").arg(name));
    }
    if (const qint64 templates = rowCount(to, QStringLiteral("Yazdir")))
        held << QStringLiteral("yazdırma şablonları var (%1 satır)").arg(templates);
    return held;
}

} // namespace

qint64 copy(Connection& from, Connection& to, const std::function<void(qint64, qint64)>& progress)
{
    if (!Schema::isComplete(from))
        throw DbError(QStringLiteral("Kopyalanacak veri tabanında kasa tabloları eksik (%1).").arg(from.path()));
    if (!Schema::isComplete(to))
        throw DbError(QStringLiteral("Hedef veri tabanında kasa tabloları eksik (%1). Önce programı bu veri tabanıyla "
                                     "bir kez açıp tabloları oluşturun.").arg(to.path()));
    if (const QStringList held = heldBeyondSeed(to); !held.isEmpty())
        throw DbError(QStringLiteral("Hedef veri tabanı boş değil (%1): %2. Kopyalama yapılmadı; kasa defteri yalnızca "
                                     "ilk açılışta oluşturulan iki kasadan başka kaydı olmayan bir veri tabanına kopyalanır.")
                          .arg(to.path(), held.join(QStringLiteral("; "))));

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
        if (const QString differs = firstDifference(from, to, t, columns); !differs.isEmpty())
            throw DbError(QStringLiteral("Kopyalamadan sonra %1 kaynağınkiyle aynı çıkmadı; kopyalama geri alındı, "
                                         "hedefte hiçbir şey değişmedi.").arg(differs));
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
