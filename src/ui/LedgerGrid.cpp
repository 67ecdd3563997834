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

namespace {

// How many distinct values a filter drop-down lists before it asks for a search text.
constexpr int DistinctLimit = 300;
// A pause longer than this starts a new incremental search.
constexpr qint64 SearchPauseMs = 1500;

bool sameField(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value as the database keeps it, turned into the field's kind for a filter condition.
QVariant typedValue(const Query& query, const QString& field, const QVariant& stored)
{
    const int fi = query.fieldIndex(field);
    if (fi < 0 || stored.isNull())
        return stored;
    switch (query.field(fi).type) {
    case FieldType::DateTime: {
        const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    case FieldType::Float: return stored.toDouble();
    case FieldType::Integer:
    case FieldType::AutoNumber: return stored.toLongLong();
    case FieldType::Boolean: return stored.toBool();
    default: return stored.toString();
    }
}

} // namespace

QString gridOrderText(const QList<GridSortColumn>& columns)
{
    QStringList terms;
    for (const GridSortColumn& c : columns)
        terms << QLatin1Char('[') + c.field + (c.order == Qt::AscendingOrder ? QStringLiteral("] ASC") : QStringLiteral("] DESC"));
    return terms.join(QLatin1Char(','));
}

LedgerGrid::LedgerGrid(QWidget* parent)
    : QWidget(parent), m_grid(new LedgerView(this)), m_header(new LedgerHeader(m_grid)),
      m_newItemRow(new NewItemRow(m_grid->viewport())), m_footerBar(new QWidget(this)),
      m_filterBar(new QWidget(this)), m_filterCheck(new QCheckBox(m_filterBar)), m_filterWords(new QLabel(m_filterBar))
{
    m_view = m_grid;
    m_grid->setHorizontalHeader(m_header);
    m_grid->setVerticalHeader(new RowIndicator(m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    m_footerBar->setFixedHeight(20);
    m_footerBar->setAutoFillBackground(true);
    m_footerBar->hide();
    layout->addWidget(m_footerBar);

    auto* bar = new QHBoxLayout(m_filterBar);
    bar->setContentsMargins(4, 1, 4, 1);
    auto* clear = new QToolButton(m_filterBar);
    clear->setText(QStringLiteral("✕"));
    clear->setToolTip(QStringLiteral("Filtreyi Temizle"));
    clear->setAutoRaise(true);
    clear->setObjectName(QStringLiteral("filterClear"));
    m_filterCheck->setToolTip(QStringLiteral("Filtreyi aç / kapat"));
    m_filterWords->setTextFormat(Qt::PlainText);
    bar->addWidget(clear);
    bar->addWidget(m_filterCheck);
    bar->addWidget(m_filterWords, 1);
    m_filterBar->hide();
    layout->addWidget(m_filterBar);
    connect(clear, &QToolButton::clicked, this, &LedgerGrid::clearFilter);
    connect(m_filterCheck, &QCheckBox::toggled, this, &LedgerGrid::setFilterActive);

    connect(m_header, &LedgerHeader::sortClicked, this, [this](int section, bool adding) {
        if (m_sorting && section < m_columns.size())
            setSortColumns(gridSortAfterClick(m_sort, m_columns[section].field, adding));
    });
    connect(m_header, &LedgerHeader::filterButtonClicked, this, [this](int section) {
        if (section < m_columns.size())
            openFilterPopup(m_columns[section].field);
    });
    connect(m_header, &QHeaderView::customContextMenuRequested, this, &LedgerGrid::showHeaderMenu);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_fitting && section < m_weights.size() && size > 0)
            m_weights[section] = size;
        placeOverlays();
    });
    connect(m_newItemRow, &NewItemRow::clicked, this, &LedgerGrid::newItemRowClicked);
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() < m_columns.size())
            Q_EMIT cellClicked(m_columns[index.column()].field);
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT rowDoubleClicked(); });
    setNewItemRowText(QStringLiteral("Yeni Kayıt Eklemek için tıklayın."));
}

LedgerGrid::~LedgerGrid() = default;

