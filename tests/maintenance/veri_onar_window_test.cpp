/*
 * Drives the TFrmVeriOnar repair window through ScriptedDialogs. runModal shows the window as a
 * modal dialog, and onModal gets control while it is up. Inside onModal the test reads widgets,
 * clicks buttons or waits for the timed scan, then returns the dialog's result. The window is
 * built from the fixture folder, the metadata password and the code that opens the hidden
 * definition grids. The tests cover a missing definition file, the automatic scan and its appended
 * report, a failing scan, the definition editor and saving or deleting definition rows.
 */
#include "RepairFixture.h"

#include "common/ScriptedDialogs.h"
#include "data/DbError.h"
#include "maintenance/TFrmVeriOnar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace RepairDefinition;

namespace {

// With failingChange, Ad is marked to become NOT NULL. That change fails once the file holds a row
// with a NULL Ad.
Definition oneTable(bool failingChange = false)
{
    FieldDef name{QStringLiteral("Ad"), QStringLiteral("text(20) COLLATE NOCASE")};
    if (failingChange) {
        name.change = true;
        name.newType = QStringLiteral("text(20) NOT NULL");
    }
    return {{QStringLiteral("Kasa.data"), RepairFixture::kasaPassword(), {}, {},
             {{QStringLiteral("T1"), {}, {{QStringLiteral("ID"), QStringLiteral("ID")}, name}}}}};
}

// Lets events run until the condition holds (at most a few seconds).
template <class F>
bool waitFor(F condition, int ms = 8000)
{
    // qWait runs events every 20 ms, so timers and queued work can fire while the test is waiting.
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(20);
    // The condition is checked once more, so one that turns true right at the deadline still
    // counts.
    return condition();
}

std::unique_ptr<TFrmVeriOnar> window(const RepairFixture& fx)
{
    // The third argument is the code that EdtSifre must hold for Button3 to open the definition
    // panel.
    return std::make_unique<TFrmVeriOnar>(fx.folder(), RepairFixture::metaPassword(), QStringLiteral("9746"));
}

} // namespace

TEST(TFrmVeriOnar, MissingDefinitionFileEndsTheProgram)
{
    RepairFixture fx(oneTable());
    // Without the metadata file the window has no definition to scan against.
    QFile::remove(fx.folder() + QStringLiteral("frmayar.data"));
    ScriptedDialogs dialogs;
    auto w = window(fx);
    int ended = 0;
    // setEndProgram's callback must run exactly once when the definition file is missing.
    w->setEndProgram([&] { ++ended; });
    dialogs.onModal = [&](QDialog* d) {
        // The start timer is not running while the window is up, so no scan can begin.
        EXPECT_FALSE(static_cast<TFrmVeriOnar*>(d)->tmrTaramaBaslat->isActive());
        return QDialog::Rejected;
    };
    EXPECT_EQ(w->runModal(), QDialog::Rejected);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w->programEnds());
    // shown[0] is the window itself; shown[1] is the message about the missing file.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral(".DÜZELTME DOSYASI YOK"));
    // The wait is longer than the one-second start delay, to prove that no late scan creates
    // Kasa.data.
    QTest::qWait(1200);
    EXPECT_FALSE(QFileInfo::exists(fx.kasaPath()));
}

