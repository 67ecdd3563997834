/*
 * Cash movement analysis window. It lists the movements of the chosen boxes, filtered by kind,
 * date range, a description word, transfers only and the grid's own filter, and shows their in,
 * out and remaining totals. It also shows the current movement's box, a chart tab and two prints.
 * Each listing goes through filter(): currentQuery() gathers the choices into a
 * DailyMovementQuery, the list opens at once, and m_filterSums sums the totals, whose done or
 * failed signal fills or clears the totals panel. AdoKasalar is reopened for the current
 * movement's box after each list change.
 */
#include "movements/TFrmKasaGunlukHareketler.h"
#include "movements/MovementChartPage.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "cash/TFrmKasaSec.h"
#include "data/DbError.h"
#include "printing/QueryReportDataSet.h"
#include "printing/TFrmYazdirDizayn.h"
#include "ui/DateKeys.h"
#include "ui/DataBinding.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/GridSearchBox.h"
#include "ui/HeaderBand.h"
#include "ui/LedgerGrid.h"
#include "ui/RadioGroup.h"
#include "ui/TitleBar.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// One display format is shared by the list's amount columns and the three totals.
const QString kAmountFormat = QStringLiteral("###,###,### .00");

// The same field list serves both the list's data set and the report data set registered for
// prints.
const QStringList kMovementFields = {
    QStringLiteral("KasaHareketKodu"), QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi"),
    QStringLiteral("IslemKodu"),       QStringLiteral("IslemTuru"), QStringLiteral("EvrakKodu"),
    QStringLiteral("Tarih"),           QStringLiteral("Aciklama"),  QStringLiteral("Tutar"),
    QStringLiteral("Giren"),           QStringLiteral("Cikan"),     QStringLiteral("Kalan")};

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The button is not auto-default, so giving it focus does not take Enter away from FİLTRELE,
    // which is set as the default.
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
}

QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateKeys::install(d);
    return d;
}

// Opens a data set on new lines; when the database refuses them, the data set keeps its old
// lines and rows, and the error goes on to the handler's guard.
void openOrKeep(Query& query, const QStringList& sql, const std::function<void()>& open = {})
{
    const QStringList old = query.sql();
    query.setSql(sql);
    // When given, open replaces the plain open so a caller can open with progress and cancelling.
    // A cancel thrown from it also puts the old lines back.
    try {
        if (open)
            open();
        else
            query.open();
    } catch (...) {
        query.setSql(old);
        throw;
    }
}

} // namespace

