#pragma once

#include "ui/ElidedLabel.h"

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace tableexport {
enum class Format;
struct GridExportColumn;
}

class DataGrid;
class GridFilterPopup;
class LedgerHeader;
class LedgerView;
class NewItemRow;
class Query;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;

// One sorted column of a ledger grid; a grid gives them in sort priority order.
struct GridSortColumn
{
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const GridSortColumn&) const = default;
};

// The text that follows " order By " for the sorted columns: "[Tarih] DESC,[Aciklama] ASC".
// Empty when no column is sorted.
QString gridOrderText(const QList<GridSortColumn>& columns);

// One condition of a column filter.
struct GridFilterCondition
{
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual,
                    Like, NotLike, Between, Blank, NotBlank };
    Op op = Op::Equal;
    QVariant value;    // text, number or QDate; Like takes the pattern with % and _
    QVariant value2;   // the upper end of Between
    bool operator==(const GridFilterCondition&) const = default;
};

// The filter of one column: one condition, or two joined with VE (and) / VEYA (or).
struct GridColumnFilter
{
    QString field;
    GridFilterCondition first;
    std::optional<GridFilterCondition> second;
    bool joinWithOr = false;
    bool operator==(const GridColumnFilter&) const = default;
};

// A column of a ledger grid.
struct LedgerColumn
{
    QString field;
    QString caption = QString();  // empty: the field name
    int width = 0;              // pixels; 0 fits the column to the grid
    bool visible = true;
    Qt::Alignment alignment{};  // 0: numbers right, everything else left
};

// The grid of the cash book, the movement list and the daily analysis, over one data set.
// It never filters or sorts the rows it holds on its own: a change of its column filters or
// of its sorting is announced (filterChanged, sortingChanged) and the window lists again
// through SQL with filterText() and gridOrderText(sortColumns()), so sums and printouts always
// match what the grid shows. Every ability is switched on per window.
class LedgerGrid : public QWidget
{
    Q_OBJECT

public:
    explicit LedgerGrid(QWidget* parent = nullptr);
    ~LedgerGrid() override;

    void setQuery(Query* query, const QList<LedgerColumn>& columns);
    Query* query() const;
    DataGrid* view() const { return m_view; }
    QList<LedgerColumn> columns() const { return m_columns; }

    // ---- abilities
    void setFilteringEnabled(bool enabled);
    void setSortingEnabled(bool enabled);
    // In-place editing: Enter moves to the next cell, a changed row is posted when the person
    // leaves it, a row being edited survives the focus leaving the grid. Esc in a cell undoes
    // the cell; Esc on a row being edited undoes the row (a new row goes away).
    void setEditable(bool editable);
    // Closes an open cell editor; false (after the message) when its text cannot be read.
    bool finishCellEdit();
    // Asked before a change of the sorting or of the filter is taken: the window lists again on
    // it and first settles a row being edited. False leaves the grid as it was.
    void setChangeGate(std::function<bool()> gate) { m_changeGate = std::move(gate); }
    void setRowIndicator(bool shown);
    void setMaxTextLines(int lines);
    void setSingleCellSelection(bool single);
    void setSelectionColors(const QColor& background, const QColor& text);
    void setIncrementalSearch(bool enabled);
    // The text drawn over an empty grid ("GÖRÜNTÜLENECEK KAYIT BULUNAMADI").
    void setEmptyText(const QString& text);
    // The new-item row ("Yeni Kayıt Eklemek için tıklayın."); a click on it emits
    // newItemRowClicked. The window shows it only while its data set is empty.
    void setNewItemRowText(const QString& text);
    void setNewItemRowVisible(bool visible);
    bool isNewItemRowVisible() const { return m_newItemRowVisible; }
    // A footer under a column showing a value of another data set ("Giren Tutar :").
    void setFooter(const QString& column, const QString& label, Query* source, const QString& sourceField);
    // Changes the text a cell shows (the movement list shows "[ GİREN ]" for "GİREN").
    using DisplayHook = std::function<QString(const QString& field, const QVariant& value, const QString& text)>;
    void setDisplayHook(DisplayHook hook);
    // Keys the grid hands to the window (F2, F4, F5, F10, Ctrl+F4, Ctrl+Delete): they are
    // emitted through keyPressed and not handled by the grid.
    void setForwardedKeys(const QList<QKeySequence>& keys);

