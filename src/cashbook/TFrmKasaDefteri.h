#pragma once

#include "cash/BoxTotals.h"
#include "cashbook/CashBookListing.h"
#include "data/Query.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class DBEdit;
class DBText;
class LedgerGrid;
class Program;
class QCheckBox;
class GridSearchBox;
class QDateEdit;
class QGroupBox;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QAction;
class QueryReportDataSet;
class TFrmYazdirDizayn;

// The cash book: one box at a time, its incoming movements on the left and its outgoing
// movements on the right, each ledger with the sum of what it lists, and the box's general
// totals at the bottom. Both ledgers are edited in place; the listing rebuilds their SQL from
// the date range, the zero-rows option, the grids' filters and the grids' sorting.
class TFrmKasaDefteri : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaDefteri(Program& program, QWidget* parent = nullptr);
    // Writes the ledger columns' visibility back to Ini/KasaDefteri.ini.
    ~TFrmKasaDefteri() override;

    // "Kasa Defteri" of the main menu.
    int showModal();

    // The day the window takes as today (tests set it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // Operations run by the window's own handlers. They throw DbError on a database error.
    void BTNAyarUygula();        // applies the display settings to the ledgers and totals
    void BTNAcKasalar();         // reopens all boxes on the first one and lists
    void listing();              // "Listele": both ledgers of the current box, all sums (a
                                 // changed row is settled first; nothing is listed on İptal)
    void BTNFiltreBakiyeBul();   // the sums of the listed rows
    void BTNHesaplaKasaGirCik(); // the box's general totals (shown only)

    // Buttons and menu items; an error is shown in a message box and the window stays open.
    void BTNFiltreleClick();     // "Listele"
    void BitBtn1Click();         // "<< Önceki Kasa"
    void BitBtn2Click();         // "Sonraki Kasa >>"
    void BTNHarSilClick();       // "Kasa Değiştir"
    void BTNEkleClick();
    void BTNGirenDuzeltClick();
    void BTNCikanDuzeltClick();
    void BTNKaydetClick();
    void BTNGirenSilClick();
    void BTNCikanSilClick();
    void KasaGirenkanRaporuYatay1Click();
    void KasaGirenkanRaporuDikey1Click();

    // What the controls say the listing should show.
    CashBookListing::Conditions conditions() const;

    // Offers the window's six data sets to the print holder's templates.
    void offerReportDataSets(TFrmYazdirDizayn& holder);

    // The text that follows " order By " in each ledger's listing.
    QString GirenSiralama = CashBookListing::kDefaultOrder;
    QString CikanSiralama = CashBookListing::kDefaultOrder;

    Query AdoKasalar;
    Query AdoGirenKasaHareket;
    Query ADOCikanKasaHareket;
    Query HSB_Kasa_GirCik;
    Query HSBGirenTutarFiltreli;
    Query HSBCikanTutarFiltreli;

    DBText* DBText1 = nullptr;   // KasaAdi
    DBText* DBText3 = nullptr;   // Yetkili
    DBText* DBText4 = nullptr;   // Adres
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* CBTarihAralik = nullptr;
    GridSearchBox* EdtAra = nullptr;
    QDateEdit* EDTBaslaTarih = nullptr;
    QDateEdit* EdtBitisTarih = nullptr;
    QCheckBox* CBSifirListeleme = nullptr;
    QPushButton* BTNFiltrele = nullptr;
    QToolButton* BTNEkle = nullptr;
    QToolButton* BTNGirenDuzelt = nullptr;
    QToolButton* BTNCikanDuzelt = nullptr;
    QToolButton* BTNKaydet = nullptr;
    QToolButton* BTNGirenSil = nullptr;
    QToolButton* BTNCikanSil = nullptr;
    QToolButton* BTNHarSil = nullptr;
    QToolButton* BTNYazdir = nullptr;
    QToolButton* Kapat = nullptr;
    QMenu* PopYazdir = nullptr;
    QAction* KasaGirenkanRaporuYatay1 = nullptr;
    QAction* KasaGirenkanRaporuDikey1 = nullptr;
    LedgerGrid* DBGCxKasaGiren = nullptr;
    LedgerGrid* DBGCxKasaCikan = nullptr;
    DBEdit* DBEdit1 = nullptr;      // Expr1000, "Giren Toplamı"
    DBEdit* DBEdit2 = nullptr;      // Expr1001, "Çıkan Toplamı"
    QLineEdit* DBEdit3 = nullptr;   // "Kasa Kalanı": in minus out, an empty sum counting as 0

    // The general totals as last read.
    const BoxTotals& totals() const { return m_totals; }

    // Closing (the close box, Esc, "  Kapat  ") asks first about a row changed in a ledger.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QToolBar* buildToolBar();
    QLayout* buildLedgers();
    QGroupBox* buildTotals();

    void FormShow();
    int currentBox() const;
    // Before the book lists again or is left: true when a row being edited in a ledger was
    // settled with the person (PendingEdit), false when it stays as it is.
    bool settleEdits();
    bool settleEditsGuarded();
    void listAfter(const std::function<void()>& step);
    void setNewRowDefaults(Query& ledger, CashBookListing::Ledger kind);
    void beforeLedgerPost(Query& ledger, const QString& amountField);
    void afterLedgerChange();
    void correct(Query& ledger);
    void removeCurrent(Query& ledger);
    void saveCurrent(Query& ledger);
    void showLedgerButtons(bool incoming);
    void sortingChanged(LedgerGrid* grid, QString& order);
    void print(const QString& templateFile);
    void showRemaining();
    QString columnsFile() const;

    Program& m_program;
    BoxTotals m_totals;
    QString m_amountFormat;
    std::vector<std::unique_ptr<QueryReportDataSet>> m_reportDataSets;
};
