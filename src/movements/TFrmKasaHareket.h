#pragma once

#include "cash/BoxTotals.h"
#include "data/Query.h"
#include "movements/MovementListing.h"
#include "movements/RunningBalance.h"

#include <QDialog>
#include <memory>

class DataGrid;
class DBText;
class LedgerGrid;
class Program;
class QAction;
class QCheckBox;
class GridSearchBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class QueryReportDataSet;
class RadioGroup;

// The movement list: one box's movements (the box chosen in the list at the right), narrowed by
// a date range, a kind and the grid's column filters and ordered by the grid's sorting, all
// through SQL, with the box's totals and the totals of the listed rows. Movements are added and
// corrected through the movement entry window, deleted here, and printed as lists or receipts.
class TFrmKasaHareket : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaHareket(Program& program, QWidget* parent = nullptr);
    ~TFrmKasaHareket() override;

    // The main menu's "Kasa Hareket Listesi": shown maximised and modally.
    int showModal();

    // Operations that handlers run; they throw DbError on a database error.
    void BTNAyarUygula();         // applies the display formats of the settings
    void BTNAcKasalar();          // reloads the box list on its first box, then lists
    void BtnBulSearch();          // lists the boxes whose name holds the search text
    void listMovements();         // the listing: totals of the listed rows, the list, the box totals
    void BTNHesaplaKasaGirCik();  // the box totals; stored into the box row when one differs

    // Handlers; errors are shown in a message box and the window stays open.
    void BtnBulClick();
    void BTNAcKasaHareketClick();
    void BTNYeniKasaHareketClick();
    void BtnDuzeltClick();
    void BTNSilClick();
    void DBGCxKasaHareketKeyDown(QKeyEvent* event);
    void DBGCxKasaHareketDataControllerSortingChanged();
    void KasaHareketListesi1Click();
    void KasaHareketListesi2Click();
    void ahsilTediyeMakbuzu1Click();

    // What the controls ask the listing for.
    MovementListRequest listRequest() const;
    QString orderClause() const { return m_order; }
    // The box's balance after the movement of a listed row; null when the list is not in date
    // order.
    QVariant balanceAt(int row) const;
    // The list prints' date range variable for the controls as they stand.
    QString tarihAralik() const;

    Query AdoKasalar;
    Query AdoHareketKasa;
    Query AdoKasaFiltreToplam;
    Query HSB_Kasa_GirCik;

    // Head panel.
    DBText* LBLKasaAdi = nullptr;
    DBText* LBLKasaAdres = nullptr;
    DBText* LBLYetkili = nullptr;
    DBText* LBLAciklama = nullptr;
    QGroupBox* CBTarihAraligi = nullptr;   // checkable: its tick turns the range on
    GridSearchBox* EdtAra = nullptr;
    QDateEdit* EDTBaslaTarih = nullptr;
    QDateEdit* EdtBitisTarih = nullptr;
    QCheckBox* CBSifirListeleme = nullptr;
    RadioGroup* RDislemTuru = nullptr;
    QPushButton* BTNAcKasaHareket = nullptr;

    // Tool bar.
    QToolButton* BTNYeniKasaHareket = nullptr;
    QToolButton* BTNSil = nullptr;
    QToolButton* BtnDuzelt = nullptr;
    QToolButton* BTNYazdir = nullptr;
    QToolButton* BTNGuncelle = nullptr;
    QToolButton* BTNKasaSayim = nullptr;   // the cash count of the chosen box
    QToolButton* BTNDosyadanAktar = nullptr;   // movements of a file into the chosen box
    QToolButton* BTNKapat = nullptr;
    QMenu* PopMNuYazdir = nullptr;
    QAction* KasaHareketListesi1 = nullptr;
    QAction* KasaHareketListesi2 = nullptr;
    QAction* ahsilTediyeMakbuzu1 = nullptr;

    LedgerGrid* DBGCxKasaHareket = nullptr;

    // Totals: "GENEL TOPLAM " (the whole box) and "LİSTE TOPLAMI" (the listed rows).
    DBText* LBLGenelGiren = nullptr;
    DBText* LBLGenelCikan = nullptr;
    DBText* LBLGenelKalan = nullptr;
    DBText* LBLListeGiren = nullptr;
    DBText* LBLListeCikan = nullptr;
    DBText* LBLListeKalan = nullptr;

    // Right panel.
    DataGrid* DBGKasaListe = nullptr;
    QGroupBox* GrpKasaBul = nullptr;
    QLineEdit* EdtAraBul = nullptr;
    QPushButton* BTNBul = nullptr;

    QStatusBar* DurumCubuk = nullptr;

    static QString captionSearchArea() { return QStringLiteral("   Kasa Kartı Bul"); }
    static QString captionSearching() { return QStringLiteral("Ada Göre Ara"); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void buildInterface();
    void removeCurrentMovement();
    void printList();
    void refreshTotalsTexts();

    Program& m_program;
    BoxTotals m_totals;
    // The order clause of the movement query; "Tarih" at every showing.
    QString m_order = MovementListing::defaultOrder();
    RunningBalance m_balance;
    bool m_balanceShown = false;
    std::unique_ptr<QueryReportDataSet> m_reportMovements;
    std::unique_ptr<QueryReportDataSet> m_reportReceipt;
    std::unique_ptr<QueryReportDataSet> m_reportBox;
};
