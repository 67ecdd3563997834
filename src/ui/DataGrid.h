#pragma once

#include "ui/QueryModel.h"

#include <QTableView>

class Query;

// A grid over a data set: whole-row selection, no editing unless asked, and the grid's
// current row kept in step with the data set's current row both ways (choosing a row moves
// the data set, which posts a changed row first; moving the data set selects its row).
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Binds the grid to a data set with the given columns; the grid owns the model.
    void setQuery(Query* query, const QList<QueryModel::Column>& columns);
    Query* query() const;
    QueryModel* queryModel() const { return m_model; }
    void setEditable(bool editable);

    // Selects the data set's current row in the grid.
    void followQuery();

private:
    void onCurrentChanged(const QModelIndex& current);

    QueryModel* m_model = nullptr;
    bool m_syncing = false;
};
