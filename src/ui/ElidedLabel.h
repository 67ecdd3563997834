#pragma once

#include <QLabel>

// A one-line label that never widens its panel: a text longer than the room ends in "…" and the
// whole text is its tooltip.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setElidedText(const QString& text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
