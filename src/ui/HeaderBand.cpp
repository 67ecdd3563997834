#include "ui/HeaderBand.h"

HeaderBand::HeaderBand(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(26);
    setStyleSheet(QStringLiteral(
        "QLabel { font-weight: bold; color: #123C69; padding: 3px 8px;"
        " border: 1px solid #9BB8D8; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #CAE4FF, stop:1 #FFFFFF); }"));
}
