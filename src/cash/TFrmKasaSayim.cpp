/*
 * Counts the notes and coins of one cash box on the count page and sets what they come to against
 * the box's book balance. The difference can then be saved, with the count, through
 * CashCountStore. Choosing a box in CBKasa runs boxChosen, which reads that box's balance and
 * reopens AdoSayimlar on its counts. Every typed count updates m_sheet and repaints all totals
 * through showTotals. The two print data sets are built once, registered with the print holder
 * only while printing, and unregistered again when the window is destroyed.
 */
#include "cash/TFrmKasaSayim.h"

#include "app/Program.h"
#include "cash/CashCountPrint.h"
#include "cash/CashFields.h"
#include "printing/ReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"
#include "values/DisplayFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kBoxCode = QStringLiteral("KasaKodu");
}

// AdoKasalar keeps one fixed SQL text for its whole life, while AdoSayimlar gets its SQL anew for
// each box in boxChosen.
TFrmKasaSayim::TFrmKasaSayim(Program& program, QWidget* parent)
    : QDialog(parent),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      AdoSayimlar(&program.connection(), QStringLiteral("AdoSayimlar")),
      m_program(program),
      m_printLines(CashCountPrint::newLines()),
      m_printHead(CashCountPrint::newHead())
{
    setObjectName(QStringLiteral("FrmKasaSayim"));
    setWindowTitle(QStringLiteral("KASA SAYIMI"));
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(CashFields::boxList());
    buildInterface();
}

TFrmKasaSayim::~TFrmKasaSayim()
{
    // The print data sets die with this window, so they are taken out of the holder first and it
    // keeps no pointer to them.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn()) {
        holder->unregisterDataSet(m_printLines->name());
        holder->unregisterDataSet(m_printHead->name());
    }
}

