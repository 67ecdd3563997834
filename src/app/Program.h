#pragma once

#include "settings/SettingsValues.h"

#include <QString>
#include <memory>

class Connection;
class TfrmAnaFormKasa;
class TFrmVeriOnar;
class TFrmKasalar;
class TFrmKasaHareketEkle;
class TFrmYazdirDizayn;
class TFrmKasaSec;
class TFrmHakkinda;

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
    // movement list, daily analysis, download, About.
    void createWindows();

    QString programFolder() const { return m_programFolder; }
    QString dataFolder() const { return m_programFolder + QStringLiteral("Veri/"); }
    QString settingsFolder() const { return m_programFolder + QStringLiteral("Ini/"); }

    // The one database connection, owned by the main window.
    Connection& connection();
    // The settings values; windows read them each time they apply the settings.
    SettingsValues& settings() { return m_settings; }

    TfrmAnaFormKasa* anaForm() const { return m_anaForm; }
    TFrmVeriOnar* veriOnar() const { return m_veriOnar; }
    TFrmKasalar* kasalar() const { return m_kasalar; }
    TFrmKasaHareketEkle* kasaHareketEkle() const { return m_kasaHareketEkle; }
    TFrmYazdirDizayn* yazdirDizayn() const { return m_yazdirDizayn; }
    TFrmKasaSec* kasaSec() const { return m_kasaSec; }
    TFrmHakkinda* hakkinda() const { return m_hakkinda; }

private:
    QString m_programFolder;
    std::unique_ptr<Connection> m_connection;
    SettingsValues m_settings;
    TfrmAnaFormKasa* m_anaForm = nullptr;
    TFrmVeriOnar* m_veriOnar = nullptr;
    TFrmKasalar* m_kasalar = nullptr;
    TFrmKasaHareketEkle* m_kasaHareketEkle = nullptr;
    TFrmYazdirDizayn* m_yazdirDizayn = nullptr;
    TFrmKasaSec* m_kasaSec = nullptr;
    TFrmHakkinda* m_hakkinda = nullptr;
};
