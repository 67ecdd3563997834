/*
 * Lists the cash movements of the box chosen in a box list, limited by dates, kind, zero rows and
 * the grid's own filter, with totals, a running balance, entry, correction, deletion and printing
 * of the list and a receipt. Opening or searching the boxes fills AdoKasalar, and listMovements
 * builds one condition from the controls, opens the filter totals, works out the balance when the
 * order allows it, opens AdoHareketKasa and recomputes m_totals over AdoKasalar and
 * HSB_Kasa_GirCik. m_order comes from the grid's sorting and decides both the list's order and
 * whether balanceAt returns anything. The grid's computed column and the movements report both
 * read balanceAt, so they show the same balance. FormShow applies the formats before it sets the
 * dates and lists.
 */
#include "movements/TFrmKasaHareket.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSayim.h"
#include "movements/TFrmDosyadanAktar.h"
#include "movements/MovementReceipt.h"
#include "movements/MovementReportDataSet.h"
#include "printing/QueryReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DateKeys.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/GridSearchBox.h"
#include "ui/HeaderBand.h"
#include "ui/LedgerGrid.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both list menu items print this template.
const QString kListTemplate = QStringLiteral("KSKasaHareket1.fr3");
// The box code column, shared by the box field list and by listRequest.
const QString kKasaKodu = QStringLiteral("KasaKodu");

} // namespace

TFrmKasaHareket::TFrmKasaHareket(Program& program, QWidget* parent)
    : QDialog(parent),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      AdoHareketKasa(&program.connection(), QStringLiteral("AdoHareketKasa")),
      AdoKasaFiltreToplam(&program.connection(), QStringLiteral("AdoKasaFiltreToplam")),
      HSB_Kasa_GirCik(&program.connection(), QStringLiteral("HSB_Kasa_GirCik")),
      m_program(program),
      m_totals(AdoKasalar, HSB_Kasa_GirCik, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::WhenDifferent)
{
    using CashFields::field;
    setObjectName(QStringLiteral("FrmKasaHareket"));
    setWindowTitle(QStringLiteral("KASA HAREKETLERİ"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // The same list limits what the "FrAktifKasa" report data set exposes.
    const QStringList boxFields{kKasaKodu, QStringLiteral("KasaAdi"), QStringLiteral("Aciklama"), QStringLiteral("Adres"),
                                QStringLiteral("TopGiren"), QStringLiteral("TopCikan"), QStringLiteral("TopKalan"), QStringLiteral("Yetkili")};
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(boxFields);
    AdoHareketKasa.addSql(QStringLiteral("Select * from KasaHareket"));
    AdoHareketKasa.setFields(QList<Field>{field("KasaHareketKodu"), field("KasaKodu"), field("KasaAdi", 50), field("IslemKodu"),
                                          field("IslemTuru", 50), field("EvrakKodu", 50), field("Tarih"), field("Aciklama", 225),
                                          field("Tutar"), field("Giren"), field("Cikan"), field("Kalan"), field("TransferKodu")});
    // An empty condition until listMovements puts in the condition of the real request.
    AdoKasaFiltreToplam.setSql(MovementListing::totalsStatement(QString()));
    AdoKasaFiltreToplam.setFields(QStringList{QStringLiteral("TopGiren"), QStringLiteral("TopCikan"), QStringLiteral("TopKalan")});
    HSB_Kasa_GirCik.setSql({QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket ")});
    // The three sums get these field names, so the display formats and the totals fields can refer
    // to them.
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});
    // The receipt changes this format; until then the amount keeps the entry window's form.
    AdoHareketKasa.setDisplayFormat(QStringLiteral("Tutar"), QStringLiteral("###,###,### .00"));

    buildInterface();

    // Templates print the list, the receipt's movement and the active box under these names.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn()) {
        // The movements data set asks balanceAt for each row and reads the amount format on each
        // call, so a later settings change shows in prints without registering the data set again.
        m_reportMovements = std::make_unique<MovementReportDataSet>(
            QStringLiteral("KasaHareketleri"), &AdoHareketKasa, [this](int row) { return balanceAt(row); },
            [this] { return m_program.settings().amountFormat; });
        m_reportReceipt = std::make_unique<QueryReportDataSet>(QStringLiteral("FrDBKasaFisi"), &AdoHareketKasa);
        m_reportBox = std::make_unique<QueryReportDataSet>(QStringLiteral("FrAktifKasa"), &AdoKasalar, boxFields);
        holder->registerDataSet(m_reportMovements.get());
        holder->registerDataSet(m_reportReceipt.get());
        holder->registerDataSet(m_reportBox.get());
    }
}

TFrmKasaHareket::~TFrmKasaHareket()
{
    // The three data sets are created together in one branch, so a non-null m_reportBox means all
    // three were registered and can be removed by name.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn(); holder && m_reportBox) {
        holder->unregisterDataSet(m_reportMovements->name());
        holder->unregisterDataSet(m_reportReceipt->name());
        holder->unregisterDataSet(m_reportBox->name());
    }
}

