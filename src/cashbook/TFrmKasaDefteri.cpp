/*
 * Shows one cash box's incoming and outgoing movements in two editable ledger grids, with the
 * filtered sums of each and the box's overall totals. The current row of AdoKasalar supplies the
 * box code. listing settles any pending grid edit, reads the conditions from the controls, reopens
 * the two sum queries, then reopens both ledgers with statements from CashBookListing, and finally
 * recomputes the totals through m_totals. Edits made in the grids flow through Query signals: new
 * rows get defaults, posts are checked and get Tutar filled in, and posts and deletes refresh the
 * sums without relisting. Moving between boxes, picking a box, filtering and closing all settle
 * pending edits first.
 */
#include "cashbook/TFrmKasaDefteri.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "data/DbError.h"
#include "printing/QueryReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DataBinding.h"
#include "ui/DialogService.h"
#include "values/DisplayFormat.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"
#include "ui/DataGrid.h"
#include "ui/LedgerGrid.h"
#include "ui/PendingEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using CashBookListing::Ledger;

namespace {

// Darkens the band over the ledger that has the focus; none when it is null.
void markLedger(const LedgerGrid* focused, const QList<LedgerGrid*>& ledgers)
{
    // Each grid's band is looked up among its parent's children, and a grid without a band is
    // skipped. When focused is null, every band becomes inactive.
    for (LedgerGrid* grid : ledgers)
        if (auto* band = grid->parentWidget()->findChild<HeaderBand*>())
            band->setActive(grid == focused);
}

// BTNAyarUygula formats Giren and Cikan from the settings but leaves these two fields with this
// fixed format.
const QString kFixedFormat = QStringLiteral("###,###,### .00");   // Tutar and Kalan
const QString kBoxCode = QStringLiteral("KasaKodu");
const QString kBoxName = QStringLiteral("KasaAdi");
const QString kNewItemText = QStringLiteral("Yeni Kayıt Eklemek için tıklayın.");

// The statement set here is only a start. listing replaces it before each time it opens the
// ledger.
void declareMovementFields(Query& ledger)
{
    using CashFields::field;
    ledger.addSql(QStringLiteral("Select * from KasaHareket"));
    ledger.setFields(QList<Field>{field("KasaHareketKodu"), field("KasaKodu"), field("KasaAdi", 50), field("IslemKodu"),
                                  field("IslemTuru", 50), field("EvrakKodu", 50), field("Tarih"), field("Aciklama", 225),
                                  field("Tutar"), field("Giren"), field("Cikan"), field("Kalan")});
    ledger.setDisplayFormat(QStringLiteral("Tutar"), kFixedFormat);
    ledger.setDisplayFormat(QStringLiteral("Kalan"), kFixedFormat);
}

} // namespace

