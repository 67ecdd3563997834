/*
 * Adapts a Query to Qt's table model. The rows are the ones the query has read so far, the columns
 * are a chosen field list, and each Query signal is passed on as the matching model notification.
 * data() gives raw values for editing and formatted text for display, and one optional column is
 * worked out per row by a caller's function instead of being read from the query. setData moves
 * the query to the row, starts edit state and writes the value, posting it at once if asked.
 * Errors are reported through guarded.
 */
#include "ui/QueryModel.h"

#include "data/DbError.h"
#include "data/Query.h"
#include "values/DisplayFormat.h"
#include "ui/ErrorGuard.h"

#include <QDateTime>
#include <QWidget>

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
    // The data set has already changed when it tells us; the views only need to re-read.
    connect(query, &Query::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(query, &Query::rowChanged, this, [this](int row) {
        // Rows outside what has been read, or an empty column list, are skipped, because
        // index(row, -1) would be invalid.
        if (row >= 0 && row < rowCount() && !m_columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(query, &Query::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        endInsertRows();
    });
    connect(query, &Query::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        endRemoveRows();
    });
    // A long listing arrives a slice at a time after its first screen.
    connect(query, &Query::rowsAppended, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        endInsertRows();
    });
    connect(query, &Query::readingFailed, this, [this](const QString& text) {
        // A reading error arrives as text. It is thrown as DbError inside guarded, so it is
        // reported like any other database error, against the parent if that parent is a widget.
        guarded(qobject_cast<QWidget*>(QObject::parent()), [&] { throw DbError(text); });
    });
}

void QueryModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void QueryModel::setColumns(const QStringList& fields)
{
    QList<Column> columns;
    for (const QString& f : fields)
        columns.append({f, QString(), {}});
    setColumns(columns);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has no child rows. A closed query, or one already deleted (m_query is a
    // QPointer and so becomes null), shows as empty.
    if (parent.isValid() || !m_query || !m_query->isOpen())
        return 0;
    // Only rows already fetched are counted, so the view grows as rowsAppended arrives instead of
    // waiting for the whole listing.
    return m_query->rowsRead();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString QueryModel::displayText(const Query& query, const QString& fieldName, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const int fi = query.fieldIndex(fieldName);
    if (fi < 0)
        return value.toString();
    const Field& f = query.field(fi);
    switch (f.type) {
    case FieldType::Float:
        return f.displayFormat.isEmpty() ? formatGeneral(value.toDouble()) : formatFloat(f.displayFormat, value.toDouble());
    case FieldType::Integer:
    case FieldType::AutoNumber:
        // An integer without a format keeps its plain text; with a format it goes through the
        // float formatter.
        return f.displayFormat.isEmpty() ? value.toString() : formatFloat(f.displayFormat, value.toDouble());
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return f.displayFormat.isEmpty() ? shortDateText(value.toDate()) : formatDateTime(f.displayFormat, value.toDate());
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!f.displayFormat.isEmpty())
                return formatDateTime(f.displayFormat, dt);
            // A time of exactly 00:00:00 shows the short date alone; any other time is added after
            // a space as HH:mm:ss.
            return dt.time() == QTime(0, 0) ? shortDateText(dt.date())
                                           : shortDateText(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        }
        return value.toString();
    default:
        return value.toString();
    }
}

void QueryModel::setComputedColumn(const QString& field, ComputedValue value, const QString& displayFormat)
{
    m_computedField = field;
    m_computedValue = std::move(value);
    m_computedFormat = displayFormat;
    // Every cell is refreshed, because the position of the computed column within m_columns is not
    // looked up.
    if (rowCount() > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, int(m_columns.size()) - 1));
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_query || index.column() >= m_columns.size())
        return QVariant();
    const Column& c = m_columns[index.column()];
    // The field name is matched without regard to case, and it takes precedence over a query field
    // of the same name.
    if (m_computedValue && c.field.compare(m_computedField, Qt::CaseInsensitive) == 0) {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(c.alignment ? c.alignment : Qt::AlignVCenter | Qt::AlignRight);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        const QVariant v = m_computedValue(index.row());
        // The edit role gets the raw value even when it is null; for display, a null becomes an
        // empty string instead of a formatted zero.
        if (role == Qt::EditRole || v.isNull())
            return role == Qt::EditRole ? v : QVariant(QString());
        return m_computedFormat.isEmpty() ? formatGeneral(v.toDouble()) : formatFloat(m_computedFormat, v.toDouble());
    }
    if (role == Qt::TextAlignmentRole) {
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        const int fi = m_query->fieldIndex(c.field);
        const bool number = fi >= 0 && m_query->field(fi).isNumeric();
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant v = m_query->valueAt(index.row(), c.field);
    if (role == Qt::EditRole)
        return v;
    return displayText(*m_query, c.field, v);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& c = m_columns[section];
    if (role == Qt::DisplayRole) {
        if (!c.caption.isEmpty())
            return c.caption;
        const int fi = m_query ? m_query->fieldIndex(c.field) : -1;
        // Caption order: the column's own caption, then the query field's caption, then the bare
        // field name.
        return fi >= 0 ? m_query->field(fi).caption() : c.field;
    }
    if (role == Qt::TextAlignmentRole && c.alignment)
        return QVariant::fromValue(c.alignment);
    return QVariant();
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && m_query) {
        const int fi = m_query->fieldIndex(fieldAt(index.column()));
        // A column whose field the query lacks, or whose field is read-only, never becomes
        // editable.
        if (fi >= 0 && !m_query->field(fi).readOnly)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_query)
        return false;
    QWidget* parentWidget = qobject_cast<QWidget*>(QObject::parent());
    return guarded(parentWidget, [&] {
        // The query has one current record, so it is moved to the edited row before edit state
        // starts.
        if (m_query->recNo() != index.row())
            m_query->moveTo(index.row());
        if (!m_query->isEditing())
            m_query->edit();
        if (!m_postEachEdit) {
            m_query->setValue(fieldAt(index.column()), value);
            return;
        }
        try {
            m_query->setValue(fieldAt(index.column()), value);
            // A new row that the ready check rejects stays in insert state, unsaved, so more cells
            // can be filled in before it is posted.
            if (m_query->state() == Query::State::Insert && m_newRowReady && !m_newRowReady(*m_query))
                return;
            m_query->post();
        } catch (...) {
            // A failed write or post cancels the edit so the row shows as it was; the error is
            // then rethrown for guarded to report.
            m_query->cancel();
            throw;
        }
    });
}