// ---------------------------------------------------------------- showing

int TFrmKasaHareket::showModal()
{
    return showModalMaximised(this);
}

void TFrmKasaHareket::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, does not set the dates
    // again or list again; only a show from the program does.
    if (!event->spontaneous())
        FormShow();
}

void TFrmKasaHareket::FormShow()
{
    // The order follows the grid's sorting, so the rows, the header and the prints agree
    // (newest first the first time).
    m_order = MovementListing::orderClause(DBGCxKasaHareket->sortColumns());
    // The formats go first so the first listing already uses the current settings; an error is
    // shown and the show goes on.
    guarded(this, [this] { BTNAyarUygula(); });
    const QDate today = QDate::currentDate();
    EDTBaslaTarih->setDate(MovementListing::defaultStart(today));
    EdtBitisTarih->setDate(MovementListing::defaultEnd(today));
    // With the range checked, the first listing only covers the default dates.
    CBTarihAraligi->setChecked(true);
    // Opening the boxes also lists the movements of the first box.
    guarded(this, [this] { BTNAcKasalar(); });
    DBGCxKasaHareket->setFocus();
}

void TFrmKasaHareket::BTNAyarUygula()
{
    const SettingsValues& settings = m_program.settings();
    AdoHareketKasa.setDisplayFormat(QStringLiteral("Tarih"), settings.dateFormat);
    AdoHareketKasa.setEditMask(QStringLiteral("Tarih"), settings.dateEditMask);
    for (const char* f : {"Giren", "Cikan", "Kalan"})
        AdoHareketKasa.setDisplayFormat(QString::fromLatin1(f), settings.amountFormat);
    for (const char* f : {"TopGiren", "TopCikan", "TopKalan"}) {
        AdoKasaFiltreToplam.setDisplayFormat(QString::fromLatin1(f), settings.amountFormat);
        AdoKasalar.setDisplayFormat(QString::fromLatin1(f), settings.amountFormat);
    }
    for (const char* f : {"Expr1000", "Expr1001", "Expr1002"})
        HSB_Kasa_GirCik.setDisplayFormat(QString::fromLatin1(f), settings.amountFormat);
    // The balance column is not in the query; each cell is worked out from balanceAt with the
    // amount format.
    DBGCxKasaHareket->view()->queryModel()->setComputedColumn(
        MovementReportDataSet::balanceField(), [this](int row) { return balanceAt(row); }, settings.amountFormat);
    // The total labels are refreshed so they take the new formats.
    refreshTotalsTexts();
}

void TFrmKasaHareket::refreshTotalsTexts()
{
    for (DBText* t : {LBLGenelGiren, LBLGenelCikan, LBLGenelKalan, LBLListeGiren, LBLListeCikan, LBLListeKalan})
        t->refresh();
}

// ---------------------------------------------------------------- boxes

void TFrmKasaHareket::BTNAcKasalar()
{
    // A search may have bound :ara; clearing it keeps a stale parameter off the plain statement.
    AdoKasalar.clearParams();
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim")});
    AdoKasalar.open();
    // Listing after the open makes listRequest take the first box's code.
    listMovements();
}

