#pragma once

#include "settings/SettingsValues.h"

#include <QString>
#include <functional>
#include <memory>

class AppSettings;
class BackgroundBookCheck;
class BackupPanel;
class QWidget;
class Connection;
struct ServerAddress;
class Query;
class TfrmAnaFormKasa;
class TFrmVeriOnar;
class TFrmKasalar;
class TFrmKasaHareketEkle;
class TFrmAyarlar;
class TFrmKasaDefteri;
class TFrmYazdirDizayn;
class TFrmKasaSec;
class TFrmKasaHareket;
class TFrmKasaGunlukHareketler;
class TFrmHakkinda;
class TfDownLoad;
class TFrmKasaSayim;
class TFrmDosyadanAktar;

// The owner of the program's windows. It creates each window once, in the fixed order (main
// window first), keeps them for the whole run, and is how one window reaches another.
// Windows that are not built yet stay empty slots.
class Program
{
public:
    // programFolder: the folder of the program file, with a trailing separator.
    explicit Program(const QString& programFolder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Creates the windows in order: main window (its creation step fixes the folders),
    // repair, box list, movement entry, settings, cash book, print holder, box picker,
    // movement list, daily analysis, download, About; then the cash count and the import.
    void createWindows();

    QString programFolder() const { return m_programFolder; }
    QString dataFolder() const { return m_programFolder + QStringLiteral("Veri/"); }
    QString settingsFolder() const { return m_programFolder + QStringLiteral("Ini/"); }

    // The one database connection, owned by the main window.
    Connection& connection();
    // The program's ini file (passwords, access code, web addresses); made on first use.
    AppSettings& appSettings();
    // The book is on a shared server: the open connection's engine, or before the connect step
    // (and after a failed one) the engine the settings choose. Backups and the file's key are
    // the file's alone.
    bool usesServer();
    // The display settings the windows apply to themselves; the settings window reads them
    // from its file when it is created and changes them.
    SettingsValues& settings() { return m_settings; }

    // The automatic backup, taken in a worker thread while the person works (Backups).
    BackgroundBookCheck& backgroundBackup();

    // The box list that the connect step opens and seeds: the box list window's AdoKasalar.
    Query& boxListQuery();

    // The database check and repair, shown modally (the repair window, unless a runner was
    // set). The start-up runs it for the update marker and for a missing cash database.
    using RepairRunner = std::function<void()>;
    void setRepairRunner(RepairRunner runner) { m_repair = std::move(runner); }
    void runRepair();
    // Makes what a book on the server lacks: the repair window, told that the cash database is
    // the one at that address. False when the program is ending.
    bool runRepairOnServer(const ServerAddress& address);

    // Ends the program at once (the repair calls this when its definition file is missing);
    // the start-up stops where it is.
    void endProgram(int exitCode = 1);
    bool isEnding() const { return m_ending; }

    TfrmAnaFormKasa* anaForm() const { return m_anaForm; }
    TFrmVeriOnar* veriOnar() const { return m_veriOnar; }
    TFrmKasalar* kasalar() const { return m_kasalar; }
    TFrmKasaHareketEkle* kasaHareketEkle() const { return m_kasaHareketEkle; }
    TFrmAyarlar* ayarlar() const { return m_ayarlar; }
    TFrmKasaDefteri* kasaDefteri() const { return m_kasaDefteri; }
    TFrmYazdirDizayn* yazdirDizayn() const { return m_yazdirDizayn; }
    TFrmKasaSec* kasaSec() const { return m_kasaSec; }
    TFrmKasaHareket* kasaHareket() const { return m_kasaHareket; }
    TFrmKasaGunlukHareketler* kasaGunlukHareketler() const { return m_kasaGunlukHareketler; }
    TfDownLoad* download() const { return m_download; }
    TFrmHakkinda* hakkinda() const { return m_hakkinda; }
    TFrmKasaSayim* kasaSayim() const { return m_kasaSayim; }
    TFrmDosyadanAktar* dosyadanAktar() const { return m_dosyadanAktar; }

private:
    // The backup buttons of the repair window and of the settings window work alike.
    void answerBackupButtons(BackupPanel* panel, QWidget* window);

    QString m_programFolder;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<AppSettings> m_appSettings;
    std::unique_ptr<BackgroundBookCheck> m_backup;
    SettingsValues m_settings;
    RepairRunner m_repair;
    bool m_ending = false;

    TfrmAnaFormKasa* m_anaForm = nullptr;
    TFrmVeriOnar* m_veriOnar = nullptr;
    TFrmKasalar* m_kasalar = nullptr;
    TFrmKasaHareketEkle* m_kasaHareketEkle = nullptr;
    TFrmAyarlar* m_ayarlar = nullptr;
    TFrmKasaDefteri* m_kasaDefteri = nullptr;
    TFrmYazdirDizayn* m_yazdirDizayn = nullptr;
    TFrmKasaSec* m_kasaSec = nullptr;
    TFrmKasaHareket* m_kasaHareket = nullptr;
    TFrmKasaGunlukHareketler* m_kasaGunlukHareketler = nullptr;
    TfDownLoad* m_download = nullptr;
    TFrmHakkinda* m_hakkinda = nullptr;
    TFrmKasaSayim* m_kasaSayim = nullptr;
    TFrmDosyadanAktar* m_dosyadanAktar = nullptr;
};
