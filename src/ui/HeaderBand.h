#pragma once

#include <QLabel>

// The coloured title band over a part of a window ("KASALAR", "KASA SEÇİN").
class HeaderBand : public QLabel
{
    Q_OBJECT

public:
    explicit HeaderBand(const QString& text, QWidget* parent = nullptr);
};
