/*
 * Builds the cash book window's widgets and wires them to its handlers. The header shows the
 * current box's fields, bound to AdoKasalar, next to the box buttons, the date range and
 * "Listele". The toolbar's buttons and print menu call the matching Click handlers. The two ledger
 * grids sit on the incoming and outgoing queries, with footers on the filtered sum queries. The
 * totals group is bound to HSB_Kasa_GirCik. Each builder fills member pointers that start as null
 * and are used by the rest of the window, so the builders must run before anything reads those
 * pointers.
 */
#include "cashbook/TFrmKasaDefteri.h"

#include "ui/DateKeys.h"
#include "ui/DataBinding.h"
#include "ui/ErrorGuard.h"
#include "ui/GridSearchBox.h"
#include "ui/HeaderBand.h"
#include "ui/DataGrid.h"
#include "ui/LedgerGrid.h"
#include "ui/ToolBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The cash book's controls and their layout.

namespace {

// A caption in white on the header picture. Only the caption: a style sheet colour would also
// paint the tick white on its white box.
void whiteCaption(QWidget* w)
{
    // Only the WindowText role of a copy of the widget's palette changes, so the caption turns
    // white while every other role keeps the style's colours.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
}

// The panel has no margins. The grid gets stretch 1, so it takes all the height that the
// HeaderBand title leaves.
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

// The box's name, person in charge and address on the header picture, the box buttons, the
// date range, the zero-rows option and "Listele".
QWidget* TFrmKasaDefteri::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PNLBaslik"));
    // A plain QWidget paints a style-sheet background only with this attribute, so without it the
    // gradient would not show.
    header->setAttribute(Qt::WA_StyledBackground);
    // The "#PNLBaslik" selector keeps the gradient on the header itself and not on its children.
    // The second rule whitens only QLabel text, which is why the group box and the checkbox get
    // their white through whiteCaption instead.
    header->setStyleSheet(QStringLiteral(
        "#PNLBaslik { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #123C69, stop:1 #3A78B8); }"
        "#PNLBaslik QLabel { color: white; }"));
    DBText1 = new DBText(header);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    // Bound to the KasaAdi field, the text follows whichever AdoKasalar row is current, so moving
    // between boxes changes the header.
    DBText1->bind(&AdoKasalar, QStringLiteral("KasaAdi"));
    QFont big = DBText1->font();
    // The name is drawn 1.8 times the default size, so a 9-point font becomes 16.2 points, and
    // bold.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    DBText1->setFont(big);
    DBText3 = new DBText(header);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    DBText3->bind(&AdoKasalar, QStringLiteral("Yetkili"));
    DBText4 = new DBText(header);
    DBText4->setObjectName(QStringLiteral("DBText4"));
    DBText4->bind(&AdoKasalar, QStringLiteral("Adres"));
    // Created without a parent; it belongs to the header once boxColumn takes it in.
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
    // Qt disables the two date edits while this checkable group is unchecked. Its checked state is
    // what the listing's conditions read as "use a date range".
    CBTarihAralik->setCheckable(true);
    whiteCaption(CBTarihAralik);
    // Every date edit gets a calendar popup, the dd.MM.yyyy display and the DateKeys key handling.
    // The object name comes from the Latin-1 name passed in.
    auto dateEdit = [&](const char* name) {
        auto* e = new QDateEdit(CBTarihAralik);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DateKeys::install(e);
        return e;
    };
    EDTBaslaTarih = dateEdit("EDTBaslaTarih");
    EdtBitisTarih = dateEdit("EdtBitisTarih");
    auto* range = new QFormLayout(CBTarihAralik);
    range->setContentsMargins(6, 2, 6, 4);
    range->addRow(new QLabel(QStringLiteral("Başla T."), CBTarihAralik), EDTBaslaTarih);
    range->addRow(new QLabel(QStringLiteral("Bitiş T."), CBTarihAralik), EdtBitisTarih);

    // When this is ticked, rows of zero are left out of the listing.
    CBSifirListeleme = new QCheckBox(QStringLiteral("SIFIR olanları listeleme"), header);
    CBSifirListeleme->setObjectName(QStringLiteral("CBSifirListeleme"));
    whiteCaption(CBSifirListeleme);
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
    // Only the box column stretches. The date group and the listing column keep their preferred
    // widths at the right.
    headerLayout->addLayout(boxColumn, 1);
    headerLayout->addWidget(CBTarihAralik);
    headerLayout->addLayout(listColumn);
    return header;
}

