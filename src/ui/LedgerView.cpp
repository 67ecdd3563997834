/*
 * Implements the pieces of a ledger's table: a delegate that opens bound cell editors and shapes
 * cell text, a row-indicator header, the table view, and a clickable label. The delegate remembers
 * the open editor together with the cell's value and the row's editing state at the moment it
 * opened; eventFilter, undoCell and refusesToLeave all work from that. The view asks
 * refusesToLeave before every mouse press and cursor move, so an unreadable entry keeps focus.
 * initStyleOption applies the display hook and turns numbers too wide for their cell into "###",
 * which helpEvent detects to show the full figure as a tooltip.
 */
#include "ui/LedgerView.h"

#include "data/Query.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

QWidget* LedgerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Editors open only on the query's current record. Any other row, or a model that is not a
    // QueryModel, gets none.
    const auto* model = qobject_cast<const QueryModel*>(index.model());
    Query* query = model ? model->query() : nullptr;
    if (!query || query->recNo() != index.row())
        return nullptr;
    auto* edit = new LedgerCellEdit(parent);
    edit->setFrame(false);
    edit->bind(query, model->fieldAt(index.column()));
    m_editor = edit;
    // The cell's value and whether the row was already being edited are taken before any typing,
    // so Esc can later restore the cell or cancel the row.
    m_cellBefore = query->value(model->fieldAt(index.column()));
    m_rowWasEdited = query->isEditing();
    return edit;
}

void LedgerDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The edit shows the row's value itself, in the field's format.
    if (!qobject_cast<LedgerCellEdit*>(editor))
        QStyledItemDelegate::setEditorData(editor, index);
}

void LedgerDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The edit has written each readable text through already.
    if (!qobject_cast<LedgerCellEdit*>(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool LedgerDelegate::refusesToLeave() const
{
    // The move may go ahead when there is no editor, when its text is readable, or while the
    // message is already showing. That last case stops the focus loss caused by the message box
    // from asking again.
    if (!m_editor || m_editor->hasValidText() || m_telling)
        return false;
    m_telling = true;
    dialogs().message(m_editor->window(), m_editor->invalidTextMessage(), QStringLiteral("Uyarı"),
                      DialogService::Icon::Warning);
    m_telling = false;
    // The editor may be destroyed while the modal message runs; m_editor is a QPointer and then
    // reads null.
    if (m_editor)
        m_editor->setFocus();
    return true;
}

void LedgerDelegate::undoCell() const
{
    Query* query = m_editor ? m_editor->query() : nullptr;
    if (!query || !query->isEditing())
        return;
    // A row that this editor put into editing is cancelled whole. In a row that was already being
    // edited, only this field gets its earlier value back, so the row's other changes stay.
    if (!m_rowWasEdited)
        query->cancel();
    else
        guarded(m_editor->window(), [&] { query->setValue(m_editor->fieldName(), m_cellBefore); });
}

bool LedgerDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<LedgerCellEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Esc closes the editor without commitData, after the value is undone.
        if (key == Qt::Key_Escape) {
            undoCell();
            Q_EMIT closeEditor(editor, NoHint);
            return true;
        }
        // These keys are handled here instead of in the base filter: they commit and then close
        // towards the next or previous item, unless refusesToLeave keeps the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (refusesToLeave())
                return true;
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, key == Qt::Key_Backtab ? EditPreviousItem : EditNextItem);
            return true;
        }
    }
    // While the warning is showing, the editor's focus loss is swallowed, so the base filter does
    // not commit and close it.
    if (editor && event->type() == QEvent::FocusOut && m_telling)
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

namespace {

bool isNumber(const QVariant& value)
{
    // Only these five types count as numbers. Strings, dates and bools may wrap and never become
    // "###".
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The room for text in a cell, as the style draws it.
int textWidth(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // For example, a focus-frame margin of 2 gives 3 px on each side, leaving a 60 px cell with 54
    // px of room.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return option.rect.width() - 2 * margin;
}

} // namespace

QString LedgerDelegate::fittedNumberText(const QString& text, const QFontMetrics& metrics, int width)
{
    return metrics.horizontalAdvance(text) <= width ? text : QStringLiteral("###");
}

void LedgerDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::EditRole);
    // Wrapping goes on only when more than one line is allowed and the value is not a number.
    if (m_lines > 1 && !isNumber(value))
        option->features |= QStyleOptionViewItem::WrapText;
    if (m_hook) {
        const auto* model = qobject_cast<const QueryModel*>(index.model());
        // The hook gets the field, the edit-role value and the text so far, and its result is what
        // the number fitting below measures.
        if (model)
            option->text = m_hook(model->fieldAt(index.column()), value, option->text);
    }
    // Numbers never wrap, even when wrapping was set above. An option with no width, as when no
    // cell geometry was given, is left as it is.
    if (isNumber(value) && option->rect.width() > 0) {
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->text = fittedNumberText(option->text, option->fontMetrics, textWidth(*option));
    }
}

