/*
 * Fills a temporary database with four cash boxes and 300 movements, opens the cash book window
 * modally and saves a picture of it into the folder named by KASA_SCREENSHOT_DIR, skipping the
 * test when that variable is unset.
 */
#include "cash/CashFixture.h"

#include "cashbook/TFrmKasaDefteri.h"

#include <QApplication>
#include <QDir>

// A picture of the cash book for a person to look at: KASA_SCREENSHOT_DIR=folder test_cashbook
namespace {

TEST_F(CashFixture, CashBookPicture)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    program.createWindows();
    const int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    for (const char* name : {"ŞUBE KASA", "DEPO KASA", "ÇARŞI KASA"})
        tmp.addBox(QString::fromUtf8(name));
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET Yetkili='Ayşe Yılmaz', Adres='Atatürk Cad. No: 12 Çankaya / Ankara'"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 300; ++i) {
        // i * 97 % 110 scatters the dates over the last 110 days, today included.
        const QDate day = today.addDays(-(i * 97 % 110));
        tmp.addMovement(merkez + i % 4, i % 3 == 0 ? 1 : 0, 25.5 * (i % 17 + 1) + i,
                        day.toString(Qt::ISODate), QStringLiteral("Hareket açıklaması %1 — İşçi ödemesi ğüşıöç").arg(i));
    }
    TFrmKasaDefteri& book = *program.kasaDefteri();
    // Events are processed so the dialog is drawn before the grab, and returning Rejected lets
    // showModal return.
    dialogs.onModal = [&](QDialog* d) {
        QApplication::processEvents();
        d->grab().save(folder + QStringLiteral("/kasa_defteri.png"));
        return int(QDialog::Rejected);
    };
    book.showModal();
}

} // namespace
