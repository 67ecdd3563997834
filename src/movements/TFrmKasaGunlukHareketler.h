#pragma once

#include "data/Query.h"
#include "data/StepwiseSums.h"
#include "movements/DailyMovementQuery.h"

#include <QDialog>
#include <memory>

class DBEdit;
class DBText;
class LedgerGrid;
class MovementChartPage;
class Program;
class QAction;
class QCheckBox;
class GridSearchBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QueryReportDataSet;
class RadioGroup;

// The daily movement analysis: movements of every box filtered by kind, dates, a word of the
// description, a set of boxes and transfers, with the totals of what is listed, the box of the
// current movement, the condition as text for the person to edit and run, two daily reports and
// an audit that gives movements of deleted boxes to an existing box.
class TFrmKasaGunlukHareketler : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaGunlukHareketler(Program& program, QWidget* parent = nullptr);
    ~TFrmKasaGunlukHareketler() override;

    // Shows the window modally and maximised (the main menu's "Günlük Kasa Hareketleri").
    int showModal();

    // Operations; they throw DbError on a database error.
    void BTNAyarUygula();     // the grid's settings
    void BTNAktifKasaBul();   // looks up the box of the current movement
    // What the controls ask for; the order is the window's own order clause.
    DailyMovementQuery currentQuery() const;

    // Buttons and menu items; an error is shown in a message box and the window stays open.
    void BTNFiltreleClick();
    void BTNSQLSorguBaslatClick();
    void SpeedButton2Click();   // adds a box through the picker
    void SpeedButton4Click();   // clears the box set
    void BTNDenetimYapClick();
    void BTNYazdirClick();
    void GnlkKasaListesi11Click();
    void GnlkKasaRaporu31Click();

    Query AdoKasaHareket;
    Query HSB_FiltreKasaGirCik;   // the filter totals, once they are summed
    Query AdoKasalar;
    StepwiseSums m_filterSums;

    QTabWidget* PageControl = nullptr;
    MovementChartPage* GrafikSayfa = nullptr;   // the "Grafik" tab
    QPushButton* BTNFiltrele = nullptr;
    QPushButton* BTNYazdir = nullptr;
    QPushButton* BTNKAPAT = nullptr;
    RadioGroup* RDIslemTuru = nullptr;
    QGroupBox* CBTarihAraligi = nullptr;
    GridSearchBox* EdtAra = nullptr;
    QDateEdit* EDTBaslaTarih = nullptr;
    QDateEdit* EdtBitisTarih = nullptr;
    QListWidget* EdtKasaAdi = nullptr;    // the names of the box set
    QListWidget* EdtKasaKodu = nullptr;   // their codes, hidden; entry i belongs to name i
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QLineEdit* EdtAciklama = nullptr;
    QCheckBox* CBYanlizTransferFiltrele = nullptr;
    QPlainTextEdit* MMSQLSorgu = nullptr;
    QPushButton* BTNSQLSorguBaslat = nullptr;
    LedgerGrid* DBGCxKasaHareket = nullptr;
    DBEdit* EdtGirenTutar = nullptr;   // Expr1000
    DBEdit* EdtCikanTutar = nullptr;   // Expr1001
    DBEdit* EdtKalanTutar = nullptr;   // Expr1002
    QPushButton* BTNDenetimYap = nullptr;
    QMenu* popYazdir = nullptr;
    QAction* GnlkKasaListesi11 = nullptr;
    QAction* GnlkKasaRaporu31 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilterTab();
    QWidget* buildActiveBoxTab();
    QWidget* buildTotals();
    void FormShow();
    void filter();
    // The totals' fields say they are being summed while a large book's sums are added up.
    void showSumming(bool summing);
    void printDaily(const QString& templateFile);
    // Gives an orphan movement (the current row) to the first box; false when no box exists.
    bool moveToFirstBox();

    Program& m_program;
    QString m_order = QStringLiteral("Tarih");
    bool m_showing = false;   // the show step sets the grid's order without listing twice
    std::unique_ptr<QueryReportDataSet> m_report;
};
