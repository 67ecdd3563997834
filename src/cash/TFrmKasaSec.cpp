/*
 * Lets the user pick a cash box from KasaTanim, narrowed by a typed name. Each change to the
 * search text, the KASA ARA button and each showing by the program all call search, which rebuilds
 * and reopens AdoKasalar. Seçimi Uygula, Enter on the default button or a left double-click on the
 * grid all accept. The caller then reads the query's current row through selectedKasaKodu and
 * selectedKasaAdi.
 */
#include "cash/TFrmKasaSec.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "ui/DataGrid.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmKasaSec::TFrmKasaSec(Program& program, QWidget* parent)
    : QDialog(parent), AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar"))
{
    setObjectName(QStringLiteral("FrmKasaSec"));
    setWindowTitle(QStringLiteral("Kasa Seç"));

    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(CashFields::boxList());

    EdtAraBul = new QLineEdit(this);
    EdtAraBul->setObjectName(QStringLiteral("EdtAraBul"));
    EdtAraBul->setMaxLength(50);   // a box name is at most 50 characters
    EdtAraBul->setPlaceholderText(QStringLiteral("Kasa adını yazın"));
    BTNAraBul = new QPushButton(QStringLiteral("KASA ARA"), this);
    BTNAraBul->setObjectName(QStringLiteral("BTNAraBul"));
    BTNAraBul->setAutoDefault(false);

    JvDBUltimGrid1 = new DataGrid(this);
    JvDBUltimGrid1->setObjectName(QStringLiteral("JvDBUltimGrid1"));
    JvDBUltimGrid1->setQuery(&AdoKasalar, {{QStringLiteral("KasaAdi"), QStringLiteral("Kasa Adı"), {}}});
    JvDBUltimGrid1->horizontalHeader()->setStretchLastSection(true);
    JvDBUltimGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    JvDBUltimGrid1->verticalHeader()->hide();

    BTNSec = new QPushButton(QStringLiteral("Seçimi Uygula"), this);
    BTNSec->setObjectName(QStringLiteral("BTNSec"));
    BTNSec->setMinimumHeight(34);
    BTNSec->setDefault(true);

    // The list is searched again on every keystroke; the match is on the whole name, so a partial
    // name gives an empty list.
    connect(EdtAraBul, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { search(); }); });
    connect(BTNAraBul, &QPushButton::clicked, this, &TFrmKasaSec::BTNAraBulClick);
    // A double-click anywhere on the grid applies the choice, also below the rows or on an
    // empty list.
    JvDBUltimGrid1->viewport()->installEventFilter(this);
    connect(BTNSec, &QPushButton::clicked, this, &TFrmKasaSec::BTNSecClick);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(EdtAraBul, 1);
    searchRow->addWidget(BTNAraBul);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(new HeaderBand(QStringLiteral("KASA SEÇİN"), this));
    root->addLayout(searchRow);
    root->addWidget(JvDBUltimGrid1, 1);
    root->addWidget(BTNSec);

    // Tab goes from the search field to the button, then the grid, then Seçimi Uygula.
    setTabOrder(EdtAraBul, BTNAraBul);
    setTabOrder(BTNAraBul, JvDBUltimGrid1);
    setTabOrder(JvDBUltimGrid1, BTNSec);
    resize(320, 380);
}

TFrmKasaSec::~TFrmKasaSec() = default;

int TFrmKasaSec::showModal()
{
    return dialogs().showModal(this);
}

void TFrmKasaSec::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring the window. Only a
    // show by the program searches again, so each showing starts from fresh box data.
    if (event->spontaneous())
        return;
    guarded(this, [this] { search(); });
    JvDBUltimGrid1->setFocus();
}

bool TFrmKasaSec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == JvDBUltimGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Going through the button's click runs the same handler as pressing it, and so ends in
        // accept.
        BTNSec->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmKasaSec::search()
{
    AdoKasalar.clearSql();
    // Clearing the parameters keeps an earlier :ad binding from staying behind on a query that
    // lists all boxes.
    AdoKasalar.clearParams();
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    const QString text = EdtAraBul->text();
    if (!text.isEmpty()) {
        // The typed name is a bound value, so quotes in it are just characters.
        AdoKasalar.addSql(QStringLiteral("Where KasaAdi=:ad"));
        AdoKasalar.setParam(QStringLiteral("ad"), text);
    }
    AdoKasalar.open();
}

void TFrmKasaSec::BTNAraBulClick()
{
    guarded(this, [this] { search(); });
}

void TFrmKasaSec::BTNSecClick()
{
    accept();
}

int TFrmKasaSec::selectedKasaKodu() const
{
    // A closed or empty query gives 0 rather than reading a field with no current row.
    return AdoKasalar.isOpen() && !AdoKasalar.isEmpty() ? AdoKasalar.asInt(QStringLiteral("KasaKodu")) : 0;
}

QString TFrmKasaSec::selectedKasaAdi() const
{
    return AdoKasalar.isOpen() && !AdoKasalar.isEmpty() ? AdoKasalar.asString(QStringLiteral("KasaAdi")) : QString();
}