void LedgerGrid::setQuery(Query* query, const QList<LedgerColumn>& columns)
{
    m_columns = columns;
    QList<QueryModel::Column> modelColumns;
    for (const LedgerColumn& c : columns)
        modelColumns.append({c.field, c.caption, c.alignment});
    m_grid->setQuery(query, modelColumns);
    m_grid->queryModel()->setEditable(m_editable);
    m_weights.clear();
    for (int i = 0; i < columns.size(); ++i) {
        m_weights << (columns[i].width > 0 ? columns[i].width : 100);
        m_grid->setColumnHidden(i, !columns[i].visible);
    }
    connectModel();
    showSorting();
    filtersChanged();
    fitColumns();
    placeOverlays();
}

void LedgerGrid::connectModel()
{
    QueryModel* model = m_grid->queryModel();
    connect(model, &QAbstractItemModel::modelReset, this, &LedgerGrid::placeOverlays);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LedgerGrid::placeOverlays);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LedgerGrid::placeOverlays);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        m_grid->verticalHeader()->viewport()->update();
    });
    connect(model->query(), &Query::stateChanged, m_grid->verticalHeader()->viewport(), qOverload<>(&QWidget::update));
}

Query* LedgerGrid::query() const { return m_grid->query(); }

// ---- abilities

void LedgerGrid::setFilteringEnabled(bool enabled)
{
    m_filtering = enabled;
    m_header->setFilterButtonsShown(enabled);
}

void LedgerGrid::setSortingEnabled(bool enabled) { m_sorting = enabled; }

void LedgerGrid::setEditable(bool editable)
{
    m_editable = editable;
    m_grid->setEditable(editable);
}

bool LedgerGrid::finishCellEdit()
{
    return m_grid->finishCellEdit();
}

bool LedgerGrid::changeAllowed()
{
    if (!m_changeGate || m_changeGate())
        return true;
    // The filter bar's check box may already show the refused state.
    filtersChanged();
    return false;
}

void LedgerGrid::setRowIndicator(bool shown)
{
    m_grid->verticalHeader()->setVisible(shown);
}

void LedgerGrid::setMaxTextLines(int lines)
{
    m_grid->ledgerDelegate()->setMaxTextLines(lines);
    m_grid->setWordWrap(lines > 1);
    const int height = std::max(20, lines * m_grid->fontMetrics().lineSpacing() + 4);
    m_grid->verticalHeader()->setDefaultSectionSize(height);
}

void LedgerGrid::setSingleCellSelection(bool single)
{
    m_grid->setSelectionBehavior(single ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void LedgerGrid::setSelectionColors(const QColor& background, const QColor& text)
{
    QPalette p = m_grid->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, background);
        p.setColor(group, QPalette::HighlightedText, text);
    }
    m_grid->setPalette(p);
}

void LedgerGrid::setIncrementalSearch(bool enabled) { m_incrementalSearch = enabled; }
void LedgerGrid::setEmptyText(const QString& text) { m_grid->setEmptyText(text); }

void LedgerGrid::setNewItemRowText(const QString& text)
{
    m_newItemRow->setText(text);
}

void LedgerGrid::setNewItemRowVisible(bool visible)
{
    m_newItemRowVisible = visible;
    placeOverlays();
}

QWidget* LedgerGrid::newItemRow() const { return m_newItemRow; }

void LedgerGrid::setFooter(const QString& column, const QString& label, Query* source, const QString& sourceField)
{
    auto* text = new QLabel(m_footerBar);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    m_footers.append({column, label, source, sourceField, text});
    m_footerBar->show();
    for (auto signal : {&Query::afterOpen, &Query::afterClose, &Query::rowsReset, &Query::afterPost, &Query::afterScroll})
        connect(source, signal, this, &LedgerGrid::refreshFooters);
    connect(source, &Query::rowChanged, this, &LedgerGrid::refreshFooters);
    refreshFooters();
    placeOverlays();
}

QString LedgerGrid::footerText(const QString& column) const
{
    for (const Footer& f : m_footers)
        if (sameField(f.column, column))
            return f.text->text();
    return QString();
}

