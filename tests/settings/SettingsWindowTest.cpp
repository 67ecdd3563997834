/*
 * Drives the settings window TFrmAyarlar over a CashFixture program. It covers the defaults shown
 * with no settings file, the tree that selects pages, the colour and picture choosers, every way
 * of cancelling, refusal of a bad format, the database key change and the mail account. whileShown
 * replaces the window's modal loop with a body that runs while the window is up, and any dialog
 * the window opens itself goes to onInnerModal. Apply writes Ayarlar.ini and updates
 * program.settings(), while each cancel puts back the values shown and writes nothing.
 */
#include "cash/CashFixture.h"
#include "cash/TFrmKasalar.h"
#include "book/CashBackup.h"
#include "data/DbError.h"
#include "settings/AppSettings.h"
#include "settings/ColourSample.h"
#include "settings/DatabaseKeyDialog.h"
#include "settings/PrefixedNumberEdit.h"
#include "settings/SettingsFile.h"
#include "settings/TFrmAyarlar.h"
#include "ui/DataBinding.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

struct SettingsWindowFixture : CashFixture
{
    // The window is built once per test from the fixture's program, before any body runs.
    TFrmAyarlar w{program};

    // This is the file Apply writes and a fresh program reads when its settings window is made.
    QString iniPath() const { return SettingsFile::filePath(program.settingsFolder()); }

    // Runs in place of the modal loop of a dialog the window opens.
    std::function<int(QDialog*)> onInnerModal;

    // Shows the window and runs the body while it is shown; returns the window's result.
    int whileShown(const std::function<void()>& body)
    {
        dialogs.onModal = [&](QDialog* d) {
            // Only the window's own modal loop runs the body. Any other dialog goes to
            // onInnerModal, or is rejected when none is set.
            if (d != &w)
                return onInnerModal ? onInnerModal(d) : int(QDialog::Rejected);
            body();
            return d->result();
        };
        return w.showModal();
    }
};

