#include "app/Program.h"

#include "app/Backups.h"
#include "app/TfrmAnaFormKasa.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "cash/TFrmKasalar.h"
#include "data/CashDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "maintenance/BackupPanel.h"
#include "maintenance/TFrmHakkinda.h"
#include "maintenance/TFrmVeriOnar.h"
#include "maintenance/TfDownLoad.h"
#include "printing/TFrmYazdirDizayn.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QThread>

Program::Program(const QString& programFolder)
    : m_programFolder(programFolder), m_connection(std::make_unique<Connection>())
{
}

Program::~Program()
{
    // Windows go in the reverse order of their creation, the main window last.
    delete m_hakkinda;
    delete m_download;
    delete m_kasaSec;
    delete m_yazdirDizayn;
    delete m_kasaHareketEkle;
    delete m_kasalar;
    delete m_veriOnar;
    delete m_anaForm;
    m_connection.reset();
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
    QObject::connect(m_veriOnar->YedekPaneli, &BackupPanel::backUpRequested, m_veriOnar,
                     [this] { Backups::backUpNow(*this, m_veriOnar, true); });
    QObject::connect(m_veriOnar->YedekPaneli, &BackupPanel::restoreRequested, m_veriOnar,
                     [this] { Backups::chooseAndRestore(*this, m_veriOnar); });
    m_kasalar = new TFrmKasalar(*this);                 // 3. box list
    m_kasaHareketEkle = new TFrmKasaHareketEkle(*this); // 4. movement entry
    // 5. settings and 6. cash book join here as they are built.
    m_yazdirDizayn = new TFrmYazdirDizayn(m_programFolder); // 7. print holder, never shown
    m_yazdirDizayn->setConnection(m_connection.get());
    m_kasaSec = new TFrmKasaSec(*this);                 // 8. box picker
    // 9. movement list and 10. daily analysis join here as they are built.
    m_download = new TfDownLoad(m_anaForm);             // 11. download
    // 12. About.
    m_hakkinda = new TFrmHakkinda(m_anaForm);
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

Query& Program::boxListQuery()
{
    return m_kasalar->AdoKasalar;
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
