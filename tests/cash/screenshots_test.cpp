/*
 * Saves PNG pictures of the box list, the box list with a long name, the movement entry window and
 * the box picker for a person to look at. It runs only when KASA_SCREENSHOT_DIR names a folder.
 * Each picture is taken from the modal hook while its window is shown, and the window is then
 * rejected.
 */
#include "CashFixture.h"

#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "cash/TFrmKasalar.h"

#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QDir>

// Pictures of the windows for a person to look at: KASA_SCREENSHOT_DIR=folder test_cash
namespace {

TEST_F(CashFixture, WindowPictures)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so normal runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    const int merkez = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    tmp.addBox(QStringLiteral("ŞUBE KASA"));
    tmp.addMovement(merkez, 0, 12345.5, QStringLiteral("2016-03-05"));
    tmp.addMovement(merkez, 1, 2345.25, QStringLiteral("2016-03-06"));

    // The hook copies name but refers to folder, which lives until the end of the test.
    auto picture = [&](QDialog* w, const QString& name) {
        dialogs.onModal = [&, name](QDialog* d) {
            // Pending events are processed first so that layout and painting are finished before
            // grab().
            QApplication::processEvents();
            d->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
            return int(QDialog::Rejected);
        };
        dialogs.showModal(w);
    };
    TFrmKasalar kasalar(program);
    picture(&kasalar, QStringLiteral("kasalar"));
    tmp.db.execute(QStringLiteral("UPDATE KasaTanim SET KasaAdi=?1 WHERE KasaKodu=?2"),
                   {QStringLiteral("MERKEZ KASA ").repeated(5).left(50), merkez});
    picture(&kasalar, QStringLiteral("kasalar_uzun_ad"));
    TFrmKasaHareketEkle ekle(program);
    // BTNYeniEkle runs through guarded, and the test stops if guarded returns false. The entry
    // window is pictured after that call.
    ASSERT_TRUE(guarded(nullptr, [&] { ekle.BTNYeniEkle(); }));
    picture(&ekle, QStringLiteral("kasa_hareket_ekle"));
    TFrmKasaSec sec(program);
    picture(&sec, QStringLiteral("kasa_sec"));
}

} // namespace
