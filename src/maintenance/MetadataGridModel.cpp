/*
 * Presents a Query's rows as a Qt table in which each column reads one named field. Row counts and
 * values come straight from the query, and a cell edit goes back through the query's edit,
 * setValue and post cycle. Any signal that changes the set of rows, or closes the query, resets
 * the whole model. A single changed row refreshes only that row's cells.
 */
#include "maintenance/MetadataGridModel.h"

#include "data/Query.h"
#include "ui/ErrorGuard.h"

#include <QWidget>

MetadataGridModel::MetadataGridModel(Query& query, const QList<QPair<QString, QString>>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(columns)
{
    connect(&m_query, &Query::rowsReset, this, &MetadataGridModel::reset);
    connect(&m_query, &Query::afterClose, this, &MetadataGridModel::reset);
    connect(&m_query, &Query::rowInserted, this, &MetadataGridModel::reset);
    connect(&m_query, &Query::rowRemoved, this, &MetadataGridModel::reset);
    connect(&m_query, &Query::rowChanged, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void MetadataGridModel::reset()
{
    beginResetModel();
    endResetModel();
}

int MetadataGridModel::rowCount(const QModelIndex& parent) const
{
    // A closed query reports no rows, so a view never asks for values while there is no result to
    // read.
    return parent.isValid() || !m_query.isOpen() ? 0 : m_query.recordCount();
}

int MetadataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MetadataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !m_query.isOpen()
        || !m_query.hasField(fieldAt(index.column())))
        return {};
    // While the query is editing this row, the cell shows the buffered, unposted value rather than
    // the stored one.
    if (m_query.isEditing() && index.row() == m_query.recNo())
        return m_query.value(fieldAt(index.column()));
    return m_query.valueAt(index.row(), fieldAt(index.column()));
}

QVariant MetadataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).second;
    return section + 1;
}

Qt::ItemFlags MetadataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_query.isOpen() && m_query.hasField(fieldAt(index.column()))
        && !m_query.field(fieldAt(index.column())).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MetadataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QWidget* parentWidget = qobject_cast<QWidget*>(QObject::parent());
    return guarded(parentWidget, [&] {
        // A row that is already being edited is continued as it is; any other row is made current
        // and put into edit mode first.
        if (m_query.recNo() != index.row() || !m_query.isEditing()) {
            m_query.moveTo(index.row());
            m_query.edit();
        }
        // An empty text becomes a null value, so clearing a cell stores NULL instead of an empty
        // string.
        const QVariant v = value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant() : value;
        try {
            m_query.setValue(fieldAt(index.column()), v);
            m_query.post();
        } catch (...) {
            m_query.cancel();
            throw;
        }
    });
}