// Shown: one second later the scan runs by itself, the summary is shown, the report saved, the
// window closes. A second showing appends to the same report.
TEST(TFrmVeriOnar, ScanStartsByItselfAndCloses)
{
    RepairFixture fx(oneTable());
    ScriptedDialogs dialogs;
    auto w = window(fx);
    // These lines check the window's initial state: titles, the update-existing box ticked, the
    // memo holding "Durum" and no close button.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("BALSERNO BAKIM- GÜNCELLEME"));
    EXPECT_EQ(w->LblBaslik->text(), QStringLiteral("VERİ TABANI BAKIM/GÜNCELLEME"));
    EXPECT_TRUE(w->CBVarolanAlanIncele->isChecked());
    EXPECT_EQ(w->TXTBilgi->toPlainText(), QStringLiteral("Durum"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);

    int showings = 0;
    // The window closes itself after the scan, so the handler only waits for it to hide and then
    // passes on its result.
    dialogs.onModal = [&](QDialog* d) {
        EXPECT_TRUE(w->tmrTaramaBaslat->isActive());
        // The connection text is the scan's to fill, table by table.
        if (++showings == 1) {
            // Before the first scan the connection text is empty; the scan fills it.
            EXPECT_TRUE(w->TXTConnSTR->text().isEmpty());
        }
        EXPECT_TRUE(waitFor([&] { return !d->isVisible(); }));
        return d->result();
    };
    EXPECT_EQ(w->runModal(), QDialog::Accepted);
    EXPECT_FALSE(w->tmrTaramaBaslat->isActive());
    // Since the password shows as asterisks, building the expected text with "x" gives the same
    // string.
    EXPECT_EQ(w->TXTConnSTR->text(), RepairScan::connectionString(fx.dataFolder(), QStringLiteral("Kasa.data"), QStringLiteral("x")));

    // Two fields are scanned. The file, the table and both fields were missing, which gives one
    // critical repair, one table and two added fields.
    const QString summary = RepairScan::summary(2, {1, 1, 2});
    ASSERT_EQ(dialogs.shown.size(), 2);
    // The dialog shows the summary with its '\r' separators turned into newlines.
    EXPECT_EQ(dialogs.shown[1].text, QString(summary).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Sayac ends at the field count, while SayacGenel ends back at 0.
    EXPECT_EQ(w->Sayac->value(), 2);
    EXPECT_EQ(w->SayacGenel->value(), 0);
    EXPECT_EQ(w->LBLDurumGenel->text(), QStringLiteral("Durum : Tümü Kontrol edildi"));
    EXPECT_EQ(w->LBLDurumAlan->text(), QStringLiteral("Durum : Tümü Kontrol edildi"));
    // Label3 keeps the last statement the scan produced.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("ALTER TABLE T1  ADD Ad text(20) COLLATE NOCASE "));

    QFile report(w->reportPath());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("Durum"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Kasa.data DATA DOSYASI KAYIP. ")));
    EXPECT_TRUE(lines.contains(QStringLiteral(": 2 :Alan adı yoktu. Tekrar Oluşturuldu.")));
    // The saved report must not contain the cash file password anywhere.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(RepairFixture::kasaPassword()));

    // Shown again: counters start from 0, the memo keeps the first report.
    dialogs.shown.clear();
    // The second showing scans an intact file, so every count in the summary is zero.
    EXPECT_EQ(w->runModal(), QDialog::Accepted);
    EXPECT_EQ(dialogs.shown[1].text, QString(RepairScan::summary(2, {})).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    report.close();
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // Two headers in the file show that the second report was appended rather than overwriting the
    // first.
    EXPECT_EQ(QString::fromUtf8(report.readAll()).count(QStringLiteral("RAPOR OLUŞTURULUYOR")), 2);
}

// A failed scan shows the engine's words, writes no report and no summary, and leaves the
// window open with the scan button and a close button.
TEST(TFrmVeriOnar, FailedScanKeepsTheWindowOpen)
{
    // With the NULL Ad row, the NOT NULL change fails during the scan.
    RepairFixture fx(oneTable(true));
    fx.makeKasa(QStringLiteral("CREATE TABLE T1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Ad text(20) COLLATE NOCASE);"
                               "INSERT INTO T1 (Ad) VALUES (NULL);"));
    const QByteArray before = fx.bytes(fx.kasaPath());
    ScriptedDialogs dialogs;
    auto w = window(fx);
    dialogs.onModal = [&](QDialog* d) {
        // The error message arrives as the second dialog, after the timed scan has run.
        EXPECT_TRUE(waitFor([&] { return dialogs.shown.size() >= 2; }));
        EXPECT_EQ(dialogs.shown.value(1).caption, QStringLiteral("Hata"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(w->btnKapat->isVisible());
        EXPECT_TRUE(w->btnONAR->isEnabled());
        EXPECT_FALSE(w->TXTBilgi->toPlainText().contains(QStringLiteral("SONUÇ")));
        EXPECT_FALSE(QFileInfo::exists(w->reportPath()));

        // The click runs the scan synchronously, so the third dialog (the second error) is already
        // counted when the next line runs.
        w->btnONAR->click();   // runs again, fails again
        EXPECT_EQ(dialogs.shown.size(), 3);
        // After a failed run the field counter stays at 0.
        EXPECT_EQ(w->counters().fields, 0);
        // Closing with btnKapat gives a rejected result, which runModal returns below.
        w->btnKapat->click();
        EXPECT_FALSE(d->isVisible());
        return d->result();
    };
    EXPECT_EQ(w->runModal(), QDialog::Rejected);
    // Neither failed scan changed the file.
    EXPECT_EQ(fx.bytes(fx.kasaPath()), before);
}

// The blank label opens the access panel; the right code brings the definition grids into
// view, where new rows take their links from the rows above them. The password stays hidden.
TEST(TFrmVeriOnar, MaintenanceAccess)
{
    RepairFixture fx(oneTable());
    ScriptedDialogs dialogs;
    auto w = window(fx);
    dialogs.onModal = [&](QDialog* d) {
        // Stopping the timer keeps the automatic scan from running while the panels are being
        // used.
        w->tmrTaramaBaslat->stop();
        EXPECT_FALSE(w->GizliPanel->isVisible());
        // A click on the blank Label2 is the only way shown to reveal GizliPanel.
        QTest::mouseClick(w->Label2, Qt::LeftButton);
        EXPECT_TRUE(w->GizliPanel->isVisible());

        w->EdtSifre->setText(QStringLiteral("1234"));
        w->Button3->click();
        EXPECT_FALSE(w->PnlTanimlar->isVisible());
        // A wrong code leaves the panel closed and the typed text in place.
        EXPECT_EQ(w->EdtSifre->text(), QStringLiteral("1234"));   // a wrong code does nothing
        w->EdtSifre->setText(QStringLiteral("9746"));
        w->Button3->click();
        EXPECT_TRUE(w->PnlTanimlar->isVisible());
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        // The right code opens the grids, maximises the window and clears the code field.
        EXPECT_TRUE(w->EdtSifre->text().isEmpty());

        // One database row, one table row and the two field rows of oneTable are expected.
        EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(w->DBGrid2->model()->rowCount(), 1);
        EXPECT_EQ(w->DBGrid3->model()->rowCount(), 2);
        EXPECT_EQ(w->DBGrid2->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("VTB ID"));
        EXPECT_EQ(w->DBGrid3->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Varsayılan"));
        // Column 2 of the database grid holds the password; its delegate shows four asterisks
        // instead.
        const QModelIndex secret = w->DBGrid1->model()->index(0, 2);
        QStyleOptionViewItem option;
        EXPECT_EQ(static_cast<QStyledItemDelegate*>(w->DBGrid1->itemDelegateForIndex(secret))
                      ->displayText(secret.data(), QLocale()), QStringLiteral("****"));
        EXPECT_FALSE(w->TXTConnSTR->text().contains(RepairFixture::kasaPassword()));

        w->DBGrid3->setFocus();
        // Insert adds a field row whose TabloID and TabloAdi are taken from the current table row.
        QTest::keyClick(w->DBGrid3, Qt::Key_Insert);
        EXPECT_EQ(w->DBGrid3->model()->rowCount(), 3);
        Query& fields = w->metadata.AdoAlanlar;
        EXPECT_EQ(fields.asInt(QStringLiteral("TabloID")), w->metadata.AdoTablo.asInt(QStringLiteral("TabloID")));
        EXPECT_EQ(fields.asString(QStringLiteral("TabloAdi")), QStringLiteral("T1"));
        EXPECT_TRUE(w->DBGrid3->model()->setData(w->DBGrid3->model()->index(2, 0), QStringLiteral("Not")));
        EXPECT_TRUE(w->DBGrid3->model()->setData(w->DBGrid3->model()->index(2, 1), QStringLiteral("memo")));

        // A new table belongs to the current database, and the field grid turns to it.
        w->DBGrid2->setFocus();
        // A new table row takes the current VeriTabaniID, and the field grid, now following the
        // new table, is empty.
        QTest::keyClick(w->DBGrid2, Qt::Key_Insert);
        EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2);
        EXPECT_EQ(w->metadata.AdoTablo.asInt(QStringLiteral("VeriTabaniID")),
                  w->metadata.AdoVeriTabani.asInt(QStringLiteral("VeriTabaniID")));
        EXPECT_EQ(w->DBGrid3->model()->rowCount(), 0);
        EXPECT_TRUE(w->DBGrid2->model()->setData(w->DBGrid2->model()->index(1, 0), QStringLiteral("T2")));

        // The screenshot is taken only when KASA_SCREENSHOT_DIR is set.
        if (const QByteArray dir = qgetenv("KASA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            d->resize(1100, 700);
            d->grab().save(QString::fromUtf8(dir) + QStringLiteral("/veri_onar_bakim.png"));
        }
        // The scan starts with the edited definition, so the new field and table reach the file.
        w->btnONAR->click();
        return d->result();
    };
    EXPECT_EQ(w->runModal(), QDialog::Accepted);
    Connection db;
    db.open(fx.kasaPath(), RepairFixture::kasaPassword());
    EXPECT_TRUE(db.columnNames(QStringLiteral("T1")).contains(QStringLiteral("Not")));
    // T2 is created even though it has no field rows.
    EXPECT_TRUE(db.tableExists(QStringLiteral("T2")));
}

// A new definition row is saved only once its name and type are typed, so an Insert pressed
// by mistake cannot stop every later scan; a row can be deleted, after a question.
TEST(TFrmVeriOnar, DefinitionRowsAreSavedWhenFilledAndCanBeDeleted)
{
    RepairFixture fx(oneTable());
    ScriptedDialogs dialogs;
    auto w = window(fx);
    // Counts the field rows actually saved in the metadata file.
    auto fieldRows = [&] { return fx.meta.scalar(QStringLiteral("SELECT count(*) FROM AlanOzellik")).toInt(); };
    dialogs.onModal = [&](QDialog* d) {
        w->tmrTaramaBaslat->stop();
        // Calls the label's click handler directly instead of simulating a mouse click.
        w->Label2Click();
        w->EdtSifre->setText(QStringLiteral("9746"));
        w->Button3->click();
        QAbstractItemModel* grid = w->DBGrid3->model();

        w->DBGrid3->setFocus();
        QTest::keyClick(w->DBGrid3, Qt::Key_Insert);
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(fieldRows(), 2);
        EXPECT_TRUE(grid->setData(grid->index(2, 0), QStringLiteral("Not")));
        // A row is written only once both its name and its type are filled in.
        EXPECT_EQ(fieldRows(), 2);   // a name without a type is not saved yet
        EXPECT_TRUE(grid->setData(grid->index(2, 1), QStringLiteral("memo")));
        EXPECT_EQ(fieldRows(), 3);

        // A "no" answer keeps the row and a "yes" answer deletes it, each after the DİKKAT
        // question.
        for (bool answer : {false, true}) {
            dialogs.answers = {answer};
            w->DBGrid3->setCurrentIndex(grid->index(2, 0));
            QTest::keyClick(w->DBGrid3, Qt::Key_Delete);
            EXPECT_EQ(dialogs.shown.last().caption, QStringLiteral("DİKKAT"));
            EXPECT_EQ(fieldRows(), answer ? 2 : 3);
        }

        // An Insert left empty is dropped when the person moves on.
        QTest::keyClick(w->DBGrid3, Qt::Key_Insert);
        w->DBGrid2->setFocus();
        QTest::keyClick(w->DBGrid2, Qt::Key_Insert);
        EXPECT_TRUE(w->DBGrid2->model()->setData(w->DBGrid2->model()->index(1, 0), QStringLiteral("T2")));
        w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(0, 0));
        // The field count is unchanged by the empty insert.
        EXPECT_EQ(fieldRows(), 2);
        w->btnONAR->click();
        return d->result();
    };
    EXPECT_EQ(w->runModal(), QDialog::Accepted);
    // No saved field row lacks a name or a type.
    EXPECT_EQ(fx.meta.scalar(QStringLiteral("SELECT count(*) FROM AlanOzellik WHERE AlanAdi IS NULL OR Turu IS NULL")).toInt(), 0);
}

TEST(TFrmVeriOnar, Screenshot)
{
    const QByteArray dir = qgetenv("KASA_SCREENSHOT_DIR");
    // Without a target folder there is nothing to save, so the test is skipped.
    if (dir.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR not set";
    RepairFixture fx(oneTable());
    ScriptedDialogs dialogs;
    auto w = window(fx);
    dialogs.onModal = [&](QDialog* d) {
        // The handler waits for the summary dialog so the picture shows the window after its scan.
        waitFor([&] { return dialogs.shown.size() >= 2; });
        d->grab().save(QString::fromUtf8(dir) + QStringLiteral("/veri_onar.png"));
        return d->result();
    };
    w->runModal();
}