// m_totals works over the same two queries as in the box list window, but with a different form
// and write-back choice.
TFrmKasaDefteri::TFrmKasaDefteri(Program& program, QWidget* parent)
    : QDialog(parent),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      AdoGirenKasaHareket(&program.connection(), QStringLiteral("AdoGirenKasaHareket")),
      ADOCikanKasaHareket(&program.connection(), QStringLiteral("ADOCikanKasaHareket")),
      HSB_Kasa_GirCik(&program.connection(), QStringLiteral("HSB_Kasa_GirCik")),
      HSBGirenTutarFiltreli(&program.connection(), QStringLiteral("HSBGirenTutarFiltreli")),
      HSBCikanTutarFiltreli(&program.connection(), QStringLiteral("HSBCikanTutarFiltreli")),
      m_program(program),
      m_totals(AdoKasalar, HSB_Kasa_GirCik, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::Never)
{
    setObjectName(QStringLiteral("FrmKasaDefteri"));
    setWindowTitle(QStringLiteral("KASA DEFTERİ"));

    // ---- data sets
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(CashFields::boxRow());
    declareMovementFields(AdoGirenKasaHareket);
    declareMovementFields(ADOCikanKasaHareket);
    // BTNAyarUygula formats these three names as well, so renaming one means changing both places.
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});
    HSBGirenTutarFiltreli.setFields(QStringList{QStringLiteral("TopGirenFiltreli")});
    HSBCikanTutarFiltreli.setFields(QStringList{QStringLiteral("TopCikanFiltreli")});

    // Both ledgers get the same four connections. Only the amount field, Giren or Cikan, and the
    // kind differ.
    const std::pair<Query*, Ledger> ledgers[] = {{&AdoGirenKasaHareket, Ledger::Incoming},
                                                 {&ADOCikanKasaHareket, Ledger::Outgoing}};
    for (const auto& [ledger, kind] : ledgers) {
        const QString amount = kind == Ledger::Incoming ? QStringLiteral("Giren") : QStringLiteral("Cikan");
        // The outer lambda holds its own copies of ledger and kind. The inner [&] lambda refers to
        // those copies only while the outer call is running.
        connect(ledger, &Query::newRecord, this, [this, ledger, kind] { guarded(this, [&] { setNewRowDefaults(*ledger, kind); }); });
        // Not guarded: a refusal must stop the post and reach whoever posted.
        connect(ledger, &Query::beforePost, this, [this, ledger, amount] { beforeLedgerPost(*ledger, amount); });
        // Posts and deletes both lead to afterLedgerChange, so the sums follow every stored
        // change.
        connect(ledger, &Query::afterPost, this, &TFrmKasaDefteri::afterLedgerChange);
        connect(ledger, &Query::afterDelete, this, &TFrmKasaDefteri::afterLedgerChange);
    }

    QWidget* header = buildHeader();
    QToolBar* toolBar = buildToolBar();
    QLayout* ledgersLayout = buildLedgers();
    QGroupBox* generalTotals = buildTotals();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->setSpacing(4);
    root->addWidget(header);
    root->addWidget(toolBar);
    root->addLayout(ledgersLayout, 1);
    root->addWidget(generalTotals);

    // The window uses resize rather than a fixed size, so it can still be resized.
    resize(891, 642);
}

// Each grid's column visibility is saved to the same file, keyed by the grid's object name.
TFrmKasaDefteri::~TFrmKasaDefteri()
{
    DBGCxKasaGiren->saveColumnVisibility(columnsFile(), DBGCxKasaGiren->objectName());
    DBGCxKasaCikan->saveColumnVisibility(columnsFile(), DBGCxKasaCikan->objectName());
}

QString TFrmKasaDefteri::columnsFile() const
{
    // Under the program's settings folder, whatever the current folder is.
    return m_program.settingsFolder() + QStringLiteral("KasaDefteri.ini");
}

// The wrappers are owned by m_reportDataSets and live as long as the window, while the holder gets
// raw pointers to them. Each call creates and registers six new wrappers.
void TFrmKasaDefteri::offerReportDataSets(TFrmYazdirDizayn& holder)
{
    const std::pair<const char*, Query*> sets[] = {
        {"FrKasaDefterGiren", &AdoGirenKasaHareket}, {"FrKasaDefterCikan", &ADOCikanKasaHareket},
        {"FrKasaDefterKasa", &AdoKasalar},           {"FrGirenTopFiltre", &HSBGirenTutarFiltreli},
        {"FrCikanTopFiltre", &HSBCikanTutarFiltreli}, {"FrKasaBakiye", &HSB_Kasa_GirCik}};
    // Each offers the fields its data set declares: the twelve movement fields, the box row, a sum.
    for (const auto& [name, query] : sets) {
        m_reportDataSets.push_back(std::make_unique<QueryReportDataSet>(QString::fromLatin1(name), query));
        holder.registerDataSet(m_reportDataSets.back().get());
    }
}

// ---------------------------------------------------------------- showing

int TFrmKasaDefteri::showModal()
{
    return dialogs().showModal(this);
}

