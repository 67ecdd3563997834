/*
 * Tests the default display settings and AppSettings, which keeps Kasa.ini and its secret keys in
 * an Ini folder. Constructing AppSettings creates the folder and a file of defaults when they are
 * missing, and leaves an existing file as it is. Each value is read from the file when it is asked
 * for, with the key's default used when the file lacks it. On Unix the file is kept readable by
 * its owner alone, and the folder closed to others, whenever its secrets are read or written.
 */
#include "settings/AppSettings.h"
#include "settings/SettingsValues.h"
#include "values/DisplayFormat.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The Turkish locale uses a dot for thousands and a comma for decimals, as "1.234,50" shows.
const QLocale tr(QLocale::Turkish, QLocale::Turkey);

TEST(SettingsValues, DefaultsShowAmountsAndDatesTheTurkishWay)
{
    const SettingsValues values;
    EXPECT_EQ(formatFloat(values.amountFormat, 1234.5, tr), "1.234,50");
    EXPECT_EQ(formatDateTime(values.dateFormat, QDate(2016, 3, 5), tr), "05.03.2016");
    // The stored default mask "!90/90/0000;1;_" comes out with the locale's "." as the date
    // separator and "_" as the blank character.
    EXPECT_EQ(toQtInputMask(values.dateEditMask, tr), "09.09.9999;_");
    // The quantity format drops the trailing zeros, so 2.5 shows as "2,5".
    EXPECT_EQ(formatFloat(values.quantityFormat, 2.5, tr), "2,5");
}

class AppSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The Ini folder is never made by the fixture, so each test sees AppSettings create it or fail
    // to.
    QString iniFolder() const { return dir.filePath("Ini"); }

    void writeFile(const QByteArray& content) const
    {
        // The Ini folder must already exist, or the open fails. Callers write only after
        // AppSettings or mkpath has made it.
        QFile file(QDir(iniFolder()).filePath("Kasa.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
};

TEST_F(AppSettingsTest, MissingFileIsCreatedWithTheDefaults)
{
    const AppSettings settings(iniFolder());
    ASSERT_TRUE(QFile::exists(settings.filePath()));
    EXPECT_EQ(settings.filePath(), QDir(iniFolder()).filePath("Kasa.ini"));

    const QSettings file(settings.filePath(), QSettings::IniFormat);
    // Each listed key must have a non-empty default, and the new file holds exactly that default.
    for (const char* key : {AppSettings::DatabasePasswordKey, AppSettings::RepairPasswordKey,
                            AppSettings::MaintenanceCodeKey, AppSettings::DownloadUrlKey,
                            AppSettings::AdvertUrlKey}) {
        EXPECT_FALSE(AppSettings::defaultValue(key).isEmpty()) << key;
        EXPECT_EQ(file.value(key).toString(), AppSettings::defaultValue(key)) << key;
    }
    EXPECT_EQ(settings.databasePassword(), "3172");
    EXPECT_EQ(settings.repairPassword(), "4806");
    EXPECT_EQ(settings.maintenanceCode(), "9746");
    EXPECT_EQ(settings.downloadUrl(), "https://www.balserno.example/indir/VemloSetup.exe");
    EXPECT_EQ(settings.advertUrl(), "http://www.balserno.example/reklam/kasa.html");
    // The installer's checksum is there to be filled in; empty, it is not checked.
    EXPECT_TRUE(file.contains(AppSettings::DownloadSha256Key));
    EXPECT_TRUE(settings.value(AppSettings::DownloadSha256Key).isEmpty());
#ifdef Q_OS_UNIX
    // It holds database keys: nobody but its owner may read it.
    EXPECT_EQ(QFile::permissions(settings.filePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
#endif
}

TEST_F(AppSettingsTest, AValueEditedByHandIsReadAtTheNextRequest)
{
    const AppSettings settings(iniFolder());
    EXPECT_EQ(settings.maintenanceCode(), "9746");

    // The object constructed above sees the new content at its next call. The password is written
    // as UTF-8 bytes and must come back as the same text.
    writeFile("[General]\nmaintenanceCode=1234\ndatabasePassword=gizli \xc5\x9fifre\n");
    EXPECT_EQ(settings.maintenanceCode(), "1234");
    EXPECT_EQ(settings.databasePassword(), QString::fromUtf8("gizli şifre"));
    // A key the file no longer holds falls back to its default.
    EXPECT_EQ(settings.repairPassword(), "4806");
}

TEST_F(AppSettingsTest, AnExistingFileIsLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(iniFolder()));
    // The hand-written file holds only advertUrl. AppSettings must still answer the other keys
    // from their defaults without adding them to the file.
    writeFile("[General]\nadvertUrl=http://localhost/bos.html\n");
    const AppSettings settings(iniFolder());
    EXPECT_EQ(settings.advertUrl(), "http://localhost/bos.html");
    EXPECT_EQ(settings.databasePassword(), "3172");
    const QSettings file(settings.filePath(), QSettings::IniFormat);
    EXPECT_FALSE(file.contains(AppSettings::DatabasePasswordKey));
}

TEST_F(AppSettingsTest, AFolderThatCannotBeMadeLeavesTheDefaults)
{
    // "Ini" under a plain file can never be created.
    QFile blocker(dir.filePath("engel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Since the folder can't be created, no file is written and every value comes from the
    // defaults.
    const AppSettings settings(dir.filePath("engel/Ini"));
    EXPECT_FALSE(QFile::exists(settings.filePath()));
    EXPECT_EQ(settings.databasePassword(), "3172");
    EXPECT_EQ(settings.advertUrl(), "http://www.balserno.example/reklam/kasa.html");
}

} // namespace

#ifdef Q_OS_UNIX
// A Kasa.ini made by hand or by an older version, open to others: whatever reads or writes its
// secrets closes it (0600) and its folder (0700) first.
TEST_F(AppSettingsTest, AFileOpenToOthersIsClosedByWhateverReadsOrWritesIt)
{
    using P = QFileDevice;
    // everyone adds group and other read bits on top of the owner's read and write, and the folder
    // also gets execute for all.
    const P::Permissions everyone = P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther;
    // The User flags describe the current user rather than the file's own mode bits, so they are
    // masked out before comparing.
    const P::Permissions userBits = P::ReadUser | P::WriteUser | P::ExeUser;
    const QString path = QDir(iniFolder()).filePath("Kasa.ini");
    auto openUp = [&] {
        ASSERT_TRUE(QFile::setPermissions(path, everyone));
        ASSERT_TRUE(QFile::setPermissions(iniFolder(), everyone | P::ExeOwner | P::ExeGroup | P::ExeOther));
    };
    // A settings object kept from before the file was opened up must close it again when it writes.
    struct Case { const char* name; std::function<void(AppSettings&)> afterOpeningUp; };
    // Three ways to touch the file: construction alone, setValue, and setServer. In the last two
    // the permissions are opened again after construction, so the later write has to close them
    // itself.
    const Case cases[] = {
        {"read at start", {}},
        {"a value written", [](AppSettings& s) { s.setValue(AppSettings::DatabasePasswordKey, QStringLiteral("yeni-sifre-1")); }},
        {"the server written", [](AppSettings& s) { s.setServer(false, s.serverAddress()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(iniFolder()));
        writeFile("[General]\ndatabasePassword=elle-yazilan\n");
        openUp();
        AppSettings settings(iniFolder());
        if (c.afterOpeningUp) {
            openUp();
            c.afterOpeningUp(settings);
        }
        // Afterward the file has owner read and write only, and the folder has owner read, write
        // and execute only.
        EXPECT_EQ(QFile::permissions(path) & ~userBits, P::ReadOwner | P::WriteOwner);
        EXPECT_EQ(QFile::permissions(iniFolder()) & ~userBits, P::ReadOwner | P::WriteOwner | P::ExeOwner);
    }
}
#endif
