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

const QString kListTemplate = QStringLiteral("KSKasaHareket1.fr3");
const QString kKasaKodu = QStringLiteral("KasaKodu");
const QString kIslemTuru = QStringLiteral("IslemTuru");

QToolButton* toolButton(const QString& text, const QString& objectName, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(84, 30);
    b->setAutoRaise(false);
    return b;
}

DBText* boundText(Query* query, const char* field, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* t = new DBText(parent);
    t->bind(query, QString::fromLatin1(field));
    t->setAlignment(alignment);
    return t;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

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

    const QStringList boxFields{kKasaKodu, QStringLiteral("KasaAdi"), QStringLiteral("Aciklama"), QStringLiteral("Adres"),
                                QStringLiteral("TopGiren"), QStringLiteral("TopCikan"), QStringLiteral("TopKalan"), QStringLiteral("Yetkili")};
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(boxFields);
    AdoHareketKasa.addSql(QStringLiteral("Select * from KasaHareket"));
    AdoHareketKasa.setFields(QList<Field>{field("KasaHareketKodu"), field("KasaKodu"), field("KasaAdi", 50), field("IslemKodu"),
                                          field("IslemTuru", 50), field("EvrakKodu", 50), field("Tarih"), field("Aciklama", 225),
                                          field("Tutar"), field("Giren"), field("Cikan"), field("Kalan"), field("TransferKodu")});
    AdoKasaFiltreToplam.setSql(MovementListing::totalsStatement(QString()));
    AdoKasaFiltreToplam.setFields(QStringList{QStringLiteral("TopGiren"), QStringLiteral("TopCikan"), QStringLiteral("TopKalan")});
    HSB_Kasa_GirCik.setSql({QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket ")});
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});
    // The receipt changes this format; until then the amount keeps the entry window's form.
    AdoHareketKasa.setDisplayFormat(QStringLiteral("Tutar"), QStringLiteral("###,###,### .00"));

    buildInterface();

    // Templates print the list, the receipt's movement and the active box under these names.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn()) {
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
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn(); holder && m_reportBox) {
        holder->unregisterDataSet(m_reportMovements->name());
        holder->unregisterDataSet(m_reportReceipt->name());
        holder->unregisterDataSet(m_reportBox->name());
    }
}

