// Start-up of the program in a temporary program folder: folders, translation, update marker,
// the connect step with the repair and the seeding, and the advertisement check.

#include "app/Program.h"
#include "app/TfrmAnaFormKasa.h"
#include "common/ScriptedDialogs.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "book/Schema.h"
#include "maintenance/LocalHttpServer.h"
#include "maintenance/TFrmHakkinda.h"
#include "maintenance/TfDownLoad.h"
#include "settings/AppSettings.h"
#include "ui/LinkLabel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The key every test book is made with and read back with by default. The first-run test connects
// to a book keyed with it while no databasePassword setting exists, so the program's default key
// must match it.
const QString kPassword = QStringLiteral("3172");

// Each test gets a fresh temporary program folder. Every message, question and modal window the
// program shows goes through dialogs, which records it in dialogs.shown and answers from its
// script.
class Startup : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;

    // What the stand-in for the repair window saw and does.
    int repairRuns = 0;
    int createOnRun = 1;              // the repair run that makes the database; 0: none
    bool realRepair = false;          // the program's own repair window instead
    // One entry per repair run, true when the program's connection was already open at that
    // moment.
    QList<bool> connectedAtRepair;

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dbPath() const { return folder() + QStringLiteral("Veri/Kasa.data"); }
    // Only the marker's presence matters. The program is expected to remove it once the repair has
    // run, and to leave it when the repair could not run.
    QString markerPath() const { return folder() + QStringLiteral("_update.file"); }

    // The Veri folder is made first because the file is opened inside it. Each name in boxes
    // becomes one KasaTanim row, so a non-empty list gives the program a book it must not seed.
    void createDatabase(const QStringList& boxes = {})
    {
        QDir().mkpath(folder() + QStringLiteral("Veri"));
        Connection db;
        db.open(dbPath(), kPassword, Connection::OpenMode::CreateIfMissing);
        Schema::createCashTables(db);
        for (const QString& box : boxes)
            db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {box});
    }

    // Uses a separate connection of its own, so the check does not go through the program's
    // connection. The password parameter lets a test read a file keyed with a setting.
    QStringList boxNames(const QString& password = kPassword) const
    {
        Connection db;
        db.open(dbPath(), password);
        QStringList names;
        Statement st(db, QStringLiteral("SELECT KasaAdi FROM KasaTanim ORDER BY KasaKodu"));
        while (st.step())
            names << st.textValue(0);
        return names;
    }

    void writeSetting(const char* key, const QString& value)
    {
        QDir().mkpath(folder() + QStringLiteral("Ini"));
        // The value is written out when ini is destroyed at the end of the function, before the
        // program starts and reads Ini/Kasa.ini.
        QSettings ini(folder() + QStringLiteral("Ini/Kasa.ini"), QSettings::IniFormat);
        ini.setValue(QString::fromLatin1(key), value);
    }

    void writeMarker()
    {
        QFile marker(markerPath());
        // An empty file is enough; it is closed when marker leaves scope.
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

    // Creates the windows and runs the show step, as the first showing does.
    TfrmAnaFormKasa* start()
    {
        program = std::make_unique<Program>(folder());
        // The runner takes the place of the repair window. Run number createOnRun makes the
        // database. With createOnRun 2 the first run leaves no file and only the second makes it;
        // with 0 no run does.
        if (!realRepair)
            program->setRepairRunner([this] {
            ++repairRuns;
            connectedAtRepair << program->connection().isOpen();
            if (repairRuns == createOnRun)
                createDatabase();
        });
        // The windows must exist before anaForm() is asked for the main window.
        program->createWindows();
        TfrmAnaFormKasa* w = program->anaForm();
        // Offline unless a test says otherwise: no test reaches for the advertisement page.
        w->IdIPWatch1.setAddressSource([] { return QStringList(); });
        w->show();
        // Called directly after show() so the show step's connect work is done before start
        // returns, and tests check its results at once.
        w->FormShow();
        return w;
    }

    QStringList errors() const
    {
        // Questions and modal windows are not errors; only "message" entries are collected.
        QStringList found;
        for (const auto& s : dialogs.shown)
            if (s.kind == QLatin1String("message"))
                found << s.text;
        return found;
    }
};

