// The data set's edit cycle: values set, edit / append / insert, post, cancel and remove.
#include "data/Query.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/SqlText.h"
#include "values/TurkishText.h"
#include "values/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <optional>

namespace {

QString typeWord(FieldType type)
{
    switch (type) {
    case FieldType::Float: return QStringLiteral("sayı");
    case FieldType::Integer:
    case FieldType::AutoNumber: return QStringLiteral("tam sayı");
    case FieldType::DateTime: return QStringLiteral("tarih");
    default: return QStringLiteral("değer");
    }
}

} // namespace

// Null or invalid input becomes a null value for every field type, and blank text means null for
// any field that is not Text or Memo. Every other value is converted to the field's type or
// refused with a DbError, which names the value, the field's caption and the word typeWord gives
// for its kind.
QVariant Query::convertForField(const Field& f, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    // A person who clears a number or date cell types "  ", and that stores null rather than being
    // refused as a bad number.
    if (isText && v.toString().trimmed().isEmpty() && f.type != FieldType::Text && f.type != FieldType::Memo)
        return QVariant();
    // Declared as returning QVariant so it can stand in the conditional expressions below; it
    // always throws and never returns.
    auto refuse = [&]() -> QVariant {
        throw DbError(QStringLiteral("'%1' değeri %2 alanı için geçerli bir %3 değil.")
                          .arg(v.toString(), f.caption(), typeWord(f.type)));
    };
    switch (f.type) {
    case FieldType::Float: {
        if (isText) {
            // Text is what a person typed: read as every amount edit of the program reads it.
            const auto d = parseAmount(QString(v.toString()).remove(QLatin1Char(' ')));
            return d ? QVariant(*d) : refuse();
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : refuse();
    }
    case FieldType::Integer:
    case FieldType::AutoNumber: {
        bool ok = false;
        const qlonglong i = v.toLongLong(&ok);
        // Out-of-range values are refused rather than truncated by int(): 3000000000 converts to a
        // qlonglong but fails the INT_MAX check.
        if (!ok || i < INT_MIN || i > INT_MAX)
            return refuse();
        return int(i);
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : refuse();
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return refuse();
            // A date-time at midnight is kept as a date alone; a date-time with any other time
            // keeps its time.
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        const QString s = v.toString().trimmed();
        // Formats are tried in turn: ISO first, then day.month.year with two-digit parts, then
        // with one-digit parts.
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
        return d.isValid() ? QVariant(d) : refuse();
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.toString();
        // A size of 0 means no limit. The length counted is QString::size(), i.e. UTF-16 units.
        if (f.size > 0 && s.size() > f.size)
            throw DbError(QStringLiteral("%1 alanına en çok %2 karakter yazılabilir; girilen metin %3 karakter.")
                              .arg(f.caption()).arg(f.size).arg(s.size()));
        return s;
    }
    case FieldType::Unknown:
        break;
    }
    // Fields of Unknown type take the value unchanged.
    return v;
}

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are the same whatever their types; a null and a non-null always differ; otherwise
    // QVariant equality decides.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

} // namespace

bool Query::differsFromStart() const
{
    // Where m_original is shorter than m_buffer, value(i) yields an invalid QVariant, which counts
    // as null here.
    for (int i = 0; i < m_buffer.size(); ++i)
        if (!sameValue(m_buffer[i], m_original.value(i)))
            return true;
    return false;
}

void Query::setValue(const QString& fieldName, const QVariant& v)
{
    requireOpen();
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    if (!isEditing())
        throw DbError(QStringLiteral("%1: kayıt düzenleme durumunda değil.").arg(name()));
    if (m_fields[f].readOnly)
        throw DbError(QStringLiteral("%1 alanı değiştirilemez.").arg(m_fields[f].caption()));
    const QVariant converted = convertForField(m_fields[f], v);
    // Both the value and its nullness must match, because a null and a non-null QVariant can
    // compare equal. When nothing changes, no signal is sent.
    if (m_buffer[f] == converted && m_buffer[f].isNull() == converted.isNull())
        return;
    m_buffer[f] = converted;
    // A value put back as it was is no change: nothing to write, nothing to ask about.
    m_changed[f] = !sameValue(converted, m_original.value(f));
    // The whole row is checked again, so putting one field back does not clear a change still held
    // by another.
    m_modified = m_changed[f] || differsFromStart();
    Q_EMIT rowChanged(m_current);
}