    // ---- filter
    // The active filter as a condition over the data set's field names, in the dialect the
    // windows write (dates as '#yyyy-mm-dd#' inside quotes, to be repaired by FncSQLMetinDuzelt;
    // an empty value as NULL; columns joined with AND). Empty when no filter is set or the
    // filter bar's check box has switched it off.
    QString filterText() const;
    QList<GridColumnFilter> columnFilters() const { return m_filters; }
    // The rows a filter drop-down offers the values of: a statement listing the rows the window
    // shows (its box, kind and dates); without it, every row of the table.
    void setValueScope(std::function<QStringList()> scope) { m_valueScope = std::move(scope); }
    void setColumnFilter(const GridColumnFilter& filter);   // replaces that column's filter
    void removeColumnFilter(const QString& field);
    void clearFilter();
    bool isFilterActive() const { return m_filterActive; }
    // The search box's text ("Ara"): rows holding it in a visible text column, or its amount in
    // a visible amount column; part of filterText(). With announce, filterChanged follows.
    void setSearchText(const QString& text, bool announce = true);
    QString searchBoxText() const { return m_searchBoxText; }
    void setFilterActive(bool active);

    // ---- sorting
    QList<GridSortColumn> sortColumns() const { return m_sort; }
    void setSortColumns(const QList<GridSortColumn>& columns);   // emits sortingChanged when different

    // ---- column choice
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    // Only the columns' visibility is kept: one key per field in the named section.
    void saveColumnVisibility(const QString& iniFile, const QString& section) const;
    void loadColumnVisibility(const QString& iniFile, const QString& section);

    // ---- the grid's own controls, for the windows' keyboard handling and for tests
    LedgerHeader* header() const { return m_header; }
    // Opens the filter drop-down of a column under its header; null when filtering is off.
    GridFilterPopup* openFilterPopup(const QString& field);
    // Opens "(Özel...)" for a column; true when the person set a filter.
    bool editCustomFilter(const QString& field);
    // ---- export ("Excel'e Aktar", "CSV'ye Aktar" on the header menu)
    // The rows as listed, the visible columns in their order on screen, with their captions.
    QList<tableexport::GridExportColumn> exportColumns() const;
    // Asks for the file, then writes it with progress; true when written.
    bool exportRows(tableexport::Format format);
    // Writes without asking; progress past half a second, cancellable; a failure is shown.
    bool exportRowsTo(tableexport::Format format, const QString& path);

    // The header's context menu for a column (sorting, "Sütun Seçici", "En Uygun Genişlik",
    // the two exports).
    QMenu* headerMenu(const QString& field);
    QCheckBox* filterBarCheck() const { return m_filterCheck; }
    QLabel* filterBarText() const { return m_filterWords; }
    QWidget* newItemRow() const;
    QString footerText(const QString& column) const;
    // The text typed so far by incremental search.
    QString searchText() const { return m_searchText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void filterChanged();
    void sortingChanged();
    // A forwarded key; the window handles it.
    void keyPressed(QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void cellClicked(const QString& field);
    void rowDoubleClicked();
    void newItemRowClicked();

private:
    struct Footer { QString column; QString label; Query* source = nullptr; QString sourceField; QLabel* text = nullptr; };

    int columnIndex(const QString& field) const;
    QString captionOf(const QString& field) const;
    void replaceFilter(const GridColumnFilter* filter, const QString& field);
    bool changeAllowed();
    void filtersChanged();
    void showSorting();
    void fitColumns();
    void placeOverlays();
    void refreshFooters();
    void showHeaderMenu(const QPoint& pos);
    bool handleKey(QKeyEvent* event);
    bool incrementalSearch(const QString& typed);
    void connectModel();

    LedgerView* m_grid = nullptr;
    LedgerHeader* m_header = nullptr;
    NewItemRow* m_newItemRow = nullptr;
    QWidget* m_footerBar = nullptr;
    QWidget* m_filterBar = nullptr;
    QCheckBox* m_filterCheck = nullptr;
    ElidedLabel* m_filterWords = nullptr;
    QList<Footer> m_footers;
    QList<QKeySequence> m_forwardedKeys;
    std::function<bool()> m_changeGate;
    std::function<QStringList()> m_valueScope;
    QList<double> m_weights;    // the columns' share of the width when they are fitted
    bool m_fitting = false;
    bool m_filtering = false;
    bool m_sorting = false;
    bool m_editable = false;
    bool m_incrementalSearch = false;
    QString m_searchText;
    qint64 m_lastTypedAt = 0;
    DataGrid* m_view = nullptr;
    QList<LedgerColumn> m_columns;
    QList<GridColumnFilter> m_filters;
    QList<GridSortColumn> m_sort;
    bool m_filterActive = true;
    QString m_searchBoxText;
    bool m_newItemRowVisible = false;
};
