#include "cashbook/TFrmKasaDefteri.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cash/TFrmKasaSec.h"
#include "data/DbError.h"
#include "printing/QueryReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "ui/DisplayFormat.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"
#include "ui/LedgerGrid.h"
#include "ui/ToolBar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using CashBookListing::Ledger;

namespace {

const QString kFixedFormat = QStringLiteral("###,###,### .00");   // Tutar and Kalan
const QString kBoxCode = QStringLiteral("KasaKodu");
const QString kBoxName = QStringLiteral("KasaAdi");
const QString kNewItemText = QStringLiteral("Yeni Kayıt Eklemek için tıklayın.");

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

QWidget* ledgerPanel(const QString& title, LedgerGrid* grid, const QString& objectName, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new HeaderBand(title, panel));
    layout->addWidget(grid, 1);
    return panel;
}

} // namespace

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
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});
    HSBGirenTutarFiltreli.setFields(QStringList{QStringLiteral("TopGirenFiltreli")});
    HSBCikanTutarFiltreli.setFields(QStringList{QStringLiteral("TopCikanFiltreli")});

    const std::pair<Query*, Ledger> ledgers[] = {{&AdoGirenKasaHareket, Ledger::Incoming},
                                                 {&ADOCikanKasaHareket, Ledger::Outgoing}};
    for (const auto& [ledger, kind] : ledgers) {
        const QString amount = kind == Ledger::Incoming ? QStringLiteral("Giren") : QStringLiteral("Cikan");
        connect(ledger, &Query::newRecord, this, [this, ledger, kind] { guarded(this, [&] { setNewRowDefaults(*ledger, kind); }); });
        // Not guarded: a refusal must stop the post and reach whoever posted.
        connect(ledger, &Query::beforePost, this, [this, ledger, amount] { beforeLedgerPost(*ledger, amount); });
        connect(ledger, &Query::afterPost, this, &TFrmKasaDefteri::afterLedgerChange);
        connect(ledger, &Query::afterDelete, this, &TFrmKasaDefteri::afterLedgerChange);
    }

    // ---- header: the box
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PNLBaslik"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral(
        "#PNLBaslik { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #123C69, stop:1 #3A78B8); }"
        "#PNLBaslik QLabel { color: white; }"));
    DBText1 = new DBText(header);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(&AdoKasalar, kBoxName);
    QFont big = DBText1->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    DBText1->setFont(big);
    DBText3 = new DBText(header);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    DBText3->bind(&AdoKasalar, QStringLiteral("Yetkili"));
    DBText4 = new DBText(header);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    DBText4->bind(&AdoKasalar, QStringLiteral("Adres"));
    auto* details = new QFormLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->addRow(new QLabel(QStringLiteral("Yetkili"), header), DBText3);
    details->addRow(new QLabel(QStringLiteral("Adres"), header), DBText4);

    BitBtn1 = new QPushButton(QStringLiteral("<< Önceki Kasa"), header);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Sonraki Kasa >>"), header);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmKasaDefteri::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmKasaDefteri::BitBtn2Click);

    CBTarihAralik = new QGroupBox(QStringLiteral("Tarih Aralığı"), header);
    CBTarihAralik->setObjectName(QStringLiteral("CBTarihAralik"));
    CBTarihAralik->setCheckable(true);
    CBTarihAralik->setStyleSheet(QStringLiteral("QGroupBox { color: white; }"));
    auto dateEdit = [&](const char* name) {
        auto* e = new QDateEdit(CBTarihAralik);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    EDTBaslaTarih = dateEdit("EDTBaslaTarih");
    EdtBitisTarih = dateEdit("EdtBitisTarih");
    auto* range = new QFormLayout(CBTarihAralik);
    range->setContentsMargins(6, 2, 6, 4);
    range->addRow(new QLabel(QStringLiteral("Başla T."), CBTarihAralik), EDTBaslaTarih);
    range->addRow(new QLabel(QStringLiteral("Bitiş T."), CBTarihAralik), EdtBitisTarih);

    CBSifirListeleme = new QCheckBox(QStringLiteral("SIFIR olanları listeleme"), header);
    CBSifirListeleme->setObjectName(QStringLiteral("CBSifirListeleme"));
    CBSifirListeleme->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    BTNFiltrele = new QPushButton(QStringLiteral("Listele"), header);
    BTNFiltrele->setObjectName(QStringLiteral("BTNFiltrele"));
    BTNFiltrele->setMinimumHeight(30);
    connect(BTNFiltrele, &QPushButton::clicked, this, &TFrmKasaDefteri::BTNFiltreleClick);

    auto* boxColumn = new QVBoxLayout;
    boxColumn->addWidget(DBText1);
    boxColumn->addLayout(details);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(BitBtn1);
    navigation->addWidget(BitBtn2);
    navigation->addStretch(1);
    boxColumn->addLayout(navigation);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(CBSifirListeleme);
    listColumn->addWidget(BTNFiltrele);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 6, 10, 6);
    headerLayout->addLayout(boxColumn, 1);
    headerLayout->addWidget(CBTarihAralik);
    headerLayout->addLayout(listColumn);

    // ---- tool bar
    auto* toolBar = makeToolBar(this);
    toolBar->setObjectName(QStringLiteral("PNLButonTool"));
    BTNEkle = toolBarButton(QStringLiteral(" Yeni Ekle  "), QStringLiteral("BTNEkle"), toolBar);
    BTNGirenDuzelt = toolBarButton(QStringLiteral("Düzelt (G)"), QStringLiteral("BTNGirenDuzelt"), toolBar);
    BTNCikanDuzelt = toolBarButton(QStringLiteral("Düzelt (Ç)"), QStringLiteral("BTNCikanDuzelt"), toolBar);
    BTNKaydet = toolBarButton(QStringLiteral(" Kaydet "), QStringLiteral("BTNKaydet"), toolBar);
    BTNGirenSil = toolBarButton(QStringLiteral("  Sil (G)  "), QStringLiteral("BTNGirenSil"), toolBar);
    BTNCikanSil = toolBarButton(QStringLiteral("  Sil (Ç)  "), QStringLiteral("BTNCikanSil"), toolBar);
    BTNHarSil = toolBarButton(QStringLiteral("Kasa Değiştir"), QStringLiteral("BTNHarSil"), toolBar);
    BTNYazdir = toolBarButton(QStringLiteral("  Yazdır  "), QStringLiteral("BTNYazdir"), toolBar);
    Kapat = toolBarButton(QStringLiteral("  Kapat  "), QStringLiteral("Kapat"), toolBar);
    PopYazdir = new QMenu(BTNYazdir);
    PopYazdir->setObjectName(QStringLiteral("PopYazdir"));
    KasaGirenkanRaporuYatay1 = PopYazdir->addAction(QStringLiteral("Kasa Giren Çıkan Raporu (Yatay)"));
    KasaGirenkanRaporuYatay1->setObjectName(QStringLiteral("KasaGirenkanRaporuYatay1"));
    KasaGirenkanRaporuDikey1 = PopYazdir->addAction(QStringLiteral("Kasa Giren Çıkan Raporu (Dikey)"));
    KasaGirenkanRaporuDikey1->setObjectName(QStringLiteral("KasaGirenkanRaporuDikey1"));
    BTNYazdir->setMenu(PopYazdir);
    BTNYazdir->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton* b : {BTNEkle, BTNGirenDuzelt, BTNCikanDuzelt, BTNKaydet, BTNGirenSil, BTNCikanSil})
        toolBar->addWidget(b);
    toolBar->addSeparator();
    toolBar->addWidget(BTNHarSil);
    toolBar->addWidget(BTNYazdir);
    toolBar->addSeparator();
    toolBar->addWidget(Kapat);
    connect(BTNEkle, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNEkleClick);
    connect(BTNGirenDuzelt, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNGirenDuzeltClick);
    connect(BTNCikanDuzelt, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNCikanDuzeltClick);
    connect(BTNKaydet, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNKaydetClick);
    connect(BTNGirenSil, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNGirenSilClick);
    connect(BTNCikanSil, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNCikanSilClick);
    connect(BTNHarSil, &QToolButton::clicked, this, &TFrmKasaDefteri::BTNHarSilClick);
    connect(KasaGirenkanRaporuYatay1, &QAction::triggered, this, &TFrmKasaDefteri::KasaGirenkanRaporuYatay1Click);
    connect(KasaGirenkanRaporuDikey1, &QAction::triggered, this, &TFrmKasaDefteri::KasaGirenkanRaporuDikey1Click);
    connect(Kapat, &QToolButton::clicked, this, &QDialog::reject);

    // ---- the two ledgers
    DBGCxKasaGiren = new LedgerGrid(this);
    DBGCxKasaGiren->setObjectName(QStringLiteral("DBGCxKasaGiren"));
    DBGCxKasaGiren->setQuery(&AdoGirenKasaHareket,
                             {{QStringLiteral("EvrakKodu"), {}, 100, false, {}},
                              {QStringLiteral("Tarih"), {}, 69, true, {}},
                              {QStringLiteral("Aciklama"), {}, 221, true, {}},
                              {QStringLiteral("Giren"), {}, 100, true, {}},
                              {QStringLiteral("Tutar"), {}, 100, false, {}}});
    DBGCxKasaGiren->setMaxTextLines(2);
    DBGCxKasaGiren->setFooter(QStringLiteral("Giren"), QStringLiteral("Giren Tutar :"), &HSBGirenTutarFiltreli,
                              QStringLiteral("TopGirenFiltreli"));
    DBGCxKasaCikan = new LedgerGrid(this);
    DBGCxKasaCikan->setObjectName(QStringLiteral("DBGCxKasaCikan"));
    DBGCxKasaCikan->setQuery(&ADOCikanKasaHareket,
                             {{QStringLiteral("EvrakKodu"), {}, 100, false, {}},
                              {QStringLiteral("Tarih"), {}, 69, true, {}},
                              {QStringLiteral("Aciklama"), {}, 252, true, {}},
                              {QStringLiteral("Cikan"), {}, 100, true, {}},
                              {QStringLiteral("Tutar"), {}, 100, false, {}}});
    DBGCxKasaCikan->setFooter(QStringLiteral("Cikan"), QStringLiteral("Çıkan Tutar:"), &HSBCikanTutarFiltreli,
                              QStringLiteral("TopCikanFiltreli"));
    // Only the columns' visibility is kept between runs.
    DBGCxKasaGiren->loadColumnVisibility(columnsFile(), DBGCxKasaGiren->objectName());
    DBGCxKasaCikan->loadColumnVisibility(columnsFile(), DBGCxKasaCikan->objectName());

    for (LedgerGrid* grid : {DBGCxKasaGiren, DBGCxKasaCikan}) {
        grid->setRowIndicator(true);
        grid->setFilteringEnabled(true);
        grid->setSortingEnabled(true);
        grid->view()->installEventFilter(this);
        // Each grid's filter lists at once, the outgoing one like the incoming one.
        connect(grid, &LedgerGrid::filterChanged, this, &TFrmKasaDefteri::BTNFiltreleClick);
    }
    connect(DBGCxKasaGiren, &LedgerGrid::sortingChanged, this, [this] { sortingChanged(DBGCxKasaGiren, GirenSiralama); });
    connect(DBGCxKasaCikan, &LedgerGrid::sortingChanged, this, [this] { sortingChanged(DBGCxKasaCikan, CikanSiralama); });
    connect(DBGCxKasaGiren, &LedgerGrid::newItemRowClicked, this,
            [this] { guarded(this, [this] { AdoGirenKasaHareket.append(); }); });
    connect(DBGCxKasaCikan, &LedgerGrid::newItemRowClicked, this,
            [this] { guarded(this, [this] { ADOCikanKasaHareket.append(); }); });

    auto* ledgersLayout = new QHBoxLayout;
    ledgersLayout->setSpacing(4);
    ledgersLayout->addWidget(ledgerPanel(QStringLiteral("GİREN"), DBGCxKasaGiren, QStringLiteral("PNLGiren"), this), 435);
    ledgersLayout->addWidget(ledgerPanel(QStringLiteral("ÇIKAN"), DBGCxKasaCikan, QStringLiteral("PNLCikan"), this), 456);

    // ---- general totals
    auto* generalTotals = new QGroupBox(QStringLiteral("GENEL TOPLAM"), this);
    generalTotals->setObjectName(QStringLiteral("GENELTOPLAM"));
    DBEdit1 = new DBEdit(generalTotals);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(&HSB_Kasa_GirCik, QStringLiteral("Expr1000"));
    DBEdit2 = new DBEdit(generalTotals);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(&HSB_Kasa_GirCik, QStringLiteral("Expr1001"));
    DBEdit3 = new QLineEdit(generalTotals);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    auto* totalsLayout = new QHBoxLayout(generalTotals);
    const std::pair<const char*, QLineEdit*> totalBoxes[] = {
        {"Giren Toplamı", DBEdit1}, {"Çıkan Toplamı", DBEdit2}, {"Kasa Kalanı", DBEdit3}};
    for (const auto& [caption, edit] : totalBoxes) {
        // The totals are derived from the movements; they are shown, not typed.
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setFocusPolicy(Qt::ClickFocus);
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFont(bold);
        totalsLayout->addWidget(new QLabel(QString::fromUtf8(caption), generalTotals));
        totalsLayout->addWidget(edit, 1);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->setSpacing(4);
    root->addWidget(header);
    root->addWidget(toolBar);
    root->addLayout(ledgersLayout, 1);
    root->addWidget(generalTotals);

    resize(891, 642);
}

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
    if (!event->spontaneous())
        FormShow();
}

