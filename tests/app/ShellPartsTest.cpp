// The program folder from the command line or the environment, and the translation file's
// reader.

#include "app/ProgramFolder.h"
#include "app/Translator.h"
#include "common/QtPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

// Precedence runs from the command line to the environment to the program file's folder. In the
// "command line" case the environment holds /srv/kasa, yet --program-folder /tmp/k/ wins. Both the
// spaced and the "=" form are read. An option the function does not know is passed over. Every
// expected result ends in exactly one slash, whether or not the input had one.
TEST(ProgramFolder, CommandLineThenEnvironmentThenProgramFile)
{
    // Given as a folder, not a file; the "program file" case expects it back as /opt/kasa/.
    const QString exe = QStringLiteral("/opt/kasa");
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString environment;
        QString expected;
    };
    const Case cases[] = {
        {"program file", {QStringLiteral("kasa")}, {}, QStringLiteral("/opt/kasa/")},
        {"environment", {QStringLiteral("kasa")}, QStringLiteral("/srv/kasa"), QStringLiteral("/srv/kasa/")},
        {"command line", {QStringLiteral("kasa"), QStringLiteral("--program-folder"), QStringLiteral("/tmp/k/")},
         QStringLiteral("/srv/kasa"), QStringLiteral("/tmp/k/")},
        {"command line with =", {QStringLiteral("kasa"), QStringLiteral("--program-folder=/tmp/k2")}, {},
         QStringLiteral("/tmp/k2/")},
        {"unknown options pass", {QStringLiteral("kasa"), QStringLiteral("--style"), QStringLiteral("x")}, {},
         QStringLiteral("/opt/kasa/")},
        {"relative folder", {QStringLiteral("kasa"), QStringLiteral("--program-folder"), QStringLiteral("rel/../k")},
         {}, QDir::currentPath() + QStringLiteral("/k/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(programFolderFor(c.arguments, exe, c.environment), c.expected);
    }
}

TEST(Translator, ReadsSectionsEscapesAndQuotes)
{
    Translator t;
    // Lines starting with ";" or "#" are notes. A pair before the first [section] has no context
    // and is dropped. Keys and values are trimmed unless quoted, so "Show " keeps its space. A \n
    // in the text becomes a newline, and \= puts an equals sign into the key. A line without "="
    // is skipped.
    t.loadText(QStringLiteral(
        "; a note\n"
        "# another note\n"
        "Orphan = before any section\n"
        "[QPlatformTheme]\n"
        "&Yes = &Evet\n"
        "  Cancel   =   İptal  \n"
        "[QFileDialog]\n"
        "\"Show \" = \"Göster \"\n"
        "%1 already exists.\\nDo you want to replace it? = %1 zaten var.\\nÜzerine yazılsın mı?\n"
        "a\\=b = a eşittir b\n"
        "Empty =\n"
        "no separator here\n"));

    EXPECT_EQ(t.translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
    EXPECT_EQ(t.translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
    EXPECT_EQ(t.translate("QFileDialog", "Show "), QStringLiteral("Göster "));
    EXPECT_EQ(t.translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
              QStringLiteral("%1 zaten var.\nÜzerine yazılsın mı?"));
    EXPECT_EQ(t.translate("QFileDialog", "a=b"), QStringLiteral("a eşittir b"));
    // Texts are looked up in their own context only; unknown texts stay untranslated.
    EXPECT_TRUE(t.translate("QFileDialog", "&Yes").isEmpty());
    // A pair with an empty value is not stored, so it counts as unknown.
    EXPECT_TRUE(t.translate("QFileDialog", "Empty").isEmpty());
    EXPECT_TRUE(t.translate("", "Orphan").isEmpty());
    // The five stored pairs are &Yes, Cancel, "Show ", the two-line replace question, and a=b;
    // Orphan, Empty and the line without a separator add nothing.
    EXPECT_EQ(t.count(), 5);
}

TEST(Translator, ShippedFileCoversTheMessageBoxButtons)
{
    Translator t;
    // KASA_SOURCE_DIR is a string macro joined to the literal, so the file is read from the source
    // tree.
    ASSERT_TRUE(t.loadIni(QStringLiteral(KASA_SOURCE_DIR "/resources/FrTurkce.ini")));
    EXPECT_EQ(t.translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
    EXPECT_EQ(t.translate("QPlatformTheme", "&No"), QStringLiteral("&Hayır"));
    EXPECT_EQ(t.translate("QPlatformTheme", "OK"), QStringLiteral("Tamam"));
    EXPECT_EQ(t.translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
    // A file that cannot be opened gives false rather than an empty table.
    EXPECT_FALSE(t.loadIni(QStringLiteral("/nonexistent/FrTurkce.ini")));
}
