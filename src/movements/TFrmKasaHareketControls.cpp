// The movement list's controls: tool bar, box header, filter group, grid and status bar.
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

// The field name of the kind column. Both the column list and the display hook use it, and the
// hook compares it without regard to case, so a field returned as "islemturu" still gets the kind
// text.
const QString kIslemTuru = QStringLiteral("IslemTuru");

// Returns a text-only tool button of at least 84×30 with its object name and tool tip. Auto-raise
// is off, so the button is drawn with its frame at rest and not only on hover. The parent is the
// tool bar, and addWidget later places the button on it.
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

// Returns a DBText that shows one field of the query. It is left-aligned and vertically centred
// unless another alignment is passed, as the totals do with right alignment.
DBText* boundText(Query* query, const char* field, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* t = new DBText(parent);
    t->bind(query, QString::fromLatin1(field));
    t->setAlignment(alignment);
    return t;
}

// Returns a caption label in the parent's font, made bold.
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Creates every control, connects its signals to the handlers and lays them out: the tool bar on
// top, then the body (main column and the fixed-width right panel), then the status bar. Every
// control pointer in the class stays null until this has run.
void TFrmKasaHareket::buildInterface()
{
    // ---- tool bar
    auto* toolBar = new QToolBar(this);
    // The sheet applies to every tool button on this bar: a white-to-blue gradient, a border that
    // darkens on hover, and a darker border again when pressed or focused.
    toolBar->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #9BB8D8; border-radius: 3px; padding: 4px 10px; margin: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #9BCDFF); }"
        "QToolButton:hover { border-color: #3A78B8; }"
        "QToolButton:pressed, QToolButton:focus { border: 1px solid #123C69; }"));
    // The key named in each tool tip is only text. No shortcut is set on the button here.
    BTNYeniKasaHareket = toolButton(QStringLiteral("   YENİ EKLE  "), QStringLiteral("BTNYeniKasaHareket"),
                                    QStringLiteral("Yeni Kayıt Ekle (F4)"), toolBar);
    BTNSil = toolButton(QStringLiteral("    SİL    "), QStringLiteral("BTNSil"), QStringLiteral("Kayıt Sil (F5)"), toolBar);
    BtnDuzelt = toolButton(QStringLiteral("   DÜZELT  "), QStringLiteral("BtnDuzelt"), QStringLiteral("Kaydı Düzelt (F2)"), toolBar);
    BTNYazdir = toolButton(QStringLiteral("  YAZDIR  "), QStringLiteral("BTNYazdir"), QStringLiteral("Yazdır (F12)"), toolBar);
    // GÜNCELLE has no tool tip and runs the same handler as Listele.
    BTNGuncelle = toolButton(QStringLiteral("GÜNCELLE"), QStringLiteral("BTNGuncelle"), QString(), toolBar);
    BTNKapat = toolButton(QStringLiteral("Kapat"), QStringLiteral("BTNKapat"), QStringLiteral("Kapat (F10 - Esc)"), toolBar);
    BTNDosyadanAktar = toolButton(QStringLiteral("Dosyadan Aktar"), QStringLiteral("BTNDosyadanAktar"),
                                  QStringLiteral("Dosyadan Aktar"), toolBar);
    BTNKasaSayim = toolButton(QStringLiteral("KASA SAYIMI"), QStringLiteral("BTNKasaSayim"), QStringLiteral("Kasa Sayımı"), toolBar);

    // The print menu. Its three actions get object names that match the names of their handlers.
    PopMNuYazdir = new QMenu(this);
    PopMNuYazdir->setObjectName(QStringLiteral("PopMNuYazdir"));
    KasaHareketListesi1 = PopMNuYazdir->addAction(QStringLiteral("Kasa Hareket Listesi 1"));
    KasaHareketListesi2 = PopMNuYazdir->addAction(QStringLiteral("Kasa Hareket Listesi 2"));
    ahsilTediyeMakbuzu1 = PopMNuYazdir->addAction(QStringLiteral("Tahsil Tediye Makbuzu"));
    KasaHareketListesi1->setObjectName(QStringLiteral("KasaHareketListesi1"));
    KasaHareketListesi2->setObjectName(QStringLiteral("KasaHareketListesi2"));
    ahsilTediyeMakbuzu1->setObjectName(QStringLiteral("ahsilTediyeMakbuzu1"));
    BTNYazdir->setMenu(PopMNuYazdir);
    // With InstantPopup a click on YAZDIR opens the menu at once. The button itself has no clicked
    // connection.
    BTNYazdir->setPopupMode(QToolButton::InstantPopup);

    // The buttons appear on the bar in this order, with Kapat set apart after a separator.
    for (QToolButton* b : {BTNYeniKasaHareket, BTNSil, BtnDuzelt, BTNYazdir, BTNGuncelle, BTNDosyadanAktar, BTNKasaSayim})
        toolBar->addWidget(b);
    toolBar->addSeparator();
    toolBar->addWidget(BTNKapat);

    connect(BTNYeniKasaHareket, &QToolButton::clicked, this, &TFrmKasaHareket::BTNYeniKasaHareketClick);
    connect(BTNSil, &QToolButton::clicked, this, &TFrmKasaHareket::BTNSilClick);
    connect(BtnDuzelt, &QToolButton::clicked, this, &TFrmKasaHareket::BtnDuzeltClick);
    connect(BTNGuncelle, &QToolButton::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);
    // Kapat closes the window through reject, the same path Esc takes in a QDialog.
    connect(BTNKapat, &QToolButton::clicked, this, &QDialog::reject);
    // The count may add a movement of the box: the list and its totals are read again after.
    connect(BTNKasaSayim, &QToolButton::clicked, this, [this] {
        // Nothing happens when the program gives no count window or when the box list has no row,
        // since then there is no KasaKodu to pass. listMovements may throw DbError, so it runs
        // inside guarded rather than bare in the slot.
        if (TFrmKasaSayim* count = m_program.kasaSayim(); count && !AdoKasalar.isEmpty()) {
            count->showForBox(AdoKasalar.asInt(QStringLiteral("KasaKodu")));
            guarded(this, [this] { listMovements(); });
        }
    });
    connect(BTNDosyadanAktar, &QToolButton::clicked, this, [this] {
        // Works like the count: the chosen box's code and name are passed, and the list and totals
        // are read again afterwards.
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

    // Bold captions are right-aligned in column 0, and the bound texts sit in column 1, which
    // takes all the spare width.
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
    // Both pickers get a calendar pop-up, the day.month.year format, a minimum width and the keys
    // of DateKeys.
    for (QDateEdit* d : {EDTBaslaTarih, EdtBitisTarih}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumWidth(120);
        DateKeys::install(d);
    }
    // The pickers are children of the group box, so the group's tick controls whether they are
    // enabled.
    auto* range = new QGridLayout(CBTarihAraligi);
    range->addWidget(new QLabel(QStringLiteral("Başla T."), CBTarihAraligi), 0, 0);
    range->addWidget(EDTBaslaTarih, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("Bitiş T."), CBTarihAraligi), 1, 0);
    range->addWidget(EdtBitisTarih, 1, 1);

    CBSifirListeleme = new QCheckBox(QStringLiteral("SIFIR olanları listeleme"), this);
    CBSifirListeleme->setObjectName(QStringLiteral("CBSifirListeleme"));
    // The three choices map to index 0 (all records), 1 (in) and 2 (out). Index 0 is chosen at the
    // start.
    RDislemTuru = new RadioGroup(QStringLiteral(" [ İşlem Türü  ]"),
                                 {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("GİREN"), QStringLiteral("ÇIKAN")}, this);
    RDislemTuru->setObjectName(QStringLiteral("RDislemTuru"));
    RDislemTuru->setItemIndex(0);
    BTNAcKasaHareket = new QPushButton(QStringLiteral("Listele"), this);
    BTNAcKasaHareket->setObjectName(QStringLiteral("BTNAcKasaHareket"));
    // Push buttons in a QDialog are auto-default, so Enter in a date picker or a search field
    // would click them. Turning this off keeps Enter from starting a listing.
    BTNAcKasaHareket->setAutoDefault(false);
    BTNAcKasaHareket->setMinimumHeight(40);
    BTNAcKasaHareket->setMinimumWidth(100);
    connect(BTNAcKasaHareket, &QPushButton::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);

    auto* rangeColumn = new QVBoxLayout;
    rangeColumn->addWidget(CBTarihAraligi);
    rangeColumn->addWidget(CBSifirListeleme);
    auto* choices = new QHBoxLayout;
    // The box details take the stretch of the row, while the range column, the kind group and
    // Listele keep their own widths.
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
    // Each column is given as field, caption and width. The balance column is named by
    // MovementReportDataSet::balanceField(), so the grid and the printed data set share one field
    // name.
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
    // This text shows in place of rows when the listing returns none.
    DBGCxKasaHareket->setEmptyText(QStringLiteral("GÖRÜNTÜLENECEK KAYIT BULUNAMADI"));
    DBGCxKasaHareket->setNewItemRowVisible(false);
    // Only non-null cells of the kind column pass through MovementListing::kindCellText. Every
    // other cell, including a null kind, shows its text unchanged.
    DBGCxKasaHareket->setDisplayHook([](const QString& field, const QVariant& value, const QString& text) {
        return field.compare(kIslemTuru, Qt::CaseInsensitive) == 0 && !value.isNull() ? MovementListing::kindCellText(text) : text;
    });
    // The keys from the tool tips (F2, F4, F5 and F10) and Ctrl+F4 are handed on from the grid.
    // The grid's keyPressed signal, connected below, carries keys to DBGCxKasaHareketKeyDown.
    DBGCxKasaHareket->setForwardedKeys({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4), QKeySequence(Qt::Key_F5),
                                        QKeySequence(Qt::Key_F10), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    // The grid starts sorted on date, newest first. Any change emits sortingChanged, which goes to
    // DBGCxKasaHareketDataControllerSortingChanged.
    DBGCxKasaHareket->setSortColumns({{QStringLiteral("Tarih"), Qt::DescendingOrder}});
    connect(DBGCxKasaHareket, &LedgerGrid::sortingChanged, this, &TFrmKasaHareket::DBGCxKasaHareketDataControllerSortingChanged);
    // A change of column filter lists again through the same handler as Listele, because the
    // filtering is done in the SQL and not in the grid.
    connect(DBGCxKasaHareket, &LedgerGrid::filterChanged, this, &TFrmKasaHareket::BTNAcKasaHareketClick);
    // A column's drop-down offers the values of the active box's listing.
    DBGCxKasaHareket->setValueScope([this] {
        MovementListRequest r = listRequest();
        r.gridFilter.clear();
        return QStringList{QStringLiteral("Select * From KasaHareket"), MovementListing::condition(r)};
    });
    connect(DBGCxKasaHareket, &LedgerGrid::keyPressed, this, &TFrmKasaHareket::DBGCxKasaHareketKeyDown);
    // A double click on a row opens it for correction, the same as DÜZELT.
    connect(DBGCxKasaHareket, &LedgerGrid::rowDoubleClicked, this, &TFrmKasaHareket::BtnDuzeltClick);

    // ---- totals: the whole box and the listed rows
    auto* totals = new QGroupBox(this);
    auto* totalsGrid = new QGridLayout(totals);
    totalsGrid->addWidget(boldLabel(QStringLiteral("GENEL TOPLAM "), totals), 0, 1, Qt::AlignCenter);
    totalsGrid->addWidget(boldLabel(QStringLiteral("LİSTE TOPLAMI"), totals), 0, 2, Qt::AlignCenter);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The whole-box totals come from HSB_Kasa_GirCik by these field names, and the list totals
    // come from AdoKasaFiltreToplam's TopGiren, TopCikan and TopKalan. Each query must return
    // columns with exactly these names.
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
    // Row 0 holds the two headings, so caption r goes on grid row r + 1. For example, "Kalan
    // Bakiye :" (r = 2) lands on row 3, with the box value in column 1 and the list value in
    // column 2.
    for (int r = 0; r < rows.size(); ++r) {
        totalsGrid->addWidget(boldLabel(rows[r].first, totals), r + 1, 0, Qt::AlignRight);
        totalsGrid->addWidget(rows[r].second.first, r + 1, 1);
        totalsGrid->addWidget(rows[r].second.second, r + 1, 2);
    }
    totalsGrid->setColumnMinimumWidth(1, 150);
    totalsGrid->setColumnMinimumWidth(2, 150);
    // The stretch pushes the totals box to the right edge under the grid.
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addStretch(1);
    totalsRow->addWidget(totals);

    auto* mainColumn = new QVBoxLayout;
    mainColumn->addWidget(new HeaderBand(QStringLiteral("AKTİF KASA"), this));
    mainColumn->addLayout(head);
    // The search box works on the movement grid only.
    EdtAra = new GridSearchBox(this);
    EdtAra->setGrids({DBGCxKasaHareket});
    mainColumn->addWidget(EdtAra);
    // The grid takes all the height the head, the search box and the totals leave.
    mainColumn->addWidget(DBGCxKasaHareket, 1);
    mainColumn->addLayout(totalsRow);

    // ---- right panel: the boxes and the search by name
    DBGKasaListe = new DataGrid(this);
    DBGKasaListe->setObjectName(QStringLiteral("DBGKasaListe"));
    // A single column shows the box name. Its last section stretches and both headers are hidden,
    // so the list fills the panel's width.
    DBGKasaListe->setQuery(&AdoKasalar, {{QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı"), {}}});
    DBGKasaListe->horizontalHeader()->setStretchLastSection(true);
    DBGKasaListe->horizontalHeader()->hide();
    DBGKasaListe->verticalHeader()->hide();
    // Events of the box list go to this window's eventFilter first.
    DBGKasaListe->installEventFilter(this);
    // QAbstractItemView emits clicked only for mouse clicks, so moving through the box list by
    // keyboard does not list the movements.
    connect(DBGKasaListe, &QAbstractItemView::clicked, this, &TFrmKasaHareket::BTNAcKasaHareketClick);

    GrpKasaBul = new QGroupBox(captionSearchArea(), this);
    GrpKasaBul->setObjectName(QStringLiteral("GrpKasaBul"));
    EdtAraBul = new QLineEdit(GrpKasaBul);
    EdtAraBul->setObjectName(QStringLiteral("EdtAraBul"));
    // The field takes at most 50 characters.
    EdtAraBul->setMaxLength(50);   // a box name is at most 50 characters
    BTNBul = new QPushButton(QStringLiteral("Kasa Bul"), GrpKasaBul);
    BTNBul->setObjectName(QStringLiteral("BTNBul"));
    BTNBul->setAutoDefault(false);
    auto* search = new QVBoxLayout(GrpKasaBul);
    search->addWidget(EdtAraBul);
    search->addWidget(BTNBul);
    // Every change of the text, including clearing it, runs the box search, so the list narrows as
    // the user types. Kasa Bul runs the same search.
    connect(EdtAraBul, &QLineEdit::textChanged, this, &TFrmKasaHareket::BtnBulClick);
    connect(BTNBul, &QPushButton::clicked, this, &TFrmKasaHareket::BtnBulClick);

    auto* side = new QVBoxLayout;
    side->addWidget(new HeaderBand(QStringLiteral("  KASA LİSTESİ"), this));
    side->addWidget(DBGKasaListe, 1);
    side->addWidget(GrpKasaBul);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    // The right panel stays 230 pixels wide, and the main column takes the rest.
    sideWidget->setFixedWidth(230);

    auto* body = new QHBoxLayout;
    // Only the body has margins. The root layout has none, so the tool bar and the status bar
    // reach the window's edges.
    body->setContentsMargins(8, 6, 8, 6);
    body->addLayout(mainColumn, 1);
    body->addWidget(sideWidget);

    // ---- status bar: three panels, the first reading "Toplam"
    DurumCubuk = new QStatusBar(this);
    DurumCubuk->setObjectName(QStringLiteral("DurumCubuk"));
    DurumCubuk->setSizeGripEnabled(false);
    // Three panels, each 200 pixels wide. Only the first one starts with text.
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
    // The starting size before the window is shown. showModal shows it maximised.
    resize(1100, 700);
}
