#pragma once

#include "settings/ServerSettingsCheck.h"
#include "settings/SettingsValues.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class BackupPanel;
class ColourSample;
class PrefixedNumberEdit;
class Program;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;
class QTreeWidget;
class RadioGroup;

// The settings window. Its controls edit the program's settings (Program::settings()), which
// it reads from "Ini/Ayarlar.ini" when it is created. "Uygula" checks the formats the other
// windows read, keeps every value in memory and in the file, and closes; "İptal", Escape and
// the close box put back the values the window had when it was shown.
class TFrmAyarlar : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAyarlar(Program& program, QWidget* parent = nullptr);
    ~TFrmAyarlar() override;

    // Shows the window modally (the main menu's "Ayarlar").
    int showModal();
    // Turns to the database page (its node in the tree too), where the server settings are.
    void showDatabasePage();

    // The values the controls hold now, and putting values into the controls.
    SettingsValues values() const;
    void showValues(const SettingsValues& values);
    // The server settings the controls hold now, and putting the kept ones into the controls.
    ServerSettingsText serverSettings() const;
    void showServerSettings(bool useServer, const ServerAddress& address);

    // Show step and code definitions.
    void FormShow();
    void BTNKodAyarla();
    void EdtKDCariTXTChange();
    void EdtKDCariSayiExit();
    void EdtKodSpNoTXTChange();
    void EdtKodSpNoSayiExit();

    void BTNUygulaClick();
    void BTNResimSecClick();
    void BtnAcArkaPlanClick();
    void BTNSifreDegistirClick();

    // Cancelling (İptal, Escape, the close box) restores the values shown and closes.
    void reject() override;

    QTreeWidget* PGAyarMenu = nullptr;
    QStackedWidget* JvPageList1 = nullptr;
    QLabel* LBLAyarlar = nullptr;
    QPushButton* BTNUygula = nullptr;
    QPushButton* BTNIptal = nullptr;
    QPushButton* BTNYardim = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QWidget* PGGenelAyarlar = nullptr;
    QWidget* PGGorunum = nullptr;
    QWidget* PGRenkler = nullptr;
    QWidget* SabitTanimlar = nullptr;
    QWidget* PGKodTanimlari = nullptr;
    QWidget* PGVeriTabani = nullptr;
    QWidget* PGUyarilar = nullptr;
    QWidget* MailGonderAyar = nullptr;
    QWidget* GuvenlikAyar = nullptr;

    // General.
    RadioGroup* RGCalistirmaSecenek = nullptr;
    RadioGroup* RDUyariMesajDuzey = nullptr;
    QCheckBox* CBHizliMenuGoster = nullptr;
    QCheckBox* CBHatirlatmaKullan = nullptr;
    QCheckBox* CBOlaylarGoster = nullptr;
    QCheckBox* CBBalsernoCOMGoster = nullptr;
    QCheckBox* CBGuncellemeKontrol = nullptr;
    QCheckBox* CBOlayAktif = nullptr;
    QCheckBox* CBYedekleOtomatik = nullptr;

    // Appearance.
    QCheckBox* CBBaslikResmiAktif = nullptr;
    QCheckBox* CBResimUygunBoyut = nullptr;
    QLineEdit* EdtBaslikResmi = nullptr;
    QPushButton* BTNResimSec = nullptr;
    QLabel* ImgBaslik = nullptr;
    QCheckBox* CbArkaPlanResmiAktif = nullptr;
    QCheckBox* CbArkaPlanResmiUygunBoyut = nullptr;
    QLineEdit* EdtArkaPlanResimYolu = nullptr;
    QPushButton* BtnAcArkaPlan = nullptr;
    QLabel* ImgArkaPlan = nullptr;

    // Colours.
    ColourSample* STLGradMavi = nullptr;
    ColourSample* STLGradAltin = nullptr;
    ColourSample* STLPanel = nullptr;
    ColourSample* STLPanelArama = nullptr;
    ColourSample* STLButon = nullptr;
    ColourSample* STLFormRengi = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;

    // Fixed definitions.
    QLineEdit* EdtKDVOran = nullptr;
    QLineEdit* EdtSayiFormatTutar = nullptr;
    QLineEdit* EdtSayiFormatMiktar = nullptr;
    QLineEdit* EdtTarihFormat = nullptr;
    QLineEdit* EdtTarihFormatMask = nullptr;   // hidden
    QLineEdit* EdtTLBirim = nullptr;
    QLineEdit* EdtKurusBirim = nullptr;
    QLineEdit* EdtYuzdeFormat = nullptr;
    QListWidget* LSTStokBirimListesi = nullptr;

    // Code definitions: display edit, prefix edit and number edit of each row.
    PrefixedNumberEdit* EdtKDCariKod = nullptr;
    PrefixedNumberEdit* EdtKDFaturaNo = nullptr;
    PrefixedNumberEdit* EDTKDFaturaBelgeNo = nullptr;
    PrefixedNumberEdit* EdtKodSiparisNo = nullptr;
    QLineEdit* EdtKDCariTXT = nullptr;
    QLineEdit* EdtKDFaturaNoTXT = nullptr;
    QLineEdit* EDTKDFaturaBelgeNoTXT = nullptr;
    QLineEdit* EdtKodSpNoTXT = nullptr;
    QSpinBox* EdtKDCariSayi = nullptr;
    QSpinBox* EdtKDFaturaNoSayi = nullptr;
    QSpinBox* EDTKDFaturaBelgeNoSayi = nullptr;
    QSpinBox* EdtKodSpNoSayi = nullptr;

    // Database.
    QLabel* LBLCalismaDizini = nullptr;      // the program folder
    QLabel* LBLVeriTabaniDizini = nullptr;   // the data folder
    QLabel* SirketUnvan = nullptr;
    QLabel* STel = nullptr;
    QLabel* SAdres = nullptr;
    QLabel* Dizin = nullptr;
    QLabel* VergiDairesi = nullptr;
    QLabel* VergiNo = nullptr;
    QPushButton* BTNSifreDegistir = nullptr;
    BackupPanel* YedekPaneli = nullptr;   // the program answers its buttons
    // Where the book lives (kept in "Ini/Kasa.ini", used from the next start): the file, or a
    // shared server with its address.
    RadioGroup* RGVeriTabaniMotoru = nullptr;   // 0: file, 1: server
    QLineEdit* EdtSunucuAdresi = nullptr;
    QLineEdit* EdtSunucuPort = nullptr;
    QLineEdit* EdtSunucuVeriTabani = nullptr;
    QLineEdit* EdtSunucuKullanici = nullptr;
    QLineEdit* EdtSunucuSifre = nullptr;         // never shown in the clear
    QLineEdit* EdtSunucuSertifika = nullptr;     // the server's certificate authority (a file)

    // Warnings.
    QCheckBox* CbVadeliHareketUyar = nullptr;
    QLineEdit* EdtVadeliHareketUyariGun = nullptr;
    QCheckBox* CBBugunAitNotlar = nullptr;
    QCheckBox* CbSesliUyari = nullptr;

    // Mail account: what a report sent by e-mail goes through; kept in Ayarlar.ini.
    QLineEdit* Kimden = nullptr;
    QLineEdit* Sirket = nullptr;
    QLineEdit* KimdenMail = nullptr;
    QLineEdit* KullaniciMail = nullptr;
    QLineEdit* KullaniciSifre = nullptr;
    QLineEdit* Host = nullptr;
    QLineEdit* Port = nullptr;
    QCheckBox* SunucuDogrula = nullptr;

    // Security.
    QCheckBox* CBPSCari = nullptr;
    QCheckBox* CBPSStok = nullptr;
    QCheckBox* CBPSFatura = nullptr;
    QCheckBox* CBPSCekSenet = nullptr;
    QCheckBox* CBEkranKoruyucu = nullptr;
    QLineEdit* EdtEkranKorumaSure = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildInterface();
    QWidget* buildGeneralPage();
    QWidget* buildAppearancePage();
    QWidget* buildColoursPage();
    QWidget* buildFixedDefinitionsPage();
    QWidget* buildCodesPage();
    QWidget* buildDatabasePage();
    QWidget* buildWarningsPage();
    QWidget* buildMailPage();
    QWidget* buildSecurityPage();
    void buildTree();
    void connectHandlers();

    void chooseColour(const QColor& current, const std::function<void(const QColor&)>& apply);
    void choosePicture(QLineEdit* path, QLabel* preview);
    void showPicture(const QString& path, QLabel* preview);
    bool changeDatabaseKey(const QString& currentKey, const QString& newKey);
    // Checks and keeps the server settings; false (with the message shown) when they are wrong
    // or could not be written.
    bool keepServerSettings();
    void enableServerFields();
    QString filePath() const;

    Program& m_program;
    std::optional<RgbValue> m_formColour;   // none: the system's button face
    SettingsValues m_shownValues;
};
