/*
 * The settings dialog copies SettingsValues and the server part of AppSettings into its widgets,
 * reads them back, checks them and saves them. The constructor loads the settings file into the
 * program's shared settings and shows them. Each show that is not spontaneous reloads the server
 * fields and snapshots the widgets into m_shownValues, which reject puts back. Apply runs in a
 * fixed order: format check, server check, settings file write, program settings update, then the
 * server settings; the dialog closes only when all of them succeed. A database key change runs
 * through DatabaseKeyDialog, which calls back into changeDatabaseKey.
 */
#include "settings/TFrmAyarlar.h"

#include "app/Program.h"
#include "book/CashBackup.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "maintenance/TFrmVeriOnar.h"
#include "settings/AppSettings.h"
#include "settings/ColourSample.h"
#include "settings/DatabaseKeyChange.h"
#include "settings/DatabaseKeyDialog.h"
#include "settings/FormatCheck.h"
#include "settings/PrefixedNumberEdit.h"
#include "settings/SettingsFile.h"
#include "ui/DialogService.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

QColor toColour(RgbValue rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

RgbValue toRgb(const QColor& colour)
{
    // The alpha byte is dropped so the value matches the 0xRRGGBB form used by the settings file.
    return colour.rgb() & 0xFFFFFF;
}

QStringList listLines(const QListWidget* list)
{
    // The rows come out in list order, including any the user has edited in place.
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

TFrmAyarlar::TFrmAyarlar(Program& program, QWidget* parent) : QDialog(parent), m_program(program)
{
    setObjectName(QStringLiteral("FrmAyarlar"));
    setWindowTitle(QStringLiteral("Balserno Ayarlar"));
    // With the customise hint, only the listed decorations appear: a title bar with minimise and
    // close buttons, and no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The widgets must exist before handlers are connected and values are shown.
    buildInterface();
    connectHandlers();

    // The settings kept from the last run; a missing or damaged file gives the defaults.
    m_program.settings() = SettingsFile::read(filePath());
    showValues(m_program.settings());
    // The server fields come from AppSettings, not from the settings file read just above.
    showServerSettings(m_program.appSettings().useServer(), m_program.appSettings().serverAddress());
}

TFrmAyarlar::~TFrmAyarlar() = default;

QString TFrmAyarlar::filePath() const
{
    return SettingsFile::filePath(m_program.settingsFolder());
}

int TFrmAyarlar::showModal()
{
    return dialogs().showModal(this);
}

void TFrmAyarlar::showDatabasePage()
{
    // Menu items carry their page widget under Qt::UserRole. The loop selects the database page's
    // item so the menu and the page agree; if no item matches, only the page changes.
    for (QTreeWidgetItemIterator it(PGAyarMenu); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<QObject*>() == PGVeriTabani) {
            PGAyarMenu->setCurrentItem(*it);
            break;
        }
    JvPageList1->setCurrentWidget(PGVeriTabani);
}

void TFrmAyarlar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the dialog is restored after
    // being minimised. Only a show made by the program re-centres and refreshes the dialog, so
    // edits in progress are not overwritten.
    if (event->spontaneous())
        return;
    // The dialog is centred on the primary screen's usable area; without a primary screen its
    // position is left as it is.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFrmAyarlar::FormShow()
{
    // The code numbers and prefixes are copied into their side edits before the snapshot is taken.
    BTNKodAyarla();
    // The server settings as the file holds them now (a cancelled edit, a change by hand).
    showServerSettings(m_program.appSettings().useServer(), m_program.appSettings().serverAddress());
    // The snapshot is taken last, after every refresh, so reject restores exactly what the user
    // saw on opening.
    m_shownValues = values();
}

void TFrmAyarlar::BTNKodAyarla()
{
    // The invoice document number row is not copied.
    EdtKDCariSayi->setValue(EdtKDCariKod->value());
    EdtKDCariTXT->setText(EdtKDCariKod->prefix());
    EdtKDFaturaNoSayi->setValue(EdtKDFaturaNo->value());
    EdtKDFaturaNoTXT->setText(EdtKDFaturaNo->prefix());
    EdtKodSpNoSayi->setValue(EdtKodSiparisNo->value());
    EdtKodSpNoTXT->setText(EdtKodSiparisNo->prefix());
}

void TFrmAyarlar::EdtKDCariTXTChange()
{
    // A prefix follows every keystroke, while a number is copied back only when its edit loses
    // focus.
    EdtKDCariKod->setPrefix(EdtKDCariTXT->text());
}

void TFrmAyarlar::EdtKDCariSayiExit()
{
    EdtKDCariKod->setValue(EdtKDCariSayi->value());
}

void TFrmAyarlar::EdtKodSpNoTXTChange()
{
    EdtKodSiparisNo->setPrefix(EdtKodSpNoTXT->text());
}

void TFrmAyarlar::EdtKodSpNoSayiExit()
{
    EdtKodSiparisNo->setValue(EdtKodSpNoSayi->value());
}

SettingsValues TFrmAyarlar::values() const
{
    SettingsValues v;
    v.amountFormat = EdtSayiFormatTutar->text();
    v.dateFormat = EdtTarihFormat->text();
    v.dateEditMask = EdtTarihFormatMask->text();

    v.startupChoice = RGCalistirmaSecenek->itemIndex();
    v.warningLevel = RDUyariMesajDuzey->itemIndex();
    v.showQuickMenu = CBHizliMenuGoster->isChecked();
    v.useReminders = CBHatirlatmaKullan->isChecked();
    v.showEvents = CBOlaylarGoster->isChecked();
    v.showWebLink = CBBalsernoCOMGoster->isChecked();
    v.checkForUpdates = CBGuncellemeKontrol->isChecked();
    v.eventsActive = CBOlayAktif->isChecked();
    v.backUpAutomatically = CBYedekleOtomatik->isChecked();

    v.titlePictureActive = CBBaslikResmiAktif->isChecked();
    v.titlePictureFit = CBResimUygunBoyut->isChecked();
    v.titlePicturePath = EdtBaslikResmi->text();
    v.backgroundPictureActive = CbArkaPlanResmiAktif->isChecked();
    v.backgroundPictureFit = CbArkaPlanResmiUygunBoyut->isChecked();
    v.backgroundPicturePath = EdtArkaPlanResimYolu->text();

    v.blueGradient = {toRgb(STLGradMavi->startColour()), toRgb(STLGradMavi->endColour())};
    v.buttonGradient = {toRgb(STLButon->startColour()), toRgb(STLButon->endColour())};
    v.goldGradient = {toRgb(STLGradAltin->startColour()), toRgb(STLGradAltin->endColour())};
    v.panelColour = toRgb(STLPanel->colour());
    v.searchPanelColour = toRgb(STLPanelArama->colour());
    // The form colour comes from m_formColour, not from the STLFormRengi sample. The sample shows
    // the system's button colour when none is chosen, so reading it would turn "none" into a fixed
    // colour.
    v.formColour = m_formColour;

    v.vatRate = EdtKDVOran->text();
    v.quantityFormat = EdtSayiFormatMiktar->text();
    v.liraUnit = EdtTLBirim->text();
    v.kurusUnit = EdtKurusBirim->text();
    v.percentFormat = EdtYuzdeFormat->text();
    v.stockUnits = listLines(LSTStokBirimListesi);

    v.accountCode = {EdtKDCariKod->prefix(), EdtKDCariKod->value()};
    v.invoiceNumber = {EdtKDFaturaNo->prefix(), EdtKDFaturaNo->value()};
    v.invoiceDocumentNumber = {EDTKDFaturaBelgeNo->prefix(), EDTKDFaturaBelgeNo->value()};
    v.orderNumber = {EdtKodSiparisNo->prefix(), EdtKodSiparisNo->value()};

    v.warnDueMovements = CbVadeliHareketUyar->isChecked();
    v.dueWarningDays = EdtVadeliHareketUyariGun->text();
    v.todaysNotes = CBBugunAitNotlar->isChecked();
    v.soundWarning = CbSesliUyari->isChecked();

    v.protectAccounts = CBPSCari->isChecked();
    v.protectStock = CBPSStok->isChecked();
    v.protectInvoices = CBPSFatura->isChecked();
    v.protectCheques = CBPSCekSenet->isChecked();
    v.screenSaver = CBEkranKoruyucu->isChecked();
    v.screenSaverMinutes = EdtEkranKorumaSure->text();

    // The mail texts are trimmed; the password is taken as typed.
    v.mailFromName = Kimden->text().trimmed();
    v.mailCompany = Sirket->text().trimmed();
    v.mailFromAddress = KimdenMail->text().trimmed();
    v.mailUser = KullaniciMail->text().trimmed();
    v.mailPassword = KullaniciSifre->text();
    v.mailHost = Host->text().trimmed();
    bool portOk = false;
    const int port = Port->text().trimmed().toInt(&portOk);
    // Any text that is not a port from 1 to 65535 falls back to the default, so "", "0" and
    // "70000" all give 25.
    v.mailPort = portOk && port > 0 && port <= 65535 ? port : SettingsValues().mailPort;  // empty: the usual 25
    v.mailAuthenticate = SunucuDogrula->isChecked();
    return v;
}

void TFrmAyarlar::showValues(const SettingsValues& v)
{
    EdtSayiFormatTutar->setText(v.amountFormat);
    EdtTarihFormat->setText(v.dateFormat);
    EdtTarihFormatMask->setText(v.dateEditMask);

    RGCalistirmaSecenek->setItemIndex(v.startupChoice);
    RDUyariMesajDuzey->setItemIndex(v.warningLevel);
    CBHizliMenuGoster->setChecked(v.showQuickMenu);
    CBHatirlatmaKullan->setChecked(v.useReminders);
    CBOlaylarGoster->setChecked(v.showEvents);
    CBBalsernoCOMGoster->setChecked(v.showWebLink);
    CBGuncellemeKontrol->setChecked(v.checkForUpdates);
    CBOlayAktif->setChecked(v.eventsActive);
    CBYedekleOtomatik->setChecked(v.backUpAutomatically);

    CBBaslikResmiAktif->setChecked(v.titlePictureActive);
    CBResimUygunBoyut->setChecked(v.titlePictureFit);
    EdtBaslikResmi->setText(v.titlePicturePath);
    // The previews are rebuilt from the stored paths; a path that no longer loads leaves its
    // preview empty.
    showPicture(v.titlePicturePath, ImgBaslik);
    CbArkaPlanResmiAktif->setChecked(v.backgroundPictureActive);
    CbArkaPlanResmiUygunBoyut->setChecked(v.backgroundPictureFit);
    EdtArkaPlanResimYolu->setText(v.backgroundPicturePath);
    showPicture(v.backgroundPicturePath, ImgArkaPlan);

    STLGradMavi->setStartColour(toColour(v.blueGradient.from));
    STLGradMavi->setEndColour(toColour(v.blueGradient.to));
    STLButon->setStartColour(toColour(v.buttonGradient.from));
    STLButon->setEndColour(toColour(v.buttonGradient.to));
    STLGradAltin->setStartColour(toColour(v.goldGradient.from));
    STLGradAltin->setEndColour(toColour(v.goldGradient.to));
    STLPanel->setColour(toColour(v.panelColour));
    STLPanelArama->setColour(toColour(v.searchPanelColour));
    m_formColour = v.formColour;
    // With no form colour, the sample shows the application palette's button colour while
    // m_formColour stays empty.
    STLFormRengi->setColour(v.formColour ? toColour(*v.formColour) : QApplication::palette().color(QPalette::Button));

    EdtKDVOran->setText(v.vatRate);
    EdtSayiFormatMiktar->setText(v.quantityFormat);
    EdtTLBirim->setText(v.liraUnit);
    EdtKurusBirim->setText(v.kurusUnit);
    EdtYuzdeFormat->setText(v.percentFormat);
    // The list is cleared first so that a repeated showValues does not add the units twice. Each
    // new row can be edited in place.
    LSTStokBirimListesi->clear();
    for (const QString& unit : v.stockUnits) {
        auto* item = new QListWidgetItem(unit, LSTStokBirimListesi);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }

    // The four code editors are paired with their stored definitions and filled the same way.
    const std::pair<PrefixedNumberEdit*, CodeDefinition> codes[] = {
        {EdtKDCariKod, v.accountCode}, {EdtKDFaturaNo, v.invoiceNumber},
        {EDTKDFaturaBelgeNo, v.invoiceDocumentNumber}, {EdtKodSiparisNo, v.orderNumber}};
    for (const auto& [edit, code] : codes) {
        edit->setPrefix(code.prefix);
        edit->setValue(code.value);
    }

    CbVadeliHareketUyar->setChecked(v.warnDueMovements);
    EdtVadeliHareketUyariGun->setText(v.dueWarningDays);
    CBBugunAitNotlar->setChecked(v.todaysNotes);
    CbSesliUyari->setChecked(v.soundWarning);

    CBPSCari->setChecked(v.protectAccounts);
    CBPSStok->setChecked(v.protectStock);
    CBPSFatura->setChecked(v.protectInvoices);
    CBPSCekSenet->setChecked(v.protectCheques);
    CBEkranKoruyucu->setChecked(v.screenSaver);
    EdtEkranKorumaSure->setText(v.screenSaverMinutes);

    Kimden->setText(v.mailFromName);
    Sirket->setText(v.mailCompany);
    KimdenMail->setText(v.mailFromAddress);
    KullaniciMail->setText(v.mailUser);
    KullaniciSifre->setText(v.mailPassword);
    Host->setText(v.mailHost);
    // The port is always shown as a number, so a port that was replaced by the default appears as
    // 25.
    Port->setText(QString::number(v.mailPort));
    SunucuDogrula->setChecked(v.mailAuthenticate);
}

void TFrmAyarlar::BTNUygulaClick()
{
    const SettingsValues chosen = values();
    // Display formats are checked first. On a problem nothing is saved, the SabitTanimlar page is
    // shown and the offending field is selected.
    if (const auto problem = checkDisplayFormats(chosen)) {
        dialogs().message(this, problem->message, QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        // Any format problem that is not about the amount is taken as the date format's.
        QLineEdit* field = problem->field == FormatProblem::Field::Amount ? EdtSayiFormatTutar : EdtTarihFormat;
        JvPageList1->setCurrentWidget(SabitTanimlar);
        field->setFocus();
        field->selectAll();
        return;
    }
    // The server fields are checked only after the formats pass, and still before anything is
    // written.
    const ServerSettingsText server = serverSettings();
    if (const auto problem = checkServerSettings(server)) {
        dialogs().message(this, problem->message, QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        using Field = ServerSettingsProblem::Field;
        // The host field is the remaining case, chosen when the problem names the host.
        QLineEdit* field = problem->field == Field::Port       ? EdtSunucuPort
                           : problem->field == Field::Database ? EdtSunucuVeriTabani
                           : problem->field == Field::User     ? EdtSunucuKullanici
                           : problem->field == Field::CertificateAuthority ? EdtSunucuSertifika
                                                               : EdtSunucuAdresi;
        JvPageList1->setCurrentWidget(PGVeriTabani);
        field->setFocus();
        field->selectAll();
        return;
    }
    // The settings file is written before the program's shared settings change, so a failed write
    // leaves both as they were.
    if (!SettingsFile::write(filePath(), chosen)) {
        dialogs().message(this,
                          QStringLiteral("Ayarlar kaydedilemedi:\n%1\nDosyanın yazılabilir olduğundan emin olun.")
                              .arg(QDir::toNativeSeparators(filePath())),
                          QStringLiteral("Hata"), DialogService::Icon::Error);
        return;
    }
    m_program.settings() = chosen;
    // If the server settings cannot be kept, the dialog stays open, although the settings file and
    // the program's settings are already updated.
    if (!keepServerSettings())
        return;
    accept();
}

ServerSettingsText TFrmAyarlar::serverSettings() const
{
    // Index 1 of the engine choice means the server; the values follow the field order of
    // ServerSettingsText.
    return {RGVeriTabaniMotoru->itemIndex() == 1, EdtSunucuAdresi->text(), EdtSunucuPort->text(),
            EdtSunucuVeriTabani->text(), EdtSunucuKullanici->text(), EdtSunucuSifre->text(),
            EdtSunucuSertifika->text()};
}

void TFrmAyarlar::showServerSettings(bool useServer, const ServerAddress& address)
{
    RGVeriTabaniMotoru->setItemIndex(useServer ? 1 : 0);
    EdtSunucuAdresi->setText(address.host);
    EdtSunucuPort->setText(QString::number(address.port));
    EdtSunucuVeriTabani->setText(address.database);
    EdtSunucuKullanici->setText(address.user);
    EdtSunucuSifre->setText(address.password);
    EdtSunucuSertifika->setText(address.certificateAuthority);
    // Brings the fields' enabled state in step with the engine choice just set.
    enableServerFields();
}

void TFrmAyarlar::enableServerFields()
{
    const bool server = RGVeriTabaniMotoru->itemIndex() == 1;
    // The server fields can be edited only while the server is chosen.
    for (QLineEdit* edit : {EdtSunucuAdresi, EdtSunucuPort, EdtSunucuVeriTabani, EdtSunucuKullanici, EdtSunucuSifre, EdtSunucuSertifika})
        edit->setEnabled(server);
}

bool TFrmAyarlar::keepServerSettings()
{
    AppSettings& kept = m_program.appSettings();
    const bool wasServer = kept.useServer();
    const ServerAddress was = kept.serverAddress();
    const ServerSettingsText typed = serverSettings();
    // The current port is the fallback, so a typed port that does not parse leaves the port
    // unchanged.
    const ServerAddress address = toServerAddress(typed, was.port);
    // Compares the choice and the host, port, database, user and password with what AppSettings
    // holds. When none of them differs, nothing is written and true is returned.
    const bool changed = typed.useServer != wasServer || address.host != was.host || address.port != was.port
                         || address.database != was.database || address.user != was.user
                         || address.password != was.password;
    if (!changed)
        return true;
    if (!kept.setServer(typed.useServer, address)) {
        dialogs().message(this,
                          QStringLiteral("Veri tabanı sunucusu ayarları kaydedilemedi:\n%1\nDosyanın yazılabilir olduğundan emin olun.")
                              .arg(QDir::toNativeSeparators(kept.filePath())),
                          QStringLiteral("Hata"), DialogService::Icon::Error);
        return false;
    }
    // The open book stays open; the connect step of the next start uses the new settings.
    if (m_program.connection().isOpen())
        dialogs().message(this, QStringLiteral("Veri tabanı ayarları programın bir sonraki açılışında geçerli olur."),
                          QStringLiteral("Bilgi"), DialogService::Icon::Information);
    return true;
}

void TFrmAyarlar::reject()
{
    // Restores the snapshot taken when the dialog was shown, including m_formColour, so a
    // cancelled edit does not linger in the widgets for the next showing or for values().
    showValues(m_shownValues);
    QDialog::reject();
}

void TFrmAyarlar::chooseColour(const QColor& current, const std::function<void(const QColor&)>& apply)
{
    // apply runs only when the dialog returns a colour; a cancelled choice changes nothing.
    if (const auto colour = dialogs().chooseColour(this, current))
        apply(*colour);
}

void TFrmAyarlar::BTNResimSecClick()
{
    choosePicture(EdtBaslikResmi, ImgBaslik);
}

void TFrmAyarlar::BtnAcArkaPlanClick()
{
    choosePicture(EdtArkaPlanResimYolu, ImgArkaPlan);
}

void TFrmAyarlar::choosePicture(QLineEdit* path, QLabel* preview)
{
    const QString chosen = dialogs().chooseOpenFile(
        this, QStringLiteral("Resim Seç"), QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // An empty result means the choice was cancelled.
    if (chosen.isEmpty())
        return;
    // A file that does not load as a picture is refused, and the path field keeps its old value.
    if (QPixmap(chosen).isNull()) {
        dialogs().message(this, QStringLiteral("Seçilen dosya resim olarak açılamadı:\n%1").arg(QDir::toNativeSeparators(chosen)),
                          QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        return;
    }
    path->setText(chosen);
    showPicture(chosen, preview);
}

void TFrmAyarlar::showPicture(const QString& path, QLabel* preview)
{
    // An empty path gives an empty pixmap, which clears the preview.
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    // The picture is scaled to the label's current size, keeping its proportions; a picture that
    // fails to load clears the preview.
    preview->setPixmap(picture.isNull() ? QPixmap()
                                        : picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmAyarlar::BTNSifreDegistirClick()
{
    // The key belongs to the encrypted file; a server checks its own users' passwords.
    if (m_program.usesServer()) {
        dialogs().message(this, QStringLiteral("Veri tabanı şifresi yalnız bu bilgisayardaki veri dosyası için değiştirilir."),
                          QStringLiteral("Bilgi"), DialogService::Icon::Information);
        return;
    }
    // The dialog calls changeDatabaseKey with the typed current and new keys; the result goes back
    // to the dialog through this callback.
    DatabaseKeyDialog dialog([this](const QString& current, const QString& newKey) {
        return changeDatabaseKey(current, newKey);
    }, this);
    dialogs().showModal(&dialog);
}

bool TFrmAyarlar::changeDatabaseKey(const QString& currentKey, const QString& newKey)
{
    AppSettings& appSettings = m_program.appSettings();
    std::optional<QString> failure;
    QStringList oldCopies;
    // The wait cursor is restored after the try block, on both the success path and the DbError
    // path.
    QApplication::setOverrideCursor(Qt::WaitCursor);   // the whole file is rewritten
    try {
        // The backups follow the book in the same recoverable change: none stays readable with
        // the old key, and each can still be restored.
        oldCopies = DatabaseKeyChange::change(
            m_program.connection(),
            DatabaseKeyChange::programBook(m_program.dataFolder(), m_program.settingsFolder(), appSettings), currentKey,
            newKey);
    } catch (const DbError& error) {
        // The error's text is kept and shown only after the cursor has been restored.
        failure = error.text();
    }
    QApplication::restoreOverrideCursor();
    if (failure) {
        dialogs().message(this, *failure, QStringLiteral("Hata"), DialogService::Icon::Error);
        return false;
    }
    // The repair opens the cash database with the key of the moment.
    if (TFrmVeriOnar* repair = m_program.veriOnar())
        repair->setDatabasePassword(CashDatabase::fileName(), newKey);
    QString done = QStringLiteral("Veri tabanı şifresi değiştirildi.");
    // oldCopies lists the backups the change could not convert. Their file names are added to the
    // message, and the icon becomes a warning.
    if (!oldCopies.isEmpty()) {
        QStringList names;
        for (const QString& path : oldCopies)
            names << QFileInfo(path).fileName();
        done += QStringLiteral("\nŞu yedekler yeni şifreye çevrilemedi; yeni şifreyle geri yüklenemezler:\n")
                + names.join(QLatin1Char('\n'));
    }
    dialogs().message(this, done, QStringLiteral("Bilgi"),
                      oldCopies.isEmpty() ? DialogService::Icon::Information : DialogService::Icon::Warning);
    // True tells the key dialog the change was made; false means it failed after the error was
    // shown.
    return true;
}