void TFrmKasaDefteri::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program resets the dates and relists, not one coming from the window
    // system.
    if (!event->spontaneous())
        FormShow();
}

void TFrmKasaDefteri::FormShow()
{
    // Until a grid is entered, both ledgers' edit and delete buttons show.
    for (QToolButton* b : {BTNGirenDuzelt, BTNGirenSil, BTNCikanDuzelt, BTNCikanSil})
        b->setVisible(true);
    // No band is active until one of the grids takes the focus.
    markLedger(nullptr, {DBGCxKasaGiren, DBGCxKasaCikan});
    guarded(this, [this] {
        // The format is applied first, then the dates are set, and only then are the boxes opened.
        // The order matters because listing reads the dates through conditions.
        BTNAyarUygula();
        const QDate day = today();
        // For example, on 17.05.2026 the range becomes 01.02.2026 to 31.05.2026.
        EDTBaslaTarih->setDate(CashBookListing::defaultStart(day));
        EdtBitisTarih->setDate(CashBookListing::defaultEnd(day));
        CBTarihAralik->setChecked(true);
        BTNAcKasalar();
    });
}

void TFrmKasaDefteri::BTNAyarUygula()
{
    for (LedgerGrid* grid : {DBGCxKasaGiren, DBGCxKasaCikan}) {
        grid->setEditable(true);
        grid->setNewItemRowText(kNewItemText);
    }
    const SettingsValues& s = m_program.settings();
    for (Query* ledger : {&AdoGirenKasaHareket, &ADOCikanKasaHareket}) {
        ledger->setDisplayFormat(QStringLiteral("Tarih"), s.dateFormat);
        ledger->setEditMask(QStringLiteral("Tarih"), s.dateEditMask);
        ledger->setDisplayFormat(QStringLiteral("Giren"), s.amountFormat);
        ledger->setDisplayFormat(QStringLiteral("Cikan"), s.amountFormat);
    }
    HSBGirenTutarFiltreli.setDisplayFormat(QStringLiteral("TopGirenFiltreli"), s.amountFormat);
    HSBCikanTutarFiltreli.setDisplayFormat(QStringLiteral("TopCikanFiltreli"), s.amountFormat);
    for (const char* f : {"Expr1000", "Expr1001", "Expr1002"})
        HSB_Kasa_GirCik.setDisplayFormat(QString::fromLatin1(f), s.amountFormat);
    // DBEdit3 is not bound to a field, so showRemaining formats it from this copy.
    m_amountFormat = s.amountFormat;
    DBEdit1->refresh();
    DBEdit2->refresh();
    showRemaining();
}

// ---------------------------------------------------------------- boxes

int TFrmKasaDefteri::currentBox() const
{
    // Without a box the code is 0, so the listings and sums then filter on KasaKodu=0.
    return AdoKasalar.isOpen() && !AdoKasalar.isEmpty() ? AdoKasalar.asInt(kBoxCode) : 0;
}

void TFrmKasaDefteri::BTNAcKasalar()
{
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim")});
    AdoKasalar.open();
    listing();
}

// Open cell editors in both grids are committed first, stopping at the first refusal.
// PendingEdit::settle then decides the pending rows. Any false result tells the caller to stop.
bool TFrmKasaDefteri::settleEdits()
{
    for (LedgerGrid* grid : {DBGCxKasaGiren, DBGCxKasaCikan})
        if (!grid->finishCellEdit())
            return false;
    return PendingEdit::settle(this, {&AdoGirenKasaHareket, &ADOCikanKasaHareket});
}

bool TFrmKasaDefteri::settleEditsGuarded()
{
    bool settled = false;
    // If settleEdits throws, settled stays false, so the caller stops.
    guarded(this, [&] { settled = settleEdits(); });
    return settled;
}