TEST_F(SettingsWindowFixture, AStartWithoutSettingsFileShowsEveryDefault)
{
    ASSERT_FALSE(QFile::exists(iniPath()));
    // With no file, both the program's values and the values read from the window's controls equal
    // a default SettingsValues.
    EXPECT_EQ(program.settings(), SettingsValues());
    EXPECT_EQ(w.values(), SettingsValues());

    // What the person sees, control by control.
    const std::pair<QLineEdit*, const char*> texts[] = {
        {w.EdtSayiFormatTutar, "###,###,##0.00"}, {w.EdtTarihFormat, "dd.mm.yyyy"},
        {w.EdtTarihFormatMask, "!90/90/0000;1;_"}, {w.EdtKDVOran, "18"}, {w.EdtSayiFormatMiktar, "###,###,###.####"},
        {w.EdtTLBirim, "-TL"}, {w.EdtKurusBirim, "-Krş"}, {w.EdtYuzdeFormat, "%##"},
        {w.EdtKDCariKod, "CH-1"}, {w.EdtKDFaturaNo, "FT-1"}, {w.EDTKDFaturaBelgeNo, "FTB-1"},
        {w.EdtKodSiparisNo, "SP-1"}, {w.EdtVadeliHareketUyariGun, "0"}, {w.EdtEkranKorumaSure, "1"},
        {w.EdtBaslikResmi, ""}, {w.EdtArkaPlanResimYolu, ""}};
    for (const auto& [edit, text] : texts)
        EXPECT_EQ(edit->text(), QString::fromUtf8(text)) << edit->objectName().toStdString();
    // The mask field holds its default but stays hidden from the person.
    EXPECT_TRUE(w.EdtTarihFormatMask->isHidden());

    const std::pair<QCheckBox*, bool> boxes[] = {
        {w.CBHizliMenuGoster, true}, {w.CBHatirlatmaKullan, true}, {w.CBOlaylarGoster, true},
        {w.CBBalsernoCOMGoster, true}, {w.CBGuncellemeKontrol, false}, {w.CBOlayAktif, false},
        {w.CBYedekleOtomatik, true}, {w.CBBaslikResmiAktif, false}, {w.CBResimUygunBoyut, false},
        {w.CbArkaPlanResmiAktif, false}, {w.CbArkaPlanResmiUygunBoyut, false}, {w.CbVadeliHareketUyar, true},
        {w.CBBugunAitNotlar, true}, {w.CbSesliUyari, true}, {w.CBPSCari, false}, {w.CBPSStok, false},
        {w.CBPSFatura, false}, {w.CBPSCekSenet, false}, {w.CBEkranKoruyucu, false}};
    for (const auto& [box, checked] : boxes)
        EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();

    // -1 means no startup choice is selected at first, even though the group lists three. The
    // warning level starts on the first of its four entries.
    EXPECT_EQ(w.RGCalistirmaSecenek->itemIndex(), -1);
    EXPECT_EQ(w.RGCalistirmaSecenek->items(), (QStringList{"Normal Çalıştır", "Menü Olarak Çalıştır", "Simge Durumu"}));
    EXPECT_EQ(w.RDUyariMesajDuzey->itemIndex(), 0);
    EXPECT_EQ(w.RDUyariMesajDuzey->items().size(), 4);

    // Each sample is listed with its start and end colour. The panels use one colour, so both of
    // their ends are the same.
    const std::tuple<ColourSample*, QRgb, QRgb> samples[] = {
        {w.STLGradMavi, 0xCAE4FF, 0xFFFFFF}, {w.STLButon, 0xFFFFFF, 0x9BCDFF}, {w.STLGradAltin, 0xDAD6B6, 0xFFFFFF},
        {w.STLPanel, 0xCAE4FF, 0xCAE4FF}, {w.STLPanelArama, 0xFDF0B5, 0xFDF0B5}};
    for (const auto& [sample, from, to] : samples) {
        EXPECT_EQ(sample->startColour(), QColor::fromRgb(from)) << sample->objectName().toStdString();
        EXPECT_EQ(sample->endColour(), QColor::fromRgb(to)) << sample->objectName().toStdString();
    }
    // With no form colour kept, the sample shows the palette's button colour, so it follows the
    // system.
    EXPECT_EQ(w.STLFormRengi->colour(), QApplication::palette().color(QPalette::Button));

    QStringList units;
    for (int i = 0; i < w.LSTStokBirimListesi->count(); ++i)
        units << w.LSTStokBirimListesi->item(i)->text();
    EXPECT_EQ(units, (QStringList{"Adet", "Koli", "Kg", "Metre"}));

    // The mail account is empty but for the usual port, ready to be filled; the company labels
    // hold nothing.
    for (QLineEdit* mail : {w.Kimden, w.Sirket, w.KimdenMail, w.KullaniciMail, w.KullaniciSifre, w.Host}) {
        EXPECT_TRUE(mail->text().isEmpty());
        EXPECT_TRUE(mail->isEnabled());
    }
    EXPECT_EQ(w.Port->text(), QStringLiteral("25"));
    EXPECT_FALSE(w.SunucuDogrula->isChecked());
    EXPECT_EQ(w.KullaniciSifre->echoMode(), QLineEdit::Password);
    for (QLabel* company : {w.SirketUnvan, w.STel, w.SAdres, w.Dizin, w.VergiDairesi, w.VergiNo})
        EXPECT_TRUE(company->text().isEmpty());
    // The label shows the program's data folder with the platform's native separators.
    EXPECT_EQ(w.LBLVeriTabaniDizini->text(), QDir::toNativeSeparators(program.dataFolder()));

    // Showing and closing it writes nothing.
    whileShown([] {});
    // Showing and closing without Apply must not create the file.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsWindowFixture, TheTreeLeadsToThePagesAndTheWindowOpensOnTheGeneralPage)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Balserno Ayarlar"));
    EXPECT_TRUE(w.BTNUygula->isDefault());
    EXPECT_TRUE(w.BTNYardim->isHidden());
    EXPECT_EQ(w.JvPageList1->currentWidget(), w.PGGenelAyarlar);

    // The tree nodes are listed in iteration order with their depth and the page each opens. A top
    // node opens the same page as its first child. Under Genel Ayarlar, child 3 is Sabit Tanımlar
    // and child 4 is Kod Tanımları, indices other tests use.
    const std::tuple<const char*, int, QWidget*> nodes[] = {
        {"Genel Ayarlar", 0, w.PGGenelAyarlar}, {"Genel Ayarlar", 1, w.PGGenelAyarlar}, {"Görünüm", 1, w.PGGorunum},
        {"Renkler", 1, w.PGRenkler}, {"Sabit Tanımlar", 1, w.SabitTanimlar}, {"Kod Tanımları", 1, w.PGKodTanimlari},
        {"Veri Tabanı", 0, w.PGVeriTabani}, {"Veri Tabanı İşlemleri", 1, w.PGVeriTabani},
        {"Uyarılar", 0, w.PGUyarilar}, {"Uyarı Seçenekleri", 1, w.PGUyarilar},
        {"Mail Hesabı", 0, w.MailGonderAyar}, {"Mail Gönderme Ayarları", 1, w.MailGonderAyar},
        {"Güvenlik Ayarlar", 0, w.GuvenlikAyar}, {"Güvenlik Ayarları", 1, w.GuvenlikAyar}};
    QTreeWidgetItemIterator it(w.PGAyarMenu);
    for (const auto& [text, level, page] : nodes) {
        ASSERT_TRUE(*it) << text;
        EXPECT_EQ((*it)->text(0), QString::fromUtf8(text));
        EXPECT_EQ((*it)->parent() ? 1 : 0, level) << text;
        w.PGAyarMenu->setCurrentItem(*it);
        EXPECT_EQ(w.JvPageList1->currentWidget(), page) << text;
        ++it;
    }
    // Past the last listed node the iterator is at its end, so the tree holds no other nodes.
    EXPECT_FALSE(*it);
}

