/*
 * Hands the typed text to a list of ledger grids once typing has paused for PauseMs. Each edit,
 * and each emptying by the clear button, restarts one single-shot timer, so only the last pause
 * searches. Esc on a non-empty box clears it, stops the timer and searches at once.
 */
#include "ui/GridSearchBox.h"

#include "ui/LedgerGrid.h"

#include <QKeyEvent>

GridSearchBox::GridSearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("EdtAra"));
    setPlaceholderText(QStringLiteral("Ara"));
    setToolTip(QStringLiteral("Görünen açıklama, metin ve tutar sütunlarında arar (Esc: temizle)"));
    setClearButtonEnabled(true);
    setMaxLength(100);
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &GridSearchBox::search);
    connect(this, &QLineEdit::textEdited, this, [this] { m_pause.start(); });
    // The clear button empties the box without an edit.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            m_pause.start();
    });
}

void GridSearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        m_pause.stop();
        search();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GridSearchBox::search()
{
    // Every grid takes the text, but only the last one announces it, so a window listening to it
    // lists again once.
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids[i]->setSearchText(text(), i == m_grids.size() - 1);
}
