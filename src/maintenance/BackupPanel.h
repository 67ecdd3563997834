#pragma once

#include <QWidget>

class QPushButton;

// The two backup buttons of the maintenance places (the repair window, the settings window's
// database page). The owner does the work: the panel only asks for it.
class BackupPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BackupPanel(QWidget* parent = nullptr);

    QPushButton* BTNGeriYukle = nullptr;   // "Yedekten Geri Yükle"
    QPushButton* BTNYedekle = nullptr;     // "Şimdi Yedekle"

Q_SIGNALS:
    void restoreRequested();
    void backUpRequested();
};
