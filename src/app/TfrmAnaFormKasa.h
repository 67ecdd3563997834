#pragma once

#include "app/NetworkWatch.h"
#include "app/Translator.h"

#include <QMainWindow>
#include <QPointer>
#include <QTranslator>

class LinkLabel;
class Program;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;
class QTimer;

// The main window: the program's folders and the toolkit's translation when it is created; the
// caption, the update marker, the connect step and the advertisement check when it is first
// shown; and the menu from which every other window is opened. Closing it ends the program.
class TfrmAnaFormKasa : public QMainWindow
{
    Q_OBJECT

public:
    static QString version() { return QStringLiteral("1.2"); }
    static QString caption() { return QStringLiteral("Balserno Tunev Kasa Programı Sürüm:") + version(); }
    static QString updateMarkerName() { return QStringLiteral("_update.file"); }
    static QString translationFileName() { return QStringLiteral("FrTurkce.ini"); }
    static QString historyFileName() { return QStringLiteral("iphist.dat"); }

    // Runs the creation step.
    explicit TfrmAnaFormKasa(Program& program, QWidget* parent = nullptr);
    ~TfrmAnaFormKasa() override;

    Program& program() const { return m_program; }

    // Creation step: data and settings folders, toolkit translation.
    void FormCreate();
    // Show step, once per run (the first showing queues it): caption, update marker, connect
    // step, then the one-shot timer. A failing connect step is shown and stops the step.
    void FormShow();
    // Connect step: the repair makes a missing cash database, then the connection is opened
    // and an empty box list is seeded; or, when the settings choose the shared server, the
    // connection is opened there. Throws DbError on failure.
    void BTNBaglaKasaClick();
    // Advertisement check: the panel shows the advertisement page when the machine is online
    // and the page could be fetched; otherwise it stays hidden.
    void btnWebReklamClick();
    void tmrBirKezCalisTimer();
    bool translationLoaded() const { return m_translationLoaded; }

    // Menu entries.
    void MNUKasaListeClick();
    void mnuKasaOdemeTahsilatClick();
    void mnuKasaDefteriClick();
    void mnuKasaHareketListClick();
    void mnuGunlukKasaHareketClick();
    void mnuKasaSayimClick();
    void cxLabel1Click();
    void mnuAyarlarClick();
    void mnuIletisimClick();
    void mnuKapatClick();

    // Controls other windows and tests reach.
    LinkLabel* MNUKasaListe = nullptr;
    LinkLabel* mnuKasaOdemeTahsilat = nullptr;
    LinkLabel* mnuKasaDefteri = nullptr;
    LinkLabel* mnuKasaHareketList = nullptr;
    LinkLabel* mnuGunlukKasaHareket = nullptr;
    LinkLabel* mnuKasaSayim = nullptr;
    LinkLabel* cxLabel1 = nullptr;
    LinkLabel* mnuAyarlar = nullptr;
    LinkLabel* mnuIletisim = nullptr;
    LinkLabel* mnuKapat = nullptr;
    QLabel* LBLDiger = nullptr;
    QWidget* PNLMenu = nullptr;
    QWidget* PNLReklam = nullptr;
    QTextBrowser* WBBrwGoster = nullptr;
    QTimer* tmrBirKezCalis = nullptr;
    NetworkWatch IdIPWatch1;
    Translator cxLocalizer1;

signals:
    // The advertisement check has ended; shown tells whether the panel shows a page.
    void advertChecked(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildInterface();
    // The connect step of the show step. A failure is shown once; when the settings can put it
    // right (a server that does not answer, refuses the login or lacks the database) the person
    // may open the settings window, and after they are kept the step runs again.
    bool connectAtStart();
    void advertArrived(QNetworkReply* reply);
    void finishAdvert(bool shown);

    Program& m_program;
    QTranslator m_qtTranslator;
    bool m_translationLoaded = false;
    bool m_showStepQueued = false;
    bool m_showStepDone = false;
    bool m_advertChecked = false;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_advertReply;
};
