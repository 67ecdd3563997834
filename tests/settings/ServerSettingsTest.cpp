// The shared server's settings: kept in Kasa.ini beside the other secrets, checked as typed,
// and edited in the settings window's database page.

#include "cash/CashFixture.h"
#include "settings/AppSettings.h"
#include "settings/ServerSettingsCheck.h"
#include "settings/TFrmAyarlar.h"
#include "ui/RadioGroup.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

TEST(ServerSettingsFile, ANewFileChoosesTheFileWithTheUsualServerAddressAndNoPassword)
{
    QTemporaryDir dir;
    const AppSettings settings(dir.filePath(QStringLiteral("Ini")));
    EXPECT_FALSE(settings.useServer());
    const ServerAddress address = settings.serverAddress();
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, 5432);
    EXPECT_EQ(address.database, "kasa");
    EXPECT_EQ(address.user, "kasa");
    EXPECT_TRUE(address.password.isEmpty());
    // Every key is in the file, for a person to find and fill in.
    const QSettings file(settings.filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(AppSettings::DatabaseEngineKey).toString(), "dosya");
    EXPECT_TRUE(file.contains(AppSettings::ServerPasswordKey));
}

// Each case writes the engine and port as raw text, as a hand edit would, then reads them back.
// The engine is trimmed and compared without case against "sunucu", so " SUNUCU " counts as the
// server and "server" doesn't. A port that isn't a number in 1..65535, such as "65536", "abc" or
// "0", reads as 5432, while "1" and "65535" stay as written.
TEST(ServerSettingsFile, TheEngineAndPortAsWrittenByHand)
{
    struct Case { const char* engine; const char* port; bool server; int readPort; };
    const Case cases[] = {
        {"sunucu", "5433", true, 5433},
        {" SUNUCU ", " 6000 ", true, 6000},
        {"dosya", "5432", false, 5432},
        {"", "1", false, 1},
        {"server", "65535", false, 65535},   // only the Turkish word chooses the server
        {"sunucu", "65536", true, 5432},     // not a port: the usual one
        {"sunucu", "abc", true, 5432},
        {"sunucu", "0", true, 5432},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Each round gets a new temporary folder, so one case's file never leaks into the next.
        const AppSettings settings(dir.filePath(QStringLiteral("Ini")));
        QSettings file(settings.filePath(), QSettings::IniFormat);
        file.setValue(AppSettings::DatabaseEngineKey, QString::fromUtf8(c.engine));
        file.setValue(AppSettings::ServerPortKey, QString::fromUtf8(c.port));
        // sync pushes the writes to disk before AppSettings opens the file again on its own.
        // Without it the read could still see the values written at construction.
        file.sync();
        EXPECT_EQ(settings.useServer(), c.server) << c.engine;
        EXPECT_EQ(settings.serverAddress().port, c.readPort) << c.port;
    }
}

TEST(ServerSettingsFile, WhatIsKeptIsReadBackWordForWord)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("Ini")));
    // A non-ASCII host and user, plus a password full of quotes, backslash, equals, semicolon,
    // hash and spaces, test that writing escapes every one and reading undoes it exactly.
    ServerAddress address;
    address.host = QStringLiteral("kasa.şube.example");
    address.port = 6543;
    address.database = QStringLiteral("kasa_defteri");
    address.user = QStringLiteral("şube kullanıcı");
    address.password = QStringLiteral("a'b\\c d=e;#f \"ğ\"");   // ini and libpq specials
    address.certificateAuthority = QStringLiteral("/etc/kasa/şube ca.pem");
    // setServer reports whether the file was written. The assert stops the test here so the reads
    // below never compare against a write that failed.
    ASSERT_TRUE(settings.setServer(true, address));

    // A second object over the same folder proves the values come from the file and not from the
    // first object's memory.
    const AppSettings again(dir.filePath(QStringLiteral("Ini")));
    EXPECT_TRUE(again.useServer());
    const ServerAddress read = again.serverAddress();
    EXPECT_EQ(read.host, address.host);
    EXPECT_EQ(read.port, address.port);
    EXPECT_EQ(read.database, address.database);
    EXPECT_EQ(read.user, address.user);
    EXPECT_EQ(read.password, address.password);
    EXPECT_EQ(read.certificateAuthority, address.certificateAuthority);
    // The other secrets are untouched.
    EXPECT_EQ(again.databasePassword(), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));

    // Turning the server off through the first object is seen at once by the second, because each
    // value is read from the file when it is asked for.
    ASSERT_TRUE(settings.setServer(false, address));
    EXPECT_FALSE(again.useServer());
}