QToolBar* TFrmKasaDefteri::buildToolBar()
{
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
    // The menu is parented to the print button, so it lives and dies with that button.
    PopYazdir = new QMenu(BTNYazdir);
    PopYazdir->setObjectName(QStringLiteral("PopYazdir"));
    KasaGirenkanRaporuYatay1 = PopYazdir->addAction(QStringLiteral("Kasa Giren Çıkan Raporu (Yatay)"));
    KasaGirenkanRaporuYatay1->setObjectName(QStringLiteral("KasaGirenkanRaporuYatay1"));
    KasaGirenkanRaporuDikey1 = PopYazdir->addAction(QStringLiteral("Kasa Giren Çıkan Raporu (Dikey)"));
    KasaGirenkanRaporuDikey1->setObjectName(QStringLiteral("KasaGirenkanRaporuDikey1"));
    BTNYazdir->setMenu(PopYazdir);
    // InstantPopup opens the menu on any press, so the print button has no clicked handler of its
    // own. Printing starts only from the two actions.
    BTNYazdir->setPopupMode(QToolButton::InstantPopup);
    // The editing buttons come first, in this order, then the box and print buttons, then Kapat,
    // each group after a separator.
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
    // Kapat goes through reject, which the window overrides. Closing from this button therefore
    // asks about a changed row just as the close box and Esc do.
    connect(Kapat, &QToolButton::clicked, this, &QDialog::reject);
    return toolBar;
}

// The incoming ledger on the left, the outgoing one on the right, each under its title.
QLayout* TFrmKasaDefteri::buildLedgers()
{
    // A whole date fits its column in the font on screen (69 pixels at a small font).
    const int dateWidth = std::max(69, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16);
    // The Tarih columns get dateWidth. A date text measuring 60 pixels gives 76, while one
    // measuring 50 gives 66, which is raised to the 69 floor.
    DBGCxKasaGiren = new LedgerGrid(this);
    DBGCxKasaGiren->setObjectName(QStringLiteral("DBGCxKasaGiren"));
    DBGCxKasaGiren->setQuery(&AdoGirenKasaHareket,
                             {{QStringLiteral("EvrakKodu"), {}, 100, false, {}},
                              {QStringLiteral("Tarih"), {}, dateWidth, true, {}},
                              {QStringLiteral("Aciklama"), {}, 221, true, {}},
                              {QStringLiteral("Giren"), {}, 100, true, {}},
                              {QStringLiteral("Tutar"), {}, 100, false, {}}});
    DBGCxKasaGiren->setMaxTextLines(2);
    // The Giren column's footer shows field TopGirenFiltreli of HSBGirenTutarFiltreli, the sum of
    // the listed incoming rows.
    DBGCxKasaGiren->setFooter(QStringLiteral("Giren"), QStringLiteral("Giren Tutar :"), &HSBGirenTutarFiltreli,
                              QStringLiteral("TopGirenFiltreli"));
    DBGCxKasaCikan = new LedgerGrid(this);
    DBGCxKasaCikan->setObjectName(QStringLiteral("DBGCxKasaCikan"));
    DBGCxKasaCikan->setQuery(&ADOCikanKasaHareket,
                             {{QStringLiteral("EvrakKodu"), {}, 100, false, {}},
                              {QStringLiteral("Tarih"), {}, dateWidth, true, {}},
                              {QStringLiteral("Aciklama"), {}, 252, true, {}},
                              {QStringLiteral("Cikan"), {}, 100, true, {}},
                              {QStringLiteral("Tutar"), {}, 100, false, {}}});
    DBGCxKasaCikan->setFooter(QStringLiteral("Cikan"), QStringLiteral("Çıkan Tutar:"), &HSBCikanTutarFiltreli,
                              QStringLiteral("TopCikanFiltreli"));
    // Only the columns' visibility is kept between runs.
    DBGCxKasaGiren->loadColumnVisibility(columnsFile(), DBGCxKasaGiren->objectName());
    // Visibility is looked up in columnsFile() under each grid's object name, so the names set
    // above must stay as they are. Otherwise the destructor and this load would disagree about
    // where the settings live.
    DBGCxKasaCikan->loadColumnVisibility(columnsFile(), DBGCxKasaCikan->objectName());

    // Both grids get the row indicator, filtering and sorting. Their views' events pass through
    // this window's eventFilter.
    for (LedgerGrid* grid : {DBGCxKasaGiren, DBGCxKasaCikan}) {
        grid->setRowIndicator(true);
        grid->setFilteringEnabled(true);
        grid->setSortingEnabled(true);
        grid->view()->installEventFilter(this);
        // A click on a row reaches the ledger even when the focus stays where it was (an open
        // cell editor, a window not yet active).
        connect(grid, &LedgerGrid::cellClicked, this, [this, grid] { showLedgerButtons(grid == DBGCxKasaGiren); });
        // A column's drop-down offers the values of this ledger of the box on screen.
        grid->setValueScope([this, grid] {
            // The current conditions are used with both grid filters removed. A column's drop-down
            // then offers every value within the date range and the zero-rows option, not only the
            // values the current filter already leaves.
            CashBookListing::Conditions c = conditions();
            c.incomingFilter.clear();
            c.outgoingFilter.clear();
            const auto ledger = grid == DBGCxKasaGiren ? CashBookListing::Ledger::Incoming : CashBookListing::Ledger::Outgoing;
            QStringList sql = CashBookListing::ledgerSql(ledger, currentBox(), c, CashBookListing::kDefaultOrder);
            // ledgerSql is built with the default order and its last piece is dropped, so the grid
            // receives the select without an ordering.
            sql.removeLast();   // the order
            return sql;
        });
        // The grid asks this gate before it changes what it shows. The answer is
        // settleEditsGuarded's, so a row being edited is settled first, and a false answer leaves
        // things as they are.
        grid->setChangeGate([this] { return settleEditsGuarded(); });
        // Each grid's filter lists at once, the outgoing one like the incoming one.
        connect(grid, &LedgerGrid::filterChanged, this, &TFrmKasaDefteri::BTNFiltreleClick);
    }
    // The focus reaching a ledger's cell editor enters that ledger too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // isAncestorOf also counts cell editors nested inside a grid. Focus moving anywhere
        // outside both grids leaves the ledger buttons as they were.
        if (now && DBGCxKasaGiren->isAncestorOf(now))
            showLedgerButtons(true);
        else if (now && DBGCxKasaCikan->isAncestorOf(now))
            showLedgerButtons(false);
    });
    // sortingChanged writes into the string it is handed, so each grid's new order lands in its
    // own member, GirenSiralama or CikanSiralama, for the next listing.
    connect(DBGCxKasaGiren, &LedgerGrid::sortingChanged, this, [this] { sortingChanged(DBGCxKasaGiren, GirenSiralama); });
    connect(DBGCxKasaCikan, &LedgerGrid::sortingChanged, this, [this] { sortingChanged(DBGCxKasaCikan, CikanSiralama); });
    // Clicking a grid's new-item row appends a row to that grid's query. guarded wraps the call,
    // as with the window's other actions, so a failing append does not escape the signal.
    connect(DBGCxKasaGiren, &LedgerGrid::newItemRowClicked, this,
            [this] { guarded(this, [this] { AdoGirenKasaHareket.append(); }); });
    connect(DBGCxKasaCikan, &LedgerGrid::newItemRowClicked, this,
            [this] { guarded(this, [this] { ADOCikanKasaHareket.append(); }); });

    auto* ledgersLayout = new QHBoxLayout;
    ledgersLayout->setSpacing(4);
    // The stretch factors split the width 435 to 456. Out of 891 units, the incoming ledger gets
    // about 49 percent and the outgoing one about 51 percent.
    ledgersLayout->addWidget(ledgerPanel(QStringLiteral("GİREN"), DBGCxKasaGiren, QStringLiteral("PNLGiren"), this), 435);
    ledgersLayout->addWidget(ledgerPanel(QStringLiteral("ÇIKAN"), DBGCxKasaCikan, QStringLiteral("PNLCikan"), this), 456);
    // One search box over both ledgers.
    EdtAra = new GridSearchBox(this);
    // A single search box searches across both grids.
    EdtAra->setGrids({DBGCxKasaGiren, DBGCxKasaCikan});
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(EdtAra);
    // The ledgers take stretch 1, so the search box keeps its own height above them.
    column->addLayout(ledgersLayout, 1);
    return column;
}

