/*
 * Shows a focusable, bold plain-text label that works as a link. Hovering or focus changes its
 * text colour through the palette, focus also underlines it, and a left click released inside it,
 * or Enter, Return or Space, emits clicked(). Every hover and focus handler calls updateLook.
 * updateLook works out the look afresh from m_hovered and hasFocus() instead of toggling it, so no
 * order of events can leave a stale colour.
 */
#include "ui/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Plain text, so characters that look like markup are shown as typed and are not parsed as
    // rich text.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setAccessibleName(text);
    updateLook();
}

QColor LinkLabel::normalColour()
{
    return QColor(0x1A, 0x3F, 0xC8);
}

QColor LinkLabel::activeColour()
{
    return QColor(0xD0, 0x10, 0x10);
}

QColor LinkLabel::textColour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::updateLook()
{
    const bool active = m_hovered || hasFocus();
    QPalette p = palette();
    p.setColor(QPalette::WindowText, active ? activeColour() : normalColour());
    setPalette(p);
    // The keyboard focus also shows as an underline, so it can be told from the mouse.
    QFont f = font();
    f.setUnderline(hasFocus());
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    updateLook();
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    m_hovered = false;
    updateLook();
    QLabel::leaveEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first, so hasFocus() already gives the new state when updateLook reads
    // it.
    QLabel::focusInEvent(event);
    updateLook();
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    updateLook();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembered so that a release counts as a click only when its press also landed here.
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // A release outside the label after a press inside it gives no click, as with a push
        // button.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeated presses are ignored, so holding the key down emits clicked() only once.
        if (!event->isAutoRepeat()) {
            event->accept();
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}