TEST_F(SettingsWindowFixture, TheShowStepCopiesTheFirstSecondAndFourthCodeRows)
{
    // These codes are set before the window is shown. The show step then splits each into a prefix
    // text and a number box, except the invoice document number.
    w.EdtKDCariKod->setPrefix(QStringLiteral("CR-"));
    w.EdtKDCariKod->setValue(40);
    w.EdtKDFaturaNo->setPrefix(QStringLiteral("F-"));
    w.EdtKDFaturaNo->setValue(7);
    w.EDTKDFaturaBelgeNo->setPrefix(QStringLiteral("B-"));
    w.EDTKDFaturaBelgeNo->setValue(9);
    w.EdtKodSiparisNo->setPrefix(QStringLiteral("S-"));
    w.EdtKodSiparisNo->setValue(12);
    whileShown([&] {
        EXPECT_EQ(w.EdtKDCariTXT->text(), QStringLiteral("CR-"));
        EXPECT_EQ(w.EdtKDCariSayi->value(), 40);
        EXPECT_EQ(w.EdtKDFaturaNoTXT->text(), QStringLiteral("F-"));
        EXPECT_EQ(w.EdtKDFaturaNoSayi->value(), 7);
        EXPECT_EQ(w.EdtKodSpNoTXT->text(), QStringLiteral("S-"));
        EXPECT_EQ(w.EdtKodSpNoSayi->value(), 12);
        // The invoice document number row is not copied.
        EXPECT_EQ(w.EDTKDFaturaBelgeNoTXT->text(), QString());

        // The order number row edits its own code; prefix as typed, number when left.
        QApplication::setActiveWindow(&w);
        // Child 4 opens the codes page, and the window is made active, so typed keys and focus
        // changes reach the edits.
        w.PGAyarMenu->setCurrentItem(w.PGAyarMenu->topLevelItem(0)->child(4));
        typeInto(w.EdtKodSpNoTXT, QStringLiteral("SİP-"));
        EXPECT_EQ(w.EdtKodSiparisNo->text(), QStringLiteral("SİP-12"));
        // The number is taken only when the box loses focus, so the code still ends in 12 until
        // focus moves to the prefix field.
        typeInto(w.EdtKodSpNoSayi, QStringLiteral("30"));
        EXPECT_EQ(w.EdtKodSiparisNo->value(), 12);
        w.EdtKodSpNoTXT->setFocus();
        EXPECT_EQ(w.EdtKodSiparisNo->text(), QStringLiteral("SİP-30"));
    });
}

