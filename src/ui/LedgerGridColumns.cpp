// The ledger grid's sorting, its columns (visibility, widths) and its header menu.
#include "ui/LedgerGrid.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "values/TurkishText.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/GridCustomFilterDialog.h"
#include "ui/GridFilter.h"
#include "ui/GridFilterPopup.h"
#include "ui/LedgerHeader.h"
#include "ui/LedgerView.h"
#include "ui/export/TableWriter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

// ---- sorting

void LedgerGrid::setSortColumns(const QList<GridSortColumn>& columns)
{
    // The same list, or a refusal from the gate, leaves everything as it was. Otherwise the
    // sorting is stored, the header marks are redrawn, and sortingChanged tells the window to list
    // again.
    if (m_sort == columns || !changeAllowed())
        return;
    m_sort = columns;
    showSorting();
    Q_EMIT sortingChanged();
}

void LedgerGrid::showSorting()
{
    QList<int> sections;
    QList<Qt::SortOrder> orders;
    // Sorted fields that are not among the grid's columns are skipped, so the header marks only
    // the columns it holds, in priority order.
    for (const GridSortColumn& c : m_sort)
        if (const int i = columnIndex(c.field); i >= 0) {
            sections << i;
            orders << c.order;
        }
    m_header->setSortColumns(sections, orders);
}

// ---- columns

int LedgerGrid::columnIndex(const QString& field) const
{
    // Fields are compared with sameGridField, and the first match wins; -1 means the grid has no
    // such column.
    for (int i = 0; i < m_columns.size(); ++i)
        if (sameGridField(m_columns[i].field, field))
            return i;
    return -1;
}

QString LedgerGrid::captionOf(const QString& field) const
{
    const int i = columnIndex(field);
    // The model's header text is the caption, or the field when the caption is empty. An unknown
    // column, or a grid with no model, gives back the field itself.
    if (i >= 0 && m_grid->model())
        return m_grid->model()->headerData(i, Qt::Horizontal).toString();
    return field;
}

void LedgerGrid::setColumnVisible(const QString& field, bool visible)
{
    const int i = columnIndex(field);
    if (i < 0)
        return;
    m_columns[i].visible = visible;
    // A section shown again first comes back at the header's default size: that is not the
    // person's width, and must not become the column's share.
    m_fitting = true;
    m_grid->setColumnHidden(i, !visible);
    m_fitting = false;
    fitColumns();
}

bool LedgerGrid::isColumnVisible(const QString& field) const
{
    const int i = columnIndex(field);
    return i >= 0 && m_columns[i].visible;
}

void LedgerGrid::saveColumnVisibility(const QString& iniFile, const QString& section) const
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(section);
    // One bool is written per field, and sync writes the file before the settings object goes
    // away.
    for (const LedgerColumn& c : m_columns)
        ini.setValue(c.field, c.visible);
    ini.endGroup();
    ini.sync();
}

void LedgerGrid::loadColumnVisibility(const QString& iniFile, const QString& section)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(section);
    // The loop runs over a copy because setColumnVisible changes m_columns. Fields missing from
    // the file keep their current visibility.
    for (const LedgerColumn& c : QList<LedgerColumn>(m_columns))
        if (ini.contains(c.field))
            setColumnVisible(c.field, ini.value(c.field).toBool());
}

// Shares the grid's width among the visible columns in the proportion of their widths.
void LedgerGrid::fitColumns()
{
    // Worked example: a width of 600 and visible weights {100, 200, 100} give columns of 150, 300
    // and 150. Rounding down and the 20 px minimum leave a difference, which the last visible
    // column absorbs: with a width of 601 it gets 151. It never goes below 20 px.
    const int width = m_grid->viewport()->width();
    double total = 0;
    for (int i = 0; i < m_weights.size(); ++i)
        if (!m_grid->isColumnHidden(i))
            total += m_weights[i];
    // A viewport that is not yet laid out, or a grid with no visible weight, has nothing to share.
    if (width <= 0 || total <= 0)
        return;
    // m_fitting keeps the sectionResized handler from storing these computed widths as weights.
    m_fitting = true;
    int used = 0;
    int lastVisible = -1;
    for (int i = 0; i < m_weights.size(); ++i)
        if (!m_grid->isColumnHidden(i)) {
            const int w = std::max(20, int(width * m_weights[i] / total));
            m_grid->setColumnWidth(i, w);
            used += w;
            lastVisible = i;
        }
    if (lastVisible >= 0 && used != width)
        m_grid->setColumnWidth(lastVisible, std::max(20, m_grid->columnWidth(lastVisible) + width - used));
    m_fitting = false;
}