void LedgerGrid::refreshFooters()
{
    for (Footer& f : m_footers) {
        QString value;
        if (f.source && f.source->isOpen() && !f.source->isEmpty() && f.source->hasField(f.sourceField))
            value = QueryModel::displayText(*f.source, f.sourceField, f.source->value(f.sourceField));
        f.text->setText(f.label + QLatin1Char(' ') + value);
    }
}

void LedgerGrid::setDisplayHook(DisplayHook hook)
{
    m_grid->ledgerDelegate()->setDisplayHook(std::move(hook));
    m_grid->viewport()->update();
}

void LedgerGrid::setForwardedKeys(const QList<QKeySequence>& keys) { m_forwardedKeys = keys; }

// ---- filter

QString LedgerGrid::filterText() const
{
    return m_filterActive ? gridFilterCondition(m_filters) : QString();
}

void LedgerGrid::replaceFilter(const GridColumnFilter* filter, const QString& field)
{
    QList<GridColumnFilter> filters = m_filters;
    filters.removeIf([&](const GridColumnFilter& f) { return sameField(f.field, field); });
    if (filter)
        filters.append(*filter);
    if (filters == m_filters || !changeAllowed())
        return;
    m_filters = filters;
    filtersChanged();
    Q_EMIT filterChanged();
}

void LedgerGrid::setColumnFilter(const GridColumnFilter& filter) { replaceFilter(&filter, filter.field); }
void LedgerGrid::removeColumnFilter(const QString& field) { replaceFilter(nullptr, field); }

void LedgerGrid::clearFilter()
{
    if (m_filters.isEmpty() || !changeAllowed())
        return;
    m_filters.clear();
    filtersChanged();
    Q_EMIT filterChanged();
}

void LedgerGrid::setFilterActive(bool active)
{
    if (m_filterActive == active || !changeAllowed())
        return;
    m_filterActive = active;
    filtersChanged();
    Q_EMIT filterChanged();
}

// Shows the filter in the bar and on the headers.
void LedgerGrid::filtersChanged()
{
    QSet<int> filtered;
    for (const GridColumnFilter& f : m_filters)
        if (const int i = columnIndex(f.field); i >= 0)
            filtered.insert(i);
    m_header->setFilteredSections(filtered);
    m_filterBar->setVisible(!m_filters.isEmpty());
    m_filterWords->setText(gridFilterWords(m_filters, [this](const QString& field) { return captionOf(field); }));
    m_filterWords->setEnabled(m_filterActive);
    const QSignalBlocker block(m_filterCheck);
    m_filterCheck->setChecked(m_filterActive);
}

GridFilterPopup* LedgerGrid::openFilterPopup(const QString& field)
{
    Query* q = query();
    const int column = columnIndex(field);
    if (!m_filtering || !q || column < 0)
        return nullptr;
    auto source = [this, field](const QString& search) {
        QList<GridFilterPopup::Entry> entries;
        Query* q = query();
        if (!q || !q->connection() || q->baseTable().isEmpty())
            return entries;
        guarded(this, [&] {
            const QVariantList values = gridDistinctValues(*q->connection(), q->baseTable(), field, search, DistinctLimit);
            for (const QVariant& stored : values) {
                const QVariant value = typedValue(*q, field, stored);
                entries.append({value, QueryModel::displayText(*q, field, value)});
            }
        });
        return entries;
    };
    auto* popup = new GridFilterPopup(source, DistinctLimit, this);
    connect(popup, &GridFilterPopup::chosen, this, [this, field](GridFilterPopup::Choice choice, const QVariant& value) {
        using Op = GridFilterCondition::Op;
        switch (choice) {
        case GridFilterPopup::Choice::All: removeColumnFilter(field); break;
        case GridFilterPopup::Choice::Custom: editCustomFilter(field); break;
        case GridFilterPopup::Choice::Blank: setColumnFilter({field, {Op::Blank, {}, {}}, std::nullopt, false}); break;
        case GridFilterPopup::Choice::NotBlank: setColumnFilter({field, {Op::NotBlank, {}, {}}, std::nullopt, false}); break;
        case GridFilterPopup::Choice::Value: setColumnFilter({field, {Op::Equal, value, {}}, std::nullopt, false}); break;
        }
    });
    popup->move(m_header->mapToGlobal(QPoint(std::max(0, m_header->sectionViewportPosition(column)), m_header->height())));
    popup->show();
    if (popup->searchField()->isHidden())
        popup->list()->setFocus();
    else
        popup->searchField()->setFocus();
    return popup;
}

