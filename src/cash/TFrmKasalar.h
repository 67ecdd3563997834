#pragma once

#include "cash/BoxTotals.h"
#include "data/Query.h"

#include <QDialog>

class DataGrid;
class DBEdit;
class DBText;
class Program;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolButton;

// The cash box list: every box, its name, description and address for editing, and the
// selected box's totals, which are stored back into the box row each time a box is selected.
class TFrmKasalar : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasalar(Program& program, QWidget* parent = nullptr);
    ~TFrmKasalar() override;

    // Shows the window modally (the main menu's "KASA LİSTESİ").
    int showModal();

    // Operations that other handlers and windows run. They throw DbError on a database error.
    void VTBKasaAC();            // reopens the box list on its first box and recomputes its totals
    void VTBHareketKasaAC();     // opens the selected box's movements and counts them in the status bar
    void BTNHesaplaKasaGirCik(); // recomputes and stores the selected box's totals
    void BTNAyarUygula();        // applies the amount format of the settings

    // Buttons; errors are shown in a message box and the window stays open.
    void BTNEkleClick();
    void BTNSilClick();
    void BTNKaydetClick();
    void ToolButton1Click();

    Query AdoKasalar;
    Query AdoHareketKasa;
    Query HSB_Kasa_GirCik;

    DBText* DBText1 = nullptr;
    DBEdit* DBEdit2 = nullptr;   // KasaAdi
    DBEdit* DBEdit3 = nullptr;   // Aciklama
    DBEdit* DBEdit4 = nullptr;   // Adres
    DBEdit* DBEdit1 = nullptr;   // HSBGiren
    DBEdit* DBEdit5 = nullptr;   // HSBCikan
    QLineEdit* DBEdit6 = nullptr; // HSBKalanCalc: HSBGiren minus HSBCikan
    DataGrid* DBGrid3 = nullptr;
    QToolButton* BTNEkle = nullptr;
    QToolButton* BTNSil = nullptr;
    QToolButton* BTNKaydet = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QStatusBar* DurumCubuk = nullptr;
    QLabel* DurumPanel[3] = {nullptr, nullptr, nullptr};

    // The remaining balance of the selected box as the totals show it (empty sums count as 0).
    double HSBKalanCalc() const { return m_totals.remaining(); }

    // Closing keeps what was typed into the selected box, as moving to another box does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showRemaining();

    Program& m_program;
    BoxTotals m_totals;
    QString m_amountFormat;
};