// All three data sets and the summer work on the program's single connection.
TFrmKasaGunlukHareketler::TFrmKasaGunlukHareketler(Program& program, QWidget* parent)
    // No title-bar buttons: the toolkit's own window-manager hints, given when the window is
    // mapped, follow these flags, and would offer the buttons again.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      AdoKasaHareket(&program.connection(), QStringLiteral("AdoKasaHareket")),
      HSB_FiltreKasaGirCik(&program.connection(), QStringLiteral("HSB_FiltreKasaGirCik")),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      m_filterSums(&program.connection()),
      m_program(program)
{
    setObjectName(QStringLiteral("FrmKasaGunlukHareketler"));
    setWindowTitle(QStringLiteral("KASA HARAKET ANALİZLERİ"));

    AdoKasaHareket.addSql(QStringLiteral("select * from KasaHareket"));
    AdoKasaHareket.setFields(kMovementFields);
    // The filtering's statement, built from the person's choices, only reads; a condition the
    // person edits is opened as their own statement (BTNSQLSorguBaslatClick).
    AdoKasaHareket.setReadOnlyStatement(true);
    // The totals data set has three fields: in, out and remaining, in the order of the three edits
    // in buildTotals().
    const QStringList sums = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")};
    HSB_FiltreKasaGirCik.setFields(sums);
    for (const QString& f : sums)
        HSB_FiltreKasaGirCik.setDisplayFormat(f, kAmountFormat);
    // On a large book the totals are summed after the first screen is shown.
    connect(&m_filterSums, &StepwiseSums::done, this, [this] {
        // The "hesaplanıyor…" placeholders are cleared before the totals data set is opened with
        // the sums.
        showSumming(false);
        HSB_FiltreKasaGirCik.openValues(DailyMovementQuery::totals(m_filterSums.sums()));
    });
    connect(&m_filterSums, &StepwiseSums::failed, this, [this](const QString& text) {
        showSumming(false);
        // Throwing the failure text inside guarded() shows it the same way as any handler error.
        guarded(this, [&] { throw DbError(text); });
    });
    for (const QString& f : {QStringLiteral("Tutar"), QStringLiteral("Giren"), QStringLiteral("Cikan"), QStringLiteral("Kalan")})
        AdoKasaHareket.setDisplayFormat(f, kAmountFormat);
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(CashFields::boxList());

    // ---- grid
    DBGCxKasaHareket = new LedgerGrid(this);
    DBGCxKasaHareket->setObjectName(QStringLiteral("DBGCxKasaHareket"));
    DBGCxKasaHareket->setQuery(&AdoKasaHareket, {{QStringLiteral("Tarih"), QStringLiteral("Tarih")},
                                                 {QStringLiteral("Aciklama"), QStringLiteral("Açıklama")},
                                                 {QStringLiteral("Giren"), QStringLiteral("Giren")},
                                                 {QStringLiteral("Cikan"), QStringLiteral("Cikan")},
                                                 {QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı")},
                                                 {QStringLiteral("EvrakKodu"), QStringLiteral("Evrak No")},
                                                 {QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü")}});
    DBGCxKasaHareket->setSortColumns({{QStringLiteral("Tarih"), Qt::AscendingOrder}});
    // The grid's filter is part of the condition, so changing it lists again.
    connect(DBGCxKasaHareket, &LedgerGrid::filterChanged, this, &TFrmKasaGunlukHareketler::BTNFiltreleClick);
    // A column's drop-down offers the values of the movements the choices list.
    DBGCxKasaHareket->setValueScope([this] {
        DailyMovementQuery q = currentQuery();
        // The grid filter is dropped so that a column's drop-down is not narrowed by filtering
        // already typed into the grid.
        q.gridFilter.clear();
        return QStringList{QStringLiteral("Select * From KasaHareket"), q.condition()};
    });
    connect(DBGCxKasaHareket, &LedgerGrid::sortingChanged, this, [this] {
        // FormShow() sets the sort columns while m_showing is true, so resetting the order does
        // not list before the dates are set.
        if (m_showing)
            return;
        // The new order is kept in m_order, where currentQuery() reads it.
        m_order = DailyMovementQuery::orderFor(DBGCxKasaHareket->sortColumns());
        BTNFiltreleClick();
    });
    // The box of the movement reached by a click or by walking the list with the arrow keys.
    connect(DBGCxKasaHareket, &LedgerGrid::cellClicked, this, [this] { guarded(this, [this] { BTNAktifKasaBul(); }); });
    connect(DBGCxKasaHareket, &LedgerGrid::keyReleased, this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            guarded(this, [this] { BTNAktifKasaBul(); });
    });

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildFilterTab(), QStringLiteral("Filtreleme Seçene kleri  "));
    PageControl->addTab(buildActiveBoxTab(), QStringLiteral("Aktif Kasa"));
    // The tabs are held to their own height so that the grid takes the rest of the window.
    PageControl->setMaximumHeight(PageControl->sizeHint().height());
    // The chart takes the list's place while its tab is open, drawn for the analysis's choices.
    GrafikSayfa = new MovementChartPage(program.connection(), this);
    PageControl->addTab(GrafikSayfa, QStringLiteral("Grafik"));
    // The height is captured once here and is restored whenever a tab other than the chart is
    // chosen.
    connect(PageControl, &QTabWidget::currentChanged, this, [this, tabsHeight = PageControl->maximumHeight()](int index) {
        const bool chart = PageControl->widget(index) == GrafikSayfa;
        PageControl->setMaximumHeight(chart ? QWIDGETSIZE_MAX : tabsHeight);
        DBGCxKasaHareket->setVisible(!chart);
        // Each time the chart tab is opened it is drawn again from the current boxes and dates;
        // the kind, word and grid filter are not passed.
        if (chart)
            guarded(this, [this] {
                const DailyMovementQuery q = currentQuery();
                GrafikSayfa->draw(q.boxCodes, q.dateRange, q.start, q.end, m_program.settings().amountFormat);
            });
    });

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(status), 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->setSpacing(6);
    root->addWidget(new HeaderBand(QStringLiteral("GÜNLÜK KASA HAREKETLERİ"), this));
    root->addWidget(PageControl);
    EdtAra = new GridSearchBox(this);
    EdtAra->setGrids({DBGCxKasaHareket});
    root->addWidget(EdtAra);
    root->addWidget(DBGCxKasaHareket, 1);
    root->addWidget(buildTotals());
    root->addWidget(status);

    // ---- print menu
    popYazdir = new QMenu(this);
    popYazdir->setObjectName(QStringLiteral("popYazdir"));
    GnlkKasaListesi11 = popYazdir->addAction(QStringLiteral("Günlük Kasa Raporu 1"), this,
                                             &TFrmKasaGunlukHareketler::GnlkKasaListesi11Click);
    GnlkKasaRaporu31 = popYazdir->addAction(QStringLiteral("Günlük Kasa Raporu 2"), this,
                                            &TFrmKasaGunlukHareketler::GnlkKasaRaporu31Click);

    // Prints exist only when the program has a print designer. The report data set reads the same
    // AdoKasaHareket rows the grid shows.
    if (TFrmYazdirDizayn* holder = m_program.yazdirDizayn()) {
        m_report = std::make_unique<QueryReportDataSet>(QStringLiteral("GunlukKasaHareket"), &AdoKasaHareket, kMovementFields);
        holder->registerDataSet(m_report.get());
    }
    resize(1100, 700);
}

TFrmKasaGunlukHareketler::~TFrmKasaGunlukHareketler()
{
    // The data set is unregistered by name, and only when it was registered and the designer still
    // exists.
    if (m_report && m_program.yazdirDizayn())
        m_program.yazdirDizayn()->unregisterDataSet(m_report->name());
}

QWidget* TFrmKasaGunlukHareketler::buildFilterTab()
{
    auto* tab = new QWidget(this);

    BTNFiltrele = button(QStringLiteral("FİLTRELE"), QStringLiteral("BTNFiltrele"), tab);
    BTNFiltrele->setDefault(true);   // Enter in a filter field lists
    BTNYazdir = button(QStringLiteral("YAZDIR"), QStringLiteral("BTNYazdir"), tab);
    BTNKAPAT = button(QStringLiteral("KAPAT"), QStringLiteral("BTNKAPAT"), tab);
    connect(BTNFiltrele, &QPushButton::clicked, this, &TFrmKasaGunlukHareketler::BTNFiltreleClick);
    connect(BTNYazdir, &QPushButton::clicked, this, &TFrmKasaGunlukHareketler::BTNYazdirClick);
    connect(BTNKAPAT, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BTNFiltrele);
    buttons->addWidget(BTNYazdir);
    buttons->addWidget(BTNKAPAT);
    buttons->addStretch(1);

    RDIslemTuru = new RadioGroup(QStringLiteral("İŞLEM TÜRÜ"),
                                 {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Kasa Giren "), QStringLiteral("Kasa Çıkan")}, tab,
                                 Qt::Vertical);
    RDIslemTuru->setObjectName(QStringLiteral("RDIslemTuru"));
    RDIslemTuru->setItemIndex(0);

    CBTarihAraligi = new QGroupBox(QStringLiteral("Tarih Aralığı"), tab);
    CBTarihAraligi->setObjectName(QStringLiteral("CBTarihAraligi"));
    CBTarihAraligi->setCheckable(true);   // clearing the tick disables both pickers
    CBTarihAraligi->setChecked(true);
    EDTBaslaTarih = dateEdit(QStringLiteral("EDTBaslaTarih"), CBTarihAraligi);
    EdtBitisTarih = dateEdit(QStringLiteral("EdtBitisTarih"), CBTarihAraligi);
    auto* dates = new QFormLayout(CBTarihAraligi);
    dates->addRow(QStringLiteral("Başlangıç T."), EDTBaslaTarih);
    dates->addRow(QStringLiteral("Bitiş T."), EdtBitisTarih);

    auto* boxSet = new QGroupBox(QStringLiteral("  Listelenecek Kasalar"), tab);
    EdtKasaAdi = new QListWidget(boxSet);
    EdtKasaAdi->setObjectName(QStringLiteral("EdtKasaAdi"));
    EdtKasaAdi->setFixedHeight(EdtKasaAdi->fontMetrics().height() * 4 + 6);
    EdtKasaAdi->setMinimumWidth(180);
    // This hidden list is kept row for row with EdtKasaAdi. SpeedButton2Click adds to both lists,
    // SpeedButton4Click clears both, and currentQuery() reads the box codes from here.
    EdtKasaKodu = new QListWidget(boxSet);
    EdtKasaKodu->setObjectName(QStringLiteral("EdtKasaKodu"));
    EdtKasaKodu->hide();
    SpeedButton2 = new QToolButton(boxSet);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("+"));
    SpeedButton2->setToolTip(QStringLiteral("Kasa ekle"));
    SpeedButton4 = new QToolButton(boxSet);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("X"));
    SpeedButton4->setToolTip(QStringLiteral("Listeyi temizle"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmKasaGunlukHareketler::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmKasaGunlukHareketler::SpeedButton4Click);
    auto* boxButtons = new QHBoxLayout;
    boxButtons->addWidget(new QLabel(QStringLiteral("KASA ADI"), boxSet), 1);
    boxButtons->addWidget(SpeedButton2);
    boxButtons->addWidget(SpeedButton4);
    auto* boxLayout = new QVBoxLayout(boxSet);
    boxLayout->addLayout(boxButtons);
    boxLayout->addWidget(EdtKasaAdi, 1);

    EdtAciklama = new QLineEdit(tab);
    EdtAciklama->setObjectName(QStringLiteral("EdtAciklama"));
    CBYanlizTransferFiltrele = new QCheckBox(QStringLiteral("Yanlız Transfer Hareketlerini Listele"), tab);
    CBYanlizTransferFiltrele->setObjectName(QStringLiteral("CBYanlizTransferFiltrele"));
    auto* wordColumn = new QVBoxLayout;
    wordColumn->addWidget(new QLabel(QStringLiteral("Açıklamada aranacak kelime"), tab));
    wordColumn->addWidget(EdtAciklama);
    wordColumn->addWidget(CBYanlizTransferFiltrele);
    wordColumn->addStretch(1);

    EdtAciklama->setMinimumWidth(220);
    auto* row = new QHBoxLayout(tab);
    row->addLayout(buttons);
    row->addWidget(RDIslemTuru);
    row->addWidget(CBTarihAraligi);
    row->addWidget(boxSet);
    row->addLayout(wordColumn, 1);
    return tab;
}

QWidget* TFrmKasaGunlukHareketler::buildActiveBoxTab()
{
    auto* tab = new QWidget(this);
    // Each text is bound to a field of AdoKasalar, so it shows whichever box BTNAktifKasaBul()
    // opened last.
    auto text = [&](const char* f) {
        auto* t = new DBText(tab);
        t->setObjectName(QStringLiteral("DBText") + QString::fromLatin1(f));
        t->bind(&AdoKasalar, QString::fromLatin1(f));
        return t;
    };
    DBText* name = text("KasaAdi");
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: #C00000;"));
    auto* box = new QFormLayout;
    box->addRow(name);
    box->addRow(QStringLiteral("Kasa Adresi :"), text("Adres"));
    box->addRow(QStringLiteral("Yetkili :"), text("Yetkili"));
    box->addRow(QStringLiteral("Açıklama :"), text("Aciklama"));

    // This first text is replaced by the condition that filter() writes at each listing.
    MMSQLSorgu = new QPlainTextEdit(QStringLiteral("MMSQLSorgu"), tab);
    MMSQLSorgu->setObjectName(QStringLiteral("MMSQLSorgu"));
    BTNSQLSorguBaslat = button(QStringLiteral("Sorguyu Çalıştır"), QStringLiteral("BTNSQLSorguBaslat"), tab);
    connect(BTNSQLSorguBaslat, &QPushButton::clicked, this, &TFrmKasaGunlukHareketler::BTNSQLSorguBaslatClick);
    auto* memoHead = new QHBoxLayout;
    memoHead->addWidget(new QLabel(QStringLiteral("AKTİF SORGU METNİ "), tab), 1);
    memoHead->addWidget(BTNSQLSorguBaslat);
    auto* memo = new QVBoxLayout;
    memo->addLayout(memoHead);
    memo->addWidget(MMSQLSorgu, 1);

    auto* row = new QHBoxLayout(tab);
    row->addLayout(box, 2);
    row->addLayout(memo, 3);
    return tab;
}

QWidget* TFrmKasaGunlukHareketler::buildTotals()
{
    auto* panel = new QWidget(this);
    auto* totals = new QGroupBox(QStringLiteral("FİLTRE TOPLAMLARI"), panel);
    auto* form = new QHBoxLayout(totals);
    auto total = [&](const char* caption, const char* f, const char* name) {
        auto* e = new DBEdit(totals);
        e->setObjectName(QString::fromLatin1(name));
        // Each edit shows one field of HSB_FiltreKasaGirCik, which is filled when m_filterSums
        // finishes.
        e->bind(&HSB_FiltreKasaGirCik, QString::fromLatin1(f));
        // Sums of the listed movements are shown, not typed.
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::ClickFocus);
        form->addWidget(new QLabel(QString::fromUtf8(caption), totals));
        form->addWidget(e, 1);
        return e;
    };
    EdtGirenTutar = total("Giren Tutar", "Expr1000", "EdtGirenTutar");
    EdtCikanTutar = total("Çıkan Tutar", "Expr1001", "EdtCikanTutar");
    // Expr1000, Expr1001 and Expr1002 are shown as in, out and remaining, as the captions say.
    EdtKalanTutar = total("Kalan Tutar", "Expr1002", "EdtKalanTutar");

    BTNDenetimYap = button(QStringLiteral("Kasa Denetimi Yap"), QStringLiteral("BTNDenetimYap"), panel);
    connect(BTNDenetimYap, &QPushButton::clicked, this, &TFrmKasaGunlukHareketler::BTNDenetimYapClick);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(totals, 1);
    row->addWidget(BTNDenetimYap);
    return panel;
}

int TFrmKasaGunlukHareketler::showModal()
{
    return showModalMaximised(this);
}

void TFrmKasaGunlukHareketler::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    removeTitleBarButtons(this);   // left through "KAPAT" or Esc
    // Only the program's own show runs FormShow(). Spontaneous show events come from the window
    // system, for example when a minimised window is restored, and would otherwise reset the
    // person's choices.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TFrmKasaGunlukHareketler::BTNAyarUygula()
{
    LedgerGrid* grid = DBGCxKasaHareket;
    // These settings are applied again at each showing, so any grid settings changed meanwhile are
    // set back.
    grid->setEditable(false);
    grid->setFilteringEnabled(true);
    grid->setSortingEnabled(true);
    grid->setRowIndicator(true);
    grid->setSingleCellSelection(true);
    grid->setSelectionColors(QColor(0, 128, 255), Qt::white);
    grid->setIncrementalSearch(true);
    grid->setEmptyText(QStringLiteral("GÖRÜNTÜLENECEK KAYIT BULUNAMADI"));
    grid->setNewItemRowVisible(false);
}

void TFrmKasaGunlukHareketler::FormShow()
{
    BTNAyarUygula();
    PageControl->setCurrentIndex(0);
    // Each showing lists by date again; the grid shows that order.
    m_order = QStringLiteral("Tarih");
    m_showing = true;
    DBGCxKasaHareket->setSortColumns({{QStringLiteral("Tarih"), Qt::AscendingOrder}});
    m_showing = false;
    const QDate today = QDate::currentDate();
    // Both dates are set to today, so with the range ticked each showing first lists today's
    // movements.
    EdtBitisTarih->setDate(today);
    EDTBaslaTarih->setDate(today);
    filter();
}

DailyMovementQuery TFrmKasaGunlukHareketler::currentQuery() const
{
    DailyMovementQuery q;
    // RadioGroup index 0 is "Tüm Kayıtlar". When nothing is chosen the index is -1, which counts
    // as 0.
    q.kind = DailyMovementQuery::Kind(std::max(0, RDIslemTuru->itemIndex()));
    q.dateRange = CBTarihAraligi->isChecked();
    q.start = EDTBaslaTarih->date();
    q.end = EdtBitisTarih->date();
    q.word = EdtAciklama->text();
    // The codes come from the hidden list, where SpeedButton2Click() wrote them as number text.
    for (int i = 0; i < EdtKasaKodu->count(); ++i)
        q.boxCodes << EdtKasaKodu->item(i)->text().toInt();
    q.transfersOnly = CBYanlizTransferFiltrele->isChecked();
    // The grid's filter text joins the condition here, which is the same text the column
    // drop-downs leave out.
    q.gridFilter = DBGCxKasaHareket->filterText();
    q.order = m_order;
    return q;
}

void TFrmKasaGunlukHareketler::filter()
{
    const DailyMovementQuery q = currentQuery();
    // The memo shows the condition with its order, so the person can edit it and run it with
    // BTNSQLSorguBaslatClick().
    MMSQLSorgu->setPlainText(q.orderedCondition());
    // If the list cannot open, the error leaves filter() before the totals are touched, and the
    // old list stays.
    openOrKeep(AdoKasaHareket, q.listSql());
    BTNAktifKasaBul();
    // The old totals are closed before summing starts, so the previous list's totals are not left
    // beside the new list.
    HSB_FiltreKasaGirCik.close();
    try {
        m_filterSums.start(q.amountsSql());
    } catch (...) {
        showSumming(false);
        throw;
    }
    // The placeholder shows only while m_filterSums reports that it is not done.
    showSumming(!m_filterSums.isDone());
}

void TFrmKasaGunlukHareketler::showSumming(bool summing)
{
    for (DBEdit* e : {EdtGirenTutar, EdtCikanTutar, EdtKalanTutar})
        e->setPlaceholderText(summing ? QStringLiteral("hesaplanıyor…") : QString());
}

void TFrmKasaGunlukHareketler::BTNFiltreleClick()
{
    guarded(this, [this] { filter(); });
}

void TFrmKasaGunlukHareketler::BTNSQLSorguBaslatClick()
{
    // The person's own condition; the totals stay those of the last filtering. From half a
    // second on it can be stopped; stopped, the list stays as it was and nothing more is said.
    guarded(this, [this] {
        const std::unique_ptr<WorkProgress> work = dialogs().startWork(this, QStringLiteral("Sorgu çalışıyor…"));
        try {
            // A failing or stopped open goes through openOrKeep, which puts the old lines back.
            openOrKeep(AdoKasaHareket, DailyMovementQuery::handWrittenSql(MMSQLSorgu->toPlainText()),
                       [&] { AdoKasaHareket.openWrittenByPerson([&] { return work->goesOn(); }); });
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::Cancelled)
                return;
            throw;
        }
        // The active box tab follows the current row of the new list.
        BTNAktifKasaBul();
    });
}