TEST(ServerSettingsCheck, WhatIsTypedIsCheckedOnlyWhenTheServerIsChosen)
{
    using Field = ServerSettingsProblem::Field;
    // Each case is the text of the database page's fields plus the one field expected to be
    // reported, or nullopt when everything passes. A port with spaces around it, like " 5433 ", is
    // trimmed and accepted. Empty, zero, negative, too large, split or trailing-letter ports are
    // all refused, as are a blank host, database or user.
    struct Case { bool server; const char* host; const char* port; const char* db; const char* user; std::optional<Field> problem; };
    const Case cases[] = {
        {true, "127.0.0.1", "5432", "kasa", "kasa", std::nullopt},
        {true, "sunucu", " 5433 ", "kasa", "kasa", std::nullopt},
        {true, "sunucu", "", "kasa", "kasa", Field::Port},
        {true, "sunucu", "0", "kasa", "kasa", Field::Port},
        {true, "sunucu", "65536", "kasa", "kasa", Field::Port},
        {true, "sunucu", "-1", "kasa", "kasa", Field::Port},
        {true, "sunucu", "54 32", "kasa", "kasa", Field::Port},
        {true, "sunucu", "5432x", "kasa", "kasa", Field::Port},
        {true, "  ", "5432", "kasa", "kasa", Field::Host},
        {true, "sunucu", "5432", "", "kasa", Field::Database},
        {true, "sunucu", "5432", "kasa", " ", Field::User},
        {false, "", "abc", "", "", std::nullopt},   // the file: the server's fields are not used
    };
    for (const Case& c : cases) {
        // The fields in order are: server chosen, host, port, database, user, password and
        // certificate authority. The last two are left empty here.
        const ServerSettingsText text{c.server, QString::fromUtf8(c.host), QString::fromUtf8(c.port),
                                      QString::fromUtf8(c.db), QString::fromUtf8(c.user), QString(), QString()};
        const auto problem = checkServerSettings(text);
        // Presence is checked with ASSERT first, so problem is dereferenced below only when both
        // sides agree there is one.
        ASSERT_EQ(problem.has_value(), c.problem.has_value()) << c.host << " " << c.port;
        if (problem) {
            EXPECT_EQ(problem->field, *c.problem) << c.port;
            // Every problem carries a non-empty message for the window to show.
            EXPECT_FALSE(problem->message.isEmpty());
        }
    }
    // toServerAddress takes the typed text and a port number. Here the port text is "x", so the
    // address gets the 7000 passed in. The certificate path on the next line comes back trimmed,
    // while the password keeps its spaces.
    EXPECT_EQ(toServerAddress({true, " h ", "x", " d ", " u ", " p ", ""}, 7000).port, 7000);
    EXPECT_EQ(toServerAddress({true, "h", "1", "d", "u", "p", " /etc/ca.pem "}, 7000).certificateAuthority, "/etc/ca.pem");
    EXPECT_EQ(toServerAddress({true, " h ", "x", " d ", " u ", " p ", ""}, 7000).password, " p ");   // a password is as typed
}

// A certificate authority named in the settings must be a file that is there; empty is none.
TEST(ServerSettingsCheck, TheCertificateAuthorityMustBeAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ca.pem"));
    // Opening the file for writing creates it empty, which is enough: the check only asks that the
    // named path is a file that exists.
    QFile(file).open(QIODevice::WriteOnly);
    struct Case { QString authority; bool problem; };
    // Empty and blank mean no authority. A real file passes even with a leading space, since the
    // path is trimmed. A missing name and a folder are both refused.
    const Case cases[] = {{QString(), false}, {QStringLiteral("  "), false}, {file, false}, {QStringLiteral(" ") + file, false},
                          {dir.filePath(QStringLiteral("yok.pem")), true}, {dir.path(), true}};
    for (const Case& c : cases) {
        const auto problem = checkServerSettings({true, "sunucu", "5432", "kasa", "kasa", "", c.authority});
        ASSERT_EQ(problem.has_value(), c.problem) << c.authority.toStdString();
        if (problem) {
            EXPECT_EQ(problem->field, ServerSettingsProblem::Field::CertificateAuthority);
        }
    }
}

// This fixture holds one settings window over the fixture's program. whileShown replaces the modal
// loop with the body, so assertions run while the window is shown, and it returns the result the
// body left on the dialog.
struct ServerSettingsWindow : CashFixture
{
    TFrmAyarlar w{program};

    // kept reads a key through the program's AppSettings, which is what the file holds at that
    // moment.
    QString kept(const char* key) { return program.appSettings().value(key); }

    int whileShown(const std::function<void()>& body)
    {
        dialogs.onModal = [&](QDialog* d) {
            body();
            return d->result();
        };
        return w.showModal();
    }
};

