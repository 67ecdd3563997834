#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Who makes the program and how to reach them: logo, product name, web address and two
// telephone numbers on a light blue gradient. "Tamam" closes it.
class TFrmHakkinda : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmHakkinda(QWidget* parent = nullptr);

    static QString webAddress() { return QStringLiteral("www.balserno.example"); }
    static QString telephone1() { return QStringLiteral("Tel: 0 (212) 555 01 01"); }
    static QString telephone2() { return QStringLiteral("Tel: 0 (532) 555 02 02"); }

    QWidget* Panel1 = nullptr;
    QLabel* ImgLogo = nullptr;
    QLabel* LBLUrunAdi = nullptr;
    QLabel* LBLWeb = nullptr;
    QLabel* LBLTelefon1 = nullptr;
    QLabel* LBLTelefon2 = nullptr;
    QPushButton* OKButton = nullptr;
};