bool LedgerGrid::editCustomFilter(const QString& field)
{
    Query* q = query();
    const int fi = q ? q->fieldIndex(field) : -1;
    GridColumnFilter current;
    for (const GridColumnFilter& f : m_filters)
        if (sameField(f.field, field))
            current = f;
    GridCustomFilterDialog dialog(field, captionOf(field), fi >= 0 ? q->field(fi).type : FieldType::Text, current, this);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return false;
    setColumnFilter(dialog.filter());
    return true;
}

// ---- sorting

void LedgerGrid::setSortColumns(const QList<GridSortColumn>& columns)
{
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
    for (int i = 0; i < m_columns.size(); ++i)
        if (sameField(m_columns[i].field, field))
            return i;
    return -1;
}

QString LedgerGrid::captionOf(const QString& field) const
{
    const int i = columnIndex(field);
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
    m_grid->setColumnHidden(i, !visible);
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
    for (const LedgerColumn& c : m_columns)
        ini.setValue(c.field, c.visible);
    ini.endGroup();
    ini.sync();
}

void LedgerGrid::loadColumnVisibility(const QString& iniFile, const QString& section)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(section);
    for (const LedgerColumn& c : QList<LedgerColumn>(m_columns))
        if (ini.contains(c.field))
            setColumnVisible(c.field, ini.value(c.field).toBool());
}

// Shares the grid's width among the visible columns in the proportion of their widths.
void LedgerGrid::fitColumns()
{
    const int width = m_grid->viewport()->width();
    double total = 0;
    for (int i = 0; i < m_weights.size(); ++i)
        if (!m_grid->isColumnHidden(i))
            total += m_weights[i];
    if (width <= 0 || total <= 0)
        return;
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
    const bool showNew = m_newItemRowVisible && empty && !m_newItemRow->text().isEmpty();
    m_newItemRow->setGeometry(0, 0, m_grid->viewport()->width(), 21);
    m_newItemRow->setVisible(showNew);
    m_grid->setEmptyTextShown(!showNew);
    const int offset = m_grid->frameWidth() + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    for (Footer& f : m_footers) {
        const int i = columnIndex(f.column);
        const bool shown = i >= 0 && !m_grid->isColumnHidden(i);
        f.text->setVisible(shown);
        if (shown) {
            // Ends at the column's right edge; a label wider than the column reaches to the left.
            const int right = offset + m_grid->columnViewportPosition(i) + m_grid->columnWidth(i) - 4;
            const int width = std::max(m_grid->columnWidth(i) - 4, f.text->sizeHint().width());
            f.text->setGeometry(right - width, 0, width, 20);
        }
    }
}