TEST_F(Startup, FirstRunCreatesTheDatabaseThroughTheRepairAndSeedsTwoBoxes)
{
    // No file and no marker: the missing book alone makes the repair run once, and an empty box
    // table is seeded.
    TfrmAnaFormKasa* w = start();

    EXPECT_EQ(repairRuns, 1);
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("Veri")).isDir());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("Ini")).isDir());
    EXPECT_TRUE(program->connection().isOpen());
    EXPECT_EQ(boxNames(), (QStringList{QStringLiteral("MERKEZ KASA"), QStringLiteral("ŞUBE KASA")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Balserno Tunev Kasa Programı Sürüm:1.2"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
    // An active timer marks a successful connect step; every test whose connect fails expects it
    // stopped.
    EXPECT_TRUE(w->tmrBirKezCalis->isActive());
    // The box list stays open on the seeded rows.
    EXPECT_EQ(program->boxListQuery().recordCount(), 2);
}

TEST_F(Startup, LaterRunsInsertNothing)
{
    // The second start finds the file, so no second repair runs and the two seeded boxes are not
    // inserted again.
    start();
    // The first program is destroyed before the next one is made, so at most one Program exists
    // per folder at a time.
    program.reset();
    start();
    EXPECT_EQ(repairRuns, 1);
    EXPECT_EQ(boxNames(), (QStringList{QStringLiteral("MERKEZ KASA"), QStringLiteral("ŞUBE KASA")}));

    program.reset();
    QFile::remove(dbPath());
    // A book that already has one box is left unseeded, as the next check shows.
    createDatabase({QStringLiteral("ANA KASA")});
    start();
    EXPECT_EQ(boxNames(), QStringList{QStringLiteral("ANA KASA")});
}

TEST_F(Startup, UpdateMarkerRunsTheRepairBeforeConnectingAndIsDeleted)
{
    struct Case
    {
        const char* name;
        bool databaseThere;
        int createOnRun;
        int expectedRuns;
        bool connects;
    };
    // Worked through: with the book there, the marker's run does nothing and one run is all. If it
    // is made on run 2, the marker's run leaves no file, so the connect step's own repair runs a
    // second time and makes it. If it is never made, both runs pass and one "file not found" error
    // follows.
    const Case cases[] = {
        {"database there, repair does nothing", true, 0, 1, true},
        {"database missing, repair makes it", false, 1, 1, true},
        {"database missing, made by the second showing", false, 2, 2, true},
        {"database never made", false, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by every case, so the program is destroyed before its file is
        // removed and each counter starts again at zero.
        program.reset();
        QFile::remove(dbPath());
        dialogs.shown.clear();
        repairRuns = 0;
        connectedAtRepair.clear();
        createOnRun = c.createOnRun;
        if (c.databaseThere)
            createDatabase({QStringLiteral("ANA KASA")});
        writeMarker();

        TfrmAnaFormKasa* w = start();

        EXPECT_EQ(repairRuns, c.expectedRuns);
        // Asserted first so that first() is never called on an empty list.
        ASSERT_FALSE(connectedAtRepair.isEmpty());
        EXPECT_FALSE(connectedAtRepair.first());
        // The marker goes even when no book was ever made, because the repair did run.
        EXPECT_FALSE(QFileInfo::exists(markerPath()));
        EXPECT_EQ(program->connection().isOpen(), c.connects);
        EXPECT_EQ(w->tmrBirKezCalis->isActive(), c.connects);
        EXPECT_EQ(errors().size(), c.connects ? 0 : 1);
        if (!c.connects) {
            EXPECT_TRUE(errors().value(0).contains(QStringLiteral("Dosya bulunamadı")));
        }
        // A failed connect still leaves the main window showing.
        EXPECT_FALSE(w->isHidden());
    }
}

TEST_F(Startup, WrongPasswordIsShownClearlyAndLeavesTheFileAlone)
{
    createDatabase({QStringLiteral("ANA KASA")});
    writeSetting("databasePassword", QStringLiteral("yanlis"));
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A hash of the whole file taken before start shows whether the program wrote a single byte.
    const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    file.close();

    TfrmAnaFormKasa* w = start();

    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().contains(QStringLiteral("şifre yanlış"))) << errors().first().toStdString();
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Hata"));
    EXPECT_FALSE(w->tmrBirKezCalis->isActive());
    EXPECT_FALSE(w->isHidden());
    // A wrong key is not treated as a missing file, so no repair runs.
    EXPECT_EQ(repairRuns, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    // The file still opens with its real key and holds its one box.
    EXPECT_EQ(boxNames(), QStringList{QStringLiteral("ANA KASA")});
}

TEST_F(Startup, RepairWindowMakesTheDatabaseOnTheFirstRun)
{
    realRepair = true;
    // The database password is a setting; the repair keys the new file with it.
    writeSetting("databasePassword", QStringLiteral("k3y-5555"));
    // The real repair window needs this file from the build folder; without it the program ends,
    // as the next test shows.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), folder() + QStringLiteral("frmayar.data")));
    writeMarker();
    // The repair window works and closes without help. The handler waits up to 15 seconds for the
    // window to hide, then hands back its own result.
    dialogs.onModal = [](QDialog* d) {
        // The repair scans by itself and closes itself when it is done.
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 15000));
        return d->result();
    };

    TfrmAnaFormKasa* w = start();

    QStringList modals;
    for (const auto& s : dialogs.shown)
        if (s.kind == QLatin1String("modal"))
            modals << s.caption;
    // Shown for the marker; the file it made is there for the connect step.
    EXPECT_EQ(modals, QStringList{QStringLiteral("BALSERNO BAKIM- GÜNCELLEME")});
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
    EXPECT_TRUE(program->connection().isOpen());
    // Read with the setting's key, not kPassword, because the repair keyed the new file with the
    // setting.
    EXPECT_EQ(boxNames(QStringLiteral("k3y-5555")),
              (QStringList{QStringLiteral("MERKEZ KASA"), QStringLiteral("ŞUBE KASA")}));
    EXPECT_TRUE(w->tmrBirKezCalis->isActive());

    // The cash book, its report and its keys are the owner's only.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Folders also need the execute bits to be entered.
    const auto ownerFolder = ownerOnly | QFile::ExeOwner | QFile::ExeUser;
    // Exact equality, so any group or other bit left on fails the check.
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("Veri")).permissions(), ownerFolder);
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("Ini")).permissions(), ownerFolder);
    EXPECT_EQ(QFileInfo(dbPath()).permissions(), ownerOnly);
    EXPECT_EQ(QFileInfo(folder() + QStringLiteral("Veri/Tamirat Raporu.txt")).permissions(), ownerOnly);
}