void TFrmKasaSayim::buildInterface()
{
    CBKasa = new QComboBox(this);
    CBKasa->setObjectName(QStringLiteral("CBKasa"));
    CBKasa->setMinimumWidth(260);
    // activated fires only on a user's choice, so loadBoxes calls boxChosen itself after filling
    // the list.
    connect(CBKasa, &QComboBox::activated, this, [this] { boxChosen(); });

    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(new QLabel(QStringLiteral("Kasa :"), this));
    boxRow->addWidget(CBKasa, 1);

    Sayfalar = new QTabWidget(this);
    Sayfalar->setObjectName(QStringLiteral("Sayfalar"));
    Sayfalar->addTab(buildCountPage(), QStringLiteral("Sayım"));
    Sayfalar->addTab(buildListPage(), QStringLiteral("Kasanın Sayımları"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(new HeaderBand(QStringLiteral("KASA SAYIMI"), this));
    root->addLayout(boxRow);
    root->addWidget(Sayfalar, 1);
    resize(560, 620);
}

QWidget* TFrmKasaSayim::buildCountPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("<b>Banknot / Madeni Para</b>"), page), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>Adet</b>"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Tutar</b>"), page), 0, 2, Qt::AlignRight);
    for (int i = 0; i < CashCountSheet::kDenominations; ++i) {
        const Denomination& d = CashCountSheet::denominations()[i];
        auto* edit = new QLineEdit(page);
        // The object name is "EdtAdet" followed by the denomination's field name without its first
        // four characters.
        edit->setObjectName(QStringLiteral("EdtAdet") + QString::fromLatin1(d.field).mid(4));
        // With the validator no count can be negative or above kMaxPieces, so countTyped only has
        // to treat the empty text.
        edit->setValidator(new QIntValidator(0, CashCountSheet::kMaxPieces, edit));
        edit->setAlignment(Qt::AlignRight);
        edit->setPlaceholderText(QStringLiteral("0"));
        edit->installEventFilter(this);
        // The index is captured by value, so each edit updates its own line of the sheet.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { countTyped(i); });
        EdtAdet[i] = edit;
        LBLTutar[i] = new QLabel(page);
        LBLTutar[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Grid row 0 holds the column headings, so denomination i sits on row i + 1.
        grid->addWidget(new QLabel(QString::fromUtf8(d.caption), page), i + 1, 0);
        grid->addWidget(edit, i + 1, 1);
        grid->addWidget(LBLTutar[i], i + 1, 2);
    }
    auto total = [&](const char* name, const QString& caption, int row) {
        auto* label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto* title = new QLabel(caption, page);
        title->setFont(bold);
        grid->addWidget(title, row, 0, 1, 2);
        grid->addWidget(label, row, 2);
        return label;
    };
    // The three total rows come straight after the last denomination row.
    const int below = CashCountSheet::kDenominations + 1;
    LBLSayilan = total("LBLSayilan", QStringLiteral("Sayılan Toplam"), below);
    LBLBakiye = total("LBLBakiye", QStringLiteral("Defterdeki Bakiye"), below + 1);
    LBLFark = total("LBLFark", QStringLiteral("Fark"), below + 2);
    grid->setColumnStretch(2, 1);

    auto button = [&](const char* name, const QString& caption, void (TFrmKasaSayim::*handler)()) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);   // Enter moves through the counts, it never saves
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    BTNFarkKaydet = button("BTNFarkKaydet", QStringLiteral("Farkı Kaydet"), &TFrmKasaSayim::BTNFarkKaydetClick);
    BTNFarkKaydet->setAutoDefault(true);   // reached by Enter after the last count
    BTNYazdir = button("BTNYazdir", QStringLiteral("Yazdır"), &TFrmKasaSayim::BTNYazdirClick);
    BTNTemizle = button("BTNTemizle", QStringLiteral("Temizle"), &TFrmKasaSayim::BTNTemizleClick);
    BTNKapat = new QPushButton(QStringLiteral("Kapat"), page);
    BTNKapat->setObjectName(QStringLiteral("BTNKapat"));
    BTNKapat->setAutoDefault(false);
    // Kapat only rejects: nothing typed on the sheet is saved or cleared.
    connect(BTNKapat, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BTNFarkKaydet, BTNYazdir, BTNTemizle})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BTNKapat);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFrmKasaSayim::buildListPage()
{
    auto* page = new QWidget(this);
    DBGSayimlar = new DataGrid(page);
    DBGSayimlar->setObjectName(QStringLiteral("DBGSayimlar"));
    DBGSayimlar->setQuery(&AdoSayimlar, {{QStringLiteral("Tarih"), QStringLiteral("Tarih"), {}},
                                         {QStringLiteral("SayilanTutar"), QStringLiteral("Sayılan"), {}},
                                         {QStringLiteral("DefterBakiye"), QStringLiteral("Defter Bakiyesi"), {}},
                                         {QStringLiteral("Fark"), QStringLiteral("Fark"), {}},
                                         {QStringLiteral("KasaHareketKodu"), QStringLiteral("Fark Hareketi No"), {}}});
    DBGSayimlar->horizontalHeader()->setStretchLastSection(true);
    DBGSayimlar->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DBGSayimlar);
    return page;
}

int TFrmKasaSayim::showModal()
{
    // The combo's current box is passed on, so a later showing opens on the box chosen last. At
    // the first showing the combo is empty and the code is -1, which matches no box, so the first
    // box is taken.
    guarded(this, [this] { loadBoxes(boxCode()); });
    EdtAdet[0]->setFocus();
    return dialogs().showModal(this);
}

int TFrmKasaSayim::showForBox(int code)
{
    // A code that matches no box falls back to the first box, as in loadBoxes.
    guarded(this, [&] { loadBoxes(code); });
    EdtAdet[0]->setFocus();
    return dialogs().showModal(this);
}

int TFrmKasaSayim::boxCode() const
{
    // An empty combo has no current index, and -1 then means that no box is chosen.
    return CBKasa->currentIndex() < 0 ? -1 : CBKasa->currentData().toInt();
}