// "GENEL TOPLAM": the box's totals over all its movements.
QGroupBox* TFrmKasaDefteri::buildTotals()
{
    auto* generalTotals = new QGroupBox(QStringLiteral("GENEL TOPLAM"), this);
    generalTotals->setObjectName(QStringLiteral("GENELTOPLAM"));
    DBEdit1 = new DBEdit(generalTotals);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Expr1000 and Expr1001 are the incoming and outgoing totals over all of the box's movements,
    // as HSB_Kasa_GirCik returns them.
    DBEdit1->bind(&HSB_Kasa_GirCik, QStringLiteral("Expr1000"));
    DBEdit2 = new DBEdit(generalTotals);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(&HSB_Kasa_GirCik, QStringLiteral("Expr1001"));
    // "Kasa Kalanı" is a plain line edit with no binding. Its text is written by showRemaining.
    DBEdit3 = new QLineEdit(generalTotals);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    auto* totalsLayout = new QHBoxLayout(generalTotals);
    const std::pair<const char*, QLineEdit*> totalBoxes[] = {
        {"Giren Toplamı", DBEdit1}, {"Çıkan Toplamı", DBEdit2}, {"Kasa Kalanı", DBEdit3}};
    for (const auto& [caption, edit] : totalBoxes) {
        // The totals are derived from the movements; they are shown, not typed.
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        // ClickFocus leaves the totals out of the Tab order, while a click can still select their
        // text for copying.
        edit->setFocusPolicy(Qt::ClickFocus);
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFont(bold);
        // The captions contain Turkish letters such as Ç and ı, so they are read as UTF-8.
        totalsLayout->addWidget(new QLabel(QString::fromUtf8(caption), generalTotals));
        totalsLayout->addWidget(edit, 1);
    }
    return generalTotals;
}
