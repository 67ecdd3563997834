#include "ui/LedgerGrid.h"

#include "data/Query.h"
#include "ui/DataGrid.h"

#include <QVBoxLayout>

// First form of the ledger grid: the rows over a data grid, the filter and sorting kept as
// values. Filter drop-downs, the header menu, in-place editing and the rest come next.

QString gridOrderText(const QList<GridSortColumn>& columns)
{
    QStringList terms;
    for (const GridSortColumn& c : columns)
        terms << QLatin1Char('[') + c.field + (c.order == Qt::AscendingOrder ? QStringLiteral("] ASC") : QStringLiteral("] DESC"));
    return terms.join(QLatin1Char(','));
}

LedgerGrid::LedgerGrid(QWidget* parent) : QWidget(parent), m_view(new DataGrid(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

LedgerGrid::~LedgerGrid() = default;

void LedgerGrid::setQuery(Query* query, const QList<LedgerColumn>& columns)
{
    m_columns = columns;
    QList<QueryModel::Column> modelColumns;
    for (const LedgerColumn& c : columns)
        modelColumns.append({c.field, c.caption, c.alignment});
    m_view->setQuery(query, modelColumns);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            m_view->setColumnWidth(i, columns[i].width);
        m_view->setColumnHidden(i, !columns[i].visible);
    }
}

Query* LedgerGrid::query() const { return m_view->query(); }

void LedgerGrid::setFilteringEnabled(bool) {}
void LedgerGrid::setSortingEnabled(bool) {}
void LedgerGrid::setEditable(bool editable) { m_view->setEditable(editable); }
void LedgerGrid::setRowIndicator(bool) {}
void LedgerGrid::setMaxTextLines(int) {}
void LedgerGrid::setSingleCellSelection(bool) {}
void LedgerGrid::setSelectionColors(const QColor&, const QColor&) {}
void LedgerGrid::setIncrementalSearch(bool) {}
void LedgerGrid::setEmptyText(const QString&) {}
void LedgerGrid::setNewItemRowText(const QString&) {}
void LedgerGrid::setNewItemRowVisible(bool visible) { m_newItemRowVisible = visible; }
void LedgerGrid::setFooter(const QString&, const QString&, Query*, const QString&) {}
void LedgerGrid::setDisplayHook(DisplayHook) {}
void LedgerGrid::setForwardedKeys(const QList<QKeySequence>&) {}

QString LedgerGrid::filterText() const { return QString(); }

void LedgerGrid::setColumnFilter(const GridColumnFilter& filter)
{
    removeColumnFilter(filter.field);
    m_filters.append(filter);
    Q_EMIT filterChanged();
}

void LedgerGrid::removeColumnFilter(const QString& field)
{
    m_filters.removeIf([&](const GridColumnFilter& f) { return f.field.compare(field, Qt::CaseInsensitive) == 0; });
}

void LedgerGrid::clearFilter()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    Q_EMIT filterChanged();
}

void LedgerGrid::setFilterActive(bool active)
{
    if (m_filterActive == active)
        return;
    m_filterActive = active;
    Q_EMIT filterChanged();
}

void LedgerGrid::setSortColumns(const QList<GridSortColumn>& columns)
{
    if (m_sort == columns)
        return;
    m_sort = columns;
    Q_EMIT sortingChanged();
}

void LedgerGrid::setColumnVisible(const QString& field, bool visible)
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) {
            m_columns[i].visible = visible;
            m_view->setColumnHidden(i, !visible);
        }
}

bool LedgerGrid::isColumnVisible(const QString& field) const
{
    for (const LedgerColumn& c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.visible;
    return false;
}

void LedgerGrid::saveColumnVisibility(const QString&, const QString&) const {}
void LedgerGrid::loadColumnVisibility(const QString&, const QString&) {}
