/*
 * Drives TFrmKasaGunlukHareketler through the main menu over a temporary book and checks what a
 * person would see. DailyFixture's member initialisers add three boxes and four movements in
 * declaration order, and then the constructor creates the program's windows. inWindow installs a
 * modal-dialog handler: it runs the test body while the window itself is open, moves the box
 * picker to pickBox, passes report previews to onPreview, and answers every dialog Rejected. Cases
 * click buttons, tick boxes and use the grid, then read back the condition memo, the listed ids,
 * the three total edits and the message boxes that dialogs recorded.
 */
#include "cash/CashFixture.h"
#include "common/TestServer.h"

#include "app/TfrmAnaFormKasa.h"
#include "cash/TFrmKasaSec.h"
#include "data/SqlText.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "printing/Fixtures.h"
#include "printing/ReportPreview.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/LedgerGrid.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The program with its windows over a small book: three boxes, movements of today and of
// earlier days, one of them a transfer.
struct DailyFixture : CashFixture
{
    // Every movement date is counted back from today, and todayLiteral is that day as the SQL
    // literal the condition memo shows.
    const QDate today = QDate::currentDate();
    const QString todayLiteral = SQLTarihFonk(today);
    // Order matters: the expected conditions write KasaKodu=1 for merkez and KasaKodu=3 for depo.
    int merkez = tmp.addBox("MERKEZ KASA");
    int sube = tmp.addBox("ŞUBE KASA");
    int depo = tmp.addBox("DEPO KASA");
    // Today: 100 in to merkez, 30 out of sube, and 20 out of merkez as transfer 7; the 500 in to
    // depo is three days old, so today's totals are 100 in, 50 out and 50 left.
    int kira = movement(merkez, 0, 100, 0, "kira 5\" boru");
    int maas = movement(sube, 1, 30, 0, "maaş");
    int virman = movement(merkez, 1, 20, 0, "virman", 7);
    int eski = movement(depo, 0, 500, 3, "eski kira");
    // Set in the constructor once the windows exist.
    TFrmKasaGunlukHareketler* w = nullptr;
    int pickBox = 0;   // the box the picker has current when it closes
    // Called by inWindow for each report preview, when set.
    std::function<void(ReportPreview&)> onPreview;

    DailyFixture()
    {
        // The windows must exist before the daily window can be fetched and the report designer
        // set up.
        program.createWindows();
        w = program.kasaGunlukHareketler();
        // Points the report designer at the source tree's resources, where the report designs are
        // read from.
        program.yazdirDizayn()->setProgramFolder(QStringLiteral(KASA_SOURCE_DIR "/resources/"));
        program.yazdirDizayn()->frxReport1().setLocale(fixtures::turkish());
    }

    // Kind 0 is money in and 1 is money out, as the IslemKodu terms in the window test show.
    int movement(int box, int kind, double amount, int daysAgo, const QString& description, int transfer = 0)
    {
        tmp.addMovement(box, kind, amount, today.addDays(-daysAgo).toString(Qt::ISODate), description);
        // Read straight after the insert, before the UPDATE below runs.
        const int id = int(tmp.db.lastInsertId());
        // Sets the transfer code and copies the box name from KasaTanim; a box with no KasaTanim
        // row, such as 99, gets a null name.
        tmp.db.execute("UPDATE KasaHareket SET TransferKodu=?1, KasaAdi=(SELECT KasaAdi FROM KasaTanim WHERE KasaKodu=?2) "
                       "WHERE KasaHareketKodu=?3",
                       {transfer, box, id});
        return id;
    }

