#include "ui/HeaderBand.h"

namespace {

// The band of a part that holds the keyboard focus is dark, so the person sees where keys go.
QString bandStyle(bool active)
{
    return active ? QStringLiteral("QLabel { font-weight: bold; color: white; padding: 3px 8px;"
                                   " border: 1px solid #123C69; border-radius: 3px; background: #1E5A9C; }")
                  : QStringLiteral("QLabel { font-weight: bold; color: #123C69; padding: 3px 8px;"
                                   " border: 1px solid #9BB8D8; border-radius: 3px;"
                                   " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #CAE4FF, stop:1 #FFFFFF); }");
}

} // namespace

HeaderBand::HeaderBand(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(26);
    setStyleSheet(bandStyle(false));
}

void HeaderBand::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    setStyleSheet(bandStyle(active));
}
