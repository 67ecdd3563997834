#include "app/Program.h"

#include "book/BackgroundBookCheck.h"

#include "app/Backups.h"
#include "app/TfrmAnaFormKasa.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSayim.h"
#include "cash/TFrmKasaSec.h"
#include "cash/TFrmKasalar.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "maintenance/BackupPanel.h"
#include "maintenance/TFrmHakkinda.h"
#include "maintenance/TFrmVeriOnar.h"
#include "maintenance/TfDownLoad.h"
#include "movements/TFrmDosyadanAktar.h"
#include "movements/TFrmKasaHareket.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/ReconnectNotice.h"
#include "settings/TFrmAyarlar.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QThread>

Program::Program(const QString& programFolder)
    : m_programFolder(programFolder), m_connection(std::make_unique<Connection>())
{
    m_connection->setReconnectWatcher(reconnectNotice());
}

Program::~Program()
{
    // A backup still running stops (its copy is not kept) before the book closes.
    m_backup.reset();
    // Windows go in the reverse order of their creation, the main window last.
    delete m_dosyadanAktar;
    delete m_kasaSayim;
    delete m_hakkinda;
    delete m_download;
    delete m_kasaGunlukHareketler;
    delete m_kasaHareket;
    delete m_kasaSec;
    delete m_yazdirDizayn;
    delete m_kasaDefteri;
    delete m_ayarlar;
    delete m_kasaHareketEkle;
    delete m_kasalar;
    delete m_veriOnar;
    delete m_anaForm;
    m_connection.reset();
}

BackgroundBookCheck& Program::backgroundBackup()
{
    if (!m_backup)
        m_backup = std::make_unique<BackgroundBookCheck>();
    return *m_backup;
}

void Program::createWindows()
{
    if (m_anaForm)
        return;
    // 1. The main window; its creation step makes the data and settings folders and loads the
    // toolkit's translation before any other window exists.
    m_anaForm = new TfrmAnaFormKasa(*this);
    // 2. The database check and repair.
    m_veriOnar = new TFrmVeriOnar(m_programFolder, appSettings().repairPassword(),
                                  appSettings().maintenanceCode(), m_anaForm);
    m_veriOnar->setEndProgram([this] { endProgram(1); });
    // The cash database it makes is keyed like the connect step opens it.
    m_veriOnar->setDatabasePassword(CashDatabase::fileName(), appSettings().databasePassword());
    answerBackupButtons(m_veriOnar->YedekPaneli, m_veriOnar);
    m_kasalar = new TFrmKasalar(*this);                 // 3. box list
    m_kasaHareketEkle = new TFrmKasaHareketEkle(*this); // 4. movement entry
    m_ayarlar = new TFrmAyarlar(*this, m_anaForm);       // 5. settings
    answerBackupButtons(m_ayarlar->YedekPaneli, m_ayarlar);
    m_kasaDefteri = new TFrmKasaDefteri(*this);         // 6. cash book
    m_yazdirDizayn = new TFrmYazdirDizayn(m_programFolder); // 7. print holder, never shown
    m_yazdirDizayn->setConnection(m_connection.get());
    m_yazdirDizayn->setMailAccount([this] {
        const SettingsValues& s = settings();
        return report::MailAccount{s.mailFromName, s.mailCompany, s.mailFromAddress, s.mailUser,
                                   s.mailPassword, s.mailHost, s.mailPort, s.mailAuthenticate};
    });
    m_kasaDefteri->offerReportDataSets(*m_yazdirDizayn);
    m_kasaSec = new TFrmKasaSec(*this);                 // 8. box picker
    m_kasaHareket = new TFrmKasaHareket(*this);         // 9. movement list
    m_kasaGunlukHareketler = new TFrmKasaGunlukHareketler(*this); // 10. daily analysis
    m_download = new TfDownLoad(m_anaForm);             // 11. download
    // 12. About.
    m_hakkinda = new TFrmHakkinda(m_anaForm);
    // The windows added since: the cash count, the import of movements from a file.
    m_kasaSayim = new TFrmKasaSayim(*this);
    m_dosyadanAktar = new TFrmDosyadanAktar(*this);
}

void Program::answerBackupButtons(BackupPanel* panel, QWidget* window)
{
    QObject::connect(panel, &BackupPanel::backUpRequested, window, [this, window] { Backups::backUpNow(*this, window, true); });
    QObject::connect(panel, &BackupPanel::restoreRequested, window,
                     [this, window] { Backups::chooseAndRestore(*this, window); });
}

Connection& Program::connection()
{
    return *m_connection;
}

AppSettings& Program::appSettings()
{
    if (!m_appSettings)
        m_appSettings = std::make_unique<AppSettings>(settingsFolder());
    return *m_appSettings;
}

bool Program::usesServer()
{
    if (m_connection->isOpen())
        return m_connection->engine() == Connection::Engine::Server;
    return appSettings().useServer();
}

Query& Program::boxListQuery()
{
    return m_kasalar->AdoKasalar;
}

bool Program::runRepairOnServer(const ServerAddress& address)
{
    if (m_veriOnar)
        m_veriOnar->setDatabaseServer(CashDatabase::fileName(), address);
    runRepair();
    return !m_ending;
}

void Program::runRepair()
{
    if (m_ending)
        return;
    if (m_repair) {
        m_repair();
    } else if (m_veriOnar) {
        m_veriOnar->runModal();
        if (m_veriOnar->programEnds())
            m_ending = true;
    }
}

void Program::endProgram(int exitCode)
{
    m_ending = true;
    // Only a running message loop can be ended; without one (tests) ending would leave the
    // application unable to run any later loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}