void TFrmKasaGunlukHareketler::BTNAktifKasaBul()
{
    // The code comes from the database, never from typed text.
    const int code = AdoKasaHareket.isOpen() ? AdoKasaHareket.asInt(QStringLiteral("KasaKodu")) : 0;
    // A closed list gives code 0, which is looked up like any other code.
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim Where KasaKodu=") + QString::number(code)});
    AdoKasalar.open();
}

void TFrmKasaGunlukHareketler::SpeedButton2Click()
{
    guarded(this, [this] {
        TFrmKasaSec* picker = m_program.kasaSec();
        // Without a box picker, nothing happens.
        if (!picker)
            return;
        picker->showModal();
        // A picker with no box listed gives nothing to add.
        const int code = picker->selectedKasaKodu();
        if (code == 0)
            return;
        // The code is stored as number text so that currentQuery() can read it back with toInt();
        // the new row becomes current in both lists.
        EdtKasaKodu->addItem(QString::number(code));
        EdtKasaAdi->addItem(picker->selectedKasaAdi());
        EdtKasaKodu->setCurrentRow(EdtKasaKodu->count() - 1);
        EdtKasaAdi->setCurrentRow(EdtKasaAdi->count() - 1);
    });
}

void TFrmKasaGunlukHareketler::SpeedButton4Click()
{
    // Both lists are cleared together, which keeps their rows aligned.
    EdtKasaKodu->clear();
    EdtKasaAdi->clear();
}