TEST_F(SettingsWindowFixture, EveryColourButtonSetsItsColourAndACancelledDialogChangesNothing)
{
    const QColor chosen(0x12, 0x34, 0x56);
    using Get = QColor (ColourSample::*)() const;
    // Each button is paired with the sample it sets and the getter that reads it. Buttons 1 and 9
    // both set the blue start, and 2 and 8 both set the blue end.
    const std::tuple<QPushButton*, ColourSample*, Get> buttons[] = {
        {w.Button1, w.STLGradMavi, &ColourSample::startColour}, {w.Button9, w.STLGradMavi, &ColourSample::startColour},
        {w.Button2, w.STLGradMavi, &ColourSample::endColour}, {w.Button8, w.STLGradMavi, &ColourSample::endColour},
        {w.Button3, w.STLButon, &ColourSample::startColour}, {w.Button4, w.STLButon, &ColourSample::endColour},
        {w.Button5, w.STLPanel, &ColourSample::colour}, {w.Button6, w.STLPanelArama, &ColourSample::colour},
        {w.Button7, w.STLFormRengi, &ColourSample::colour}};
    whileShown([&] {
        for (const auto& [button, sample, get] : buttons) {
            const SettingsValues before = w.values();
            // dialogs.colours is the colour dialog's queued answer, and nullopt stands for a
            // cancelled dialog.
            dialogs.colours = {std::nullopt};
            button->click();
            EXPECT_EQ(w.values(), before) << button->objectName().toStdString();

            dialogs.colours = {chosen};
            button->click();
            EXPECT_EQ((sample->*get)(), chosen) << button->objectName().toStdString();
        }
        EXPECT_EQ(w.STLGradAltin->startColour(), QColor(0xDA, 0xD6, 0xB6));   // it has no chooser of its own
        w.BTNUygula->click();
    });
    const SettingsValues kept = SettingsFile::read(iniPath());
    // Both blue ends are 0x123456 because every button set the same colour. The form colour is now
    // a kept value instead of following the system.
    EXPECT_EQ(kept.blueGradient, (GradientValue{0x123456, 0x123456}));
    EXPECT_EQ(kept.formColour, std::optional<RgbValue>(0x123456));
}