// step runs only after the pending edits are settled. listing then shows whichever box step leaves
// as the current one.
void TFrmKasaDefteri::listAfter(const std::function<void()>& step)
{
    guarded(this, [&] {
        // A row typed in a ledger is settled with the person before the book moves on.
        if (!settleEdits())
            return;
        step();
        listing();
    });
}

void TFrmKasaDefteri::BitBtn1Click()
{
    listAfter([this] { AdoKasalar.prior(); });
}

void TFrmKasaDefteri::BitBtn2Click()
{
    listAfter([this] { AdoKasalar.next(); });
}

void TFrmKasaDefteri::BTNHarSilClick()
{
    TFrmKasaSec* picker = m_program.kasaSec();
    // Edits are settled before the picker opens. Without a picker or with a refusal, nothing
    // happens.
    if (!picker || !settleEditsGuarded())
        return;
    picker->showModal();
    // However the picker was closed, its current row is the choice.
    listAfter([&] {
        const int code = picker->selectedKasaKodu();
        // For example, code 4 gives "Where KasaKodu=4". If no box has that code, the whole list is
        // reopened so that a box is still current whenever any exist.
        AdoKasalar.setSql({QStringLiteral("Select * From KasaTanim"), QStringLiteral("Where KasaKodu=") + QString::number(code)});
        AdoKasalar.open();
        if (AdoKasalar.isEmpty()) {
            AdoKasalar.setSql({QStringLiteral("Select * From KasaTanim")});
            AdoKasalar.open();
        }
    });
}

// ---------------------------------------------------------------- listing and sums

CashBookListing::Conditions TFrmKasaDefteri::conditions() const
{
    // The controls are read again on each call, so a listing and a later sum refresh each use the
    // values of their own moment.
    CashBookListing::Conditions c;
    c.dateRange = CBTarihAralik->isChecked();
    c.start = EDTBaslaTarih->date();
    c.end = EdtBitisTarih->date();
    c.skipZeroRows = CBSifirListeleme->isChecked();
    c.incomingFilter = DBGCxKasaGiren->filterText();
    c.outgoingFilter = DBGCxKasaCikan->filterText();
    return c;
}

void TFrmKasaDefteri::BTNFiltreleClick()
{
    guarded(this, [this] { listing(); });
}

void TFrmKasaDefteri::listing()
{
    // A row typed in a ledger is neither saved nor dropped by the reopening without the
    // person's word.
    if (!settleEdits())
        return;
    const int box = currentBox();
    const CashBookListing::Conditions c = conditions();
    // The sums come before the ledgers are reopened.
    BTNFiltreBakiyeBul();
    // GirenSiralama and CikanSiralama are the ordering texts that sortingChanged writes.
    AdoGirenKasaHareket.setSql(CashBookListing::ledgerSql(Ledger::Incoming, box, c, GirenSiralama));
    ADOCikanKasaHareket.setSql(CashBookListing::ledgerSql(Ledger::Outgoing, box, c, CikanSiralama));
    AdoGirenKasaHareket.open();
    AdoGirenKasaHareket.lastAsRead();
    ADOCikanKasaHareket.open();
    ADOCikanKasaHareket.lastAsRead();
    // The totals are recomputed after both ledgers are open again.
    BTNHesaplaKasaGirCik();
    // The new-item row appears only in an empty ledger. For example, a box with no outgoing
    // movements in the range shows kNewItemText under the outgoing ledger.
    DBGCxKasaGiren->setNewItemRowVisible(AdoGirenKasaHareket.isEmpty());
    DBGCxKasaCikan->setNewItemRowVisible(ADOCikanKasaHareket.isEmpty());
}

void TFrmKasaDefteri::BTNFiltreBakiyeBul()
{
    const int box = currentBox();
    const CashBookListing::Conditions c = conditions();
    HSBGirenTutarFiltreli.setSql(CashBookListing::sumSql(Ledger::Incoming, box, c));
    HSBGirenTutarFiltreli.open();
    HSBCikanTutarFiltreli.setSql(CashBookListing::sumSql(Ledger::Outgoing, box, c));
    HSBCikanTutarFiltreli.open();
}

