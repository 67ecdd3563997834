/*
 * Saves screenshots of a LedgerGrid for a person to inspect, and asserts nothing about what they
 * show. The test is skipped unless KASA_SCREENSHOT_DIR names a folder. It fills a temporary
 * database with 40 movements and opens a listing query and a sum query. The grid gets filtering,
 * sorting, a row indicator, two text lines, a footer, a two-column sort and a filter on Giren. It
 * then captures the open filter drop-down, the custom filter dialog, and an empty grid with and
 * without its new-item row.
 */
#include "common/ScriptedDialogs.h"
#include "common/TempDatabase.h"
#include "ui/GridCustomFilterDialog.h"
#include "ui/GridFilterPopup.h"
#include "ui/LedgerGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// Pictures of the ledger grid for a person to look at, on a real display (Xvfb):
// KASA_SCREENSHOT_DIR=folder QT_QPA_PLATFORM=xcb test_ui --gtest_filter='LedgerGridPictures*'
namespace {

TEST(LedgerGridPictures, FilterDropDownAndCustomFilter)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    TempDatabase tmp;
    ScriptedDialogs dialogs;
    const int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    const char* texts[] = {"Kira", "Maaş ödemesi için uzun bir açıklama satırı, iki satıra sığar", "Elektrik", "Işık", "Şube"};
    // i % 2 alternates the second argument between 0 and 1, and i % 5 cycles through the five
    // texts, one of them long enough to use the two lines allowed below.
    for (int i = 0; i < 40; ++i)
        tmp.addMovement(box, i % 2, 100 + i * 12.5, QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
                        QString::fromUtf8(texts[i % 5]));
    Query q(&tmp.db, QStringLiteral("ADOKasaHareket"));
    q.setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
    q.setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.mm.yyyy"));
    q.setSql({QStringLiteral("Select * From KasaHareket Where KasaKodu=%1 and IslemKodu=0 order By Tarih").arg(box)});
    q.open();
    Query sums(&tmp.db, QStringLiteral("HSBGirenTutarFiltreli"));
    sums.setSql({QStringLiteral("Select Sum(Giren) as TopGirenFiltreli From KasaHareket Where KasaKodu=%1").arg(box)});
    sums.setDisplayFormat(QStringLiteral("TopGirenFiltreli"), QStringLiteral("###,###,##0.00"));
    sums.open();

    LedgerGrid grid;
    grid.setQuery(&q, {{QStringLiteral("EvrakKodu"), {}, 100, false}, {QStringLiteral("Tarih"), {}, 69},
                       {QStringLiteral("Aciklama"), {}, 221}, {QStringLiteral("Giren"), {}, 100}});
    grid.setFilteringEnabled(true);
    grid.setSortingEnabled(true);
    grid.setRowIndicator(true);
    grid.setMaxTextLines(2);
    grid.setFooter(QStringLiteral("Giren"), QStringLiteral("Giren Tutar :"), &sums, QStringLiteral("TopGirenFiltreli"));
    grid.setSortColumns({{QStringLiteral("Tarih"), Qt::DescendingOrder}, {QStringLiteral("Aciklama"), Qt::AscendingOrder}});
    grid.setColumnFilter({QStringLiteral("Giren"), {GridFilterCondition::Op::Greater, 150.0, {}}, std::nullopt, false});
    grid.resize(560, 420);
    grid.move(20, 20);
    grid.show();
    // Waits until the window is mapped so the screen grabs below show it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const auto screen = [&](const QString& name) {
        // The 200 ms pause lets the drop-down or dialog paint before the whole screen, window 0,
        // is grabbed.
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    GridFilterPopup* popup = grid.openFilterPopup(QStringLiteral("Aciklama"));
    screen(QStringLiteral("ledger_grid_dropdown"));
    popup->close();

    // ScriptedDialogs hands the modal custom filter dialog to this callback. It picks the between
    // operator on the second row, shows the dialog at a fixed place for the picture, and returns
    // Rejected, closing it without accepting.
    dialogs.onModal = [&](QDialog* d) {
        auto* dialog = static_cast<GridCustomFilterDialog*>(d);
        dialog->row(1).op->setCurrentIndex(dialog->row(1).op->findText(QStringLiteral("arasında")));
        dialog->move(120, 160);
        dialog->show();
        screen(QStringLiteral("ledger_grid_custom_filter"));
        return int(QDialog::Rejected);
    };
    grid.editCustomFilter(QStringLiteral("Giren"));

    LedgerGrid empty;
    Query none(&tmp.db, QStringLiteral("bos"));
    // Where 1=0 gives the table's columns but no rows, the empty set that the new-item row and the
    // empty text are drawn over.
    none.setSql({QStringLiteral("Select * From KasaHareket Where 1=0")});
    none.open();
    empty.setQuery(&none, {{QStringLiteral("Tarih")}, {QStringLiteral("Aciklama")}});
    empty.setNewItemRowVisible(true);
    empty.resize(400, 150);
    // grab() paints the widget offscreen, so this grid is never shown.
    empty.grab().save(folder + QStringLiteral("/ledger_grid_new_item.png"));
    empty.setNewItemRowVisible(false);
    empty.setEmptyText(QStringLiteral("GÖRÜNTÜLENECEK KAYIT BULUNAMADI"));
    empty.grab().save(folder + QStringLiteral("/ledger_grid_empty.png"));
}

} // namespace
