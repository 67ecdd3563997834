#pragma once

#include "ui/DataBinding.h"
#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

// The pieces a ledger grid is drawn with; LedgerGrid puts them together.

// The cell editor of an editable ledger: an edit bound to the current row's field, so amounts
// take the program's amount parse, dates the field's edit mask and texts the column's length.
class LedgerCellEdit : public DBEdit
{
    Q_OBJECT

public:
    using DBEdit::DBEdit;

protected:
    // The view selects the text itself and hands the first typed key to the edit.
    void focusInEvent(QFocusEvent* event) override { QLineEdit::focusInEvent(event); }
};

// Cell texts through the window's display hook, and the cell editors. Enter and Tab close the
// editor towards the next cell; text that cannot be read keeps the editor with a message.
class LedgerDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using DisplayHook = std::function<QString(const QString& field, const QVariant& value, const QString& text)>;

    explicit LedgerDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void setDisplayHook(DisplayHook hook) { m_hook = std::move(hook); }
    const DisplayHook& displayHook() const { return m_hook; }
    void setMaxTextLines(int lines) { m_lines = lines; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // An amount never wraps: one that does not fit the width is shown as "###" (its tooltip
    // gives the figure), as a half-shown figure reads as another number.
    static QString fittedNumberText(const QString& text, const QFontMetrics& metrics, int width);

    LedgerCellEdit* openEditor() const { return m_editor; }
    // True (after telling the person why) while the open editor holds text that cannot be read.
    bool refusesToLeave() const;
    // Esc in a cell: the cell gets back the value it had when its editor opened; a row that
    // was not being edited before is no longer edited.
    void undoCell() const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DisplayHook m_hook;
    int m_lines = 1;
    mutable QPointer<LedgerCellEdit> m_editor;
    mutable bool m_telling = false;
    // The cell as its editor found it.
    mutable QVariant m_cellBefore;
    mutable bool m_rowWasEdited = false;
};

// The 15 pixel row indicator: a triangle at the current row, a star while it is edited.
class RowIndicator : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(15, QHeaderView::sizeHint().height()); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The table of a ledger grid: draws the empty text over an empty grid, and keeps the cell
// whose editor holds unreadable text (no mouse or key moves away from it).
class LedgerView : public DataGrid
{
    Q_OBJECT

public:
    explicit LedgerView(QWidget* parent = nullptr);

    LedgerDelegate* ledgerDelegate() const { return m_delegate; }
    bool isEditingCell() const { return state() == EditingState; }
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }
    // Off while the new-item row stands over the empty grid.
    void setEmptyTextShown(bool shown) { m_emptyTextShown = shown; viewport()->update(); }
    // The next cell for Enter: the next visible column, from the last one the next row's first.
    QModelIndex nextCell(const QModelIndex& from) const;
    // Closes an open cell editor, keeping what it wrote; false (after telling the person why)
    // when its text cannot be read, and the editor stays.
    bool finishCellEdit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    LedgerDelegate* m_delegate;
    QString m_emptyText;
    bool m_emptyTextShown = true;
};

// The line "Yeni Kayıt Eklemek için tıklayın." over an empty ledger; a click emits clicked().
class NewItemRow : public QLabel
{
    Q_OBJECT

public:
    explicit NewItemRow(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