    // Runs 'body' while the window is shown from the main menu, answering the picker and the
    // report preview on the way.
    void inWindow(const std::function<void()>& body)
    {
        // Every modal dialog ends up here. The window's own exec is where body runs, so the body
        // always sees the window shown; the return value rejects every dialog, including the
        // window.
        dialogs.onModal = [&](QDialog* d) {
            if (d == w) {
                body();
            } else if (auto* picker = qobject_cast<TFrmKasaSec*>(d)) {
                // With pickBox 0 the picker keeps whatever row is current.
                if (pickBox)
                    picker->AdoKasalar.locate("KasaKodu", pickBox);
            } else if (auto* preview = qobject_cast<ReportPreview*>(d); preview && onPreview) {
                onPreview(*preview);
            }
            return int(QDialog::Rejected);
        };
        // Opens the window as the menu does; the call returns once the handler has rejected it.
        program.anaForm()->mnuGunlukKasaHareketClick();
    }

    // SpeedButton2 opens the picker, and the handler makes pickBox current before rejecting it;
    // pickBox stays set for later pickers.
    void addToBoxSet(int box)
    {
        pickBox = box;
        w->SpeedButton2->click();
    }

    // Ids in the order the query holds them, which is the listing order.
    QList<int> listed() const
    {
        QList<int> ids;
        for (int r = 0; r < w->AdoKasaHareket.recordCount(); ++r)
            ids << w->AdoKasaHareket.valueAt(r, "KasaHareketKodu").toInt();
        return ids;
    }

    // Sorted, for cases where only the set of rows matters.
    QList<int> sortedListed() const
    {
        QList<int> ids = listed();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QString activeBox() const { return w->findChild<DBText*>("DBTextKasaAdi")->text(); }
    // In, out and left, as the edits show them.
    QStringList totals() const { return {w->EdtGirenTutar->text(), w->EdtCikanTutar->text(), w->EdtKalanTutar->text()}; }
    // Message boxes shown so far, as "caption: text".
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& s : dialogs.shown)
            if (s.kind == "message")
                texts << s.caption + ": " + s.text;
        return texts;
    }
    // Only messages whose caption is Hata.
    QStringList errors() const { return messages().filter(QRegularExpression("^Hata: ")); }
};

TEST_F(DailyFixture, FirstShowingListsTodayOfEveryBox)
{
    inWindow([&] {
        EXPECT_EQ(w->windowTitle(), "KASA HARAKET ANALİZLERİ");
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->PageControl->currentIndex(), 0);
        // The three movements of today; the old one of depo is left out.
        EXPECT_EQ(sortedListed(), QList<int>({kira, maas, virman}));
        // 100 in, 30 + 20 = 50 out, 100 - 50 = 50 left.
        EXPECT_EQ(totals(), QStringList({"100 ,00", "50 ,00", "50 ,00"}));
        EXPECT_EQ(w->MMSQLSorgu->toPlainText(),
                  "Where KasaHareketKodu>=0 and (Tarih Between " + todayLiteral + " And " + todayLiteral + ")  Order By Tarih");
        // The box of the current (first) movement is on the "Aktif Kasa" tab.
        const int first = w->AdoKasaHareket.asInt("KasaKodu");
        // Only merkez and sube have movements today, so the first row belongs to one of them.
        EXPECT_EQ(activeBox(), first == merkez ? "MERKEZ KASA" : "ŞUBE KASA");
        // The person widens the dates and re-sorts; the next showing starts from today again.
        w->EDTBaslaTarih->setDate(today.addDays(-10));
        // Sorting by Giren descending puts the 500 of the old movement first, now that ten days
        // are listed.
        w->DBGCxKasaHareket->setSortColumns({{"Giren", Qt::DescendingOrder}});
        EXPECT_EQ(listed().first(), eski);
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    // A second showing puts the start date and the date order back.
    inWindow([&] {
        EXPECT_EQ(w->EDTBaslaTarih->date(), today);
        EXPECT_TRUE(w->MMSQLSorgu->toPlainText().endsWith(")  Order By Tarih"));
        EXPECT_EQ(sortedListed(), QList<int>({kira, maas, virman}));
    });
}

// The window asks for no title-bar buttons from its creation (the toolkit's hints at mapping
// follow its flags) and covers the screen's free area on its first showing.
TEST_F(DailyFixture, NoTitleBarButtonsAndTheWholeScreenFromTheFirstShowing)
{
    // The flags are read before the window is ever shown.
    const Qt::WindowFlags flags = w->windowFlags();
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags.testFlag(button)) << int(button);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    inWindow([&] {
        const QRect screen = w->screen()->availableGeometry();
        // At least the screen's available size, not necessarily equal to it.
        EXPECT_GE(w->width(), screen.width());
        EXPECT_GE(w->height(), screen.height());
    });
}

