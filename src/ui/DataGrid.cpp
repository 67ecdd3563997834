/*
 * Keeps a QTableView over a QueryModel in step with its Query's current row (recNo) in both
 * directions. followQuery pushes the query's row into the grid's current index and selection.
 * onCurrentChanged pushes a row the user chose into the query with moveTo. m_syncing stops each
 * direction from starting the other. Nothing happens until setQuery has created the model, because
 * query() returns null without one.
 */
#include "ui/DataGrid.h"

#include "data/Query.h"
#include "ui/ErrorGuard.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Rows have a fixed height of the font height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // With Tab navigation off, Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
}

void DataGrid::setQuery(Query* query, const QList<QueryModel::Column>& columns)
{
    delete m_model;
    m_model = new QueryModel(query, this);
    m_model->setColumns(columns);
    setModel(m_model);
    // Connected after setModel, because setModel replaces the selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    // After a reopen or a row added or removed the view has forgotten its current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followQuery);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::followQuery);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::followQuery);
    connect(query, &Query::afterScroll, this, &DataGrid::followQuery);
    followQuery();
}

Query* DataGrid::query() const
{
    return m_model ? m_model->query() : nullptr;
}

void DataGrid::setEditable(bool editable)
{
    if (m_model)
        m_model->setEditable(editable);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void DataGrid::followQuery()
{
    Query* q = query();
    if (!q || m_syncing)
        return;
    m_syncing = true;
    // A closed query gives -1, and a row outside the model clears the selection and the current
    // index.
    const int row = q->isOpen() ? q->recNo() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept, with -1 becoming 0. If columns 0 and 1 are hidden and column
        // 2 is not, 2 is used. The last column is taken even when it is hidden.
        int column = std::max(currentIndex().column(), 0);
        // A hidden column cannot be scrolled to: the first shown one is.
        while (column + 1 < m_model->columnCount() && isColumnHidden(column))
            ++column;
        const auto rows = selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
        selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::ClearAndSelect | rows);
        scrollTo(m_model->index(row, column));
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void DataGrid::onCurrentChanged(const QModelIndex& current)
{
    Query* q = query();
    // Moves made by followQuery itself, and a choice of the row that is already current, never
    // reach moveTo.
    if (m_syncing || !q || !current.isValid() || !q->isOpen() || current.row() == q->recNo())
        return;
    m_syncing = true;
    // guarded returns false when moveTo fails, for example when the changed row cannot be posted.
    // The repaint of the old row is deferred to the next event-loop pass, after this
    // current-changed handler.
    const bool moved = guarded(this, [&] { q->moveTo(current.row()); });
    m_syncing = false;
    // A row that could not be posted keeps the data set where it was: show that row again.
    if (!moved)
        QTimer::singleShot(0, this, &DataGrid::followQuery);
}
