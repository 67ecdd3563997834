// The data set: its current row, navigation and fields. Opening a statement, reading a large
// listing between events and the edit cycle are in QueryOpening, QueryReading and QueryEditing.
#include "data/Query.h"
#include "data/FieldKey.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "values/TurkishText.h"

#include <QDate>
#include <QDateTime>

Query::Query(Connection* db, const QString& name, QObject* parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Query::~Query()
{
    stopReading();
}

void Query::setConnection(Connection* db)
{
    stopReading();
    m_db = db;
}

void Query::requireOpen() const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("%1: veri kümesi açık değil.").arg(name()));
}

void Query::requireRows() const
{
    requireOpen();
    // A list with rows but no current row (m_current -1) also counts as having no record.
    if (m_rows.rows() == 0 || m_current < 0)
        throw DbError(QStringLiteral("%1: listede kayıt yok.").arg(name()));
}

// ---------------------------------------------------------------- navigation

void Query::setCurrent(int row)
{
    // An empty list has no current row; -1 makes value() give a null QVariant outside editing.
    if (m_rows.rows() == 0) {
        m_current = -1;
        return;
    }
    // Out-of-range rows are clamped, e.g. 7 in a 5-row list becomes 4; afterScroll is emitted only
    // when the row really changes.
    row = std::clamp(row, 0, m_rows.rows() - 1);
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT afterScroll();
}

void Query::first()
{
    requireOpen();
    checkBrowseMode();
    setCurrent(0);
    // bof is set even though row 0 is current; eof is set only when the list is empty.
    m_bof = true;
    m_eof = m_rows.rows() == 0;
}

void Query::last()
{
    requireOpen();
    checkBrowseMode();
    // finishReading runs before the end is taken, so the last row is the listing's real last one;
    // lastAsRead skips this and stops at the last row read so far.
    finishReading();
    setCurrent(m_rows.rows() - 1);
    m_eof = true;
    m_bof = m_rows.rows() == 0;
}

void Query::lastAsRead()
{
    requireOpen();
    checkBrowseMode();
    setCurrent(m_rows.rows() - 1);
    m_eof = true;
    m_bof = m_rows.rows() == 0;
    // Remembers to follow the last row only when a key reader is present.
    m_followLast = m_keyReader != nullptr;
}

void Query::next()
{
    requireOpen();
    checkBrowseMode();
    // ensureRow runs before the count is tested; when m_current + 1 is still past the end, the
    // current row stays and only eof is set.
    ensureRow(m_current + 1);
    if (m_current + 1 >= m_rows.rows()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    setCurrent(m_current + 1);
}

void Query::prior()
{
    requireOpen();
    checkBrowseMode();
    // At the first row, or with no current row, nothing moves and only bof is set.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_current - 1);
}

void Query::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    ensureRow(row);
    if (m_rows.rows() == 0)
        return;
    // setCurrent clamps, so a row past the end lands on the last row.
    setCurrent(row);
    m_bof = m_eof = false;
}

bool Query::locate(const QString& fieldName, const QVariant& wanted)
{
    requireOpen();
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    checkBrowseMode();
    finishReading();
    // A paged listing finds a key among its keys without reading rows.
    if (m_rows.isPaged() && fieldKey(m_fields[f].name) == fieldKey(m_keyField) && !wanted.isNull()) {
        const int r = m_rows.rowOfKey(wanted.toLongLong());
        if (r < 0)
            return false;
        setCurrent(r);
        m_bof = m_eof = false;
        return true;
    }
    // Texts compare by Turkish rules, and a null text never matches, not even a null wanted value;
    // other types compare after convertForField, where null matches only null.
    const bool text = m_fields[f].type == FieldType::Text || m_fields[f].type == FieldType::Memo;
    for (int r = 0; r < m_rows.rows(); ++r) {
        const QVariant v = m_rows.value(r, f, m_fields[f].type);
        const bool same = text ? (!v.isNull() && TurkishText::compare(v.toString(), wanted.toString()) == 0)
                               : (v.isNull() ? wanted.isNull() : v == convertForField(m_fields[f], wanted));
        if (same) {
            setCurrent(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- fields

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const Field& f : m_fields)
        names << f.name;
    return names;
}

int Query::fieldIndex(const QString& name) const
{
    // -1 when no field has this name in any case.
    return m_index.value(fieldKey(name), -1);
}

const Field& Query::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    if (i < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    return m_fields[i];
}

QVariant Query::value(const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    // While editing, the edit buffer is read instead of the stored row.
    if (isEditing())
        return m_buffer.value(f);
    if (m_current < 0)
        return QVariant();
    return m_rows.value(m_current, f, m_fields[f].type);
}

QVariant Query::valueAt(int row, const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    return valueAt(row, f);
}

QVariant Query::valueAt(int row, int column) const
{
    // ensureRow runs before the bounds test, so a row not yet read can still be reached.
    ensureRow(row);
    if (row < 0 || row >= m_rows.rows() || column < 0 || column >= m_fields.size())
        return QVariant();
    // The row being edited reads from the edit buffer; other rows read stored values.
    if (isEditing() && row == m_current)
        return m_buffer.value(column);
    return m_rows.value(row, column, m_fields[column].type);
}

bool Query::isNull(const QString& fieldName) const
{
    return value(fieldName).isNull();
}

// Converted by QVariant, so a null or non-numeric value gives 0.
double Query::asDouble(const QString& fieldName) const
{
    return value(fieldName).toDouble();
}

int Query::asInt(const QString& fieldName) const
{
    return value(fieldName).toInt();
}

QString Query::asString(const QString& fieldName) const
{
    return value(fieldName).toString();
}
