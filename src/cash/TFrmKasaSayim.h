#pragma once

#include "cash/CashCount.h"
#include "data/Query.h"

#include <QDialog>
#include <array>
#include <memory>

class DataGrid;
class MemoryReportDataSet;
class Program;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The cash count of a box at the day's end: the notes and coins counted, what they come to,
// the book's balance and the difference, which "Farkı Kaydet" keeps with the count as one
// movement of the box. The counts of the box are listed on the second page.
class TFrmKasaSayim : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaSayim(Program& program, QWidget* parent = nullptr);
    ~TFrmKasaSayim() override;

    // The main menu's "Kasa Sayımı": the box chosen last (the first box at the first showing).
    int showModal();
    // The movement list's button: the count of that box.
    int showForBox(int boxCode);

    // Handlers; errors are shown in a message box and the window stays open.
    void BTNFarkKaydetClick();
    void BTNYazdirClick();
    void BTNTemizleClick();

    // Reads the boxes, the chosen box's balance and its counts again.
    void refreshBook();
    int boxCode() const;
    const CashCountSheet& sheet() const { return m_sheet; }

    Query AdoKasalar;
    Query AdoSayimlar;

    QComboBox* CBKasa = nullptr;
    std::array<QLineEdit*, CashCountSheet::kDenominations> EdtAdet{};
    std::array<QLabel*, CashCountSheet::kDenominations> LBLTutar{};
    QLabel* LBLSayilan = nullptr;
    QLabel* LBLBakiye = nullptr;
    QLabel* LBLFark = nullptr;
    QPushButton* BTNFarkKaydet = nullptr;
    QPushButton* BTNYazdir = nullptr;
    QPushButton* BTNTemizle = nullptr;
    QPushButton* BTNKapat = nullptr;
    QTabWidget* Sayfalar = nullptr;
    DataGrid* DBGSayimlar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInterface();
    QWidget* buildCountPage();
    QWidget* buildListPage();
    void loadBoxes(int preferredBox);
    void boxChosen();
    void countTyped(int index);
    void showTotals();
    QString amount(Money money) const;

    Program& m_program;
    CashCountSheet m_sheet;
    Money m_balance;
    std::unique_ptr<MemoryReportDataSet> m_printLines;
    std::unique_ptr<MemoryReportDataSet> m_printHead;
};