// Each control alone, then all of them: the condition shown and the movements listed.
TEST_F(DailyFixture, EachControlNarrowsTheList)
{
    struct Case
    {
        const char* name;
        std::function<void()> set;
        // The %1 is replaced by todayLiteral before comparing.
        QString condition;   // %1: today's date literal
        QList<int> expected;
    };
    // "money out" keeps the one-day range, so only the two outgoing movements of today remain; the
    // box case needs all dates to reach depo's old movement.
    const QList<Case> cases = {
        {"all dates", [&] { w->CBTarihAraligi->setChecked(false); },
         "Where KasaHareketKodu>=0  Order By Tarih", {kira, maas, virman, eski}},
        {"money in", [&] { w->CBTarihAraligi->setChecked(false); w->RDIslemTuru->button(1)->click(); },
         "Where KasaHareketKodu>=0  and IslemKodu=0  Order By Tarih", {kira, eski}},
        {"money out", [&] { w->RDIslemTuru->button(2)->click(); },
         "Where KasaHareketKodu>=0 and IslemKodu=1 and (Tarih Between %1 And %1)  Order By Tarih", {maas, virman}},
        {"word with a quote", [&] { typeInto(w->EdtAciklama, "5\""); },
         "Where KasaHareketKodu>=0 and (Tarih Between %1 And %1)  and Aciklama like '%5\"%'  Order By Tarih", {kira}},
        {"boxes 1 and 3", [&] { w->CBTarihAraligi->setChecked(false); addToBoxSet(merkez); addToBoxSet(depo); },
         "Where KasaHareketKodu>=0  and ( KasaKodu=1  or  KasaKodu=3 ) Order By Tarih", {kira, virman, eski}},
        {"transfers", [&] { w->CBYanlizTransferFiltrele->setChecked(true); },
         "Where KasaHareketKodu>=0 and (Tarih Between %1 And %1)  and TransferKodu<>0 Order By Tarih", {virman}},
        {"everything",
         [&] {
             // Out, word "vir", box merkez and transfers together leave only virman.
             w->RDIslemTuru->button(2)->click();
             typeInto(w->EdtAciklama, "vir");
             addToBoxSet(merkez);
             w->CBYanlizTransferFiltrele->setChecked(true);
         },
         "Where KasaHareketKodu>=0 and IslemKodu=1 and (Tarih Between %1 And %1)  and Aciklama like '%vir%'  and ( "
         "KasaKodu=1 ) and TransferKodu<>0 Order By Tarih",
         {virman}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inWindow([&] {
            c.set();
            // BTNFiltrele turns the controls into the condition and lists again.
            w->BTNFiltrele->click();
            EXPECT_EQ(w->MMSQLSorgu->toPlainText(), QString(c.condition).replace("%1", todayLiteral));
            EXPECT_EQ(sortedListed(), c.expected);
            // The listed rows are summed here so the totals query can be checked against them.
            double in = 0, out = 0;
            for (int r = 0; r < w->AdoKasaHareket.recordCount(); ++r) {
                in += w->AdoKasaHareket.valueAt(r, "Giren").toDouble();
                out += w->AdoKasaHareket.valueAt(r, "Cikan").toDouble();
            }
            // Expr1000 must equal the listed Giren sum, and Expr1002 the sum in minus out.
            EXPECT_EQ(w->HSB_FiltreKasaGirCik.asDouble("Expr1000"), in);
            EXPECT_EQ(w->HSB_FiltreKasaGirCik.asDouble("Expr1002"), in - out);
            // Back to the defaults for the next case.
            w->RDIslemTuru->button(0)->click();
            w->CBTarihAraligi->setChecked(true);
            w->EdtAciklama->clear();
            // SpeedButton4 empties both box lists, as the next test shows.
            w->SpeedButton4->click();
            w->CBYanlizTransferFiltrele->setChecked(false);
        });
        // Messages add up over the whole run, so each case checks that none has appeared so far.
        EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    }
}

TEST_F(DailyFixture, SameBoxTwiceListsItOnce)
{
    inWindow([&] {
        w->CBTarihAraligi->setChecked(false);
        // All dates, so both of merkez's movements are in the list.
        addToBoxSet(merkez);
        w->BTNFiltrele->click();
        const QList<int> once = sortedListed();
        addToBoxSet(merkez);
        // The repeated box is added again rather than merged, and both lists make the new entry
        // current.
        EXPECT_EQ(w->EdtKasaAdi->count(), 2);
        EXPECT_EQ(w->EdtKasaAdi->currentRow(), 1);
        EXPECT_EQ(w->EdtKasaKodu->currentRow(), 1);
        EXPECT_EQ(w->EdtKasaAdi->item(1)->text(), "MERKEZ KASA");
        w->BTNFiltrele->click();
        EXPECT_TRUE(w->MMSQLSorgu->toPlainText().contains("( KasaKodu=1  or  KasaKodu=1 )"));
        // An or of the same box twice selects the same rows.
        EXPECT_EQ(sortedListed(), once);
        EXPECT_EQ(once, QList<int>({kira, virman}));
        // Clearing empties both lists; it does not list again by itself.
        w->SpeedButton4->click();
        // Clearing empties both lists, but the list stays as it was until the next filter.
        EXPECT_EQ(w->EdtKasaAdi->count() + w->EdtKasaKodu->count(), 0);
        EXPECT_EQ(sortedListed(), once);
    });
}

TEST_F(DailyFixture, EditedConditionListsButKeepsTheTotals)
{
    inWindow([&] {
        const QStringList before = totals();
        // The memo text is run as written, with the box given by number.
        w->MMSQLSorgu->setPlainText(QStringLiteral("Where KasaKodu=%1 Order By Tarih").arg(depo));
        w->BTNSQLSorguBaslat->click();
        EXPECT_EQ(listed(), QList<int>({eski}));
        // A hand-written condition changes the list but not the total edits.
        EXPECT_EQ(totals(), before);
        // The active box follows the single listed movement.
        EXPECT_EQ(activeBox(), "DEPO KASA");
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The condition runs only as one statement that reads; anything else is refused with a
// message and changes neither the data nor the list.
TEST_F(DailyFixture, ConditionThatWritesOrCannotBeReadIsRefused)
{
    // Writes behind a semicolon, a leading drop, a bare update, an unknown column and an unclosed
    // parenthesis each have to fail.
    const QStringList refused = {
        "Where 1=1; DELETE FROM KasaHareket",
        "Where 1=1; UPDATE KasaHareket SET Giren=0",
        "; DROP TABLE KasaHareket",
        "UPDATE KasaHareket SET Giren=0",
        "Where YokBoyleAlan=1",
        "Where (Giren",
    };
    // Read before the window opens, to show afterwards that no refused text changed data.
    const double sumBefore = scalar("SELECT SUM(Giren) FROM KasaHareket").toDouble();
    inWindow([&] {
        const QList<int> before = listed();
        const QStringList sqlBefore = w->AdoKasaHareket.sql();
        for (const QString& memo : refused) {
            SCOPED_TRACE(memo.toStdString());
            // Cleared each time so that exactly one error is counted for each text.
            dialogs.shown.clear();
            w->MMSQLSorgu->setPlainText(memo);
            w->BTNSQLSorguBaslat->click();
            EXPECT_EQ(errors().size(), 1);
            EXPECT_EQ(listed(), before);
            // The statement behind the list stays the previous one too.
            EXPECT_EQ(w->AdoKasaHareket.sql(), sqlBefore);
            EXPECT_EQ(w->MMSQLSorgu->toPlainText(), memo);   // the person's text stays to be mended
        }
    });
    // Still the four fixture movements with the same sum.
    EXPECT_EQ(count("KasaHareket"), 4);
    EXPECT_EQ(scalar("SELECT SUM(Giren) FROM KasaHareket").toDouble(), sumBefore);
}

// A condition that copies the book into the connection's temporary schema is refused by name;
// what is saved afterwards reaches the file.
TEST_F(DailyFixture, ConditionThatCopiesTheBookIsRefusedAndSavesReachTheFile)
{
    if (tmp.server)
        GTEST_SKIP() << "the server's book has no such function; its run is read-only";
    inWindow([&] {
        const QList<int> before = listed();
        // The condition calls the SQLCipher export function inside a harmless-looking Where.
        w->MMSQLSorgu->setPlainText(QStringLiteral("Where sqlcipher_export('temp') IS NULL"));
        w->BTNSQLSorguBaslat->click();
        EXPECT_EQ(errors(), QStringList({"Hata: Bu sorguda 'sqlcipher_export' işlevi kullanılamaz."}));
        EXPECT_EQ(listed(), before);
    });
    // A movement saved after the refusal must be seen by a second connection on the same file: 4 +
    // 1 = 5.
    movement(merkez, 0, 70, 0, "sonra kaydedilen");
    Connection other;
    tmp.openOn(other);
    EXPECT_EQ(other.scalar("SELECT count(*) FROM KasaHareket").toInt(), 5);
}

// A condition that runs long can be stopped: the list, its statement and the totals stay as
// they were, and stopping it is no error.
TEST_F(DailyFixture, StoppedConditionLeavesListAndTotals)
{
    // Twelve copies of a four-row table in one subquery make 4^12 = 16,777,216 combinations,
    // enough to keep the condition running until it is stopped.
    QStringList joins;
    for (int i = 0; i < 12; ++i)
        joins << QStringLiteral("KasaHareket k%1").arg(i);
    // Tells the dialogs stub to cancel the running work.
    dialogs.cancelWorkAt = 3;
    inWindow([&] {
        const QList<int> before = listed();
        const QStringList totalsBefore = totals();
        const QStringList sqlBefore = w->AdoKasaHareket.sql();
        w->MMSQLSorgu->setPlainText(QStringLiteral("Where (SELECT count(*) FROM %1) > 0 Order By Tarih").arg(joins.join(", ")));
        w->BTNSQLSorguBaslat->click();
        EXPECT_EQ(listed(), before);
        EXPECT_EQ(totals(), totalsBefore);
        EXPECT_EQ(w->AdoKasaHareket.sql(), sqlBefore);
        // Stopping leaves no read in progress.
        EXPECT_FALSE(w->AdoKasaHareket.isReading());
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    // The progress text was shown while the condition ran.
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Sorgu çalışıyor…")));
}

TEST_F(DailyFixture, AuditGivesOrphanMovementsToTheFirstBox)
{
    // Box 99 has no KasaTanim row, so this movement belongs to no box.
    const int orphan = movement(99, 0, 40, 0, "silinmiş kasa");
    inWindow([&] {
        w->BTNDenetimYap->click();
        EXPECT_EQ(messages(), QStringList({"Dikkat: İşlem Hiçbir Kasaya Atılmamış. Şimdi Aktarılacak"}));
        // The orphan goes to merkez, the first box, and takes its name.
        EXPECT_EQ(scalar("SELECT KasaKodu FROM KasaHareket WHERE KasaHareketKodu=?1", {orphan}).toInt(), merkez);
        EXPECT_EQ(scalar("SELECT KasaAdi FROM KasaHareket WHERE KasaHareketKodu=?1", {orphan}).toString(), "MERKEZ KASA");
        // Every orphan was moved: a second audit has nothing to announce.
        w->BTNDenetimYap->click();
        // The count stays at one message.
        EXPECT_EQ(messages().size(), 1);
    });
}

TEST_F(DailyFixture, AuditWithoutAnyBoxSaysSoOnceAndMovesNothing)
{
    movement(99, 0, 40, 0, "silinmiş kasa");
    inWindow([&] {
        // The boxes are deleted after the window opens, so only the audit meets their absence.
        tmp.db.execute("DELETE FROM KasaTanim");
        w->BTNDenetimYap->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith("Dikkat: Hiçbir kasa tanımlı değil")) << messages()[0].toStdString();
    });
    // The orphan is still in box 99.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KasaHareket WHERE KasaKodu=99").toInt(), 1);
}

TEST_F(DailyFixture, DailyReportsPrintTheListedRowsAndTheRange)
{
    QStringList titles;
    QStringList rows;
    // Keeps the title band text of the first page, and across all pages the MasterData texts that
    // contain kira.
    onPreview = [&](ReportPreview& preview) {
        titles << fixtures::bandTexts(preview.prepared(), 0, "ReportTitle1").join('|');
        QStringList texts;
        for (int p = 0; p < preview.pageCount(); ++p)
            texts << fixtures::bandTexts(preview.prepared(), p, "MasterData1");
        rows << texts.filter("kira").join('|');
        // Optionally saves a picture of each preview, numbered by how many titles have been
        // collected.
        if (const QString dump = qEnvironmentVariable("KASA_SCREENSHOT_DIR"); !dump.isEmpty()) {
            preview.resize(1200, 900);
            QApplication::processEvents();
            preview.grab().save(QDir(dump).filePath(QStringLiteral("gunluk_rapor_%1.png").arg(titles.size())));
        }
    };
    inWindow([&] {
        // The first report prints today's range; the second, after listing all dates, prints the
        // whole book.
        w->GnlkKasaListesi11->trigger();
        w->CBTarihAraligi->setChecked(false);
        w->BTNFiltrele->click();
        w->GnlkKasaRaporu31->trigger();
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    const QString day = today.toString("dd.MM.yyyy");
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].contains("Tarih Aralığı : " + day + " İle " + day)) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].contains("Tarih Aralığı : Tüm")) << titles[1].toStdString();
    // Today's list has one "kira" movement; all dates have two.
    EXPECT_EQ(rows[0], "kira 5\" boru");
    // All dates hold two rows with kira: the today one and the old one.
    EXPECT_EQ(rows[1].split('|').size(), 2);
}

// The "Aktif Kasa" tab follows the movement the person reaches by clicking or with the arrows.
TEST_F(DailyFixture, ActiveBoxFollowsClicksAndArrowKeys)
{
    inWindow([&] {
        w->CBTarihAraligi->setChecked(false);
        // Sorting by Aciklama writes its order into the memo and lists again.
        w->DBGCxKasaHareket->setSortColumns({{"Aciklama", Qt::AscendingOrder}});
        EXPECT_TRUE(w->MMSQLSorgu->toPlainText().endsWith("Order By [Aciklama] ASC"));
        // eski kira (DEPO), kira 5" boru (MERKEZ), maaş (ŞUBE), virman (MERKEZ)
        ASSERT_EQ(listed(), QList<int>({eski, kira, maas, virman}));
        DataGrid* view = w->DBGCxKasaHareket->view();
        view->setFocus();
        // Column 1 of the third row, which is maaş in sube.
        const QRect third = view->visualRect(view->model()->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_EQ(activeBox(), "ŞUBE KASA");
        // Up moves to the second row, kira in merkez, and once more to the first, in depo.
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_EQ(activeBox(), "MERKEZ KASA");
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_EQ(activeBox(), "DEPO KASA");
        // A grid with no sorted column lists by date.
        w->DBGCxKasaHareket->setSortColumns({});
        EXPECT_TRUE(w->MMSQLSorgu->toPlainText().endsWith(" Order By Tarih"));
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// A column filter of the grid narrows the list and the totals alike.
TEST_F(DailyFixture, GridFilterNarrowsListAndTotals)
{
    inWindow([&] {
        w->CBTarihAraligi->setChecked(false);
        // A Like filter on Aciklama that matches both kira movements.
        GridColumnFilter f;
        f.field = "Aciklama";
        f.first.op = GridFilterCondition::Op::Like;
        f.first.value = "%kira%";
        w->DBGCxKasaHareket->setColumnFilter(f);
        // The grid's own filter text is appended after an upper-case AND.
        EXPECT_TRUE(w->MMSQLSorgu->toPlainText().contains(" AND " + w->DBGCxKasaHareket->filterText()))
            << w->MMSQLSorgu->toPlainText().toStdString();
        EXPECT_EQ(sortedListed(), QList<int>({kira, eski}));
        // 100 + 500 = 600 in, from the two matching rows.
        EXPECT_EQ(w->HSB_FiltreKasaGirCik.asDouble("Expr1000"), 600);
        // Clearing the filter lists all four movements again.
        w->DBGCxKasaHareket->clearFilter();
        EXPECT_EQ(sortedListed(), QList<int>({kira, maas, virman, eski}));
    });
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// On a large book the first screen comes first: the rest of the list and the totals follow while
// the window takes its events, and the totals are not shown before they are whole.
TEST_F(DailyFixture, ListAndTotalsOfALargeBookFollowTheFirstScreen)
{
    if (TestServer::testOnServer())
        GTEST_SKIP() << "a server answers the list the person may edit, and its sums, at once";
    // The reading slice is global, so it is saved here and put back after the case.
    const int oldSlice = Query::readingSlice();
    // One row per slice, so the first reply holds a single row.
    Query::setReadingSlice(1);
    inWindow([&] {
        w->CBTarihAraligi->setChecked(false);
        w->BTNFiltrele->click();
        QAbstractItemModel* rows = w->DBGCxKasaHareket->view()->model();
        EXPECT_EQ(rows->rowCount(), 1);
        // The totals stay empty, with a placeholder, until they are complete.
        EXPECT_EQ(totals(), QStringList({"", "", ""}));
        EXPECT_EQ(w->EdtGirenTutar->placeholderText(), "hesaplanıyor…");
        // Gives the window up to 50 turns of events to finish reading and open the totals.
        for (int turns = 0; (w->AdoKasaHareket.isReading() || !w->HSB_FiltreKasaGirCik.isOpen()) && turns < 50; ++turns)
            QCoreApplication::processEvents();
        EXPECT_EQ(rows->rowCount(), 4);
        EXPECT_EQ(w->HSB_FiltreKasaGirCik.asDouble("Expr1000"), 600);
        // 600 in minus 50 out leaves 550.
        EXPECT_EQ(w->HSB_FiltreKasaGirCik.asDouble("Expr1002"), 550);
        EXPECT_FALSE(totals().contains(""));
        EXPECT_EQ(w->EdtGirenTutar->placeholderText(), "");
    });
    Query::setReadingSlice(oldSlice);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// A picture of the window for a person to look at: KASA_SCREENSHOT_DIR=folder test_movements
TEST_F(DailyFixture, WindowPicture)
{
    const QString folder = qEnvironmentVariable("KASA_SCREENSHOT_DIR");
    // Runs only when a person asks for pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_SCREENSHOT_DIR is not set";
    inWindow([&] {
        addToBoxSet(merkez);
        addToBoxSet(sube);
        // The window has to leave its maximized state for the resize to take effect.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1300, 800);
        QApplication::processEvents();
        w->grab().save(QDir(folder).filePath("gunluk_hareketler.png"));
        // The second tab is Aktif Kasa.
        w->PageControl->setCurrentIndex(1);
        QApplication::processEvents();
        w->grab().save(QDir(folder).filePath("gunluk_hareketler_aktif_kasa.png"));
    });
}

} // namespace
