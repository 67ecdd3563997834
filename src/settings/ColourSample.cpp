/*
 * Shows a colour sample: each setter stores its colour and schedules a repaint with update(), and
 * the paint fills a left-to-right gradient, draws the caption over it, then draws the frame.
 */
#include "settings/ColourSample.h"

#include <QLinearGradient>
#include <QPainter>

ColourSample::ColourSample(const QString& caption, QWidget* parent) : QFrame(parent), m_caption(caption)
{
    setFrameShape(QFrame::Box);
    setMinimumHeight(34);
}

void ColourSample::setStartColour(const QColor& colour)
{
    m_start = colour;
    update();
}

void ColourSample::setEndColour(const QColor& colour)
{
    m_end = colour;
    update();
}

void ColourSample::setColour(const QColor& colour)
{
    m_start = m_end = colour;
    update();
}

void ColourSample::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QFrame::paintEvent runs, which paints the same
        // widget with a painter of its own.
        QPainter p(this);
        // The gradient runs along the top edge, so colour changes only from left to right;
        // setColour makes both ends equal, which gives a plain panel.
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, m_start);
        gradient.setColorAt(1, m_end);
        p.fillRect(rect(), gradient);
        if (!m_caption.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(rect(), Qt::AlignCenter, m_caption);
        }
    }
    // The box frame is drawn after the fill, so it stays visible on top of the gradient.
    QFrame::paintEvent(event);
}
