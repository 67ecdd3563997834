#pragma once

#include "data/Connection.h"
#include "maintenance/RepairScan.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class QueryModel;
class BackupPanel;

// The database check and repair window. When shown it opens the repair definition file
// (frmayar.data in the program folder) and, one second later, scans the database files the
// definition names: missing files, tables and fields are made again, the report grows in the
// memo, the summary is shown, the report is saved as "Veri/Tamirat Raporu.txt" and the window
// closes itself. After a failed scan it stays open with the scan button and a close button.
class TFrmVeriOnar : public QDialog
{
    Q_OBJECT

public:
    // programFolder ends with a separator. repairPassword is the definition file's key,
    // maintenanceCode unlocks the definition grids; both come from the program's settings.
    TFrmVeriOnar(const QString& programFolder, const QString& repairPassword,
                 const QString& maintenanceCode, QWidget* parent = nullptr);
    ~TFrmVeriOnar() override;

    // Shows the window modally through the dialog service; returns Accepted after a
    // completed scan.
    int runModal();

    // What happens when the definition file is missing and the program has to end. The
    // default leaves the running event loops (QCoreApplication::exit(1)); the owner checks
    // programEnds() after runModal() and goes no further.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }
    bool programEnds() const { return m_programEnds; }
    // The password of one database file, taken from the settings instead of the definition.
    void setDatabasePassword(const QString& fileName, const QString& password);
    // One database file of the definition is a shared book on a PostgreSQL server instead.
    void setDatabaseServer(const QString& fileName, const ServerAddress& address);

    QString programFolder() const { return m_programFolder; }
    QString dataFolder() const { return m_dataFolder; }
    QString reportPath() const;
    RepairCounters counters() const;

    // Operations of the window.
    void BTNVeriTabaniClick();        // open databases (and with them tables and fields)
    void BTNAcTabloClick();           // open the tables of the current database
    void BTNAcAlanClick();            // open the fields of the current table
    void BtnConnSTROlusturClick();    // working connection text of the current database
    void btnONARClick();              // the scan
    void btnKapatClick();             // closes the window
    void Label2Click();               // shows the maintenance panel
    void Button3Click();              // maintenance access

    // Controls, for the owner and the tests.
    QPlainTextEdit* TXTBilgi = nullptr;
    QLabel* LblBaslik = nullptr;
    QLabel* LBLDurumAlan = nullptr;
    QProgressBar* SayacGenel = nullptr;
    QLabel* LBLDurumGenel = nullptr;
    QProgressBar* Sayac = nullptr;
    QCheckBox* CBVarolanAlanIncele = nullptr;
    QPushButton* btnONAR = nullptr;
    QPushButton* btnKapat = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TXTConnSTR = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* GizliPanel = nullptr;
    QLineEdit* EdtSifre = nullptr;
    QPushButton* Button3 = nullptr;
    QWidget* PnlTanimlar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QTableView* DBGrid3 = nullptr;
    QTimer* tmrTaramaBaslat = nullptr;
    BackupPanel* YedekPaneli = nullptr;   // the owner answers its buttons

    Connection ConnVeriTabani;
    RepairMetadata metadata;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void windowShown();
    void runScan();
    void appendLine(const QString& line);
    void setCloseOffered(bool offered);
    void newRowInGrid(QTableView* grid);
    void removeRowInGrid(QTableView* grid);   // asks first
    void followGrid(QTableView* grid);

    QString m_programFolder;
    QString m_dataFolder;
    QString m_repairPassword;
    QString m_maintenanceCode;
    std::unique_ptr<RepairScan> m_scan;
    QueryModel* m_model1 = nullptr;
    QueryModel* m_model2 = nullptr;
    QueryModel* m_model3 = nullptr;
    std::function<void()> m_endProgram;
    bool m_programEnds = false;
    bool m_scanning = false;
    bool m_closeOffered = false;
};
