/*
 * Checks the about dialog's fixed texts, its bold labels, its dark red product name and its
 * default Tamam button, then that Return accepts and hides it, and can save a picture of it.
 */
#include "maintenance/TFrmHakkinda.h"
#include "common/QtPrint.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(TFrmHakkinda, FixedTextsAndTamamClosesWithOk)
{
    TFrmHakkinda about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Balserno Cu Hakkında"));
    EXPECT_EQ(about.LBLUrunAdi->text(), QStringLiteral("Tunev Kasa Programı"));
    EXPECT_TRUE(about.LBLUrunAdi->font().bold());
    EXPECT_EQ(about.LBLUrunAdi->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    EXPECT_TRUE(about.LBLWeb->font().bold());
    EXPECT_TRUE(about.LBLTelefon1->font().bold());
    EXPECT_TRUE(about.LBLTelefon2->font().bold());
    EXPECT_EQ(about.OKButton->text(), QStringLiteral("&Tamam"));
    EXPECT_TRUE(about.OKButton->isDefault());

    about.show();
    // Return goes to the default button, so the dialog is accepted without a click.
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
    EXPECT_FALSE(about.isVisible());

    // Set KASA_SCREENSHOT_DIR to look at the window.
    const QString shots = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // Shown again because accepting hid it, so the picture is of the window as it is seen.
        about.show();
        about.grab().save(QDir(shots).filePath(QStringLiteral("hakkinda.png")));
    }
}