void TFrmKasaSayim::refreshBook()
{
    loadBoxes(boxCode());
}

void TFrmKasaSayim::loadBoxes(int preferredBox)
{
    // The signal blocker keeps the combo quiet while it is cleared and refilled; boxChosen then
    // runs once for the final choice.
    AdoKasalar.open();
    const QSignalBlocker quiet(CBKasa);
    CBKasa->clear();
    for (int row = 0; row < AdoKasalar.recordCount(); ++row)
        CBKasa->addItem(AdoKasalar.valueAt(row, QStringLiteral("KasaAdi")).toString(),
                        AdoKasalar.valueAt(row, kBoxCode).toInt());
    const int index = CBKasa->findData(preferredBox);
    // With no boxes, setCurrentIndex(0) leaves the index at -1, and boxChosen then works with a
    // zero balance.
    CBKasa->setCurrentIndex(index >= 0 ? index : 0);
    boxChosen();
}

void TFrmKasaSayim::boxChosen()
{
    guarded(this, [this] {
        const int code = boxCode();
        // With no box chosen the balance is an empty Money, so the difference equals the counted
        // total.
        m_balance = code < 0 ? Money() : CashCountStore(m_program.connection()).balance(code);
        const QString amountFormat = m_program.settings().amountFormat;
        AdoSayimlar.close();
        // The SQL is rebuilt on each choice and only the box code is bound, so the list always
        // holds the chosen box's counts, newest first.
        AdoSayimlar.clearSql();
        AdoSayimlar.addSql(QStringLiteral("Select * from KasaSayim"));
        AdoSayimlar.addSql(QStringLiteral("Where KasaKodu=:kasa"));
        AdoSayimlar.addSql(QStringLiteral("Order by KasaSayimKodu DESC"));
        AdoSayimlar.setParam(QStringLiteral("kasa"), code);
        for (const char* field : {"SayilanTutar", "DefterBakiye", "Fark"})
            AdoSayimlar.setDisplayFormat(QString::fromLatin1(field), amountFormat);
        AdoSayimlar.setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.mm.yyyy hh:nn"));
        AdoSayimlar.open();
    });
    // This runs outside the guard, so the labels are repainted even when reading the balance or
    // the counts failed.
    showTotals();
}

void TFrmKasaSayim::countTyped(int index)
{
    // The validator lets through only whole numbers in range; an empty edit counts none.
    m_sheet.setCount(index, EdtAdet[index]->text().toInt());
    showTotals();
}

QString TFrmKasaSayim::amount(Money money) const
{
    // Every amount on the page goes through the program's amount format, so labels and grid show
    // the same form.
    return formatFloat(m_program.settings().amountFormat, money.toDouble());
}

void TFrmKasaSayim::showTotals()
{
    for (int i = 0; i < CashCountSheet::kDenominations; ++i)
        LBLTutar[i]->setText(amount(m_sheet.lineTotal(i)));
    // The difference drives both the Fark label and its colour: green when positive, red when
    // negative, no style at zero.
    const Money difference = countDifference(m_sheet.total(), m_balance);
    LBLSayilan->setText(amount(m_sheet.total()));
    LBLBakiye->setText(amount(m_balance));
    LBLFark->setText(amount(difference));
    LBLFark->setStyleSheet(difference.kurus() == 0 ? QString()
                           : difference.kurus() > 0 ? QStringLiteral("color: #1B7F2A;")
                                                     : QStringLiteral("color: #C0392B;"));
}

