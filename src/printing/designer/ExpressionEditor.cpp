/*
 * A dialog for editing an expression text. Items picked in a data tree are inserted into the text,
 * and the text must pass a check before the dialog closes. The tree's choices go straight into the
 * editor at its cursor. The Check button and OK both run check(), which shows the problem message
 * in red and puts the cursor on the offending position. The dialog accepts only when the check
 * passes.
 */
#include "printing/designer/ExpressionEditor.h"

#include "printing/designer/DataTree.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace report::design {

ExpressionEditor::ExpressionEditor(const QString& text, const QList<CatalogDataSet>& dataSets,
                                   const QStringList& variables, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ExpressionEditor"));
    setWindowTitle(QStringLiteral("İfade Düzenleyici"));
    auto* tree = new DataTree(this);
    tree->fill(dataSets, variables);
    m_edit = new QPlainTextEdit(text, this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #a00000"));
    // A chosen expression is inserted at the editor's current cursor position, so the person
    // places the cursor first and then picks from the tree.
    connect(tree, &DataTree::expressionChosen, m_edit, &QPlainTextEdit::insertPlainText);

    auto* split = new QSplitter(this);
    split->addWidget(tree);
    split->addWidget(m_edit);
    // Index 1 is the editor, so extra width on resize goes to the text rather than the tree.
    split->setStretchFactor(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    QPushButton* checkButton = buttons->addButton(QStringLiteral("Denetle"), QDialogButtonBox::ActionRole);
    // Only success needs text here; on failure check() has already shown the problem and moved the
    // cursor.
    connect(checkButton, &QPushButton::clicked, this, [this] {
        if (check())
            m_message->setText(QStringLiteral("İfade doğru."));
    });
    // OK is routed to the overridden accept(), so an expression that fails the check keeps the
    // dialog open; Cancel closes without checking.
    connect(buttons, &QDialogButtonBox::accepted, this, &ExpressionEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExpressionEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    resize(760, 420);
}

QString ExpressionEditor::text() const
{
    return m_edit->toPlainText();
}

bool ExpressionEditor::check()
{
    const auto problem = textProblem(text());
    if (!problem) {
        m_message->clear();
        return true;
    }
    m_message->setText(problem->message);
    QTextCursor cursor = m_edit->textCursor();
    // The reported position may lie past the end of the text, so it is clamped to the length; e.g.
    // text "abc" with a problem at 5 puts the cursor at 3.
    cursor.setPosition(std::min(problem->position, int(text().size())));
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
    return false;
}

void ExpressionEditor::accept()
{
    if (check())
        QDialog::accept();
}

} // namespace report::design
