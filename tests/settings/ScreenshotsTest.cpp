#include "cash/CashFixture.h"
#include "settings/DatabaseKeyDialog.h"
#include "settings/TFrmAyarlar.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTreeWidget>

// Pictures of every settings page for a person to look at: KASA_SCREENSHOT_DIR=folder test_settings
namespace {

TEST_F(CashFixture, SettingsPagePictures)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    TFrmAyarlar w(program);
    dialogs.onModal = [&](QDialog*) {
        int page = 0;
        for (QTreeWidgetItemIterator it(w.PGAyarMenu); *it; ++it) {
            if ((*it)->parent())
                continue;   // a child shows the page of its top node or a page of its own below
            w.PGAyarMenu->setCurrentItem(*it);
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/ayarlar_%2.png").arg(folder).arg(page++));
        }
        for (int child = 1; child < 5; ++child) {
            w.PGAyarMenu->setCurrentItem(w.PGAyarMenu->topLevelItem(0)->child(child));
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/ayarlar_%2.png").arg(folder).arg(page++));
        }
        return int(QDialog::Rejected);
    };
    w.showModal();

    DatabaseKeyDialog keys([](const QString&, const QString&) { return false; });
    keys.show();
    QApplication::processEvents();
    keys.grab().save(folder + QStringLiteral("/ayarlar_sifre.png"));
}

} // namespace
