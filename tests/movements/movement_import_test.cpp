/*
 * Tests reading bank and list files and importing them into a box. ImportTable::guessLayout
 * guesses the encoding, separator, header, date format, decimal mark and column targets from the
 * raw bytes. readCells and readRows turn those bytes into rows, each carrying its own error text.
 * MovementImport marks duplicates, imports the rows as a whole together with the box's totals, and
 * undoes an import by its keys. ImportBook sets up two boxes and imports into the first;
 * ImportWindow drives the same path through the movement list's button and TFrmDosyadanAktar.
 * Files are written by windows1254, so the encoding guess works on single-byte text.
 */
#include "cash/CashFixture.h"

#include "data/DbError.h"
#include "movements/ImportTable.h"
#include "movements/TFrmDosyadanAktar.h"
#include "movements/TFrmKasaHareket.h"
#include "movements/MovementImport.h"
#include "values/TextEncoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

using ImportTable::Target;

// Text as a Turkish Windows program writes it (Windows-1254).
QByteArray windows1254(const QString& text)
{
    // Six letters outside Latin-1 get their own single-byte codes; any other character is written
    // as the low byte of its code, which keeps it only for characters below 256.
    QByteArray out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x011E: out += char(0xD0); break;
        case 0x0130: out += char(0xDD); break;
        case 0x015E: out += char(0xDE); break;
        case 0x011F: out += char(0xF0); break;
        case 0x0131: out += char(0xFD); break;
        case 0x015F: out += char(0xFE); break;
        default: out += char(c.unicode());   // ASCII and the Latin-1 letters ç ö ü Ç Ö Ü
        }
    }
    return out;
}

// The third column is guessed as money out and the fourth as money in, the last column maps to
// nothing, and the first row's date carries a time of day.
const QString kBank = QStringLiteral("İşlem Tarihi;Açıklama;Borç;Alacak;Bakiye\r\n"
                                     "01.12.2026 09:41;ŞİRKET ÖDEMESİ ĞÜ;1.250,50;;10.000,00\r\n"
                                     "02.12.2026;Maaş yatışı;;15.000,00;25.000,00\r\n");

// A UTF-8 byte-order mark, a first column the guess leaves unmapped, and a quoted description that
// holds the separator.
const QString kOwnList = QStringLiteral("\xFEFF" "İŞLEM TÜRÜ;TARİH;AÇIKLAMA;GİREN;ÇIKAN;EVRAK NO\r\n"
                                        "GİREN;01.12.2026;Satış;1.234,56;0,00;KS-12\r\n"
                                        "ÇIKAN;02.12.2026;\"Kira; aralık\";0,00;500,00;KS-13\r\n");

TEST(ImportGuess, ReadsRealLookingFiles)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        QChar separator;
        bool header;
        QString dateFormat;
        bool decimalComma;
        QList<Target> columns;
    };
    // Each case gives raw bytes and the layout the guess must find for them: separator, header,
    // date format, decimal comma and one target per column.
    const Case cases[] = {
        {"bank, Windows-1254", windows1254(kBank), TextEncoding::Windows1254, QLatin1Char(';'), true,
         QStringLiteral("dd.MM.yyyy"), true, {Target::Date, Target::Description, Target::Out, Target::In, Target::None}},
        {"own list, UTF-8", kOwnList.toUtf8(), TextEncoding::Utf8, QLatin1Char(';'), true, QStringLiteral("dd.MM.yyyy"),
         true, {Target::None, Target::Date, Target::Description, Target::In, Target::Out, Target::Document}},
        {"no header, points", QByteArray("2026-12-01,Coffee beans,-12.50\n2026-12-02,Refund,3.75\n"), TextEncoding::Utf8,
         QLatin1Char(','), false, QStringLiteral("yyyy-MM-dd"), false, {Target::Date, Target::Description, Target::Amount}},
        {"tabs, short years", QByteArray("Tarih\tTutar\tA\xC3\xA7\xC4\xB1klama\n05.03.16\t-7,5\tSimit\n"), TextEncoding::Utf8,
         QLatin1Char('\t'), true, QStringLiteral("dd.MM.yy"), true, {Target::Date, Target::Amount, Target::Description}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guess sees only the bytes; no hint about encoding or separator is passed.
        const ImportTable::Layout layout = ImportTable::guessLayout(c.bytes);
        EXPECT_EQ(layout.encoding, c.encoding);
        EXPECT_EQ(layout.separator, c.separator);
        EXPECT_EQ(layout.header, c.header);
        EXPECT_EQ(layout.dateFormat, c.dateFormat);
        EXPECT_EQ(layout.decimalComma, c.decimalComma);
        EXPECT_EQ(layout.columns, c.columns);
        // Every guessed layout here must be complete, so layoutProblem returns an empty text.
        EXPECT_EQ(ImportTable::layoutProblem(layout), QString());
    }
}

