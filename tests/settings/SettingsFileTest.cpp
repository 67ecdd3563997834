/*
 * Tests SettingsFile and checkDisplayFormats. SettingsFile reads the settings file under a folder
 * into a SettingsValues and writes one back; checkDisplayFormats judges the amount, date and
 * date-mask formats other windows use. The fixture gives each test a fresh temporary folder and
 * the file path SettingsFile picks in it, and writeRaw puts exact bytes there to imitate hand
 * edits or damage. Reading never fails: a missing, damaged or partly wrong file gives the default
 * for each value it can't use. A write that fails returns false and leaves the earlier file
 * readable.
 */
#include "settings/FormatCheck.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SettingsFileTest : ::testing::Test
{
    QTemporaryDir dir;
    QString path = SettingsFile::filePath(dir.filePath(QStringLiteral("Ini")));

    void writeRaw(const QByteArray& content)
    {
        // The file's folder may not exist yet, so it is made first. Truncate drops whatever an
        // earlier loop round left behind.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
};

// These values differ from the defaults and carry commas, quotes, semicolons, equals signs and
// non-ASCII letters, which the ini writer must escape and read back exactly.
SettingsValues changedValues()
{
    SettingsValues v;
    v.amountFormat = QStringLiteral("#,##0.000 'TL'");
    v.dateFormat = QStringLiteral("yyyy-mm-dd");
    v.startupChoice = 2;
    v.warningLevel = 3;
    v.showQuickMenu = false;
    v.checkForUpdates = true;
    v.titlePicturePath = QStringLiteral("/resimler/başlık, yeni.png");
    v.blueGradient = {0x102030, 0xA0B0C0};
    v.formColour = 0x00FF00;
    v.kurusUnit = QStringLiteral("-Kuruş");
    v.stockUnits = {QStringLiteral("Adet"), QStringLiteral("Paket, 6'lı")};
    v.invoiceDocumentNumber = {QStringLiteral("B;\"1\"="), 250};
    v.dueWarningDays = QStringLiteral("5");
    v.screenSaver = true;
    v.mailFromName = QStringLiteral("Şükrü Öztürk");
    v.mailCompany = QStringLiteral("Çağlayan, Ticaret");
    v.mailFromAddress = QStringLiteral("kasa@ornek.example");
    v.mailUser = QStringLiteral("kasa@ornek.example");
    v.mailPassword = QStringLiteral("Çok'gizli;=\"");
    v.mailHost = QStringLiteral("smtp.ornek.example");
    v.mailPort = 587;
    v.mailAuthenticate = true;
    return v;
}

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults)
{
    EXPECT_EQ(SettingsFile::read(path), SettingsValues());
    // Whatever the folder, the file inside it is named Ayarlar.ini.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Ayarlar.ini"));
}

TEST_F(SettingsFileTest, EveryValueComesBackAsWritten)
{
    const SettingsValues changed = changedValues();
    ASSERT_TRUE(SettingsFile::write(path, changed));
    // SettingsValues is compared with ==, so this one check covers every field the equality
    // compares.
    EXPECT_EQ(SettingsFile::read(path), changed);

    // Writing the defaults again drops the chosen form colour: it follows the system once more.
    ASSERT_TRUE(SettingsFile::write(path, SettingsValues()));
    EXPECT_EQ(SettingsFile::read(path), SettingsValues());
}

// The mail account's password is a secret: the file stays its owner's alone.
TEST_F(SettingsFileTest, TheMailPasswordIsKeptInTheOwnersOwnFile)
{
    ASSERT_TRUE(SettingsFile::write(path, changedValues()));
    EXPECT_EQ(SettingsFile::read(path).mailPassword, changedValues().mailPassword);
    // After the write, the group and other bits must all be clear, so only the owner can read or
    // change the file.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther), QFileDevice::Permissions());
}

