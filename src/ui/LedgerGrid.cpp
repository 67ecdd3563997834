// The ledger grid: its parts, abilities, footers and keys. Its filter and its sorting, columns and
// header menu are in LedgerGridFilter and LedgerGridColumns.
#include "ui/LedgerGrid.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "values/TurkishText.h"
#include "ui/DialogService.h"
#include "ui/ElidedLabel.h"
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

// A pause longer than this starts a new incremental search.
constexpr qint64 SearchPauseMs = 1500;

} // namespace

// Each term puts the field inside brackets as given, and terms are joined by a comma with no
// space. Sorting Tarih descending, then Aciklama ascending, gives "[Tarih] DESC,[Aciklama] ASC";
// an empty list joins to an empty string.
QString gridOrderText(const QList<GridSortColumn>& columns)
{
    QStringList terms;
    for (const GridSortColumn& c : columns)
        terms << QLatin1Char('[') + c.field + (c.order == Qt::AscendingOrder ? QStringLiteral("] ASC") : QStringLiteral("] DESC"));
    return terms.join(QLatin1Char(','));
}

// The new-item row is a child of the viewport, so it lies over the rows. The footer bar and the
// filter bar sit under the view in the vertical layout and stay hidden until a footer or a filter
// needs them.
LedgerGrid::LedgerGrid(QWidget* parent)
    : QWidget(parent), m_grid(new LedgerView(this)), m_header(new LedgerHeader(m_grid)),
      m_newItemRow(new NewItemRow(m_grid->viewport())), m_footerBar(new QWidget(this)),
      m_filterBar(new QWidget(this)), m_filterCheck(new QCheckBox(m_filterBar)), m_filterWords(new ElidedLabel(m_filterBar))
{
    // m_view holds the same object as m_grid, seen as the DataGrid that view() returns.
    m_view = m_grid;
    m_grid->setHorizontalHeader(m_header);
    // The row indicator replaces the plain vertical header and stays hidden until
    // setRowIndicator(true).
    m_grid->setVerticalHeader(new RowIndicator(m_grid));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // There is no horizontal scroll bar because fitColumns always shares the viewport's width
    // among the visible columns.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Key presses arrive on the view and resizes arrive on the viewport; eventFilter handles both.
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

    // gridSortAfterClick builds the new list from the current sorting, the clicked field and the
    // adding flag. setSortColumns applies it only when it differs and the gate allows it.
    connect(m_header, &LedgerHeader::sortClicked, this, [this](int section, bool adding) {
        if (m_sorting && section < m_columns.size())
            setSortColumns(gridSortAfterClick(m_sort, m_columns[section].field, adding));
    });
    connect(m_header, &LedgerHeader::filterButtonClicked, this, [this](int section) {
        if (section < m_columns.size())
            openFilterPopup(m_columns[section].field);
    });
    connect(m_header, &QHeaderView::customContextMenuRequested, this, &LedgerGrid::showHeaderMenu);
    // Only a width the person sets becomes the column's weight: fitColumns raises m_fitting, and a
    // size of 0 (a hidden section) is not kept. The footers move with the columns.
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

// The columns are copied before the model is built, because columnIndex, the footers and the
// header handlers all read m_columns. The editable flag is applied again because the view has a
// new model.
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
        // A width of 0 counts as a weight of 100. Widths {0, 200} give weights {100, 200}, so the
        // columns get one third and two thirds of the grid.
        m_weights << (columns[i].width > 0 ? columns[i].width : 100);
        m_grid->setColumnHidden(i, !columns[i].visible);
    }
    // Once the model is in place, the sort marks, the filter bar, the column widths and the
    // overlays are brought in line with the new columns.
    connectModel();
    showSorting();
    filtersChanged();
    fitColumns();
    placeOverlays();
}