TEST(ImportGuess, RowsCarryTurkishLettersAmountsAndTheirErrors)
{
    // After the two good rows come four bad ones: an impossible date, an amount that is not a
    // number, both amount columns filled, and no amount at all.
    const QByteArray bank = windows1254(kBank + QStringLiteral("32.13.2026;Yanlış gün;5,00;;\r\n"
                                                                "03.12.2026;Okunmaz;beş lira;;\r\n"
                                                                "04.12.2026;İkisi birden;1,00;2,00;\r\n"
                                                                "05.12.2026;Boş tutar;;;\r\n"));
    const ImportTable::Layout layout = ImportTable::guessLayout(bank);
    const QList<ImportTable::Row> rows = ImportTable::readRows(ImportTable::readCells(bank, layout), layout);
    // Rows with errors are kept rather than dropped, so 2 good rows + 4 bad ones make 6.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].date, QDate(2026, 12, 1));
    EXPECT_EQ(rows[0].description, QStringLiteral("ŞİRKET ÖDEMESİ ĞÜ"));
    EXPECT_FALSE(rows[0].in);
    // 1.250,50, read with a decimal comma and point thousands, gives 125.050 kuruş; it sits in the
    // out column, so in is false.
    EXPECT_EQ(rows[0].amount.kurus(), 125'050);
    EXPECT_TRUE(rows[1].in);
    EXPECT_EQ(rows[1].amount.kurus(), 1'500'000);
    EXPECT_EQ(rows[1].description, QStringLiteral("Maaş yatışı"));
    const QStringList errors{QStringLiteral("Tarih okunamadı"), QStringLiteral("Tutar okunamadı"),
                             QStringLiteral("Hem giren hem çıkan"), QStringLiteral("Tutar yok")};
    for (int i = 0; i < errors.size(); ++i) {
        EXPECT_TRUE(rows[2 + i].error.startsWith(errors[i])) << rows[2 + i].error.toStdString();
        EXPECT_EQ(rows[2 + i].line, 4 + i);
    }
    EXPECT_TRUE(rows[0].error.isEmpty() && rows[1].error.isEmpty());

    // The same file read as UTF-8 does not have its letters: the guess matters.
    ImportTable::Layout wrong = layout;
    wrong.encoding = TextEncoding::Utf8;
    // Only the first row's description is compared; its letters outside ASCII decode differently
    // under UTF-8.
    EXPECT_NE(ImportTable::readRows(ImportTable::readCells(bank, wrong), wrong)[0].description, rows[0].description);
}

TEST(ImportGuess, ColumnChoiceProblemsAreNamed)
{
    ImportTable::Layout layout;
    layout.columns = {Target::Description, Target::Amount};
    // Without a date column the problem text names it; without any amount column it names Tutar.
    EXPECT_TRUE(ImportTable::layoutProblem(layout).contains(QStringLiteral("Tarih")));
    layout.columns = {Target::Date, Target::Description};
    EXPECT_TRUE(ImportTable::layoutProblem(layout).contains(QStringLiteral("Tutar")));
    layout.columns = {Target::Date, Target::Amount, Target::In};
    // A single Amount column together with an In column is refused, and so is Amount given to two
    // columns.
    EXPECT_FALSE(ImportTable::layoutProblem(layout).isEmpty());
    layout.columns = {Target::Date, Target::Amount, Target::Amount};
    EXPECT_FALSE(ImportTable::layoutProblem(layout).isEmpty());
}

struct ImportBook : CashFixture
{
    int box = tmp.addBox(QStringLiteral("MERKEZ KASA"));
    int other = tmp.addBox(QStringLiteral("ŞUBE KASA"));
    // Every import in these tests goes into box; other exists only to show that another box's
    // movements never count as duplicates.
    MovementImport import{tmp.db, box, QStringLiteral("MERKEZ KASA")};

    QList<ImportTable::Row> bankRows(const QString& text = kBank)
    {
        const QByteArray bytes = windows1254(text);
        const ImportTable::Layout layout = ImportTable::guessLayout(bytes);
        return ImportTable::readRows(ImportTable::readCells(bytes, layout), layout);
    }
    // The column name is pasted into the SQL text and the box code is bound, so only fixed column
    // names are passed in.
    double stored(const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM KasaTanim WHERE KasaKodu=?1").arg(QLatin1String(column)), {box}).toDouble();
    }
};

TEST_F(ImportBook, DuplicatesAreTheBoxsOwnMovementsOfTheSameDayAmountAndText)
{
    // Same box, day, amount and out kind as the file's first row, with the description in lower
    // case: it matches regardless of case, Turkish letters included.
    tmp.addMovement(box, 1, 1250.50, "2026-12-01", QStringLiteral("şirket ödemesi ğü"));
    tmp.addMovement(other, 0, 15000.0, "2026-12-02", QStringLiteral("Maaş yatışı"));   // another box
    tmp.addMovement(box, 0, 15000.0, "2026-12-03", QStringLiteral("Maaş yatışı"));     // another day
    // The payment twice in the file, once in the book: one of them is a duplicate.
    const auto rows = bankRows(kBank + QStringLiteral("01.12.2026;ŞİRKET ÖDEMESİ ĞÜ;1.250,50;;\r\n"));
    // One book movement pairs with one file row, so only the first payment row is marked and the
    // repeated one in the file is not.
    EXPECT_EQ(import.duplicates(rows), (QList<bool>{true, false, false}));

    // With true, rows marked as duplicates are skipped: 2 of the 3 go in, and 3 earlier + 2 = 5
    // movements.
    const auto result = import.run(rows, import.duplicates(rows), true);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.skippedDuplicates, 1);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 5);
    // With false, marked rows are imported as well, so all 3 go in and nothing counts as skipped.
    const auto again = import.run(rows, import.duplicates(rows), false);
    EXPECT_EQ(again.imported, 3);
    EXPECT_EQ(again.skippedDuplicates, 0);
}