TEST_F(SettingsFileTest, AValueOfTheWrongKindGetsItsDefaultAndTheOthersStay)
{
    struct Case { const char* line; };
    // Each case is one bad entry beside a good KDVOran=8. The read must give the defaults
    // everywhere except vatRate "8", so one bad value never throws away the rest. The bad entries
    // include a word where a boolean or number belongs, a startup choice of 3, a colour that isn't
    // six hex digits, formats checkDisplayFormats refuses, and a negative code number.
    const Case cases[] = {
        {"[Genel]\nHizliMenuGoster=evet\n"},
        {"[Genel]\nCalistirmaSecenek=3\n"},
        {"[Genel]\nUyariMesajDuzey=iki\n"},
        {"[Renkler]\nPanel=mavi\n"},
        {"[Renkler]\nPanel=#12345\n"},
        {"[Formatlar]\nTutar='yok'\n"},
        {"[Formatlar]\nTarih=\n"},
        {"[Formatlar]\nTarihMaske=//;1;_\n"},
        {"[Kodlar]\nCariKodDeger=-4\n"},
    };
    for (const Case& c : cases) {
        writeRaw(QByteArray("[SabitTanimlar]\nKDVOran=8\n") + c.line);
        SettingsValues expected;
        expected.vatRate = QStringLiteral("8");
        EXPECT_EQ(SettingsFile::read(path), expected) << c.line;
    }
}

TEST_F(SettingsFileTest, AFormatTypedByHandWithoutQuotesIsReadWhole)
{
    // Unquoted, the commas would make QSettings split the value into a list. The read must still
    // join it back into the whole format.
    writeRaw("[Formatlar]\nTutar=#,##0.00\n");
    EXPECT_EQ(SettingsFile::read(path).amountFormat, QStringLiteral("#,##0.00"));
}

TEST_F(SettingsFileTest, ADamagedFileIsReadAsTheDefaults)
{
    // Three damaged files: one with nulls, stray brackets and empty keys, one with a broken
    // section header and empty keys, and one with a long run of bytes that isn't valid text.
    for (const QByteArray& content : {QByteArray("\x00\xff\xfe[[[=\n\x01=\x02", 14), QByteArray("[Genel\nGenel/=\n=x\n"),
                                      QByteArray(4096, '\xC3')}) {
        writeRaw(content);
        EXPECT_EQ(SettingsFile::read(path), SettingsValues());
    }
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(SettingsFile::write(path, changedValues()));
    // A folder in the way of the file's temporary twin makes the write fail.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".yeni/x")));
    // A folder at the name the write needs makes it fail and return false. Reading still gives the
    // values from the first write.
    EXPECT_FALSE(SettingsFile::write(path, SettingsValues()));
    EXPECT_EQ(SettingsFile::read(path), changedValues());
}

TEST(FormatCheck, TheFormatsOtherWindowsReadMustWork)
{
    // Each case is an amount, date and mask format, plus the field expected to be reported. A
    // quoted literal alone isn't an amount format, a date must be non-empty and more than a
    // literal, and a mask made only of separators or escaped characters is refused.
    struct Case { const char* amount; const char* date; const char* mask; std::optional<FormatProblem::Field> problem; };
    using F = FormatProblem::Field;
    const Case cases[] = {
        {"###,###,##0.00", "dd.mm.yyyy", "!90/90/0000;1;_", std::nullopt},
        {"0.0", "yyyy-mm-dd", "", std::nullopt},   // no mask at all is allowed
        {"", "d mmmm yyyy", "0000", std::nullopt}, // an empty amount format shows the plain number
        {"'tutar'", "dd.mm.yyyy", "!90/90/0000;1;_", F::Amount},
        {"###,###,##0.00", "", "!90/90/0000;1;_", F::Date},
        {"###,###,##0.00", "'bugün'", "!90/90/0000;1;_", F::Date},
        {"###,###,##0.00", "dd.mm.yyyy", "//;1;_", F::EditMask},
        {"###,###,##0.00", "dd.mm.yyyy", "\\0\\9;1;_", F::EditMask},
    };
    for (const Case& c : cases) {
        SettingsValues v;
        v.amountFormat = QString::fromUtf8(c.amount);
        v.dateFormat = QString::fromUtf8(c.date);
        v.dateEditMask = QString::fromUtf8(c.mask);
        const auto problem = checkDisplayFormats(v);
        // Reducing the result to its field alone lets nullopt match nullopt when all three formats
        // pass.
        EXPECT_EQ(problem ? std::optional(problem->field) : std::nullopt, c.problem) << c.amount << " " << c.date << " " << c.mask;
    }
    SettingsValues bad;
    bad.amountFormat = QStringLiteral("'tutar'");
    // The message starts with the field's label as the window shows it, which the window test also
    // relies on.
    EXPECT_TRUE(checkDisplayFormats(bad)->message.startsWith(QStringLiteral("Tutar Formatı")));
}

} // namespace