void TFrmKasaHareket::buildInterface()
{
    // ---- tool bar
    auto* toolBar = new QToolBar(this);
    toolBar->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #9BB8D8; border-radius: 3px; padding: 4px 10px; margin: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #9BCDFF); }"
        "QToolButton:hover { border-color: #3A78B8; }"
        "QToolButton:pressed, QToolButton:focus { border: 1px solid #123C69; }"));
    BTNYeniKasaHareket = toolButton(QStringLiteral("   YENİ EKLE  "), QStringLiteral("BTNYeniKasaHareket"),
                                    QStringLiteral("Yeni Kayıt Ekle (F4)"), toolBar);
    BTNSil = toolButton(QStringLiteral("    SİL    "), QStringLiteral("BTNSil"), QStringLiteral("Kayıt Sil (F5)"), toolBar);
    BtnDuzelt = toolButton(QStringLiteral("   DÜZELT  "), QStringLiteral("BtnDuzelt"), QStringLiteral("Kaydı Düzelt (F2)"), toolBar);
    BTNYazdir = toolButton(QStringLiteral("  YAZDIR  "), QStringLiteral("BTNYazdir"), QStringLiteral("Yazdır (F12)"), toolBar);
    BTNGuncelle = toolButton(QStringLiteral("GÜNCELLE"), QStringLiteral("BTNGuncelle"), QString(), toolBar);
    BTNKapat = toolButton(QStringLiteral("Kapat"), QStringLiteral("BTNKapat"), QStringLiteral("Kapat (F10 - Esc)"), toolBar);
    BTNDosyadanAktar = toolButton(QStringLiteral("Dosyadan Aktar"), QStringLiteral("BTNDosyadanAktar"),
                                  QStringLiteral("Dosyadan Aktar"), toolBar);
    BTNKasaSayim = toolButton(QStringLiteral("KASA SAYIMI"), QStringLiteral("BTNKasaSayim"), QStringLiteral("Kasa Sayımı"), toolBar);

    PopMNuYazdir = new QMenu(this);
    PopMNuYazdir->setObjectName(QStringLiteral("PopMNuYazdir"));
    KasaHareketListesi1 = PopMNuYazdir->addAction(QStringLiteral("Kasa Hareket Listesi 1"));
    KasaHareketListesi2 = PopMNuYazdir->addAction(QStringLiteral("Kasa Hareket Listesi 2"));
    ahsilTediyeMakbuzu1 = PopMNuYazdir->addAction(QStringLiteral("Tahsil Tediye Makbuzu"));
    KasaHareketListesi1->setObjectName(QStringLiteral("KasaHareketListesi1"));
    KasaHareketListesi2->setObjectName(QStringLiteral("KasaHareketListesi2"));
    ahsilTediyeMakbuzu1->setObjectName(QStringLiteral("ahsilTediyeMakbuzu1"));
    BTNYazdir->setMenu(PopMNuYazdir);
    BTNYazdir->setPopupMode(QToolButton::InstantPopup);

    for (QToolButton* b : {BTNYeniKasaHareket, BTNSil, BtnDuzelt, BTNYazdir, BTNGuncelle, BTNDosyadanAktar, BTNKasaSayim})
        toolBar->addWidget(b);
    toolBar->addSeparator();
    toolBar->addWidget(BTNKapat);

    connect(BTNYeniKasaHareket, &QToolButton::clicked, this, &TFrmKasaHareket::BTNYeniKasaHareketClick);
    connect(BTNSil, &QToolButton::clicked, this, &TFrmKasaHareket::BTNSilClick);
    connect(BtnDuzelt, &QToolButton::clicked, this, &TFrmKasaHareket::BtnDuzeltClick);
    connect(BTNGuncelle, &QToolButton::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);
    connect(BTNKapat, &QToolButton::clicked, this, &QDialog::reject);
    // The count may add a movement of the box: the list and its totals are read again after.
    connect(BTNKasaSayim, &QToolButton::clicked, this, [this] {
        if (TFrmKasaSayim* count = m_program.kasaSayim(); count && !AdoKasalar.isEmpty()) {
            count->showForBox(AdoKasalar.asInt(QStringLiteral("KasaKodu")));
            guarded(this, [this] { listMovements(); });
        }
    });
    connect(BTNDosyadanAktar, &QToolButton::clicked, this, [this] {
        if (TFrmDosyadanAktar* import = m_program.dosyadanAktar(); import && !AdoKasalar.isEmpty()) {
            import->showForBox(AdoKasalar.asInt(QStringLiteral("KasaKodu")), AdoKasalar.asString(QStringLiteral("KasaAdi")));
            guarded(this, [this] { listMovements(); });
        }
    });
    connect(KasaHareketListesi1, &QAction::triggered, this, &TFrmKasaHareket::KasaHareketListesi1Click);
    connect(KasaHareketListesi2, &QAction::triggered, this, &TFrmKasaHareket::KasaHareketListesi2Click);
    connect(ahsilTediyeMakbuzu1, &QAction::triggered, this, &TFrmKasaHareket::ahsilTediyeMakbuzu1Click);

    // ---- head panel: the active box, the range, the kind, "Listele"
    LBLKasaAdi = boundText(&AdoKasalar, "KasaAdi", this);
    LBLKasaAdi->setObjectName(QStringLiteral("LBLKasaAdi"));
    QFont big = LBLKasaAdi->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    big.setUnderline(true);
    LBLKasaAdi->setFont(big);
    LBLKasaAdi->setStyleSheet(QStringLiteral("color: #C00000;"));
    LBLKasaAdres = boundText(&AdoKasalar, "Adres", this);
    LBLYetkili = boundText(&AdoKasalar, "Yetkili", this);
    LBLAciklama = boundText(&AdoKasalar, "Aciklama", this);

    auto* boxInfo = new QGridLayout;
    boxInfo->addWidget(boldLabel(QStringLiteral("Kasa Adresi :"), this), 0, 0, Qt::AlignRight);
    boxInfo->addWidget(LBLKasaAdres, 0, 1);
    boxInfo->addWidget(boldLabel(QStringLiteral("Yetkili :"), this), 1, 0, Qt::AlignRight);
    boxInfo->addWidget(LBLYetkili, 1, 1);
    boxInfo->addWidget(boldLabel(QStringLiteral("Açıklama :"), this), 2, 0, Qt::AlignRight);
    boxInfo->addWidget(LBLAciklama, 2, 1);
    boxInfo->setColumnStretch(1, 1);

    CBTarihAraligi = new QGroupBox(QStringLiteral("Tarih Aralığı"), this);
    CBTarihAraligi->setObjectName(QStringLiteral("CBTarihAraligi"));
    CBTarihAraligi->setCheckable(true);   // clearing the tick disables both pickers
    EDTBaslaTarih = new QDateEdit(CBTarihAraligi);
    EdtBitisTarih = new QDateEdit(CBTarihAraligi);
    EDTBaslaTarih->setObjectName(QStringLiteral("EDTBaslaTarih"));
    EdtBitisTarih->setObjectName(QStringLiteral("EdtBitisTarih"));
    for (QDateEdit* d : {EDTBaslaTarih, EdtBitisTarih}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumWidth(120);
        DateKeys::install(d);
    }
    auto* range = new QGridLayout(CBTarihAraligi);
    range->addWidget(new QLabel(QStringLiteral("Başla T."), CBTarihAraligi), 0, 0);
    range->addWidget(EDTBaslaTarih, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("Bitiş T."), CBTarihAraligi), 1, 0);
    range->addWidget(EdtBitisTarih, 1, 1);

    CBSifirListeleme = new QCheckBox(QStringLiteral("SIFIR olanları listeleme"), this);
    CBSifirListeleme->setObjectName(QStringLiteral("CBSifirListeleme"));
    RDislemTuru = new RadioGroup(QStringLiteral(" [ İşlem Türü  ]"),
                                 {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("GİREN"), QStringLiteral("ÇIKAN")}, this);
    RDislemTuru->setObjectName(QStringLiteral("RDislemTuru"));
    RDislemTuru->setItemIndex(0);
    BTNAcKasaHareket = new QPushButton(QStringLiteral("Listele"), this);
    BTNAcKasaHareket->setObjectName(QStringLiteral("BTNAcKasaHareket"));
    BTNAcKasaHareket->setAutoDefault(false);
    BTNAcKasaHareket->setMinimumHeight(40);
    BTNAcKasaHareket->setMinimumWidth(100);
    connect(BTNAcKasaHareket, &QPushButton::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);

    auto* rangeColumn = new QVBoxLayout;
    rangeColumn->addWidget(CBTarihAraligi);
    rangeColumn->addWidget(CBSifirListeleme);
    auto* choices = new QHBoxLayout;
    choices->addLayout(boxInfo, 1);
    choices->addLayout(rangeColumn);
    choices->addWidget(RDislemTuru, 0, Qt::AlignTop);
    choices->addWidget(BTNAcKasaHareket, 0, Qt::AlignVCenter);
    auto* head = new QVBoxLayout;
    head->addWidget(LBLKasaAdi);
    head->addLayout(choices);

    // ---- movement grid: read-only, filtered and sorted through SQL
    DBGCxKasaHareket = new LedgerGrid(this);
    DBGCxKasaHareket->setObjectName(QStringLiteral("DBGCxKasaHareket"));
    DBGCxKasaHareket->setQuery(&AdoHareketKasa,
                               {{QStringLiteral("Tarih"), QStringLiteral("Tarih"), 90},
                                {QStringLiteral("Aciklama"), QStringLiteral("Açıklama"), 0},
                                {QStringLiteral("Giren"), QStringLiteral("Giren"), 110},
                                {QStringLiteral("Cikan"), QStringLiteral("Cikan"), 110},
                                {kIslemTuru, QStringLiteral("İşlem Türü"), 100, true, Qt::AlignCenter},
                                {QStringLiteral("EvrakKodu"), QStringLiteral("Evrak No"), 100},
                                {MovementReportDataSet::balanceField(), QStringLiteral("Bakiye"), 120}});
    DBGCxKasaHareket->setEditable(false);
    DBGCxKasaHareket->setFilteringEnabled(true);
    DBGCxKasaHareket->setSortingEnabled(true);
    DBGCxKasaHareket->setRowIndicator(true);
    DBGCxKasaHareket->setIncrementalSearch(true);
    DBGCxKasaHareket->setSelectionColors(palette().color(QPalette::Text), palette().color(QPalette::Base));
    DBGCxKasaHareket->setEmptyText(QStringLiteral("GÖRÜNTÜLENECEK KAYIT BULUNAMADI"));
    DBGCxKasaHareket->setNewItemRowVisible(false);
    DBGCxKasaHareket->setDisplayHook([](const QString& field, const QVariant& value, const QString& text) {
        return field.compare(kIslemTuru, Qt::CaseInsensitive) == 0 && !value.isNull() ? MovementListing::kindCellText(text) : text;
    });
    DBGCxKasaHareket->setForwardedKeys({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F5),
                                        QKeySequence(Qt::Key_F10), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    DBGCxKasaHareket->setSortColumns({{QStringLiteral("Tarih"), Qt::DescendingOrder}});
    connect(DBGCxKasaHareket, &LedgerGrid::sortingChanged, this, &TFrmKasaHareket::DBGCxKasaHareketDataControllerSortingChanged);
    connect(DBGCxKasaHareket, &LedgerGrid::filterChanged, this, &TFrmKasaHareket::BTNAcKasaHareketClick);
    // A column's drop-down offers the values of the active box's listing.
    DBGCxKasaHareket->setValueScope([this] {
        MovementListRequest r = listRequest();
        r.gridFilter.clear();
        return QStringList{QStringLiteral("Select * From KasaHareket"), MovementListing::condition(r)};
    });
    connect(DBGCxKasaHareket, &LedgerGrid::keyPressed, this, &TFrmKasaHareket::DBGCxKasaHareketKeyDown);
    connect(DBGCxKasaHareket, &LedgerGrid::rowDoubleClicked, this, &TFrmKasaHareket::BtnDuzeltClick);

    // ---- totals: the whole box and the listed rows
    auto* totals = new QGroupBox(this);
    auto* totalsGrid = new QGridLayout(totals);
    totalsGrid->addWidget(boldLabel(QStringLiteral("GENEL TOPLAM "), totals), 0, 1, Qt::AlignCenter);
    totalsGrid->addWidget(boldLabel(QStringLiteral("LİSTE TOPLAMI"), totals), 0, 2, Qt::AlignCenter);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    LBLGenelGiren = boundText(&HSB_Kasa_GirCik, "Expr1000", totals, right);
    LBLGenelCikan = boundText(&HSB_Kasa_GirCik, "Expr1001", totals, right);
    LBLGenelKalan = boundText(&HSB_Kasa_GirCik, "Expr1002", totals, right);
    LBLListeGiren = boundText(&AdoKasaFiltreToplam, "TopGiren", totals, right);
    LBLListeCikan = boundText(&AdoKasaFiltreToplam, "TopCikan", totals, right);
    LBLListeKalan = boundText(&AdoKasaFiltreToplam, "TopKalan", totals, right);
    const QList<QPair<QString, QPair<DBText*, DBText*>>> rows{
        {QStringLiteral("Toplam Giren :"), {LBLGenelGiren, LBLListeGiren}},
        {QStringLiteral("Toplam Çıkan :"), {LBLGenelCikan, LBLListeCikan}},
        {QStringLiteral("Kalan Bakiye :"), {LBLGenelKalan, LBLListeKalan}}};
    for (int r = 0; r < rows.size(); ++r) {
        totalsGrid->addWidget(boldLabel(rows[r].first, totals), r + 1, 0, Qt::AlignRight);
        totalsGrid->addWidget(rows[r].second.first, r + 1, 1);
        totalsGrid->addWidget(rows[r].second.second, r + 1, 2);
    }
    totalsGrid->setColumnMinimumWidth(1, 150);
    totalsGrid->setColumnMinimumWidth(2, 150);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addStretch(1);
    totalsRow->addWidget(totals);

    auto* mainColumn = new QVBoxLayout;
    mainColumn->addWidget(new HeaderBand(QStringLiteral("AKTİF KASA"), this));
    mainColumn->addLayout(head);
    EdtAra = new GridSearchBox(this);
    EdtAra->setGrids({DBGCxKasaHareket});
    mainColumn->addWidget(EdtAra);
    mainColumn->addWidget(DBGCxKasaHareket, 1);
    mainColumn->addLayout(totalsRow);

    // ---- right panel: the boxes and the search by name
    DBGKasaListe = new DataGrid(this);
    DBGKasaListe->setObjectName(QStringLiteral("DBGKasaListe"));
    DBGKasaListe->setQuery(&AdoKasalar, {{QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı"), {}}});
    DBGKasaListe->horizontalHeader()->setStretchLastSection(true);
    DBGKasaListe->horizontalHeader()->hide();
    DBGKasaListe->verticalHeader()->hide();
    DBGKasaListe->installEventFilter(this);
    connect(DBGKasaListe, &QAbstractItemView::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);

    GrpKasaBul = new QGroupBox(captionSearchArea(), this);
    GrpKasaBul->setObjectName(QStringLiteral("GrpKasaBul"));
    EdtAraBul = new QLineEdit(GrpKasaBul);
    EdtAraBul->setObjectName(QStringLiteral("EdtAraBul"));
    EdtAraBul->setMaxLength(50);   // a box name is at most 50 characters
    BTNBul = new QPushButton(QStringLiteral("Kasa Bul"), GrpKasaBul);
    BTNBul->setObjectName(QStringLiteral("BTNBul"));
    BTNBul->setAutoDefault(false);
    auto* search = new QVBoxLayout(GrpKasaBul);
    search->addWidget(EdtAraBul);
    search->addWidget(BTNBul);
    connect(EdtAraBul, &QLineEdit::textChanged, this, &TFrmKasaHareket::BtnBulClick);
    connect(BTNBul, &QPushButton::clicked, this, &TFrmKasaHareket::BtnBulClick);

    auto* side = new QVBoxLayout;
    side->addWidget(new HeaderBand(QStringLiteral("  KASA LİSTESİ"), this));
    side->addWidget(DBGKasaListe, 1);
    side->addWidget(GrpKasaBul);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(230);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 6, 8, 6);
    body->addLayout(mainColumn, 1);
    body->addWidget(sideWidget);

    // ---- status bar: three panels, the first reading "Toplam"
    DurumCubuk = new QStatusBar(this);
    DurumCubuk->setObjectName(QStringLiteral("DurumCubuk"));
    DurumCubuk->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(i == 0 ? QStringLiteral("Toplam") : QString(), DurumCubuk);
        panel->setFixedWidth(200);
        DurumCubuk->addWidget(panel);
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(toolBar);
    root->addLayout(body, 1);
    root->addWidget(DurumCubuk);
    resize(1100, 700);
}

// ---------------------------------------------------------------- showing

int TFrmKasaHareket::showModal()
{
    return showModalMaximised(this);
}

void TFrmKasaHareket::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmKasaHareket::FormShow()
{
    // The order follows the grid's sorting, so the rows, the header and the prints agree
    // (newest first the first time).
    m_order = MovementListing::orderClause(DBGCxKasaHareket->sortColumns());
    guarded(this, [this] { BTNAyarUygula(); });
    const QDate today = QDate::currentDate();
    EDTBaslaTarih->setDate(MovementListing::defaultStart(today));
    EdtBitisTarih->setDate(MovementListing::defaultEnd(today));
    CBTarihAraligi->setChecked(true);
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
    DBGCxKasaHareket->view()->queryModel()->setComputedColumn(
        MovementReportDataSet::balanceField(), [this](int row) { return balanceAt(row); }, settings.amountFormat);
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
    AdoKasalar.clearParams();
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim")});
    AdoKasalar.open();
    listMovements();
}

void TFrmKasaHareket::BtnBulSearch()
{
    AdoKasalar.clearParams();
    AdoKasalar.setSql({QStringLiteral("Select * From KasaTanim")});
    const QString text = EdtAraBul->text();
    if (!text.isEmpty()) {
        // The typed text is a bound value: a quote in it is just a character.
        AdoKasalar.addSql(QStringLiteral("where (KasaAdi) LIKE :ara"));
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
    const QString w = MovementListing::condition(request);
    AdoKasaFiltreToplam.setSql(MovementListing::totalsStatement(w));
    AdoKasaFiltreToplam.open();
    // The balance reads down the list only when it is in date order.
    m_balanceShown = RunningBalance::shownFor(m_order);
    if (m_balanceShown)
        m_balance.compute(m_program.connection(), request.boxCode, request.dateRange, request.start, request.end);
    else
        m_balance.clear();
    AdoHareketKasa.setSql(MovementListing::listStatement(w, m_order));
    AdoHareketKasa.open();
    BTNHesaplaKasaGirCik();
}

QVariant TFrmKasaHareket::balanceAt(int row) const
{
    if (!m_balanceShown || !AdoHareketKasa.isOpen())
        return {};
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
    m_order = MovementListing::orderClause(DBGCxKasaHareket->sortColumns());
    BTNAcKasaHareketClick();
}

QString TFrmKasaHareket::tarihAralik() const
{
    return MovementListing::tarihAralik(CBTarihAraligi->isChecked(), EDTBaslaTarih->date(), EdtBitisTarih->date());
}

// ---------------------------------------------------------------- new, edit, delete

void TFrmKasaHareket::BTNYeniKasaHareketClick()
{
    TFrmKasaHareketEkle* entry = m_program.kasaHareketEkle();
    if (!entry)
        return;
    entry->showNewMovement();
    dialogs().message(this, QStringLiteral("Yeniden Listeleme Yapılıyor..."));
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::BtnDuzeltClick()
{
    TFrmKasaHareketEkle* entry = m_program.kasaHareketEkle();
    if (!entry || !AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty())
        return;
    // A movement whose box is gone opens nothing; the list is run again either way.
    entry->showForCorrection(AdoHareketKasa.asInt(QStringLiteral("KasaHareketKodu")));
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::removeCurrentMovement()
{
    AdoHareketKasa.remove();
}

void TFrmKasaHareket::BTNSilClick()
{
    if (!AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty())
        return;
    if (!dialogs().question(this, QStringLiteral("Kasa Hareketini Silmek İstediğinize Emin Misiniz? "),
                            QStringLiteral("DİKKAT"), DialogService::Icon::Question))
        return;
    if (!guarded(this, [this] { removeCurrentMovement(); }))
        return;
    dialogs().message(this, QStringLiteral("Kasa Hareket Kaydı Başarıyla Silindi "));
    // The totals and the list never show a deleted movement.
    BTNAcKasaHareketClick();
}

void TFrmKasaHareket::DBGCxKasaHareketKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_F4 && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        if (!dialogs().question(this,
                                QStringLiteral(" Bu Şekilde Kayıt silmek Hataya Yol Açar\r"
                                               "Fakat ısrarla silmek istiyorsanız buna karışamayız\r"
                                               "DELETE TUŞU İLE KAYITLARI SİLMENİZ DAHA İYİ OLUR\r"
                                               "KAYDI BU ŞEKİLDE SİLMEK İSTİYOR MUSUNUZ"),
                                QStringLiteral("Uyarı"), DialogService::Icon::Question))
            return;
        if (AdoHareketKasa.isOpen() && !AdoHareketKasa.isEmpty() && guarded(this, [this] { removeCurrentMovement(); }))
            BTNAcKasaHareketClick();
        return;
    }
    switch (key) {
    case Qt::Key_F2: BtnDuzeltClick(); break;
    case Qt::Key_F4: BTNYeniKasaHareketClick(); break;
    case Qt::Key_F5: BTNSilClick(); break;
    case Qt::Key_F10: reject(); break;
    default: return;
    }
    event->accept();
}

// ---------------------------------------------------------------- printing

void TFrmKasaHareket::printList()
{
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
    if (!AdoHareketKasa.isOpen() || AdoHareketKasa.isEmpty()) {
        dialogs().message(this, QStringLiteral("Makbuz yazdırmak için listeden bir kasa hareketi seçin."),
                          QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        return;
    }
    const double amount = AdoHareketKasa.asDouble(QStringLiteral("Tutar"));
    const int kind = AdoHareketKasa.asInt(QStringLiteral("IslemKodu"));
    AdoHareketKasa.setDisplayFormat(QStringLiteral("Tutar"), QStringLiteral("###,###,###.00"));
    holder->printTemplate(MovementReceipt::templateFile(), MovementReceipt::variables(amount, kind));
}
