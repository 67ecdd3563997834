#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>

class Query;

// An editable table model over a data set, for the repair window's definition grids: one
// column per named field, a cell edit posts the row at once. Errors go to the error guard.
class MetadataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // columns: field name and column title.
    MetadataGridModel(Query& query, const QList<QPair<QString, QString>>& columns, QObject* parent = nullptr);

    Query& query() const { return m_query; }
    QString fieldAt(int column) const { return m_columns.value(column).first; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void reset();
    Query& m_query;
    QList<QPair<QString, QString>> m_columns;
};