TEST_F(ServerSettingsWindow, ShowsTheKeptSettingsWithThePasswordHidden)
{
    ServerAddress address;
    address.host = QStringLiteral("10.0.0.5");
    address.port = 5433;
    address.password = QStringLiteral("gizli");
    ASSERT_TRUE(program.appSettings().setServer(true, address));
    whileShown([&] {
        // Index 1 of the engine group is the server and index 0 is the file, which the click at
        // button(0) below chooses.
        EXPECT_EQ(w.RGVeriTabaniMotoru->itemIndex(), 1);
        EXPECT_EQ(w.EdtSunucuAdresi->text(), "10.0.0.5");
        EXPECT_EQ(w.EdtSunucuPort->text(), "5433");
        EXPECT_EQ(w.EdtSunucuVeriTabani->text(), "kasa");
        EXPECT_EQ(w.EdtSunucuKullanici->text(), "kasa");
        EXPECT_EQ(w.EdtSunucuSifre->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.EdtSunucuSifre->text(), "gizli");
        EXPECT_TRUE(w.EdtSunucuAdresi->isEnabled());
        // Choosing the file leaves the server's fields out of use.
        w.RGVeriTabaniMotoru->button(0)->click();
        for (QLineEdit* edit : {w.EdtSunucuAdresi, w.EdtSunucuPort, w.EdtSunucuVeriTabani, w.EdtSunucuKullanici, w.EdtSunucuSifre})
            EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        // reject closes the window without applying, so choosing the file above never reaches the
        // file on disk.
        w.reject();
    });
    // Cancelled: nothing changed in the file.
    EXPECT_TRUE(program.appSettings().useServer());
}

TEST_F(ServerSettingsWindow, ApplyKeepsTheServerSettingsAndSaysTheyHoldFromTheNextStart)
{
    const int result = whileShown([&] {
        // The server has to be chosen before typing, because with the file chosen the server's
        // fields are disabled.
        w.RGVeriTabaniMotoru->button(1)->click();
        typeInto(w.EdtSunucuAdresi, QStringLiteral("kasa-sunucu"));
        typeInto(w.EdtSunucuPort, QStringLiteral("6432"));
        typeInto(w.EdtSunucuVeriTabani, QStringLiteral("sube"));
        typeInto(w.EdtSunucuKullanici, QStringLiteral("kasiyer"));
        typeInto(w.EdtSunucuSifre, QStringLiteral("Çok'gizli"));
        // The certificate field must name a file that exists or the check refuses it, so a file
        // known to be in the build folder is used.
        typeInto(w.EdtSunucuSertifika, QStringLiteral(KASA_BUILD_DIR "/frmayar.data"));
        // Calling the apply handler directly runs the same check-and-keep path as the button does.
        w.BTNUygulaClick();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(kept(AppSettings::DatabaseEngineKey), "sunucu");
    const ServerAddress address = program.appSettings().serverAddress();
    // display joins host, port and database as host:port/database.
    EXPECT_EQ(address.display(), "kasa-sunucu:6432/sube");
    EXPECT_EQ(address.user, "kasiyer");
    EXPECT_EQ(address.password, "Çok'gizli");
    EXPECT_EQ(address.certificateAuthority, QStringLiteral(KASA_BUILD_DIR "/frmayar.data"));
    // The book open now stays the file's; the person is told once, and never sees the password.
    ASSERT_EQ(dialogs.texts().size(), 2);   // the settings window itself, then the notice
    EXPECT_TRUE(dialogs.texts().last().contains("bir sonraki açılışında"));
    for (const QString& text : dialogs.texts())
        EXPECT_FALSE(text.contains("gizli"));
}

TEST_F(ServerSettingsWindow, AWrongPortIsNamedAndNothingIsKept)
{
    // There are three bad ports: one above 65535, a word that isn't digits, and an empty field.
    // Each must stop Apply and name the port.
    for (const char* port : {"70000", "beş", ""}) {
        // shown is cleared each round, so the count of two below covers only this round's window
        // and its error message.
        dialogs.shown.clear();
        const int result = whileShown([&] {
            w.RGVeriTabaniMotoru->button(1)->click();
            typeInto(w.EdtSunucuPort, QString::fromUtf8(port));
            w.BTNUygulaClick();
            // The refusal switches the page list to the database page so the wrong field is in
            // view while the window stays open.
            EXPECT_EQ(w.JvPageList1->currentWidget(), w.PGVeriTabani);
            w.reject();
        });
        EXPECT_EQ(result, QDialog::Rejected) << port;
        ASSERT_EQ(dialogs.shown.size(), 2) << port;
        EXPECT_TRUE(dialogs.shown[1].text.contains("Sunucu portu")) << port;
        // Nothing was written: the engine is still the file and the port is still the usual 5432.
        EXPECT_EQ(kept(AppSettings::DatabaseEngineKey), "dosya") << port;
        EXPECT_EQ(kept(AppSettings::ServerPortKey), "5432") << port;
    }
}

} // namespace