void TFrmKasaDefteri::BTNHesaplaKasaGirCik()
{
    // With no box the totals keep what they showed.
    if (m_totals.recompute())
        showRemaining();
}

void TFrmKasaDefteri::showRemaining()
{
    // The field stays empty until the totals query has been opened.
    DBEdit3->setText(HSB_Kasa_GirCik.isOpen() ? formatFloat(m_amountFormat, m_totals.remaining()) : QString());
}

void TFrmKasaDefteri::sortingChanged(LedgerGrid* grid, QString& order)
{
    // The order is written into the member passed by reference. A grid with no sorted column falls
    // back to kDefaultOrder.
    order = CashBookListing::orderText(grid->sortColumns());
    BTNFiltreleClick();
}

// ---------------------------------------------------------------- editing in the ledgers

void TFrmKasaDefteri::setNewRowDefaults(Query& ledger, Ledger kind)
{
    // IslemKodu is set to 0 or 1 to match the ledger's Islemkodu filter, so the row is listed in
    // the same ledger again. Without a box, KasaKodu is 0 and KasaAdi is null.
    const bool in = kind == Ledger::Incoming;
    const bool hasBox = AdoKasalar.isOpen() && !AdoKasalar.isEmpty();
    ledger.setValue(QStringLiteral("Tarih"), today());
    ledger.setValue(kBoxCode, hasBox ? AdoKasalar.value(kBoxCode) : QVariant(0));
    ledger.setValue(kBoxName, hasBox ? AdoKasalar.value(kBoxName) : QVariant());
    ledger.setValue(QStringLiteral("IslemKodu"), in ? 0 : 1);
    ledger.setValue(QStringLiteral("IslemTuru"), in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
    // Only this ledger's amount field is zeroed; the other amount field keeps whatever value it
    // had.
    ledger.setValue(in ? QStringLiteral("Giren") : QStringLiteral("Cikan"), 0.0);
}

void TFrmKasaDefteri::beforeLedgerPost(Query& ledger, const QString& amountField)
{
    // A movement without a date would never be listed again by a date range.
    if (ledger.isNull(QStringLiteral("Tarih")))
        throw DbError(QStringLiteral("Hareketin tarihi boş olamaz. Lütfen tarihi gün.ay.yıl biçiminde yazın."));
    // Tutar takes the value of the ledger's own amount. For example, Giren 250 gives Tutar 250.
    ledger.setValue(QStringLiteral("Tutar"), ledger.asDouble(amountField));
}

void TFrmKasaDefteri::afterLedgerChange()
{
    // The ledgers are not listed again: a row added in place stays where the grid put it.
    guarded(this, [this] {
        // The box totals are refreshed first, then the filtered sums.
        BTNHesaplaKasaGirCik();
        BTNFiltreBakiyeBul();
    });
}

void TFrmKasaDefteri::BTNEkleClick()
{
    if (!settleEditsGuarded())
        return;
    if (auto* entry = m_program.kasaHareketEkle())
        entry->showNewMovement();
    // The book is relisted whether or not an entry window was opened, so a newly added movement
    // shows up.
    BTNFiltreleClick();
}

void TFrmKasaDefteri::correct(Query& ledger)
{
    if (!settleEditsGuarded())
        return;
    // With a closed or empty ledger the code is 0.
    const int code = ledger.isOpen() && !ledger.isEmpty() ? ledger.asInt(QStringLiteral("KasaHareketKodu")) : 0;
    if (auto* entry = m_program.kasaHareketEkle())
        entry->showForCorrection(code);
    BTNFiltreleClick();
}

void TFrmKasaDefteri::BTNGirenDuzeltClick()
{
    correct(AdoGirenKasaHareket);
}

void TFrmKasaDefteri::BTNCikanDuzeltClick()
{
    correct(ADOCikanKasaHareket);
}

void TFrmKasaDefteri::removeCurrent(Query& ledger)
{
    guarded(this, [&] {
        if (!ledger.isOpen() || ledger.isEmpty())
            return;
        if (!dialogs().question(this, QStringLiteral("Kasa Hareketini Silmek İstediğinize Emin Misiniz?"),
                                QStringLiteral("DİKKAT"), DialogService::Icon::Question))
            return;
        // The afterDelete signal then refreshes the totals and the sums.
        ledger.remove();
    });
}

void TFrmKasaDefteri::BTNGirenSilClick()
{
    removeCurrent(AdoGirenKasaHareket);
}

void TFrmKasaDefteri::BTNCikanSilClick()
{
    removeCurrent(ADOCikanKasaHareket);
}

void TFrmKasaDefteri::saveCurrent(Query& ledger)
{
    // A row that is not being edited is either appended, when the ledger is empty, or edited, and
    // is then posted. The post fires beforePost, so a null date throws at this point.
    if (!ledger.isEditing()) {
        // An empty ledger stores a new movement of 0 dated today.
        if (ledger.isEmpty())
            ledger.append();
        else
            ledger.edit();
    }
    ledger.post();
}

void TFrmKasaDefteri::BTNKaydetClick()
{
    guarded(this, [this] {
        if (!AdoGirenKasaHareket.isOpen() || !ADOCikanKasaHareket.isOpen())
            return;
        // The incoming ledger is saved first. If its post throws, the outgoing ledger is not saved
        // and no success message appears.
        saveCurrent(AdoGirenKasaHareket);
        saveCurrent(ADOCikanKasaHareket);
        dialogs().message(this, QStringLiteral("Kayıt başarıyla yapıldı."));
    });
}

void TFrmKasaDefteri::reject()
{
    // A row typed in a ledger goes only as the person says; a save that fails keeps the window.
    if (settleEditsGuarded())
        QDialog::reject();
}

// ---------------------------------------------------------------- focus and keys

void TFrmKasaDefteri::showLedgerButtons(bool incoming)
{
    // Only the focused ledger shows its edit and delete buttons, and only its band is darkened.
    markLedger(incoming ? DBGCxKasaGiren : DBGCxKasaCikan, {DBGCxKasaGiren, DBGCxKasaCikan});
    BTNGirenDuzelt->setVisible(incoming);
    BTNGirenSil->setVisible(incoming);
    BTNCikanDuzelt->setVisible(!incoming);
    BTNCikanSil->setVisible(!incoming);
}

bool TFrmKasaDefteri::eventFilter(QObject* watched, QEvent* event)
{
    // The filter watches the grids' views. Focus entering either view switches the buttons, and a
    // key press in the incoming view makes that grid editable again.
    const bool incoming = watched == DBGCxKasaGiren->view();
    if (incoming || watched == DBGCxKasaCikan->view()) {
        if (event->type() == QEvent::FocusIn)
            showLedgerButtons(incoming);
        else if (incoming && event->type() == QEvent::KeyPress)
            DBGCxKasaGiren->setEditable(true);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- printing

void TFrmKasaDefteri::print(const QString& templateFile)
{
    TFrmYazdirDizayn* holder = m_program.yazdirDizayn();
    // Without a print holder, nothing is printed.
    if (!holder)
        return;
    // Nothing is listed again: the templates see what the window shows, in its order. The
    // pickers' dates are printed even when the range is not ticked.
    holder->printTemplate(templateFile, {{QStringLiteral("TarihAralik"),
                                          CashBookListing::dateRangeVariable(EDTBaslaTarih->date(), EdtBitisTarih->date())}});
}

void TFrmKasaDefteri::KasaGirenkanRaporuYatay1Click()
{
    print(QStringLiteral("KSKasaDefteri.fr3"));
}

void TFrmKasaDefteri::KasaGirenkanRaporuDikey1Click()
{
    print(QStringLiteral("KSKasaDefteridikey.fr3"));
}