TEST_F(ImportBook, ImportIsWholeWithTotalsAndCanBeUndone)
{
    tmp.addMovement(box, 0, 100.0, "2026-11-30", QStringLiteral("önceki"));
    const auto rows = bankRows(kBank + QStringLiteral("32.13.2026;Yanlış gün;5,00;;\r\n"));
    // A row with an error is skipped and counted apart from duplicates; keys holds only the
    // inserted movements, in file order.
    const auto result = import.run(rows, import.duplicates(rows), true);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.skippedErrors, 1);
    ASSERT_EQ(result.keys.size(), 2);
    // Each imported movement's document code is KS- followed by its own key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EvrakKodu FROM KasaHareket WHERE KasaHareketKodu=?1"), {result.keys[0]}).toString(),
              QStringLiteral("KS-") + QString::number(result.keys[0]));
    // The first row came from the money-out column, so its kind text is the out kind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT IslemTuru FROM KasaHareket WHERE KasaHareketKodu=?1"), {result.keys[0]}).toString(),
              QStringLiteral("ÇIKAN"));
    // 100 earlier + 15.000 in = 15.100; 1.250,50 out; 15.100 - 1.250,50 = 13.849,50, all written
    // to the box's KasaTanim row.
    EXPECT_DOUBLE_EQ(stored("TopGiren"), 15100.0);
    EXPECT_DOUBLE_EQ(stored("TopCikan"), 1250.50);
    EXPECT_DOUBLE_EQ(stored("TopKalan"), 13849.50);

    // undo deletes by key and returns how many it removed; the box's totals then hold only the
    // movement that was there before.
    EXPECT_EQ(import.undo(result.keys), 2);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
    EXPECT_DOUBLE_EQ(stored("TopGiren"), 100.0);
    EXPECT_DOUBLE_EQ(stored("TopKalan"), 100.0);
}

TEST_F(ImportBook, CancelOrFailureLeavesNothing)
{
    QList<ImportTable::Row> rows;
    // 1200 rows alternate the file's payment row and its deposit row, giving enough rows for
    // several progress reports.
    for (int i = 0; i < 1200; ++i)
        rows += bankRows()[i % 2];
    const QList<bool> none(rows.size(), false);
    int asked = 0;
    try {
        import.run(rows, none, true, [&](int done, int) { ++asked; return done < 1000; });
        ADD_FAILURE() << "a stopped import went through";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Cancelled);
    }
    // Three reports were made, and the last one was refused.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
    // Nothing was kept, not even the box's totals: TopGiren stays NULL, as it was before any
    // import.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT TopGiren FROM KasaTanim WHERE KasaKodu=?1"), {box}).isNull());

    // A trigger makes every update of KasaTanim fail, so the totals cannot be written and no
    // movement of the import may remain.
    tmp.failWrites(QStringLiteral("hareket_dolu"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("KasaTanim"),
                   QStringLiteral("disk dolu"));
    EXPECT_THROW(import.run(rows, none, true), DbError);
    EXPECT_EQ(count(QStringLiteral("KasaHareket")), 0);
}

} // namespace

