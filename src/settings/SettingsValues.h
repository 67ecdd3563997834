#pragma once

// The values the settings window holds, with their defaults; the window keeps them in
// "Ini/Ayarlar.ini" (SettingsFile). The cash box list, the cash book and the movement list read
// the first three each time they apply the settings to themselves.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct CodeDefinition
{
    QString prefix;
    int value = 1;
    bool operator==(const CodeDefinition&) const = default;
};

// A colour as 0xRRGGBB.
using RgbValue = quint32;

struct GradientValue
{
    RgbValue from;
    RgbValue to;
    bool operator==(const GradientValue&) const = default;
};

struct SettingsValues
{
    // Read by the other windows.
    QString amountFormat = QStringLiteral("###,###,##0.00");    // EdtSayiFormatTutar
    QString dateFormat = QStringLiteral("dd.mm.yyyy");          // EdtTarihFormat
    QString dateEditMask = QStringLiteral("!90/90/0000;1;_");   // EdtTarihFormatMask

    // General.
    int startupChoice = -1;                  // RGCalistirmaSecenek: none selected
    int warningLevel = 0;                    // RDUyariMesajDuzey: the first of four levels
    bool showQuickMenu = true;               // CBHizliMenuGoster
    bool useReminders = true;                // CBHatirlatmaKullan
    bool showEvents = true;                  // CBOlaylarGoster
    bool showWebLink = true;                 // CBBalsernoCOMGoster
    bool checkForUpdates = false;            // CBGuncellemeKontrol
    bool eventsActive = false;               // CBOlayAktif
    bool backUpAutomatically = true;         // CBYedekleOtomatik

    // Appearance.
    bool titlePictureActive = false;         // CBBaslikResmiAktif
    bool titlePictureFit = false;            // CBResimUygunBoyut
    QString titlePicturePath;                // EdtBaslikResmi
    bool backgroundPictureActive = false;    // CbArkaPlanResmiAktif
    bool backgroundPictureFit = false;       // CbArkaPlanResmiUygunBoyut
    QString backgroundPicturePath;           // EdtArkaPlanResimYolu

    // Colours.
    GradientValue blueGradient{0xCAE4FF, 0xFFFFFF};     // STLGradMavi
    GradientValue buttonGradient{0xFFFFFF, 0x9BCDFF};   // STLButon
    GradientValue goldGradient{0xDAD6B6, 0xFFFFFF};     // STLGradAltin
    RgbValue panelColour = 0xCAE4FF;                    // STLPanel
    RgbValue searchPanelColour = 0xFDF0B5;              // STLPanelArama
    std::optional<RgbValue> formColour;  // STLFormRengi: none follows the system's button face

    // Fixed definitions.
    QString vatRate = QStringLiteral("18");                       // EdtKDVOran
    QString quantityFormat = QStringLiteral("###,###,###.####");  // EdtSayiFormatMiktar
    QString liraUnit = QStringLiteral("-TL");                     // EdtTLBirim
    QString kurusUnit = QStringLiteral("-Krş");                   // EdtKurusBirim
    QString percentFormat = QStringLiteral("%##");                // EdtYuzdeFormat
    QStringList stockUnits{QStringLiteral("Adet"), QStringLiteral("Koli"),
                           QStringLiteral("Kg"), QStringLiteral("Metre")};  // LSTStokBirimListesi

    // Codes.
    CodeDefinition accountCode{QStringLiteral("CH-"), 1};          // EdtKDCariKod
    CodeDefinition invoiceNumber{QStringLiteral("FT-"), 1};        // EdtKDFaturaNo
    CodeDefinition invoiceDocumentNumber{QStringLiteral("FTB-"), 1};  // EDTKDFaturaBelgeNo
    CodeDefinition orderNumber{QStringLiteral("SP-"), 1};          // EdtKodSiparisNo

    // Warnings.
    bool warnDueMovements = true;            // CbVadeliHareketUyar
    QString dueWarningDays = QStringLiteral("0");  // EdtVadeliHareketUyariGun
    bool todaysNotes = true;                 // CBBugunAitNotlar
    bool soundWarning = true;                // CbSesliUyari

    // Security.
    bool protectAccounts = false;            // CBPSCari
    bool protectStock = false;               // CBPSStok
    bool protectInvoices = false;            // CBPSFatura
    bool protectCheques = false;             // CBPSCekSenet
    bool screenSaver = false;                // CBEkranKoruyucu
    QString screenSaverMinutes = QStringLiteral("1");  // EdtEkranKorumaSure

    // Mail account: what a report sent by e-mail goes through. The password is a secret like
    // the program's others: kept only in the owner's own file (0600), never logged.
    QString mailFromName;                    // Kimden
    QString mailCompany;                     // Sirket
    QString mailFromAddress;                 // KimdenMail
    QString mailUser;                        // KullaniciMail
    QString mailPassword;                    // KullaniciSifre
    QString mailHost;                        // Host
    int mailPort = 25;                       // Port
    bool mailAuthenticate = false;           // SunucuDogrula

    bool operator==(const SettingsValues&) const = default;
};
