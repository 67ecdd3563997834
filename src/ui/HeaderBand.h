#pragma once

#include <QLabel>

// The coloured title band over a part of a window ("KASALAR", "KASA SEÇİN").
class HeaderBand : public QLabel
{
    Q_OBJECT

public:
    explicit HeaderBand(const QString& text, QWidget* parent = nullptr);

    // Marks the part under the band as the one with the keyboard focus.
    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};