void LedgerGrid::showHeaderMenu(const QPoint& pos)
{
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
    if (m_sorting) {
        const auto sortBy = [this, field](std::optional<Qt::SortOrder> order) {
            // The column alone, as a plain header click sorts.
            setSortColumns(order ? QList<GridSortColumn>{{field, *order}} : QList<GridSortColumn>{});
        };
        menu->addAction(QStringLiteral("Artan Sırala"), this, [sortBy] { sortBy(Qt::AscendingOrder); });
        menu->addAction(QStringLiteral("Azalan Sırala"), this, [sortBy] { sortBy(Qt::DescendingOrder); });
        menu->addAction(QStringLiteral("Sıralamayı Kaldır"), this, [this, field] {
            QList<GridSortColumn> sort = m_sort;
            sort.removeIf([&](const GridSortColumn& c) { return sameField(c.field, field); });
            setSortColumns(sort);
        });
        menu->addSeparator();
    }
    QMenu* chooser = menu->addMenu(QStringLiteral("Sütun Seçici"));
    int visibleCount = 0;
    for (const LedgerColumn& c : m_columns)
        visibleCount += c.visible ? 1 : 0;
    for (const LedgerColumn& c : m_columns) {
        QAction* a = chooser->addAction(captionOf(c.field));
        a->setCheckable(true);
        a->setChecked(c.visible);
        a->setEnabled(!(c.visible && visibleCount == 1));   // one column always stays
        const QString f = c.field;
        connect(a, &QAction::toggled, this, [this, f](bool on) { setColumnVisible(f, on); });
    }
    menu->addAction(QStringLiteral("En Uygun Genişlik"), this, [this, section] {
        if (section < 0)
            return;
        m_grid->resizeColumnToContents(section);
        m_weights[section] = m_grid->columnWidth(section);
        fitColumns();
    });
    return menu;
}

// ---- keys

bool LedgerGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) {
        // Again once the view has settled: a scroll bar that comes or goes resizes it once more.
        QMetaObject::invokeMethod(this, [this] { fitColumns(); placeOverlays(); }, Qt::QueuedConnection);
        fitColumns();
        placeOverlays();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        return handleKey(static_cast<QKeyEvent*>(event));
    } else if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        Q_EMIT keyReleased(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool LedgerGrid::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    for (const QKeySequence& seq : m_forwardedKeys) {
        if (seq.isEmpty() || seq[0].key() != key)
            continue;
        if (seq[0].keyboardModifiers() == Qt::NoModifier || seq[0].keyboardModifiers() == mods) {
            Q_EMIT keyPressed(event);
            return true;
        }
    }
    Query* q = query();
    const bool editing = m_grid->isEditingCell();
    if (editing || !q || !q->isOpen())
        return false;
    if (m_editable && key == Qt::Key_Escape && q->isEditing()) {
        // The second Esc: the row's edit is undone, and the window is not closed by it.
        q->cancel();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QModelIndex next = m_grid->nextCell(m_grid->currentIndex());
        if (next.isValid())
            m_grid->setCurrentIndex(next);
        return true;
    }
    if (m_editable && key == Qt::Key_Insert && mods == Qt::NoModifier) {
        guarded(this, [&] { q->insert(); });
        return true;
    }
    if (m_editable && key == Qt::Key_Down && mods == Qt::NoModifier && q->recNo() == q->recordCount() - 1 && !q->isEditing()) {
        guarded(this, [&] { q->append(); });
        return true;
    }
    if (!m_editable && m_incrementalSearch && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (key == Qt::Key_Backspace && !m_searchText.isEmpty()) {
            m_searchText.chop(1);
            return incrementalSearch(QString());
        }
        const QString typed = event->text();
        if (!typed.isEmpty() && typed[0].isPrint())
            return incrementalSearch(typed);
    }
    // Without incremental search a read-only grid does not jump on typed letters either.
    if (!m_editable && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && !event->text().isEmpty()
        && event->text()[0].isPrint())
        return true;
    m_searchText.clear();
    return false;
}

// Moves to the first row whose focused column starts with what was typed, Turkish rules,
// case ignored. A pause starts a new search.
bool LedgerGrid::incrementalSearch(const QString& typed)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!typed.isEmpty() && now - m_lastTypedAt > SearchPauseMs)
        m_searchText.clear();
    m_lastTypedAt = now;
    const QString wanted = TurkishText::fold(m_searchText + typed);
    if (Query* q = query())
        q->readAll();   // the search goes through the whole listing
    QAbstractItemModel* model = m_grid->model();
    const int column = std::max(m_grid->currentIndex().column(), 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        if (TurkishText::fold(index.data().toString()).startsWith(wanted)) {
            m_searchText += typed;
            m_grid->setCurrentIndex(index);
            return true;
        }
    }
    return true;   // no row starts so: the typed letter is dropped, as the grid keeps its row
}