void TFrmKasaGunlukHareketler::BTNDenetimYapClick()
{
    guarded(this, [this] {
        if (!AdoKasaHareket.isOpen())
            return;
        // The loop walks every listed movement and looks up its box; a movement whose box exists
        // in KasaTanim is left alone.
        for (AdoKasaHareket.first(); !AdoKasaHareket.eof(); AdoKasaHareket.next()) {
            AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim "),
                               QStringLiteral("Where KasaKodu=") + QString::number(AdoKasaHareket.asInt(QStringLiteral("KasaKodu")))});
            AdoKasalar.open();
            if (!AdoKasalar.isEmpty())
                continue;
            // When no box is defined at all, the walk stops after the warning.
            if (!moveToFirstBox())
                return;
        }
    });
}

bool TFrmKasaGunlukHareketler::moveToFirstBox()
{
    // The query has no order, so the box used is whichever row the database returns first.
    AdoKasalar.setSql({QStringLiteral("Select * from KasaTanim ")});
    AdoKasalar.open();
    if (AdoKasalar.isEmpty()) {
        dialogs().message(this,
                          QStringLiteral("Hiçbir kasa tanımlı değil; kasası silinmiş hareketler aktarılamadı. "
                                         "Önce Kasa Listesi'nden bir kasa tanımlayın."),
                          QStringLiteral("Dikkat"), DialogService::Icon::Warning);
        return false;
    }
    // This warning appears once for each movement that is moved.
    dialogs().message(this, QStringLiteral("İşlem Hiçbir Kasaya Atılmamış. Şimdi Aktarılacak"), QStringLiteral("Dikkat"),
                      DialogService::Icon::Warning);
    // The current movement takes that box's code and name and is then posted.
    AdoKasaHareket.edit();
    AdoKasaHareket.setValue(QStringLiteral("KasaKodu"), AdoKasalar.value(QStringLiteral("KasaKodu")));
    AdoKasaHareket.setValue(QStringLiteral("KasaAdi"), AdoKasalar.value(QStringLiteral("KasaAdi")));
    AdoKasaHareket.post();
    return true;
}

void TFrmKasaGunlukHareketler::BTNYazdirClick()
{
    popYazdir->popup(QCursor::pos());
}

void TFrmKasaGunlukHareketler::printDaily(const QString& templateFile)
{
    TFrmYazdirDizayn* holder = m_program.yazdirDizayn();
    // Without the print designer, nothing is printed.
    if (!holder)
        return;
    // TarihAralik is built from the range tick and both dates as they are now, which may differ
    // from what the last listing used if they were changed since.
    holder->printTemplate(templateFile, {{QStringLiteral("TarihAralik"),
                                          tarihAralikValue(CBTarihAraligi->isChecked(), EDTBaslaTarih->date(),
                                                           EdtBitisTarih->date())}});
}

void TFrmKasaGunlukHareketler::GnlkKasaListesi11Click()
{
    guarded(this, [this] { printDaily(QStringLiteral("KSGunlukKasaHareket1.fr3")); });
}

void TFrmKasaGunlukHareketler::GnlkKasaRaporu31Click()
{
    guarded(this, [this] { printDaily(QStringLiteral("KSGunlukKasaHareket2.fr3")); });
}