TEST_F(SettingsWindowFixture, APictureIsShownWhenChosenAndNothingChangesWhenCancelledOrUnreadable)
{
    const QString picture = tmp.dir.filePath(QStringLiteral("başlık.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString notAPicture = tmp.dir.filePath(QStringLiteral("metin.png"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("resim değil");
    text.close();

    const std::tuple<QPushButton*, QLineEdit*, QLabel*> choosers[] = {
        {w.BTNResimSec, w.EdtBaslikResmi, w.ImgBaslik}, {w.BtnAcArkaPlan, w.EdtArkaPlanResimYolu, w.ImgArkaPlan}};
    whileShown([&] {
        for (const auto& [button, path, preview] : choosers) {
            // An empty name is a cancelled chooser. The file that isn't a picture is refused with
            // a message, and both attempts leave the path and preview empty.
            dialogs.files = {QString()};
            button->click();
            dialogs.files = {notAPicture};
            button->click();
            EXPECT_TRUE(path->text().isEmpty());
            EXPECT_TRUE(preview->pixmap().isNull());
            EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Seçilen dosya resim olarak açılamadı")));

            dialogs.files = {picture};
            button->click();
            EXPECT_EQ(path->text(), picture);
            EXPECT_FALSE(preview->pixmap().isNull());
        }
        // Cancelling must undo both chosen pictures, not only the last one.
        w.BTNIptal->click();
    });
    // Cancelled: the pictures are gone again.
    EXPECT_TRUE(w.EdtBaslikResmi->text().isEmpty());
    EXPECT_TRUE(w.ImgArkaPlan->pixmap().isNull());
}

TEST_F(SettingsWindowFixture, CancellingInEveryWayPutsBackTheValuesShown)
{
    // Three ways to leave without applying: the cancel button, Escape in a field, and closing the
    // window. Each must hide the window and reject it.
    const std::function<void()> cancels[] = {
        [&] { w.BTNIptal->click(); },
        [&] { QTest::keyClick(w.EdtKDVOran, Qt::Key_Escape); },
        [&] { w.close(); },
    };
    for (const auto& cancel : cancels) {
        const int result = whileShown([&] {
            typeInto(w.EdtKDVOran, QStringLiteral("20"));
            w.CBPSCari->setChecked(true);
            w.RGCalistirmaSecenek->setItemIndex(1);
            cancel();
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // After each round the window's values are back to the defaults and the program still
        // holds the defaults.
        EXPECT_EQ(w.values(), SettingsValues());
        EXPECT_EQ(program.settings(), SettingsValues());
    }
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsWindowFixture, ASavedAmountFormatIsReadAtTheNextStartAndAppliedByTheBoxList)
{
    // One box with one movement of 1234.5, so the box list has an amount to format.
    tmp.addMovement(tmp.addBox(QStringLiteral("MERKEZ KASA")), 0, 1234.5, QStringLiteral("2016-01-01"));
    const int result = whileShown([&] {
        w.PGAyarMenu->setCurrentItem(w.PGAyarMenu->topLevelItem(0)->child(3));
        typeInto(w.EdtSayiFormatTutar, QStringLiteral("0.0"));
        QTest::keyClick(w.EdtSayiFormatTutar, Qt::Key_Return);   // Enter presses Uygula
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(program.settings().amountFormat, QStringLiteral("0.0"));

    // The next run: a fresh program reads the file when its settings window is made.
    Program next(tmp.folder());
    next.connection().open(tmp.path(), tmp.password);
    TFrmKasalar boxes(next);
    EXPECT_EQ(next.settings().amountFormat, QStringLiteral("###,###,##0.00"));
    TFrmAyarlar settings(next);
    EXPECT_EQ(next.settings().amountFormat, QStringLiteral("0.0"));
    EXPECT_EQ(settings.EdtSayiFormatTutar->text(), QStringLiteral("0.0"));
    dialogs.onModal = [&](QDialog*) {
        // Under "0.0", 1234.5 shows with one decimal, a comma and no thousands separator. This
        // shows the box list formats with the program's settings as they are when it is shown.
        EXPECT_EQ(boxes.DBEdit1->text(), QStringLiteral("1234,5"));
        return int(QDialog::Rejected);
    };
    boxes.showModal();
}

TEST_F(SettingsWindowFixture, ABadFormatIsRefusedWithTheFieldNamedAndNothingKept)
{
    // Each field gets a quoted literal alone, which the check refuses. The valid VAT rate typed
    // alongside must not be kept either.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {w.EdtSayiFormatTutar, "Tutar Formatı"}, {w.EdtTarihFormat, "Tarih Formatı"}};
    for (const auto& [field, name] : fields) {
        whileShown([&] {
            typeInto(w.EdtKDVOran, QStringLiteral("8"));
            typeInto(field, QStringLiteral("'yok'"));
            w.BTNUygula->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(dialogs.texts().last().startsWith(QString::fromUtf8(name))) << name;
            // The window stays open and turns to Sabit Tanımlar, where both format fields are.
            EXPECT_EQ(w.JvPageList1->currentWidget(), w.SabitTanimlar);
            w.BTNIptal->click();
        });
        EXPECT_EQ(program.settings(), SettingsValues());
        EXPECT_FALSE(QFile::exists(iniPath()));
    }
}

TEST_F(SettingsWindowFixture, TheDatabaseKeyIsChangedFromTheDatabasePageOnlyWithTheRightCurrentKey)
{
    // The connection of the program is open on the database under its key from the settings.
    const QString backup = CashBackup::backUp(program.connection(), program.dataFolder(), tmp.password,
                                              QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    const QString newKey = QStringLiteral("uzun-bir-sifre");
    struct Attempt { QString current; QString repeated; bool changes; QString message; };
    // The attempts run in order: a wrong current key, a repeat that doesn't match, then a good
    // change. The first two must leave the stored key as it is, and the last must store the new
    // one.
    const Attempt attempts[] = {
        {QStringLiteral("1111"), newKey, false, QStringLiteral("Mevcut şifre yanlış. Veri tabanı şifresi değiştirilmedi.")},
        {tmp.password, QStringLiteral("baska-bir-sifre"), false, QStringLiteral("Yeni şifre ile tekrarı aynı değil.")},
        {tmp.password, newKey, true, QStringLiteral("Veri tabanı şifresi değiştirildi.")},
    };
    for (const Attempt& a : attempts) {
        onInnerModal = [&](QDialog* d) {
            auto* keys = qobject_cast<DatabaseKeyDialog*>(d);
            EXPECT_TRUE(keys);
            if (!keys)
                return int(QDialog::Rejected);
            EXPECT_EQ(keys->EdtMevcutSifre->echoMode(), QLineEdit::Password);
            keys->EdtMevcutSifre->setText(a.current);
            keys->EdtYeniSifre->setText(newKey);
            keys->EdtYeniSifreTekrar->setText(a.repeated);
            keys->BTNDegistir->click();
            // The dialog stays open after a failed attempt so the person can try again, and it
            // closes only after the change succeeds.
            EXPECT_EQ(keys->isVisible(), !a.changes);
            return keys->result();
        };
        whileShown([&] { w.BTNSifreDegistir->click(); });
        EXPECT_EQ(dialogs.texts().last(), a.message);
        EXPECT_EQ(program.appSettings().databasePassword(), a.changes ? newKey : tmp.password);
    }
    tmp.db.close();
    Connection reopened;
    // Once the key has changed, the book no longer opens with the old key and does open with the
    // new one.
    EXPECT_THROW(reopened.open(tmp.path(), tmp.password), DbError);
    reopened.open(tmp.path(), newKey);
    // The program's own connection stays open through the change.
    EXPECT_TRUE(program.connection().isOpen());
    // The backup went over to the new key with the book.
    EXPECT_TRUE(CashBackup::isSound(backup, newKey));
    EXPECT_FALSE(CashBackup::isSound(backup, tmp.password));
}

} // namespace

TEST_F(SettingsWindowFixture, TheMailAccountIsKeptAndShownAgainWithThePasswordHidden)
{
    whileShown([&] {
        typeInto(w.Kimden, QStringLiteral("Şükrü Öztürk"));
        typeInto(w.KimdenMail, QStringLiteral("kasa@ornek.example"));
        typeInto(w.KullaniciMail, QStringLiteral("kasa@ornek.example"));
        typeInto(w.KullaniciSifre, QStringLiteral("Çok'gizli"));
        typeInto(w.Host, QStringLiteral("smtp.ornek.example"));
        typeInto(w.Port, QStringLiteral("587"));
        w.SunucuDogrula->setChecked(true);
        // The apply handler is called directly. Sirket is left empty, so only the typed fields are
        // checked below.
        w.BTNUygulaClick();
    });
    const SettingsValues kept = SettingsFile::read(iniPath());
    EXPECT_EQ(kept.mailFromName, QStringLiteral("Şükrü Öztürk"));
    EXPECT_EQ(kept.mailHost, QStringLiteral("smtp.ornek.example"));
    EXPECT_EQ(kept.mailPort, 587);
    EXPECT_EQ(kept.mailPassword, QStringLiteral("Çok'gizli"));
    EXPECT_TRUE(kept.mailAuthenticate);
    // The password must not appear in any message the window showed.
    for (const QString& text : dialogs.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("gizli")));

    // A second window on the same program fills its controls from the kept file, with the password
    // still hidden.
    TFrmAyarlar again{program};
    EXPECT_EQ(again.Host->text(), QStringLiteral("smtp.ornek.example"));
    EXPECT_EQ(again.Port->text(), QStringLiteral("587"));
    EXPECT_EQ(again.KullaniciSifre->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(again.SunucuDogrula->isChecked());
}