void TFrmKasaSayim::BTNFarkKaydetClick()
{
    guarded(this, [this] {
        const int code = boxCode();
        // With no box there is nothing to save against: a warning is shown and nothing is written.
        if (code < 0) {
            dialogs().message(this, QStringLiteral("Sayım için bir kasa seçiniz."), QStringLiteral("Uyarı"),
                              DialogService::Icon::Warning);
            return;
        }
        const Money difference = countDifference(m_sheet.total(), m_balance);
        QString question;
        // The text of the question depends on the sign: the absolute amount is shown, and a
        // positive difference goes in as GİREN, a negative one as ÇIKAN.
        if (difference.kurus() == 0)
            question = QStringLiteral("Sayılan tutar defterdeki bakiyeyle aynı, fark yok.\rSayım kaydedilsin mi?");
        else
            question = QStringLiteral("Sayım farkı %1 TL, kasaya %2 hareketi olarak kaydedilecek.\rSayım ve fark kaydedilsin mi?")
                           .arg(amount(Money::fromKurus(std::abs(difference.kurus()))),
                                difference.kurus() > 0 ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
        // Saying no leaves the sheet and the database as they were.
        if (!dialogs().question(this, question, QStringLiteral("DİKKAT"), DialogService::Icon::Question))
            return;
        CashCountStore::Saved saved;
        try {
            // The balance passed on is the one shown on the screen, so the saved count matches the
            // difference the user confirmed.
            saved = CashCountStore(m_program.connection())
                        .save(code, CBKasa->currentText(), m_sheet, m_balance, QDateTime::currentDateTime());
        } catch (...) {
            boxChosen();   // the balance as it stands now, so the difference shown is true again
            // The rethrow lets guarded show the database error while the window stays open.
            throw;
        }
        // Reading the box again after saving puts the new count on the list page and brings in a
        // balance that includes any difference movement.
        boxChosen();
        // A movementKey of 0 is taken to mean that no difference movement was written.
        dialogs().message(this, saved.movementKey == 0
                                    ? QStringLiteral("Sayım kaydedildi.")
                                    : QStringLiteral("Sayım ve fark hareketi (KS-%1) kaydedildi.").arg(saved.movementKey));
    });
}

void TFrmKasaSayim::BTNYazdirClick()
{
    guarded(this, [this] {
        TFrmYazdirDizayn* holder = m_program.yazdirDizayn();
        // Without a print holder the button does nothing and shows no message.
        if (!holder)
            return;
        CashCountPrint::fill(*m_printLines, *m_printHead, m_sheet,
                             {CBKasa->currentText(), QDateTime::currentDateTime(), m_sheet.total(), m_balance});
        // The data sets are taken out and put back under the same names, so a second print does
        // not register them twice.
        holder->unregisterDataSet(m_printLines->name());
        holder->unregisterDataSet(m_printHead->name());
        holder->registerDataSet(m_printLines.get());
        holder->registerDataSet(m_printHead.get());
        holder->printTemplate(CashCountPrint::templateFile(), {});
    });
}

void TFrmKasaSayim::BTNTemizleClick()
{
    // Clearing each edit fires textChanged and zeroes its line through countTyped. m_sheet.clear()
    // and the single showTotals then leave a known empty sheet.
    for (QLineEdit* edit : EdtAdet)
        edit->clear();
    m_sheet.clear();
    showTotals();
    EdtAdet[0]->setFocus();
}

bool TFrmKasaSayim::eventFilter(QObject* watched, QEvent* event)
{
    // Keyboard first: Enter in a count moves to the next one, after the last to "Farkı Kaydet".
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < CashCountSheet::kDenominations; ++i) {
                // Only the count edits install this filter; a key on any other watched object goes
                // on to QDialog.
                if (watched != EdtAdet[i])
                    continue;
                if (i + 1 < CashCountSheet::kDenominations) {
                    EdtAdet[i + 1]->setFocus();
                    EdtAdet[i + 1]->selectAll();
                } else {
                    // BTNFarkKaydet is auto-default, so a further Enter there asks to save.
                    BTNFarkKaydet->setFocus();
                }
                // The Enter is consumed, so it never reaches a default button while focus is in a
                // count.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