// ---------------------------------------------------------------- editing

void Query::edit()
{
    requireOpen();
    // A listing is read whole before any of its rows changes: a post writes, and no write may
    // come between the keys of one listing.
    finishReading();
    // Calling edit while already editing keeps the current buffer and its changes.
    if (isEditing())
        return;
    requireRows();
    const int n = int(m_fields.size());
    m_buffer.clear();
    m_original.clear();
    for (int i = 0; i < n; ++i)
        m_buffer.append(m_rows.value(m_current, i, m_fields[i].type));
    m_changed = QList<bool>(n, false);
    m_original = m_buffer;
    m_modified = false;
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void Query::append()
{
    requireOpen();
    finishReading();
    checkBrowseMode();
    // The row count is taken after checkBrowseMode, which may have removed an unposted new row
    // through cancel.
    startNewRow(m_rows.rows(), true);
}

void Query::insert()
{
    requireOpen();
    finishReading();
    checkBrowseMode();
    // With no rows the new row goes at position 0.
    startNewRow(m_current < 0 ? 0 : m_current, false);
}

// The state becomes Insert before newRecord is emitted, so handlers can set defaults with
// setValue. Afterwards the change flags are reset, so those defaults become the baseline that
// isModified compares against.
void Query::startNewRow(int row, bool atEnd)
{
    const int n = int(m_fields.size());
    m_rows.insertEmptyRow(row);
    m_buffer = QList<QVariant>(n);
    m_changed = QList<bool>(n, false);
    m_state = State::Insert;
    m_current = row;
    m_bof = false;
    m_eof = atEnd;
    Q_EMIT rowInserted(row);
    Q_EMIT stateChanged();
    Q_EMIT newRecord();
    // The defaults are the new row's starting point: a row still holding them is unchanged.
    m_original = m_buffer;
    m_changed = QList<bool>(n, false);
    m_modified = false;
    Q_EMIT afterScroll();
}

qint64 Query::keyValue(int row) const
{
    const int k = fieldIndex(m_keyField);
    // Posting and removing need the key column among the loaded fields; without it, they throw.
    if (k < 0)
        throw DbError(QStringLiteral("%1: anahtar alan %2 listede olmadığı için kayıt yazılamaz.").arg(name(), m_keyField));
    return m_rows.value(row, k, FieldType::Unknown).toLongLong();
}

void Query::post()
{
    requireOpen();
    if (!isEditing())
        return;
    // beforePost comes first, so its handlers can still set values; a row that cannot be written
    // is refused only after that.
    Q_EMIT beforePost();
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DbError(QStringLiteral("%1: bu liste bir tabloya yazılamaz.").arg(name()));

    const int n = int(m_fields.size());
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < n; ++i) {
        if (!m_isColumn[i] || m_fields[i].type == FieldType::AutoNumber)
            continue;
        // A new row sends only its non-null values; an edited row sends only the fields whose
        // value changed. Columns of other tables and the auto number are skipped, as filtered just
        // above.
        if (m_state == State::Insert ? m_buffer[i].isNull() : !m_changed[i])
            continue;
        columns << m_fields[i].name;
        params << m_buffer[i];
    }

    qint64 keyOfRow = 0;
    if (m_state == State::Insert) {
        QString sql;
        if (columns.isEmpty()) {
            // With nothing to send, the table's defaults fill the row.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table));
        } else {
            QStringList names, marks;
            for (int i = 0; i < columns.size(); ++i) {
                names << quotedName(columns[i]);
                marks << QStringLiteral("?%1").arg(i + 1);
            }
            // For example, columns A and B give INSERT INTO t (A,B) VALUES (?1,?2), with names
            // quoted.
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        m_db->execute(sql, params);
        // The new row's key comes from the database, and reloadRow uses it to read the stored row
        // back.
        keyOfRow = m_db->lastInsertId();
    } else {
        keyOfRow = keyValue(m_current);
        if (!columns.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << QStringLiteral("%1=?%2").arg(quotedName(columns[i])).arg(i + 1);
            // The key is bound last, so its mark is ?N with N equal to params.size(): two changed
            // fields give SET a=?1,b=?2 WHERE key=?3.
            params << keyOfRow;
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?%4")
                                    .arg(quotedName(m_table), sets.join(QLatin1Char(',')), quotedName(m_keyField))
                                    .arg(params.size());
            // When no row matched, this throws before any state changes, so the data set stays in
            // edit state with its buffer intact.
            if (m_db->execute(sql, params) == 0)
                throw DbError(QStringLiteral("%1: kayıt veri tabanında bulunamadı; silinmiş olabilir.").arg(name()));
        }
    }

    // The row now holds what the database stored.
    for (int i = 0; i < n; ++i)
        m_rows.set(m_current, i, m_buffer[i]);
    // The state is cleared only after the write succeeded. reloadRow then replaces the values
    // copied from the buffer with what the table actually holds.
    m_state = State::Browse;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    reloadRow(m_current, keyOfRow);
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
    Q_EMIT afterPost();
}

void Query::reloadRow(int row, qint64 keyOfRow)
{
    const int n = int(m_fields.size());
    QStringList names;
    QList<int> which;
    for (int i = 0; i < n; ++i) {
        if (m_isColumn[i]) {
            names << quotedName(m_fields[i].name);
            which << i;
        }
    }
    // When no field is a column, or the key is no longer found, the values copied from the buffer
    // stay as they are.
    if (names.isEmpty())
        return;
    Statement st(*m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1")
                            .arg(names.join(QLatin1Char(',')), quotedName(m_table), quotedName(m_keyField)));
    st.bind(1, keyOfRow);
    if (!st.step())
        return;
    for (int c = 0; c < which.size(); ++c)
        m_rows.setFromStatement(row, which[c], st, c);
}

void Query::cancel()
{
    if (!isEditing())
        return;
    const int row = m_current;
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    // The unposted new row is dropped and the current row is clamped to the rows that remain:
    // cancelling a new fourth row (row 3) of 4 leaves 3 rows, and the current row becomes min(3,
    // 2) = 2.
    if (wasInsert) {
        m_rows.removeRow(row);
        m_current = m_rows.rows() == 0 ? -1 : std::min(row, m_rows.rows() - 1);
        Q_EMIT rowRemoved(row);
        Q_EMIT stateChanged();
        Q_EMIT afterScroll();
    } else {
        Q_EMIT rowChanged(row);
        Q_EMIT stateChanged();
    }
}

void Query::checkBrowseMode()
{
    if (!isEditing())
        return;
    // A row that isModified reports as unchanged is dropped, or returned to its values, rather
    // than written.
    if (m_modified)
        post();
    else
        cancel();
}

void Query::remove()
{
    requireOpen();
    finishReading();
    // An unposted new row is removed locally, with no statement run against the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireRows();
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DbError(QStringLiteral("%1: bu listeden kayıt silinemez.").arg(name()));
    const qint64 keyOfRow = keyValue(m_current);
    // The delete runs before any local change, so if it throws, the data set keeps its rows and
    // state.
    m_db->execute(QStringLiteral("DELETE FROM %1 WHERE %2=?1").arg(quotedName(m_table), quotedName(m_keyField)), {keyOfRow});
    if (m_state == State::Edit) {
        m_state = State::Browse;
        m_buffer.clear();
    m_original.clear();
        m_changed.clear();
        m_modified = false;
    }
    const int row = m_current;
    m_rows.removeRow(row);
    // Removing row 4 of 5 leaves 4 rows, so the current row becomes 3; removing the only row
    // leaves -1 and sets eof.
    m_current = m_rows.rows() == 0 ? -1 : std::min(row, m_rows.rows() - 1);
    m_eof = m_rows.rows() == 0;
    Q_EMIT rowRemoved(row);
    Q_EMIT stateChanged();
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
}
