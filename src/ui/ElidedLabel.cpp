/*
 * A QLabel that asks its layout for no more than an ellipsis's width and paints its text cut to
 * whatever room it gets, with the whole text kept as the tooltip.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

void ElidedLabel::setElidedText(const QString& text)
{
    // The tooltip always holds the full text, so a cut label can still be read by hovering.
    setText(text);
    setToolTip(text);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Width is the "…" advance plus 2 pixels and height is QLabel's own, so a panel may shrink the
    // label almost to nothing instead of widening for it.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return minimumSizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    // The text is cut at the contents rectangle's width at each paint, so resizing the panel
    // changes where the "…" falls.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown, foregroundRole());
}