namespace {

// The window, opened from the movement list's button on MERKEZ KASA: the file chosen, read as
// guessed, previewed with its errors and duplicates, imported, the import undone.
struct ImportWindow : ImportBook
{
    // The file lives in the fixture's temporary folder.
    QString file = tmp.folder() + QStringLiteral("banka.csv");

    ImportWindow()
    {
        program.createWindows();
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The bank rows plus one bad-date row are written before any test runs, so the scripted
        // file choice points at real Windows-1254 bytes.
        out.write(windows1254(kBank + QStringLiteral("32.13.2026;Yanlış gün;5,00;;\r\n")));
    }
    ~ImportWindow() override
    {
        // Both windows are hidden so that no test leaves them open for the next one.
        program.kasaHareket()->hide();
        program.dosyadanAktar()->hide();
    }
    QString state(int row) const
    {
        TFrmDosyadanAktar* w = program.dosyadanAktar();
        // The last preview column holds each row's state: duplicate, to be imported, or its error
        // text.
        return w->TBLOnizleme->item(row, w->TBLOnizleme->columnCount() - 1)->text();
    }
};

TEST_F(ImportWindow, FileIsPreviewedImportedAndUndone)
{
    // Already in the book, so the file's first row previews as a duplicate.
    tmp.addMovement(box, 1, 1250.50, "2026-12-01", QStringLiteral("ŞİRKET ÖDEMESİ ĞÜ"));
    // Scripted answers: the file chooser returns the bank file, and the first yes/no question is
    // answered yes.
    dialogs.files = {file};
    dialogs.answers = {true};
    TFrmDosyadanAktar* w = program.dosyadanAktar();
    // onModal runs for each modal window. First comes the movement list, whose button opens the
    // import window modally inside this same call. Then comes the import window itself, where the
    // checks run.
    dialogs.onModal = [&](QDialog* d) {
        if (d == program.kasaHareket()) {
            program.kasaHareket()->BTNDosyadanAktar->click();
            return int(QDialog::Rejected);
        }
        // Choosing the file reads it with the guessed layout and fills the preview with 3 rows.
        w->BTNDosyaSecClick();
        EXPECT_EQ(w->CBKodlama->currentData().toInt(), int(TextEncoding::Windows1254));
        EXPECT_TRUE(w->CBBaslik->isChecked());
        EXPECT_EQ(w->TBLOnizleme->rowCount(), 3);
        EXPECT_EQ(w->TBLOnizleme->item(0, 2)->text(), QStringLiteral("ŞİRKET ÖDEMESİ ĞÜ"));
        EXPECT_TRUE(state(0).startsWith(QStringLiteral("Mükerrer")));
        EXPECT_EQ(state(1), QStringLiteral("Aktarılacak"));
        EXPECT_TRUE(state(2).startsWith(QStringLiteral("Tarih okunamadı")));
        // Undo has nothing to undo before an import.
        EXPECT_FALSE(w->BTNGeriAl->isEnabled());

        // Only row 1 goes in, because the duplicate and the bad date are left out, so 1 + 1 = 2
        // movements.
        w->BTNAktarClick();
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 2);
        // The success message names how many movements went in and into which box.
        EXPECT_TRUE(dialogs.shown.last().text.startsWith(QStringLiteral("1 hareket \"MERKEZ KASA\" kasasına aktarıldı.")))
            << dialogs.shown.last().text.toStdString();
        // Read again, the imported row is now the box's own.
        EXPECT_TRUE(state(1).startsWith(QStringLiteral("Mükerrer")));

        // A column given to nothing the import needs: told, and nothing can be imported.
        w->CBSutunlar[0]->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to run the window's handler.
        emit w->CBSutunlar[0]->activated(0);
        // With the date column given to nothing, the layout problem is shown and import is
        // switched off.
        EXPECT_EQ(w->LBLDurum->text(), QStringLiteral("Tarih sütununu seçiniz."));
        EXPECT_FALSE(w->BTNAktar->isEnabled());

        // Undo remains available after the column change, so it does not depend on the current
        // layout.
        EXPECT_TRUE(w->BTNGeriAl->isEnabled());
        w->BTNGeriAlClick();
        EXPECT_EQ(count(QStringLiteral("KasaHareket")), 1);
        EXPECT_FALSE(w->BTNGeriAl->isEnabled());
        return int(QDialog::Rejected);
    };
    // Showing the movement list starts the whole chain of modal windows run by onModal.
    program.kasaHareket()->showModal();
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral("DOSYADAN AKTAR"));
    // After the undo only the payment added first is counted: 1250,50 out and nothing in.
    EXPECT_DOUBLE_EQ(stored("TopCikan"), 1250.50);
    EXPECT_DOUBLE_EQ(stored("TopGiren"), 0.0);
}

} // namespace