TEST_F(Startup, MissingRepairDefinitionEndsTheProgram)
{
    realRepair = true;
    writeMarker();
    // Every modal is rejected at once, so no window can block the test.
    dialogs.onModal = [](QDialog*) { return int(QDialog::Rejected); };

    TfrmAnaFormKasa* w = start();

    EXPECT_TRUE(program->isEnding());
    // Exactly this one message, and nothing else shown as an error.
    EXPECT_EQ(errors(), QStringList{QStringLiteral(".DÜZELTME DOSYASI YOK")});
    EXPECT_FALSE(program->connection().isOpen());
    EXPECT_FALSE(w->tmrBirKezCalis->isActive());
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    // The repair never ran, so the marker stays for the next start.
    EXPECT_TRUE(QFileInfo::exists(markerPath()));
}

TEST_F(Startup, TranslationFileTurnsTheToolkitTextsTurkish)
{
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with FrTurkce.ini" : "without FrTurkce.ini");
        program.reset();
        QFile::remove(folder() + QStringLiteral("FrTurkce.ini"));
        if (withFile) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(KASA_SOURCE_DIR "/resources/FrTurkce.ini"),
                                    folder() + QStringLiteral("FrTurkce.ini")));
        }
        // Each pass is a first run again: the book is removed and the counters reset, so the
        // runner makes it on its first run.
        createOnRun = 1;
        repairRuns = 0;
        QFile::remove(dbPath());

        TfrmAnaFormKasa* w = start();
        EXPECT_EQ(w->translationLoaded(), withFile);
        EXPECT_TRUE(program->connection().isOpen());

        // Never shown; its button texts come from whatever translator is installed, in the
        // QPlatformTheme context.
        QMessageBox box(QMessageBox::Question, QStringLiteral("DİKKAT"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        const QStringList expected = withFile
            ? QStringList{QStringLiteral("&Evet"), QStringLiteral("&Hayır"), QStringLiteral("Tamam"), QStringLiteral("İptal")}
            : QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("OK"), QStringLiteral("Cancel")};
        EXPECT_EQ((QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                               box.button(QMessageBox::Ok)->text(), box.button(QMessageBox::Cancel)->text()}),
                  expected);
        // A context other than the message box buttons, so the whole file is in use.
        EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
                  withFile ? QStringLiteral("Baskı Önizleme") : QStringLiteral("Print Preview"));
    }
    // The translation leaves with the main window.
    program.reset();
    // Once the program is destroyed the translator is gone and the source text comes back.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST_F(Startup, AdvertisementShowsOnlyWhenOnlineAndThePageArrives)
{
    QFile page(folder() + QStringLiteral("reklam.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The script is there so the later check can show that its text never reaches the shown page.
    page.write("<html><head><meta charset=\"utf-8\"><script>alert(1)</script></head>"
               "<body><h1>Cari Hesap Programı</h1></body></html>");
    page.close();

    struct Case
    {
        const char* name;
        QStringList addresses;
        QString url;
        bool shown;
    };
    // Only an address plus a page that arrives shows the panel; a missing page hides it even when
    // online.
    const Case cases[] = {
        {"offline", {}, page.fileName(), false},
        {"online", {QStringLiteral("192.0.2.10")}, page.fileName(), true},
        {"online, page missing", {QStringLiteral("192.0.2.10")}, folder() + QStringLiteral("yok.html"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.reset();
        // Written before start, since the program reads its settings at start-up.
        writeSetting("advertUrl", c.url);
        TfrmAnaFormKasa* w = start();
        // Replaces the empty source start set. The check runs only when the timer fires, so this
        // one is used; c outlives the iteration's waiting.
        w->IdIPWatch1.setAddressSource([&c] { return c.addresses; });
        // Made before the one-second timer can fire, so its single emission is caught.
        QSignalSpy checked(w, &TfrmAnaFormKasa::advertChecked);

        // The one-shot timer runs the check about a second after the show step.
        ASSERT_TRUE(w->tmrBirKezCalis->isActive());
        EXPECT_EQ(w->tmrBirKezCalis->interval(), 1000);
        ASSERT_TRUE(checked.wait(5000));
        // The first emission's first argument says whether the advertisement was shown.
        EXPECT_EQ(checked.first().first().toBool(), c.shown);
        EXPECT_EQ(w->PNLReklam->isVisibleTo(w), c.shown);
        if (c.shown) {
            EXPECT_TRUE(w->WBBrwGoster->toPlainText().contains(QStringLiteral("Cari Hesap Programı")));
            EXPECT_FALSE(w->WBBrwGoster->toPlainText().contains(QStringLiteral("alert")));
        }
        // Once per run.
        w->tmrBirKezCalisTimer();
        QTest::qWait(50);
        EXPECT_EQ(checked.size(), 1);
    }
}

TEST_F(Startup, AddressHistoryGetsALinePerStart)
{
    start();
    program.reset();
    start();
    QFile history(folder() + QStringLiteral("iphist.dat"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = history.readAll().split('\n');
    // Two starts append two lines ending in '\n'; splitting "a\nb\n" gives three parts, the last
    // one empty.
    EXPECT_EQ(lines.size(), 3);   // two lines and the end
    // The first line begins with the current year, the first four characters of today's ISO date.
    EXPECT_TRUE(lines.value(0).startsWith(QDate::currentDate().toString(Qt::ISODate).toLatin1().left(4)));
}

TEST_F(Startup, MenuEntriesOpenTheirWindowsAndCloseTheProgram)
{
    TfrmAnaFormKasa* w = start();
    int result = -1;
    // Every modal window gets Return and its result is kept. Accepted shows that "Tamam" is the
    // default button.
    dialogs.onModal = [&](QDialog* d) {
        // "Tamam" is the default button: Enter closes the window with OK.
        QTest::keyClick(d, Qt::Key_Return);
        result = d->result();
        return result;
    };
    // From the keyboard: Tab walks the entries in their order, Space presses one.
    QApplication::setActiveWindow(w);
    w->MNUKasaListe->setFocus();
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Nine Tab presses after the first entry give ten names, ending on the close entry.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("MNUKasaListe"), QStringLiteral("mnuKasaOdemeTahsilat"),
                                   QStringLiteral("mnuKasaDefteri"), QStringLiteral("mnuKasaHareketList"),
                                   QStringLiteral("mnuGunlukKasaHareket"), QStringLiteral("mnuKasaSayim"),
                                   QStringLiteral("cxLabel1"),
                                   QStringLiteral("mnuAyarlar"), QStringLiteral("mnuIletisim"),
                                   QStringLiteral("mnuKapat")}));
    w->mnuIletisim->setFocus();
    QTest::keyClick(w->mnuIletisim, Qt::Key_Space);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("modal"));
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Balserno Cu Hakkında"));
    EXPECT_EQ(result, int(QDialog::Accepted));

    // Every window of the menu opens modally; the cash entry starts a new movement.
    dialogs.onModal = [](QDialog*) { return int(QDialog::Rejected); };
    // Emitting clicked bypasses keyboard and focus. Each entry opens one modal, recorded in the
    // same order as captions.
    emit w->MNUKasaListe->clicked();
    emit w->mnuKasaOdemeTahsilat->clicked();
    emit w->mnuKasaDefteri->clicked();
    emit w->mnuKasaHareketList->clicked();
    emit w->mnuGunlukKasaHareket->clicked();
    emit w->mnuKasaSayim->clicked();
    emit w->mnuAyarlar->clicked();
    const QStringList captions{QStringLiteral("KASALAR"), QStringLiteral("KASA HAREKET EKLE"),
                               QStringLiteral("KASA DEFTERİ"), QStringLiteral("KASA HAREKETLERİ"),
                               QStringLiteral("KASA HARAKET ANALİZLERİ"), QStringLiteral("KASA SAYIMI"),
                               QStringLiteral("Balserno Ayarlar")};
    // The about window plus one modal per emitted entry.
    ASSERT_EQ(dialogs.shown.size(), 1 + captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(dialogs.shown[1 + i].caption, captions[i]);

    // The companion offer asks first; answered No, nothing is downloaded.
    emit w->cxLabel1->clicked();
    // The ninth entry, index 8, is the question asked before any download.
    ASSERT_EQ(dialogs.shown.size(), 9);
    EXPECT_EQ(dialogs.shown[8].kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs.shown[8].text, QStringLiteral("Cari Hesap Kurulum Başlasın mı?"));
    // Answered No, so not even a partial download file appears.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("vemlosetup.exe.part")));

    // A real mouse click on the close entry hides the main window.
    QTest::mouseClick(w->mnuKapat, Qt::LeftButton);
    EXPECT_TRUE(w->isHidden());
}

// The offer from the menu goes through the program's download window into the program
// folder; a download whose checksum differs is refused and nothing is opened.
TEST_F(Startup, CompanionOfferDownloadsThroughTheDownloadWindow)
{
    LocalHttpServer server;
    // The download address and the expected checksum are written before start, so the program's
    // download window reads them.
    writeSetting(AppSettings::DownloadUrlKey, server.url("/file"));
    writeSetting(AppSettings::DownloadSha256Key, QString(64, QLatin1Char('0')));
    TfrmAnaFormKasa* w = start();
    // Cleared so the indices below count from the offer.
    dialogs.shown.clear();
    dialogs.answers = {true};
    // Only the program's own download window may open. The handler waits up to 10 seconds for it
    // to stop downloading before taking its result.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_EQ(d, program->download());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !program->download()->downloading(); }, 10000));
        return d->result();
    };

    emit w->cxLabel1->clicked();

    // The question, the download window, then one message naming SHA-256 as the reason for the
    // refusal.
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("Cari Hesap Programı İndir"));
    EXPECT_TRUE(dialogs.shown[2].text.contains(QStringLiteral("SHA-256"))) << dialogs.shown[2].text.toStdString();
    // The file was fetched once, but never kept under its final name.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("vemlosetup.exe")));
}

} // namespace