void LedgerGrid::connectModel()
{
    // The overlays follow the row count, because the new-item row shows only while the grid is
    // empty. The row indicator is repainted when the current row or the query's state changes.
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

// With no gate set, every change is allowed. A refusal redraws the filter bar, so that it shows
// the filter that was kept.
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
    // The Inactive group is set as well, so the selection keeps its colours when the grid loses
    // the focus.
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
    // Each call adds one more label to the footer bar. The label is refreshed whenever the source
    // query opens, closes, resets, posts, scrolls or changes its row.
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
    // Returns the first footer whose column matches by sameGridField, or an empty string when no
    // footer matches.
    for (const Footer& f : m_footers)
        if (sameGridField(f.column, column))
            return f.text->text();
    return QString();
}

void LedgerGrid::refreshFooters()
{
    for (Footer& f : m_footers) {
        QString value;
        // A closed or empty source, or one without the field, leaves the value empty, so only the
        // label and a trailing space are shown.
        if (f.source && f.source->isOpen() && !f.source->isEmpty() && f.source->hasField(f.sourceField))
            value = QueryModel::displayText(*f.source, f.sourceField, f.source->value(f.sourceField));
        f.text->setText(f.label + QLatin1Char(' ') + value);
    }
    // A longer figure needs a wider label, or it is cut at the left.
    placeOverlays();
}

void LedgerGrid::setDisplayHook(DisplayHook hook)
{
    m_grid->ledgerDelegate()->setDisplayHook(std::move(hook));
    // The viewport is repainted so that the cells already on screen are drawn again through the
    // hook.
    m_grid->viewport()->update();
}

void LedgerGrid::setForwardedKeys(const QList<QKeySequence>& keys) { m_forwardedKeys = keys; }

// ---- keys

bool LedgerGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport resize fits the columns again. A key press on the view goes to handleKey, and
    // when it returns true the view never sees the key. A key release is only passed on to the
    // window.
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
    // The keypad flag is dropped, so a key from the number pad compares like the same key on the
    // main keyboard.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    for (const QKeySequence& seq : m_forwardedKeys) {
        // Only the first key of a sequence counts. A sequence with no modifiers takes its key with
        // any modifiers; for example, a plain F4 entry listed first also takes Ctrl+F4.
        if (seq.isEmpty() || seq[0].key() != key)
            continue;
        if (seq[0].keyboardModifiers() == Qt::NoModifier || seq[0].keyboardModifiers() == mods) {
            Q_EMIT keyPressed(event);
            return true;
        }
    }
    Query* q = query();
    const bool editing = m_grid->isEditingCell();
    // While a cell editor is open, or when no query is open, the view handles the key itself.
    if (editing || !q || !q->isOpen())
        return false;
    if (m_editable && key == Qt::Key_Escape && q->isEditing()) {
        // The second Esc: the row's edit is undone, and the window is not closed by it.
        q->cancel();
        return true;
    }
    // Enter moves to the next cell in both modes and never reaches the view. When nextCell gives
    // no valid index, the current cell stays.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QModelIndex next = m_grid->nextCell(m_grid->currentIndex());
        if (next.isValid())
            m_grid->setCurrentIndex(next);
        return true;
    }
    // Insert adds a row through guarded, and the view never gets the key.
    if (m_editable && key == Qt::Key_Insert && mods == Qt::NoModifier) {
        guarded(this, [&] { q->insert(); });
        return true;
    }
    // Down on the last row appends a new row. With 5 rows, recNo 4 appends; a row still being
    // edited does not, so Down from an unposted new row cannot add another.
    if (m_editable && key == Qt::Key_Down && mods == Qt::NoModifier && q->recNo() == q->recordCount() - 1 && !q->isEditing()) {
        guarded(this, [&] { q->append(); });
        return true;
    }
    // Incremental search works only on a read-only grid. Keys held with Ctrl or Alt pass on to the
    // view, so its shortcuts still work.
    if (!m_editable && m_incrementalSearch && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (key == Qt::Key_Backspace && !m_searchText.isEmpty()) {
            // Backspace drops the last letter and searches again with what is left. An empty typed
            // value skips the pause check, so the remaining text is kept.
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
    // Any other key ends the incremental search, so the next letter starts a new one.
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
    // With no current cell the column index is -1, and the search then uses the first column.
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
