// The companion program's offer: asked, downloaded from a loopback server into the program
// folder, checked, and opened only when whole and matching its checksum.

#include "LocalHttpServer.h"
#include "common/ScriptedDialogs.h"
#include "maintenance/CompanionOffer.h"
#include "maintenance/TfDownLoad.h"
#include "settings/AppSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One scenario: the answer to the question, the file served, the checksum setting, a part file
// left behind, and what must follow.
struct Case
{
    const char* name;
    bool answer;            // to "Cari Hesap Kurulum Başlasın mı?"
    const char* path;       // on the server
    QByteArray sha256;      // the setting; empty: not checked
    QByteArray partial;     // a .part file left by an earlier try
    // Whether the installer must be opened and left under its final name.
    bool opened;
    const char* message;    // part of the one message shown; empty: none
    QByteArray range;       // the Range header the server saw
};

TEST(CompanionOffer, OpensOnlyAWholeVerifiedInstaller)
{
    LocalHttpServer server;
    // Lowercase hex of the served file; one case upper-cases it, so the comparison must not depend
    // on case.
    const QByteArray goodSha = QCryptographicHash::hash(server.body, QCryptographicHash::Sha256).toHex();
    const Case cases[] = {
        {"No", false, "/file", goodSha, {}, false, "", {}},
        {"Yes, checksum matches", true, "/file", goodSha.toUpper(), {}, true, "", {}},
        {"Yes, no checksum set", true, "/file", {}, {}, true, "", {}},
        {"Yes, resumed from an earlier part", true, "/file", goodSha, server.body.left(1200), true, "", "bytes=1200-"},
        {"Yes, checksum differs", true, "/file", QByteArray(64, 'a'), {}, false, "SHA-256", {}},
        {"Yes, not found", true, "/missing", {}, {}, false, "HTTP 404", {}},
        {"Yes, size not announced", true, "/ignores-range", {}, {}, false, "boyutunu bildirmedi", {}},
        {"Yes, part longer than the file", true, "/file", {}, server.body + "fazla", false, "baştan başlar", "bytes=5005-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so a part file or installer from one case cannot reach the next.
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("Ini"));
        {
            QSettings ini(folder + QStringLiteral("Ini/Kasa.ini"), QSettings::IniFormat);
            ini.setValue(QString::fromLatin1(AppSettings::DownloadUrlKey), server.url(c.path));
            ini.setValue(QString::fromLatin1(AppSettings::DownloadSha256Key), QString::fromLatin1(c.sha256));
        }
        // The part file stands for an earlier, unfinished try: 1200 real bytes are resumed with
        // Range bytes=1200-, while 5005 bytes (the 5000-byte file plus "fazla") ask for
        // bytes=5005- and must lead to starting over.
        if (!c.partial.isEmpty()) {
            QFile part(folder + QStringLiteral("vemlosetup.exe.part"));
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            part.write(c.partial);
        }
        const AppSettings settings(folder + QStringLiteral("Ini"));
        ScriptedDialogs dialogs;
        dialogs.answers = {c.answer};
        TfDownLoad window;
        // Waits for the download to end so that its reports are handled; a success has already
        // closed the window, and after a failure rejecting stands for the İptal press.
        dialogs.onModal = [&](QDialog* d) {
            // A success closes the window; after a failure the person presses İptal.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.downloading(); }, 10000));
            if (d->isVisible())
                d->reject();
            return d->result();
        };
        QStringList openedFiles;
        // The server lives across all cases, so requests are counted from this point to show that
        // a "No" sends none.
        const int requestsBefore = server.requests();

        // The opener records the file and working folder and reports success instead of starting
        // anything.
        CompanionOffer offer(nullptr, window, settings, folder, [&](const QString& file, const QString& workingFolder) {
            openedFiles << file + QStringLiteral(" in ") + workingFolder;
            return true;
        });
        const bool opened = offer.run();

        ASSERT_GE(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown.first().kind, QStringLiteral("question"));
        EXPECT_EQ(dialogs.shown.first().text, QStringLiteral("Cari Hesap Kurulum Başlasın mı?"));
        EXPECT_EQ(opened, c.opened);
        const QString installer = folder + QStringLiteral("vemlosetup.exe");
        EXPECT_EQ(openedFiles, c.opened ? QStringList{installer + QStringLiteral(" in ") + folder} : QStringList{});
        // The first text is the question and, when the answer is yes, the second is the download
        // window, so only later texts count as messages.
        const QStringList messages = dialogs.texts().mid(c.answer ? 2 : 1);   // after the question and the window
        // An empty message string has a zero first character, which means no message may be shown.
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.message))) << messages.first().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        }
        if (!c.answer) {
            EXPECT_EQ(server.requests(), requestsBefore);
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("vemlosetup.exe.part")));
        } else {
            // The second dialog shown is the download window, known by its caption.
            EXPECT_EQ(dialogs.shown.value(1).caption, QStringLiteral("Cari Hesap Programı İndir"));
            EXPECT_EQ(server.lastRange(), c.range);
        }
        // The installer's name is given only to a file that was opened.
        EXPECT_EQ(QFileInfo::exists(installer), c.opened);
        if (c.opened) {
            QFile file(installer);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), server.body);
            EXPECT_FALSE(QFileInfo::exists(installer + QStringLiteral(".part")));
        }
        // A part longer than the file cannot be resumed and must be gone, so the next try starts
        // from the first byte.
        if (c.partial.size() > server.body.size()) {
            EXPECT_FALSE(QFileInfo::exists(installer + QStringLiteral(".part")));
        }
    }
}

} // namespace