namespace {

// Set KASA_SCREENSHOT_DIR to look at the main window at 1280x800, with the advertisement.
TEST_F(Startup, ScreenshotOfTheMainWindow)
{
    const QString shots = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    // Skipped unless the variable is set, so ordinary runs save no images.
    if (shots.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR not set";
    QFile page(folder() + QStringLiteral("reklam.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body style=\"font-family:DejaVu Sans\"><h2 style=\"color:#143D6B\">Cari Borç Alacak "
               "Programı</h2><p>Müşteri ve tedarikçi hesaplarınızı kolayca izleyin. "
               "<a href=\"https://www.balserno.example\">Ayrıntılar</a></p></body></html>");
    page.close();
    writeSetting("advertUrl", page.fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KASA_SOURCE_DIR "/resources/FrTurkce.ini"),
                            folder() + QStringLiteral("FrTurkce.ini")));
    TfrmAnaFormKasa* w = start();
    // Online, so the check shows the advertisement panel.
    w->IdIPWatch1.setAddressSource([] { return QStringList{QStringLiteral("192.0.2.10")}; });
    w->resize(1280, 800);
    QSignalSpy checked(w, &TfrmAnaFormKasa::advertChecked);
    // The timer's slot is called directly instead of waiting a second. The wait allows up to 3
    // seconds for the check, then 100 ms more for painting.
    w->tmrBirKezCalisTimer();
    checked.wait(3000);
    QTest::qWait(100);
    w->grab().save(QDir(shots).filePath(QStringLiteral("anaform.png")));
    w->mnuIletisim->setFocus();
    QApplication::setActiveWindow(w);
    // Focus is set again after activating the window, so the second grab shows the focused entry.
    w->mnuIletisim->setFocus();
    w->grab().save(QDir(shots).filePath(QStringLiteral("anaform_focus.png")));
    w->resize(800, 600);
    // A short wait lets the layout settle at 800x600 before the third grab.
    QTest::qWait(50);
    w->grab().save(QDir(shots).filePath(QStringLiteral("anaform_small.png")));
}

} // namespace
