#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <QStringList>

class Query;

// A table model over the rows of a data set: one column per chosen field, with its caption.
// The display text follows the field's display format (numbers and dates), the edit value is
// the raw one, and an edit writes through the data set (edit state started as needed). The
// model follows the data set's changes: reopening, a row changed, added or removed.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption = QString();  // empty: the field's label or name
        Qt::Alignment alignment{};  // 0: numbers right, everything else left
    };

    explicit QueryModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }

    void setColumns(const QList<Column>& columns);
    void setColumns(const QStringList& fields);
    const QList<Column>& columns() const { return m_columns; }
    QString fieldAt(int column) const { return m_columns.value(column).field; }
    void setEditable(bool editable) { m_editable = editable; }
    // Saves each edited cell at once (a failed save puts the row back as it was).
    void setPostEachEdit(bool post) { m_postEachEdit = post; }
    // With posting of each edit: a new row is saved only once ready() holds for it (its
    // required cells are filled); until then it stays in the grid, unsaved.
    void setNewRowReady(std::function<bool(const Query&)> ready) { m_newRowReady = std::move(ready); }
    // A column the data set does not carry, worked out per row (the movement list's running
    // balance): an amount shown with the display format, empty when the function gives null.
    using ComputedValue = std::function<QVariant(int row)>;
    void setComputedColumn(const QString& field, ComputedValue value, const QString& displayFormat);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text a field's value is shown with: its display format for numbers and dates, the
    // short date for a date without one, nothing for an empty value.
    static QString displayText(const Query& query, const QString& field, const QVariant& value);

private:
    QPointer<Query> m_query;
    QList<Column> m_columns;
    bool m_editable = false;
    bool m_postEachEdit = false;
    std::function<bool(const Query&)> m_newRowReady;
    QString m_computedField;
    ComputedValue m_computedValue;
    QString m_computedFormat;
};