// The new-item row over an empty grid and the footers under their columns.
void LedgerGrid::placeOverlays()
{
    const bool empty = !m_grid->model() || m_grid->model()->rowCount() == 0;
    // The empty text is hidden while the new-item row shows, so the two do not overlap at the top
    // of an empty grid.
    const bool showNew = m_newItemRowVisible && empty && !m_newItemRow->text().isEmpty();
    m_newItemRow->setGeometry(0, 0, m_grid->viewport()->width(), 21);
    m_newItemRow->setVisible(showNew);
    m_grid->setEmptyTextShown(!showNew);
    // The footer labels are children of the footer bar, while the columns are laid out in the
    // viewport. The view's frame and a visible row indicator therefore shift every column to the
    // right.
    const int offset = m_grid->frameWidth() + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    for (Footer& f : m_footers) {
        const int i = columnIndex(f.column);
        const bool shown = i >= 0 && !m_grid->isColumnHidden(i);
        f.text->setVisible(shown);
        if (shown) {
            // Ends at the column's right edge; a label wider than the column reaches to the left.
            const int right = offset + m_grid->columnViewportPosition(i) + m_grid->columnWidth(i) - 4;
            // Worked example: in an 80 px column, a 120 px label ends at 76 px from the column's
            // left edge and so starts 44 px to the left of that edge.
            const int width = std::max(m_grid->columnWidth(i) - 4, f.text->sizeHint().width());
            f.text->setGeometry(right - width, 0, width, 20);
        }
    }
}

void LedgerGrid::showHeaderMenu(const QPoint& pos)
{
    // A click outside any known column shows no menu. The menu deletes itself when it closes.
    const int section = m_header->logicalIndexAt(pos);
    if (section < 0 || section >= m_columns.size())
        return;
    QMenu* menu = headerMenu(m_columns[section].field);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->mapToGlobal(pos));
}

QMenu* LedgerGrid::headerMenu(const QString& field)
{
    auto* menu = new QMenu(this);
    const int section = columnIndex(field);
    // The sort entries appear only when sorting is enabled.
    if (m_sorting) {
        const auto sortBy = [this, field](std::optional<Qt::SortOrder> order) {
            // The column alone, as a plain header click sorts.
            setSortColumns(order ? QList<GridSortColumn>{{field, *order}} : QList<GridSortColumn>{});
        };
        menu->addAction(QStringLiteral("Artan Sırala"), this, [sortBy] { sortBy(Qt::AscendingOrder); });
        menu->addAction(QStringLiteral("Azalan Sırala"), this, [sortBy] { sortBy(Qt::DescendingOrder); });
        // Only this column is removed from the sorting, and the other columns keep their priority.
        menu->addAction(QStringLiteral("Sıralamayı Kaldır"), this, [this, field] {
            QList<GridSortColumn> sort = m_sort;
            sort.removeIf([&](const GridSortColumn& c) { return sameGridField(c.field, field); });
            setSortColumns(sort);
        });
        menu->addSeparator();
    }
    QMenu* chooser = menu->addMenu(QStringLiteral("Sütun Seçici"));
    // The visible columns are counted so that the last one left cannot be unchecked.
    int visibleCount = 0;
    for (const LedgerColumn& c : m_columns)
        visibleCount += c.visible ? 1 : 0;
    for (const LedgerColumn& c : m_columns) {
        QAction* a = chooser->addAction(captionOf(c.field));
        a->setCheckable(true);
        a->setChecked(c.visible);
        a->setEnabled(!(c.visible && visibleCount == 1));   // one column always stays
        // The field is copied into the handler, because c refers to an element of m_columns that
        // the list may no longer hold when the action fires.
        const QString f = c.field;
        connect(a, &QAction::toggled, this, [this, f](bool on) { setColumnVisible(f, on); });
    }
    // The section is taken when the menu is built, and -1 does nothing. The content width becomes
    // the column's weight and is then fitted again, so the column keeps its share in proportion to
    // the other columns rather than exactly its content width.
    menu->addAction(QStringLiteral("En Uygun Genişlik"), this, [this, section] {
        if (section < 0)
            return;
        m_grid->resizeColumnToContents(section);
        m_weights[section] = m_grid->columnWidth(section);
        fitColumns();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Excel'e Aktar"), this, [this] { exportRows(tableexport::Format::Xlsx); });
    menu->addAction(QStringLiteral("CSV'ye Aktar"), this, [this] { exportRows(tableexport::Format::Csv); });
    return menu;
}