void TFrmKasaDefteri::FormShow()
{
    // Until a grid is entered, both ledgers' edit and delete buttons show.
    for (QToolButton* b : {BTNGirenDuzelt, BTNGirenSil, BTNCikanDuzelt, BTNCikanSil})
        b->setVisible(true);
    guarded(this, [this] {
        BTNAyarUygula();
        const QDate day = today();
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
    m_amountFormat = s.amountFormat;
    DBEdit1->refresh();
    DBEdit2->refresh();
    showRemaining();
}

// ---------------------------------------------------------------- boxes

int TFrmKasaDefteri::currentBox() const
{
    return AdoKasalar.isOpen() && !AdoKasalar.isEmpty() ? AdoKasalar.asInt(kBoxCode) : 0;
}

void TFrmKasaDefteri::BTNAcKasalar()
{
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim")});
    AdoKasalar.open();
    listing();
}

void TFrmKasaDefteri::listAfter(const std::function<void()>& step)
{
    guarded(this, [&] {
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
    if (!picker)
        return;
    picker->showModal();
    // However the picker was closed, its current row is the choice.
    listAfter([&] {
        const int code = picker->selectedKasaKodu();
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
    // A row typed in a ledger is kept, not dropped by the reopening.
    for (Query* ledger : {&AdoGirenKasaHareket, &ADOCikanKasaHareket})
        if (ledger->isOpen())
            ledger->checkBrowseMode();
    const int box = currentBox();
    const CashBookListing::Conditions c = conditions();
    // The sums come before the ledgers are reopened.
    BTNFiltreBakiyeBul();
    AdoGirenKasaHareket.setSql(CashBookListing::ledgerSql(Ledger::Incoming, box, c, GirenSiralama));
    ADOCikanKasaHareket.setSql(CashBookListing::ledgerSql(Ledger::Outgoing, box, c, CikanSiralama));
    AdoGirenKasaHareket.open();
    AdoGirenKasaHareket.last();
    ADOCikanKasaHareket.open();
    ADOCikanKasaHareket.last();
    BTNHesaplaKasaGirCik();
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
    DBEdit3->setText(HSB_Kasa_GirCik.isOpen() ? formatFloat(m_amountFormat, m_totals.remaining()) : QString());
}

void TFrmKasaDefteri::sortingChanged(LedgerGrid* grid, QString& order)
{
    order = CashBookListing::orderText(grid->sortColumns());
    BTNFiltreleClick();
}

// ---------------------------------------------------------------- editing in the ledgers

void TFrmKasaDefteri::setNewRowDefaults(Query& ledger, Ledger kind)
{
    const bool in = kind == Ledger::Incoming;
    const bool hasBox = AdoKasalar.isOpen() && !AdoKasalar.isEmpty();
    ledger.setValue(QStringLiteral("Tarih"), today());
    ledger.setValue(kBoxCode, hasBox ? AdoKasalar.value(kBoxCode) : QVariant(0));
    ledger.setValue(kBoxName, hasBox ? AdoKasalar.value(kBoxName) : QVariant());
    ledger.setValue(QStringLiteral("IslemKodu"), in ? 0 : 1);
    ledger.setValue(QStringLiteral("IslemTuru"), in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
    ledger.setValue(in ? QStringLiteral("Giren") : QStringLiteral("Cikan"), 0.0);
}

void TFrmKasaDefteri::beforeLedgerPost(Query& ledger, const QString& amountField)
{
    // A movement without a date would never be listed again by a date range.
    if (ledger.isNull(QStringLiteral("Tarih")))
        throw DbError(QStringLiteral("Hareketin tarihi boş olamaz. Lütfen tarihi gün.ay.yıl biçiminde yazın."));
    ledger.setValue(QStringLiteral("Tutar"), ledger.asDouble(amountField));
}

void TFrmKasaDefteri::afterLedgerChange()
{
    // The ledgers are not listed again: a row added in place stays where the grid put it.
    guarded(this, [this] {
        BTNHesaplaKasaGirCik();
        BTNFiltreBakiyeBul();
    });
}

void TFrmKasaDefteri::BTNEkleClick()
{
    if (auto* entry = m_program.kasaHareketEkle())
        entry->showNewMovement();
    BTNFiltreleClick();
}

void TFrmKasaDefteri::correct(Query& ledger)
{
    int code = 0;
    if (!guarded(this, [&] {
            ledger.checkBrowseMode();
            code = ledger.isEmpty() ? 0 : ledger.asInt(QStringLiteral("KasaHareketKodu"));
        }))
        return;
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
        saveCurrent(AdoGirenKasaHareket);
        saveCurrent(ADOCikanKasaHareket);
        dialogs().message(this, QStringLiteral("Kayıt başarıyla yapıldı."));
    });
}

// ---------------------------------------------------------------- focus and keys

void TFrmKasaDefteri::showLedgerButtons(bool incoming)
{
    BTNGirenDuzelt->setVisible(incoming);
    BTNGirenSil->setVisible(incoming);
    BTNCikanDuzelt->setVisible(!incoming);
    BTNCikanSil->setVisible(!incoming);
}

bool TFrmKasaDefteri::eventFilter(QObject* watched, QEvent* event)
{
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