// The search only refills the box list; the movements are listed when a box is reached.
void TFrmKasaHareket::BtnBulSearch()
{
    AdoKasalar.clearParams();
    AdoKasalar.setSql({QStringLiteral("Select * From KasaTanim")});
    const QString text = EdtAraBul->text();
    if (!text.isEmpty()) {
        // The typed text is a bound value: a quote in it is just a character.
        AdoKasalar.addSql(QStringLiteral("where (KasaAdi) LIKE :ara"));
        // Typing "ana" binds "%ana%", so any box name that contains "ana" matches.
        AdoKasalar.setParam(QStringLiteral("ara"), QLatin1Char('%') + text + QLatin1Char('%'));
    }
    GrpKasaBul->setTitle(text.isEmpty() ? captionSearchArea() : captionSearching());
    AdoKasalar.addSql(QStringLiteral("Order BY KasaAdi"));
    AdoKasalar.open();
}

void TFrmKasaHareket::BtnBulClick()
{
    guarded(this, [this] { BtnBulSearch(); });
}

bool TFrmKasaHareket::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes Ctrl+Delete so the box grid never acts on it.
    if (watched == DBGKasaListe && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
            dialogs().message(this, QStringLiteral(" Bu Şekilde Kayıt silmek Hataya Yol Açar\r\r"
                                                   "DELETE TUŞU İLE KAYITLARI SİLİEBİLİRSİNİZ"));
            return true;
        }
    }
    // Moving through the boxes with the keyboard lists the box reached, as a click does.
    if (watched == DBGKasaListe && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        BTNAcKasaHareketClick();
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- listing

MovementListRequest TFrmKasaHareket::listRequest() const
{
    MovementListRequest r;
    // With no open or non-empty box list the code is 0.
    r.boxCode = AdoKasalar.isOpen() && !AdoKasalar.isEmpty() ? AdoKasalar.asInt(kKasaKodu) : 0;
    r.dateRange = CBTarihAraligi->isChecked();
    r.start = EDTBaslaTarih->date();
    r.end = EdtBitisTarih->date();
    r.kind = RDislemTuru->itemIndex();
    r.skipZero = CBSifirListeleme->isChecked();
    r.gridFilter = DBGCxKasaHareket->filterText();
    return r;
}

void TFrmKasaHareket::listMovements()
{
    const MovementListRequest request = listRequest();
    // The totals and the list share this one condition, so the totals add up exactly the rows
    // shown.
    const QString w = MovementListing::condition(request);
    AdoKasaFiltreToplam.setSql(MovementListing::totalsStatement(w));
    AdoKasaFiltreToplam.open();
    // The balance reads down the list only when it is in date order.
    m_balanceShown = RunningBalance::shownFor(m_order);
    // The balance gets only the box and the date range, not the kind, the zero setting or the grid
    // filter.
    if (m_balanceShown)
        m_balance.compute(m_program.connection(), request.boxCode, request.dateRange, request.start, request.end);
    else
        m_balance.clear();
    AdoHareketKasa.setSql(MovementListing::listStatement(w, m_order));
    AdoHareketKasa.open();
    // The totals are recomputed last, after both queries are open.
    BTNHesaplaKasaGirCik();
}

QVariant TFrmKasaHareket::balanceAt(int row) const
{
    // An empty value leaves the cell blank when the balance is not shown.
    if (!m_balanceShown || !AdoHareketKasa.isOpen())
        return {};
    // The balance is found by the row's movement code; a code that m_balance does not hold also
    // gives a blank cell.
    const auto balance = m_balance.after(AdoHareketKasa.valueAt(row, QStringLiteral("KasaHareketKodu")).toLongLong());
    return balance ? QVariant(balance->toDouble()) : QVariant();
}

void TFrmKasaHareket::BTNAcKasaHareketClick()
{
    guarded(this, [this] { listMovements(); });
}

void TFrmKasaHareket::BTNHesaplaKasaGirCik()
{
    m_totals.recompute();
}

void TFrmKasaHareket::DBGCxKasaHareketDataControllerSortingChanged()
{
    // A new sort is read into the order clause and the list is run again, so the database order
    // matches the header.
    m_order = MovementListing::orderClause(DBGCxKasaHareket->sortColumns());
    BTNAcKasaHareketClick();
}

QString TFrmKasaHareket::tarihAralik() const
{
    // The text printed as the "TarihAralik" variable.
    return MovementListing::tarihAralik(CBTarihAraligi->isChecked(), EDTBaslaTarih->date(), EdtBitisTarih->date());
}

// ---------------------------------------------------------------- new, edit, delete

void TFrmKasaHareket::BTNYeniKasaHareketClick()
{
    TFrmKasaHareketEkle* entry = m_program.kasaHareketEkle();
    if (!entry)
        return;
    entry->showNewMovement();
    // The list is run again whether or not a movement was saved.
    dialogs().message(this, QStringLiteral("Yeniden Listeleme Yapılıyor..."));
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::BtnDuzeltClick()
{
    TFrmKasaHareketEkle* entry = m_program.kasaHareketEkle();
    // Nothing opens when there is no entry window or no current movement.
    if (!entry || !AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty())
        return;
    // A movement whose box is gone opens nothing; the list is run again either way.
    entry->showForCorrection(AdoHareketKasa.asInt(QStringLiteral("KasaHareketKodu")));
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::removeCurrentMovement()
{
    // A DbError passes to the caller; each caller wraps this in guarded.
    AdoHareketKasa.remove();
}

void TFrmKasaHareket::BTNSilClick()
{
    if (!AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty())
        return;
    if (!dialogs().question(this, QStringLiteral("Kasa Hareketini Silmek İstediğinize Emin Misiniz? "),
                            QStringLiteral("DİKKAT"), DialogService::Icon::Question))
        return;
    // On failure guarded has already shown the error, so neither the success message nor the new
    // listing follows.
    if (!guarded(this, [this] { removeCurrentMovement(); }))
        return;
    dialogs().message(this, QStringLiteral("Kasa Hareket Kaydı Başarıyla Silindi "));
    // The totals and the list never show a deleted movement.
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::DBGCxKasaHareketKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Ctrl+F4 is tested before the plain F4 case, which would otherwise open a new movement.
    if (key == Qt::Key_F4 && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        if (!dialogs().question(this,
                                QStringLiteral(" Bu Şekilde Kayıt silmek Hataya Yol Açar\r"
                                               "Fakat ısrarla silmek istiyorsanız buna karışamayız\r"
                                               "DELETE TUŞU İLE KAYITLARI SİLMENİZ DAHA İYİ OLUR\r"
                                               "KAYDI BU ŞEKİLDE SİLMEK İSTİYOR MUSUNUZ"),
                                QStringLiteral("Uyarı"), DialogService::Icon::Question))
            return;
        // The question comes first; only then is it checked that a row exists, and the list is run
        // again only after a removal that succeeded.
        if (AdoHareketKasa.isOpen() && !AdoHareketKasa.isEmpty() && guarded(this, [this] { removeCurrentMovement(); }))
            BTNAcKasaHareketClick();
        return;
    }
    switch (key) {
    case Qt::Key_F2: BtnDuzeltClick(); break;
    case Qt::Key_F4: BTNYeniKasaHareketClick(); break;
    case Qt::Key_F5: BTNSilClick(); break;
    case Qt::Key_F10: reject(); break;
    // Other keys return without accept, so the grid still handles them.
    default: return;
    }
    event->accept();
}

// ---------------------------------------------------------------- printing

void TFrmKasaHareket::printList()
{
    // Without a template holder nothing is printed.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn())
        holder->printTemplate(kListTemplate, {{QStringLiteral("TarihAralik"), tarihAralik()}});
}

void TFrmKasaHareket::KasaHareketListesi1Click()
{
    printList();
}

void TFrmKasaHareket::KasaHareketListesi2Click()
{
    printList();
}

void TFrmKasaHareket::ahsilTediyeMakbuzu1Click()
{
    TFrmYazdirDizayn* holder = m_program.yazdirDizayn();
    if (!holder)
        return;
    // Without a current movement a warning is shown and no receipt is printed.
    if (!AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty()) {
        dialogs().message(this, QStringLiteral("Makbuz yazdırmak için listeden bir kasa hareketi seçin."),
                          QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        return;
    }
    // The current row's amount and kind make up the receipt's variables.
    const double amount = AdoHareketKasa.asDouble(QStringLiteral("Tutar"));
    const int kind = AdoHareketKasa.asInt(QStringLiteral("IslemKodu"));
    // This format stays on the amount column after printing, also for the grid.
    AdoHareketKasa.setDisplayFormat(QStringLiteral("Tutar"), QStringLiteral("###,###,###.00"));
    holder->printTemplate(MovementReceipt::templateFile(), MovementReceipt::variables(amount, kind));
}