bool LedgerDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && isNumber(index.data(Qt::EditRole))) {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        // initStyleOption is rerun on a copy to learn whether the cell shows "###". Only then does
        // the tooltip give the display-role text, which is not passed through the hook; every
        // other case gets the base behaviour.
        if (shown.text == QStringLiteral("###")) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

RowIndicator::RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // Sections are fixed at a default of 20 px, with a minimum of 12 px.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(12);
    setDefaultSectionSize(20);
}

void RowIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // Only the current row's section gets a mark; the header's parent must be the item view for it
    // to be found.
    if (view && view->currentIndex().row() == logicalIndex) {
        const auto* model = qobject_cast<const QueryModel*>(view->model());
        const bool editing = model && model->query() && model->query()->isEditing();
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect).center();
        // A star shows while the model's query is being edited; otherwise a triangle pointing
        // right, 5 px wide and 8 px tall, is drawn around the centre.
        if (editing) {
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        } else {
            const QPointF points[] = {{c.x() - 2.5, c.y() - 4}, {c.x() + 2.5, c.y()}, {c.x() - 2.5, c.y() + 4}};
            painter->setBrush(palette().color(QPalette::ButtonText));
            painter->drawPolygon(points, 3);
        }
    }
    painter->restore();
}

LedgerView::LedgerView(QWidget* parent) : DataGrid(parent), m_delegate(new LedgerDelegate(this))
{
    setItemDelegate(m_delegate);
}

void LedgerView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

QModelIndex LedgerView::nextCell(const QModelIndex& from) const
{
    if (!model() || !from.isValid())
        return QModelIndex();
    // The search starts one column right of from in the same row, then each later row from column
    // 0, and returns the first column that is not hidden. For example, with 6 columns and column 5
    // hidden, from (3, 4) gives (4, 0). Past the last row the result is invalid.
    for (int row = from.row(), column = from.column() + 1; row < model()->rowCount(); ++row, column = 0)
        for (; column < model()->columnCount(); ++column)
            if (!isColumnHidden(column))
                return model()->index(row, column);
    return QModelIndex();
}

bool LedgerView::finishCellEdit()
{
    LedgerCellEdit* editor = m_delegate->openEditor();
    // No open editor, or a view not in EditingState, counts as already finished.
    if (!editor || state() != EditingState)
        return true;
    if (m_delegate->refusesToLeave())
        return false;
    // NoHint keeps the current cell; the editor has already written its text, as setModelData does
    // nothing for a LedgerCellEdit.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void LedgerView::paintEvent(QPaintEvent* event)
{
    DataGrid::paintEvent(event);
    // The text is drawn only when it is set and shown, and the model is missing or has no rows.
    if (m_emptyText.isEmpty() || !m_emptyTextShown || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // Centred horizontally, 30 px below the top of the viewport.
    painter.drawText(viewport()->rect().adjusted(0, 30, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

void LedgerView::mousePressEvent(QMouseEvent* event)
{
    // The press is swallowed while the editor holds unreadable text, so a click elsewhere neither
    // moves the current cell nor closes the editor.
    if (m_delegate->refusesToLeave())
        return;
    DataGrid::mousePressEvent(event);
}

QModelIndex LedgerView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Every cursor action stays on the current cell while the editor refuses to leave.
    if (m_delegate->refusesToLeave())
        return currentIndex();
    // The close of an editor towards the next cell goes on in the next row; after the last
    // cell of the last row there is none.
    if (action == MoveNext) {
        return nextCell(currentIndex());
    }
    return DataGrid::moveCursor(action, modifiers);
}

NewItemRow::NewItemRow(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(6, 0, 0, 0);
    setStyleSheet(QStringLiteral("QLabel { background: #FFFDE7; color: #555555; border-bottom: 1px solid #A0A0A0; }"));
    hide();
}

void NewItemRow::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // clicked is emitted after the base handler, for a press of any mouse button.
    Q_EMIT clicked();
}
