/*
 * Shows every cash box in a one-column list beside edit fields for the selected box's name,
 * description and address, read-only entered and left sums, and a calculated remaining balance.
 * Three queries share the program's connection. AdoKasalar holds the box rows, HSB_Kasa_GirCik
 * holds the sums that m_totals fills, and AdoHareketKasa holds the selected box's movements,
 * opened only when a delete is asked for. Selecting a box by a click or a key release runs
 * BTNHesaplaKasaGirCik, which recomputes the totals and then redraws the remaining field. When the
 * program shows the window, the settings' amount format is applied before the box list is opened,
 * and closing calls checkBrowseMode on the list before the dialog rejects.
 */
#include "cash/TFrmKasalar.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "ui/DataBinding.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "values/DisplayFormat.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"
#include "ui/ToolBar.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is only the starting display format of the three box-row totals. BTNAyarUygula later
// replaces it for TopGiren and TopCikan with the settings' amount format, while TopKalan keeps
// this one.
const QString kBoxFormat = QStringLiteral("###,###,### .00");

} // namespace

// The queries are declared before m_totals in the class, so they are already built when m_totals
// is constructed over AdoKasalar and HSB_Kasa_GirCik.
TFrmKasalar::TFrmKasalar(Program& program, QWidget* parent)
    : QDialog(parent),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      AdoHareketKasa(&program.connection(), QStringLiteral("AdoHareketKasa")),
      HSB_Kasa_GirCik(&program.connection(), QStringLiteral("HSB_Kasa_GirCik")),
      m_program(program),
      m_totals(AdoKasalar, HSB_Kasa_GirCik, BoxTotals::Form::NamedSums, BoxTotals::WriteBack::Always)
{
    using CashFields::field;
    setObjectName(QStringLiteral("FrmKasalar"));
    setWindowTitle(QStringLiteral("KASALAR"));

    // VTBKasaAC clears the statement and adds this same one again before each open, so a change to
    // the box query has to be made in both places.
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(CashFields::boxRow());
    for (const char* f : {"TopGiren", "TopCikan", "TopKalan"})
        AdoKasalar.setDisplayFormat(QString::fromLatin1(f), kBoxFormat);
    AdoKasalar.setLabel(QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı"));
    AdoKasalar.setLabel(QStringLiteral("Aciklama"), QStringLiteral("Açıklama"));
    AdoKasalar.setLabel(QStringLiteral("Adres"), QStringLiteral("Adres"));

    // VTBHareketKasaAC replaces this statement with one limited to the selected box before it
    // opens the query.
    AdoHareketKasa.addSql(QStringLiteral("Select * from KasaHareket"));
    AdoHareketKasa.setFields(QList<Field>{field("KasaHareketKodu"), field("KasaKodu"), field("KasaAdi", 50),
                                          field("EvrakKodu", 50), field("Tarih"), field("Aciklama", 225),
                                          field("Tutar"), field("Giren"), field("Cikan"), field("Kalan")});
    // No statement is set for this query here. The two field names must match the DBEdit1 and
    // DBEdit5 bindings and the names that BTNAyarUygula formats.
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("HSBGiren"), QStringLiteral("HSBCikan")});

    // ---- tool bar
    auto* toolBar = makeToolBar(this);
    BTNEkle = toolBarButton(QStringLiteral("Yeni"), QStringLiteral("BTNEkle"), toolBar);
    BTNSil = toolBarButton(QStringLiteral("  Kasa Sil  "), QStringLiteral("BTNSil"), toolBar);
    BTNKaydet = toolBarButton(QStringLiteral("Kaydet"), QStringLiteral("BTNKaydet"), toolBar);
    ToolButton1 = toolBarButton(QStringLiteral("Kapat"), QStringLiteral("ToolButton1"), toolBar);
    toolBar->addWidget(BTNEkle);
    toolBar->addWidget(BTNSil);
    toolBar->addWidget(BTNKaydet);
    toolBar->addSeparator();
    toolBar->addWidget(ToolButton1);
    connect(BTNEkle, &QToolButton::clicked, this, &TFrmKasalar::BTNEkleClick);
    connect(BTNSil, &QToolButton::clicked, this, &TFrmKasalar::BTNSilClick);
    connect(BTNKaydet, &QToolButton::clicked, this, &TFrmKasalar::BTNKaydetClick);
    connect(ToolButton1, &QToolButton::clicked, this, &TFrmKasalar::ToolButton1Click);

    // ---- box grid
    DBGrid3 = new DataGrid(this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    // The grid shows only KasaAdi, with both headers hidden. Stretching the last section lets that
    // single column fill the grid's width.
    DBGrid3->setQuery(&AdoKasalar, {{QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı"), {}}});
    DBGrid3->horizontalHeader()->setStretchLastSection(true);
    DBGrid3->horizontalHeader()->hide();
    DBGrid3->verticalHeader()->hide();
    // The filter lets eventFilter see key releases on the grid, so moving through the list with
    // the keyboard recomputes the totals.
    DBGrid3->installEventFilter(this);
    // The computation throws DbError on a database error, so the slot runs it through guarded in
    // the same way the buttons do.
    connect(DBGrid3, &QAbstractItemView::clicked, this, [this] { guarded(this, [this] { BTNHesaplaKasaGirCik(); }); });

    auto* gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(4);
    gridColumn->addWidget(new HeaderBand(QStringLiteral("KASALAR"), this));
    gridColumn->addWidget(DBGrid3, 1);

    // ---- the selected box
    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(&AdoKasalar, QStringLiteral("KasaAdi"));
    QFont big = DBText1->font();
    // The name is drawn 1.6 times larger, for example 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    DBText1->setFont(big);
    DBText1->setStyleSheet(QStringLiteral("color: #C00000;"));
    // The minimum height grows with the enlarged bold font, so the text is not clipped vertically.
    DBText1->setMinimumHeight(DBText1->fontMetrics().height() + 6);
    DBText1->setElided(true);   // a long name must not squeeze the box list

    // Creates an edit bound to one field of the given query and gives it an object name.
    auto bound = [this](Query* q, const char* f, const char* name) {
        auto* e = new DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(q, QString::fromLatin1(f));
        return e;
    };
    DBEdit2 = bound(&AdoKasalar, "KasaAdi", "DBEdit2");
    DBEdit3 = bound(&AdoKasalar, "Aciklama", "DBEdit3");
    DBEdit4 = bound(&AdoKasalar, "Adres", "DBEdit4");
    DBEdit1 = bound(&HSB_Kasa_GirCik, "HSBGiren", "DBEdit1");
    DBEdit5 = bound(&HSB_Kasa_GirCik, "HSBCikan", "DBEdit5");
    // The remaining balance is calculated rather than stored, so this edit is a plain QLineEdit
    // and only showRemaining sets its text.
    DBEdit6 = new QLineEdit(this);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    // The casts give the initializer list a single element type. They compile only because DBEdit
    // derives from QLineEdit.
    for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit1), static_cast<QLineEdit*>(DBEdit5), DBEdit6}) {
        // Sums are derived from the movements; they are shown, not typed.
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        // With ClickFocus the read-only sums are left out of the Tab chain but can still be
        // clicked to select their text.
        e->setFocusPolicy(Qt::ClickFocus);
    }

    auto* boxForm = new QFormLayout;
    boxForm->addRow(QStringLiteral("Kasa Adı"), DBEdit2);
    boxForm->addRow(QStringLiteral("Açıklama"), DBEdit3);
    boxForm->addRow(QStringLiteral("Adres"), DBEdit4);

    auto* totalsBox = new QGroupBox(QStringLiteral("Kasa Durumu"), this);
    auto* totalsForm = new QFormLayout(totalsBox);
    totalsForm->addRow(QStringLiteral("Giren Tutar"), DBEdit1);
    totalsForm->addRow(QStringLiteral("Çıkan Tutar"), DBEdit5);
    totalsForm->addRow(QStringLiteral("Kasa Kalanı"), DBEdit6);
    QFont bold = DBEdit6->font();
    bold.setBold(true);
    DBEdit6->setFont(bold);

    auto* detail = new QVBoxLayout;
    detail->addWidget(DBText1);
    detail->addLayout(boxForm);
    detail->addSpacing(6);
    detail->addWidget(totalsBox);
    detail->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 6, 8, 6);
    body->setSpacing(10);
    // The box list takes two parts of the width and the detail column takes three.
    body->addLayout(gridColumn, 2);
    body->addLayout(detail, 3);

    // ---- status bar: three panels, the first reading "Toplam"
    DurumCubuk = new QStatusBar(this);
    DurumCubuk->setObjectName(QStringLiteral("DurumCubuk"));
    DurumCubuk->setSizeGripEnabled(false);
    // Three panels of a fixed 200 pixels each. Only the first is ever written, here and by
    // VTBHareketKasaAC.
    for (int i = 0; i < 3; ++i) {
        DurumPanel[i] = new QLabel(DurumCubuk);
        DurumPanel[i]->setFixedWidth(200);
        DurumCubuk->addWidget(DurumPanel[i]);
    }
    DurumPanel[0]->setText(QStringLiteral("Toplam"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(toolBar);
    root->addLayout(body, 1);
    root->addWidget(DurumCubuk);

    // Tab moves from the grid to the name, then to the description, then to the address.
    setTabOrder(DBGrid3, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    // The window cannot be resized.
    setFixedSize(640, 400);
}

TFrmKasalar::~TFrmKasalar() = default;

int TFrmKasalar::showModal()
{
    return dialogs().showModal(this);
}

// Spontaneous show events come from the window system, for example restoring a minimized window.
// Only a show made by the program reopens the list.
void TFrmKasalar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The format is applied before the list opens, so the first totals shown already use the settings'
// amount format. The focus goes to the grid afterwards so that the arrow keys select boxes at
// once.
void TFrmKasalar::FormShow()
{
    guarded(this, [this] {
        BTNAyarUygula();
        VTBKasaAC();
    });
    DBGrid3->setFocus();
}

// Auto-repeated releases are skipped, so holding an arrow key recomputes only once, on the final
// release.
bool TFrmKasalar::eventFilter(QObject* watched, QEvent* event)
{
    // Moving through the boxes with the keyboard selects them as a click does.
    if (watched == DBGrid3 && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        guarded(this, [this] { BTNHesaplaKasaGirCik(); });
    return QDialog::eventFilter(watched, event);
}

// Reopening moves the list to its first box, and the totals are then recomputed for that box.
void TFrmKasalar::VTBKasaAC()
{
    AdoKasalar.clearSql();
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.open();
    BTNHesaplaKasaGirCik();
}

void TFrmKasalar::VTBHareketKasaAC()
{
    AdoHareketKasa.clearSql();
    AdoHareketKasa.addSql(QStringLiteral("Select * From KasaHareket"));
    // The code is read as an integer, so for box 7 this line becomes "Where KasaKodu=7".
    AdoHareketKasa.addSql(QStringLiteral("Where KasaKodu=") + QString::number(AdoKasalar.asInt(QStringLiteral("KasaKodu"))));
    AdoHareketKasa.open();
    // For example, 12 movements give the text "Toplam 12 kasa hareket var".
    DurumPanel[0]->setText(QStringLiteral("Toplam ") + QString::number(AdoHareketKasa.recordCount())
                           + QStringLiteral(" kasa hareket var"));
}

// The order matters because showRemaining reads m_totals.remaining, which is only current after
// recompute.
void TFrmKasalar::BTNHesaplaKasaGirCik()
{
    m_totals.recompute();
    showRemaining();
}

void TFrmKasalar::showRemaining()
{
    // The calculated remaining balance follows the last totals read; nothing is shown before
    // the first recomputation.
    DBEdit6->setText(HSB_Kasa_GirCik.isOpen() ? formatFloat(m_amountFormat, m_totals.remaining()) : QString());
}

// The setting is applied to the bound fields TopGiren, TopCikan, HSBGiren and HSBCikan. DBEdit6 is
// not bound, so the format is kept in m_amountFormat for showRemaining. The two sum edits are
// refreshed so that they redraw in the new format at once.
void TFrmKasalar::BTNAyarUygula()
{
    const QString amount = m_program.settings().amountFormat;
    AdoKasalar.setDisplayFormat(QStringLiteral("TopGiren"), amount);
    AdoKasalar.setDisplayFormat(QStringLiteral("TopCikan"), amount);
    HSB_Kasa_GirCik.setDisplayFormat(QStringLiteral("HSBGiren"), amount);
    HSB_Kasa_GirCik.setDisplayFormat(QStringLiteral("HSBCikan"), amount);
    m_amountFormat = amount;   // HSBKalanCalc
    DBEdit1->refresh();
    DBEdit5->refresh();
    showRemaining();
}

// After a confirmation, a row named "YENİ KASA" is inserted and posted straight away. The row is
// stored before the person fills in the other fields.
void TFrmKasalar::BTNEkleClick()
{
    guarded(this, [this] {
        if (!dialogs().question(this, QStringLiteral("YENİ KASA eklemek istediğinize emin misiniz?"),
                                QStringLiteral("DİKKAT"), DialogService::Icon::Question))
            return;
        AdoKasalar.insert();
        AdoKasalar.setValue(QStringLiteral("KasaAdi"), QStringLiteral("YENİ KASA"));
        AdoKasalar.post();
        dialogs().message(this, QStringLiteral("YENİ KASA başarıyla Açıldı Lütfen Diğer Bilgileri Tamamlayınız!!!"));
    });
}

void TFrmKasalar::BTNKaydetClick()
{
    guarded(this, [this] {
        // With the list closed or empty there is nothing to save, so the button does nothing.
        if (!AdoKasalar.isOpen() || AdoKasalar.recordCount() < 1)
            return;
        // Calling edit and then post stores whatever the bound fields hold for the current row.
        AdoKasalar.edit();
        AdoKasalar.post();
        dialogs().message(this, QStringLiteral("Kasa Bilgi Değişikliği Başarıyla Kaydedildi..."));
    });
}

void TFrmKasalar::BTNSilClick()
{
    // The checks run in a fixed order: movements first, then the last-box rule, then the
    // confirmation.
    guarded(this, [this] {
        if (!AdoKasalar.isOpen())
            return;
        // This also rewrites the status panel with the selected box's movement count.
        VTBHareketKasaAC();
        if (AdoHareketKasa.recordCount() > 0) {
            dialogs().message(this, QStringLiteral("Bu Kasaya Ait Hareketler var Öncelikle Bu Hareketleri Silmeniz Gereklidir."));
            return;
        }
        // At least one box always remains. With a single box the button silently does nothing.
        if (AdoKasalar.recordCount() <= 1)
            return;
        const QString text = AdoKasalar.asString(QStringLiteral("KasaAdi")) + QStringLiteral(" Adlı Kasayı Silmek İstiyor musunuz? ");
        if (!dialogs().question(this, text, QStringLiteral("DİKKAT"), DialogService::Icon::Question))
            return;
        AdoKasalar.remove();
        // The box now selected shows its own totals, not the deleted box's.
        BTNHesaplaKasaGirCik();
    });
}

// The Kapat button goes through reject, so it closes the window the same way Escape does.
void TFrmKasalar::ToolButton1Click()
{
    reject();
}

void TFrmKasalar::reject()
{
    guarded(this, [this] {
        // The check is skipped when the list never opened. QDialog::reject runs outside guarded,
        // so the window closes even if this step fails.
        if (AdoKasalar.isOpen())
            AdoKasalar.checkBrowseMode();
    });
    QDialog::reject();
}
