// Start-up with the book on a shared server: the connect step goes to the server, a server it
// cannot use is one clear message followed by the offer of the settings, and nothing is made
// on the server or in the data folder.

#include "app/Backups.h"
#include "app/Program.h"
#include "app/TfrmAnaFormKasa.h"
#include "common/ScriptedDialogs.h"
#include "common/TestServer.h"
#include "data/Connection.h"
#include "book/Schema.h"
#include "settings/AppSettings.h"
#include "settings/TFrmAyarlar.h"
#include "ui/RadioGroup.h"

#include <QDir>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ServerStartup : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
    int fileRepairRuns = 0;

    QString folder() const { return dir.path() + QLatin1Char('/'); }

    void chooseServer(const ServerAddress& address)
    {
        AppSettings settings(folder() + QStringLiteral("Ini"));
        ASSERT_TRUE(settings.setServer(true, address));
    }

    TfrmAnaFormKasa* start()
    {
        program = std::make_unique<Program>(folder());
        // The file's repair makes the file, as the repair window would.
        program->setRepairRunner([this] {
            ++fileRepairRuns;
            Connection db;
            db.open(folder() + QStringLiteral("Veri/Kasa.data"), program->appSettings().databasePassword(),
                    Connection::OpenMode::CreateIfMissing);
            Schema::createCashTables(db);
        });
        program->createWindows();
        TfrmAnaFormKasa* w = program->anaForm();
        w->IdIPWatch1.setAddressSource([] { return QStringList(); });
        w->show();
        w->FormShow();
        return w;
    }

    QStringList kinds() const
    {
        QStringList all;
        for (const auto& s : dialogs.shown)
            all << s.kind;
        return all;
    }

    QStringList dataFolderFiles() const
    {
        return QDir(folder() + QStringLiteral("Veri")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }
};

// Nothing listens on port 1 of this machine.
ServerAddress unreachable()
{
    ServerAddress address;
    address.host = QStringLiteral("127.0.0.1");
    address.port = 1;
    address.password = QStringLiteral("sunucu-sifresi-x9");
    return address;
}

TEST_F(ServerStartup, AServerItCannotUseIsOneMessageThenTheOfferOfTheSettings)
{
    struct Case { const char* name; ServerAddress address; bool needsServer; QString missingDatabase; };
    std::vector<Case> cases = {{"no server answers", unreachable(), false, {}}};
    if (TestServer::testOnServer()) {
        ServerAddress wrongPassword = TestServer::serverAddress();
        wrongPassword.password = QStringLiteral("yanlis-sifre-x9");
        ServerAddress noDatabase = TestServer::serverAddress();
        noDatabase.database = TestServer::uniqueDatabaseName(QStringLiteral("kasa_yok"));
        cases.push_back({"wrong password", wrongPassword, true, {}});
        cases.push_back({"no such database", noDatabase, true, noDatabase.database});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.reset();
        dialogs.shown.clear();
        chooseServer(c.address);

        TfrmAnaFormKasa* w = start();

        // One message with the connection's words, naming the server but never the password,
        // then the question; declined, the program stays without a book.
        ASSERT_EQ(kinds(), (QStringList{QStringLiteral("message"), QStringLiteral("question")}));
        const QString text = dialogs.shown[0].text;
        EXPECT_TRUE(text.contains(c.address.display())) << text.toStdString();
        EXPECT_FALSE(text.contains(c.address.password));
        EXPECT_FALSE(dialogs.shown[1].text.contains(c.address.password));
        EXPECT_FALSE(program->connection().isOpen());
        EXPECT_FALSE(w->tmrBirKezCalis->isActive());
        // No file repair, no file, no backup: the file is not the book.
        EXPECT_EQ(fileRepairRuns, 0);
        EXPECT_TRUE(dataFolderFiles().isEmpty()) << dataFolderFiles().join(' ').toStdString();
        if (!c.missingDatabase.isEmpty()) {
            EXPECT_FALSE(TestServer::databaseExists(c.missingDatabase));
        }
    }
}

TEST_F(ServerStartup, TheSettingsOpenedFromTheMessageAreUsedForASecondTry)
{
    chooseServer(unreachable());
    dialogs.answers = {true};
    QWidget* pageShown = nullptr;
    dialogs.onModal = [&](QDialog* d) {
        auto* settings = qobject_cast<TFrmAyarlar*>(d);
        if (!settings)
            return int(QDialog::Rejected);
        pageShown = settings->JvPageList1->currentWidget();
        EXPECT_EQ(settings->PGAyarMenu->currentItem()->text(0), QStringLiteral("Veri Tabanı"));
        // The person goes back to the file on this computer.
        settings->RGVeriTabaniMotoru->button(0)->click();
        settings->BTNUygulaClick();
        return d->result();
    };

    TfrmAnaFormKasa* w = start();

    EXPECT_EQ(kinds(), (QStringList{QStringLiteral("message"), QStringLiteral("question"), QStringLiteral("modal")}));
    EXPECT_EQ(pageShown, program->ayarlar()->PGVeriTabani);
    EXPECT_FALSE(program->appSettings().useServer());
    // The second try is the file's connect step, with its repair making the file.
    EXPECT_EQ(fileRepairRuns, 1);
    EXPECT_TRUE(program->connection().isOpen());
    EXPECT_EQ(program->connection().engine(), Connection::Engine::File);
    EXPECT_TRUE(w->tmrBirKezCalis->isActive());
}

TEST_F(ServerStartup, SettingsLeftUnchangedEndTheTries)
{
    chooseServer(unreachable());
    dialogs.answers = {true};
    dialogs.onModal = [](QDialog*) { return int(QDialog::Rejected); };

    start();

    EXPECT_EQ(kinds(), (QStringList{QStringLiteral("message"), QStringLiteral("question"), QStringLiteral("modal")}));
    EXPECT_FALSE(program->connection().isOpen());
    EXPECT_EQ(fileRepairRuns, 0);
}

TEST_F(ServerStartup, BackupsAreRefusedForABookOnTheServer)
{
    chooseServer(unreachable());
    TfrmAnaFormKasa* w = start();
    dialogs.shown.clear();

    EXPECT_FALSE(Backups::backUpNow(*program, w, true));
    Backups::chooseAndRestore(*program, w);

    ASSERT_EQ(kinds(), (QStringList{QStringLiteral("message"), QStringLiteral("message")}));
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("yalnız bu bilgisayardaki veri dosyası")));
    EXPECT_TRUE(dataFolderFiles().isEmpty()) << dataFolderFiles().join(' ').toStdString();
}

} // namespace
