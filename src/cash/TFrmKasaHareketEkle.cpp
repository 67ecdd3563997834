/*
 * Dialog for entering a new cash movement or correcting one. ADOKasaHareket holds the movement
 * row, AdoKasalar the box list whose current row supplies the movement's box, and HSB_Kasa_GirCik
 * the totals that m_totals recomputes without writing back. showNewMovement prepares a fresh row
 * and showForCorrection opens one movement by its key, each before the dialog is shown. "Kaydet"
 * stores the movement through saveMovement inside inOneTransaction, which puts back what was typed
 * when the steps fail. Every way of closing goes through BTNKapatClick, which recomputes the box
 * totals and warns when the balance is negative. While the description is typed, a completer
 * offers the box's earlier descriptions.
 */
#include "cash/TFrmKasaHareketEkle.h"

#include "cash/DescriptionSuggestions.h"

#include "app/Program.h"
#include "cash/CashFields.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "ui/DataBinding.h"
#include "ui/DateKeys.h"
#include "ui/DialogService.h"
#include "values/DisplayFormat.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"
#include "ui/QueryModel.h"
#include "ui/RadioGroup.h"
#include "ui/TitleBar.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QStringListModel>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Display pattern for the four money columns of the movement.
const QString kAmountFormat = QStringLiteral("###,###,### .00");
const QString kBoxCode = QStringLiteral("KasaKodu");
const QString kBoxName = QStringLiteral("KasaAdi");

} // namespace

TFrmKasaHareketEkle::TFrmKasaHareketEkle(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ADOKasaHareket(&program.connection(), QStringLiteral("ADOKasaHareket")),
      AdoKasalar(&program.connection(), QStringLiteral("AdoKasalar")),
      HSB_Kasa_GirCik(&program.connection(), QStringLiteral("HSB_Kasa_GirCik")),
      m_program(program),
      m_totals(AdoKasalar, HSB_Kasa_GirCik, BoxTotals::Form::ThreeColumns, BoxTotals::WriteBack::Never)
{
    using CashFields::field;
    setObjectName(QStringLiteral("FrmKasaHareketEkle"));
    setWindowTitle(QStringLiteral("KASA HAREKET EKLE"));

    // ---- data sets
    ADOKasaHareket.addSql(QStringLiteral("Select * from KasaHareket"));
    ADOKasaHareket.setFields(QList<Field>{field("KasaHareketKodu"), field("KasaKodu"), field("KasaAdi", 50),
                                          field("IslemKodu"), field("IslemTuru", 50), field("EvrakKodu", 50),
                                          field("Tarih"), field("Aciklama", 225), field("Tutar"), field("Giren"),
                                          field("Cikan"), field("Kalan"), field("TransferKodu")});
    ADOKasaHareket.setEditMask(QStringLiteral("Tarih"), QStringLiteral("!99/99/0000;1;_"));
    for (const char* f : {"Tutar", "Giren", "Cikan", "Kalan"})
        ADOKasaHareket.setDisplayFormat(QString::fromLatin1(f), kAmountFormat);
    ADOKasaHareket.setLabel(QStringLiteral("Tarih"), QStringLiteral("Tarih"));
    ADOKasaHareket.setLabel(QStringLiteral("EvrakKodu"), QStringLiteral("Evrak Kodu"));
    ADOKasaHareket.setLabel(QStringLiteral("Aciklama"), QStringLiteral("Açıklama"));
    ADOKasaHareket.setLabel(QStringLiteral("Tutar"), QStringLiteral("Tutar"));

    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    AdoKasalar.setFields(QList<Field>{field("KasaKodu"), field("KasaAdi", 50), field("Aciklama", 50), field("Adres", 100),
                                      field("TopGiren"), field("TopCikan"), field("TopKalan"), field("Yetkili", 50)});
    // The totals query's columns carry the names the ThreeColumns form gives.
    HSB_Kasa_GirCik.setFields(QStringList{QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002")});

    // After each open, the kind selector takes the first row's IslemKodu.
    connect(&ADOKasaHareket, &Query::afterOpen, this, &TFrmKasaHareketEkle::setKindFromMovement);
    // Defaults for a fresh row: the box of the list's current row, the selected kind, an amount of
    // 0 and today's date.
    connect(&ADOKasaHareket, &Query::newRecord, this, [this] {
        guarded(this, [this] {
            ADOKasaHareket.setValue(kBoxCode, AdoKasalar.value(kBoxCode));
            ADOKasaHareket.setValue(QStringLiteral("IslemKodu"), RDislemTuru->itemIndex());
            ADOKasaHareket.setValue(QStringLiteral("IslemTuru"), RDislemTuru->itemText(RDislemTuru->itemIndex()));
            ADOKasaHareket.setValue(QStringLiteral("Tutar"), 0.0);
            ADOKasaHareket.setValue(QStringLiteral("Tarih"), QDate::currentDate());
        });
    });
    // The kind is written again before each post, so a change of the selector after the row was
    // started is stored too.
    connect(&ADOKasaHareket, &Query::beforePost, this, [this] {
        guarded(this, [this] {
            ADOKasaHareket.setValue(QStringLiteral("IslemKodu"), RDislemTuru->itemIndex());
            ADOKasaHareket.setValue(QStringLiteral("IslemTuru"), RDislemTuru->itemText(RDislemTuru->itemIndex()));
        });
    });
    // Totals are recomputed after every post, including each of the posts in saveMovement.
    connect(&ADOKasaHareket, &Query::afterPost, this, [this] { guarded(this, [this] { BTNHesaplaKasaGirCik(); }); });

    // ---- controls
    RDislemTuru = new RadioGroup(QStringLiteral(" [ İşlem Türü  ]"), {QStringLiteral("GİREN"), QStringLiteral("ÇIKAN")}, this);
    RDislemTuru->setObjectName(QStringLiteral("RDislemTuru"));
    RDislemTuru->setToolTip(QStringLiteral("Kasa Hareketi Giriş mi Çıkış mı Olacak?"));
    // The selector starts on GİREN.
    RDislemTuru->setItemIndex(0);

    // Each edit is bound to one column and filtered by eventFilter for Enter, Escape and, for the
    // amount, the characters allowed.
    auto bound = [this](const char* f, const char* name) {
        auto* e = new DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(&ADOKasaHareket, QString::fromLatin1(f));
        e->installEventFilter(this);
        return e;
    };
    DBEdit2 = bound("Tarih", "DBEdit2");
    // With the movement closed, the date keys see a null date; a day they set is written through
    // guarded so an error is shown.
    DateKeys::install(
        DBEdit2, [this] { return ADOKasaHareket.isOpen() ? ADOKasaHareket.value(QStringLiteral("Tarih")).toDate() : QDate(); },
        [this](const QDate& day) { guarded(this, [&] { ADOKasaHareket.setValue(QStringLiteral("Tarih"), day); }); });
    DBEdit4 = bound("EvrakKodu", "DBEdit4");
    DBEdit3 = bound("Aciklama", "DBEdit3");
    m_descriptionList = new QStringListModel(this);
    m_descriptions = new QCompleter(m_descriptionList, this);
    m_descriptions->setWidget(DBEdit3);
    // The list is shown as offerDescriptions sets it, without the completer filtering it again.
    m_descriptions->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_descriptions->setMaxVisibleItems(DescriptionSuggestions::kMost);
    connect(DBEdit3, &QLineEdit::textEdited, this, &TFrmKasaHareketEkle::offerDescriptions);
    connect(m_descriptions, qOverload<const QString&>(&QCompleter::activated), this, &TFrmKasaHareketEkle::takeDescription);
    // The popup's keys go through eventFilter so Tab and Enter can take an offer.
    m_descriptions->popup()->installEventFilter(this);
    EdtTutar = bound("Tutar", "EdtTutar");
    QFont big = EdtTutar->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    EdtTutar->setFont(big);
    EdtTutar->setAlignment(Qt::AlignRight);
    DBEdit2->setMaximumWidth(120);

    cxDBLookupComboBox1 = new QComboBox(this);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    // The drop-down's rows are AdoKasalar's rows, so a drop-down row number is also a record
    // number in the box list.
    m_boxModel = new QueryModel(&AdoKasalar, this);
    m_boxModel->setColumns(QList<QueryModel::Column>{{kBoxName, QStringLiteral("Kasa Adı"), {}}});
    auto* boxView = new QTableView(cxDBLookupComboBox1);
    boxView->setSelectionBehavior(QAbstractItemView::SelectRows);
    boxView->verticalHeader()->hide();
    boxView->horizontalHeader()->setStretchLastSection(true);
    boxView->setShowGrid(false);
    cxDBLookupComboBox1->setModel(m_boxModel);
    cxDBLookupComboBox1->setView(boxView);
    cxDBLookupComboBox1->setModelColumn(0);
    cxDBLookupComboBox1->setMinimumWidth(220);
    // activated comes only from the person's choice, and boxChosen writes that box into the
    // movement.
    connect(cxDBLookupComboBox1, &QComboBox::activated, this, &TFrmKasaHareketEkle::boxChosen);
    // Any change to the box list or to the movement's row brings the drop-down back in line with
    // the movement's box.
    connect(m_boxModel, &QAbstractItemModel::modelReset, this, &TFrmKasaHareketEkle::followMovementBox);
    connect(&ADOKasaHareket, &Query::rowsReset, this, &TFrmKasaHareketEkle::followMovementBox);
    connect(&ADOKasaHareket, &Query::afterScroll, this, &TFrmKasaHareketEkle::followMovementBox);
    connect(&ADOKasaHareket, &Query::rowChanged, this, &TFrmKasaHareketEkle::followMovementBox);

    BTNKaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    BTNKaydet->setObjectName(QStringLiteral("BTNKaydet"));
    BTNKapat = new QPushButton(QStringLiteral("Kapat"), this);
    BTNKapat->setObjectName(QStringLiteral("BTNKapat"));
    for (QPushButton* b : {BTNKaydet, BTNKapat}) {
        b->setMinimumSize(100, 32);
        // Neither button is the window's default: Enter in the box drop-down or on the kind
        // must not save. Enter on a focused button presses it (see eventFilter).
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    connect(BTNKaydet, &QPushButton::clicked, this, &TFrmKasaHareketEkle::BTNKaydetClick);
    connect(BTNKapat, &QPushButton::clicked, this, &TFrmKasaHareketEkle::BTNKapatClick);

    // ---- layout
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Kasa Seçin"), cxDBLookupComboBox1);
    form->addRow(QStringLiteral("Tarih"), DBEdit2);
    form->addRow(QStringLiteral("Evrak Kodu"), DBEdit4);
    form->addRow(QStringLiteral("Aciklama"), DBEdit3);
    auto* amountLabel = new QLabel(QStringLiteral("TUTAR"), this);
    QFont boldLabel = amountLabel->font();
    boldLabel.setBold(true);
    amountLabel->setFont(boldLabel);
    form->addRow(amountLabel, EdtTutar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNKaydet);
    buttons->addWidget(BTNKapat);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addWidget(RDislemTuru);
    body->addLayout(form);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new HeaderBand(QStringLiteral("Yeni Kasa Hareketi"), this));
    root->addLayout(body);

    // Kind, Tarih, Evrak Kodu, Aciklama, TUTAR, Kaydet, box, Kapat, and round again.
    setTabOrder(RDislemTuru->button(0), RDislemTuru->button(1));
    setTabOrder(RDislemTuru->button(1), DBEdit2);
    setTabOrder(DBEdit2, DBEdit4);
    setTabOrder(DBEdit4, DBEdit3);
    setTabOrder(DBEdit3, EdtTutar);
    setTabOrder(EdtTutar, BTNKaydet);
    setTabOrder(BTNKaydet, cxDBLookupComboBox1);
    setTabOrder(cxDBLookupComboBox1, BTNKapat);
    setTabOrder(BTNKapat, RDislemTuru->button(0));

    // Only the width is fixed, so the height follows the layout.
    setFixedWidth(460);
}

TFrmKasaHareketEkle::~TFrmKasaHareketEkle() = default;

// ---------------------------------------------------------------- operations

void TFrmKasaHareketEkle::BTNYeniEkle()
{
    // Resetting the statement drops any WHERE left from an earlier correction.
    ADOKasaHareket.clearSql();
    ADOKasaHareket.addSql(QStringLiteral("Select * from KasaHareket"));
    // Only a new row is added here: of the book's rows only the first is read, for the kind
    // the selector starts from.
    ADOKasaHareket.openForAppend();
    // Boxes are opened before insert because newRecord copies the box code from AdoKasalar's
    // current row.
    VTBKasaAC();
    ADOKasaHareket.insert();
}

void TFrmKasaHareketEkle::VTBKasaAC()
{
    AdoKasalar.clearSql();
    AdoKasalar.addSql(QStringLiteral("Select * from KasaTanim"));
    // A fresh open is followed at once by a recompute for the current box.
    AdoKasalar.open();
    BTNHesaplaKasaGirCik();
}

void TFrmKasaHareketEkle::BTNHesaplaKasaGirCik()
{
    // The result is not used. With an empty box list nothing is queried.
    m_totals.recompute();
}

void TFrmKasaHareketEkle::setKindFromMovement()
{
    // An empty book and any code other than 1 both give GİREN.
    const int kind = ADOKasaHareket.isEmpty() ? 0 : ADOKasaHareket.asInt(QStringLiteral("IslemKodu"));
    RDislemTuru->setItemIndex(kind == 1 ? 1 : 0);
}

int TFrmKasaHareketEkle::showNewMovement()
{
    // When preparing fails, guarded shows the error, the dialog is not shown and Rejected is
    // returned.
    if (!guarded(this, [this] { BTNYeniEkle(); }))
        return QDialog::Rejected;
    return dialogs().showModal(this);
}

bool TFrmKasaHareketEkle::showForCorrection(int movementCode)
{
    bool found = false;
    guarded(this, [&] {
        ADOKasaHareket.clearSql();
        ADOKasaHareket.addSql(QStringLiteral("Select * from KasaHareket"));
        ADOKasaHareket.addSql(QStringLiteral("Where KasaHareketKodu=") + QString::number(movementCode));
        ADOKasaHareket.open();
        VTBKasaAC();
        // The kind is taken before the empty check, so a missing movement still resets the
        // selector.
        const int kind = ADOKasaHareket.asInt(QStringLiteral("IslemKodu"));
        RDislemTuru->setItemIndex(kind == 1 ? 1 : 0);
        // A missing movement, or one with no box, leaves found false and the dialog is not shown.
        if (ADOKasaHareket.isEmpty() || ADOKasaHareket.isNull(kBoxCode))
            return;
        const int box = ADOKasaHareket.asInt(kBoxCode);
        // The scan leaves AdoKasalar on the movement's box, which the drop-down shows and
        // saveMovement copies back. A box that is not in the list leaves found false.
        AdoKasalar.first();
        while (!AdoKasalar.eof()) {
            if (AdoKasalar.asInt(kBoxCode) == box) {
                found = true;
                return;
            }
            AdoKasalar.next();
        }
    });
    if (found)
        dialogs().showModal(this);
    return found;
}

// ---------------------------------------------------------------- the box drop-down

void TFrmKasaHareketEkle::followMovementBox()
{
    // -1 clears the drop-down when the movement has no box, or a box that is not in the list.
    int row = -1;
    // The lookup runs only while a row is being edited or the data set holds a row, so nothing is
    // read from an empty data set.
    if (ADOKasaHareket.isOpen() && AdoKasalar.isOpen() && (ADOKasaHareket.isEditing() || !ADOKasaHareket.isEmpty())) {
        const QVariant box = ADOKasaHareket.value(kBoxCode);
        for (int r = 0; !box.isNull() && r < AdoKasalar.recordCount(); ++r) {
            if (AdoKasalar.valueAt(r, kBoxCode).toInt() == box.toInt()) {
                row = r;
                break;
            }
        }
    }
    // The index is set only when it differs, so an unchanged box triggers no change in the
    // drop-down.
    if (cxDBLookupComboBox1->currentIndex() != row)
        cxDBLookupComboBox1->setCurrentIndex(row);
}

void TFrmKasaHareketEkle::boxChosen(int row)
{
    guarded(this, [&] {
        // The row is checked against the list because the drop-down and the list can be out of
        // step.
        if (row < 0 || !AdoKasalar.isOpen() || row >= AdoKasalar.recordCount())
            return;
        AdoKasalar.moveTo(row);
        if (!ADOKasaHareket.isOpen())
            return;
        // A chosen box is posted at once, in a transaction; if that fails, what was typed is put
        // back.
        inOneTransaction([this] {
            ADOKasaHareket.edit();
            ADOKasaHareket.setValue(kBoxCode, AdoKasalar.value(kBoxCode));
            ADOKasaHareket.post();
        });
    });
    // Runs even after a failure, so the drop-down shows the box the movement actually holds.
    followMovementBox();
}

// ---------------------------------------------------------------- save and close

void TFrmKasaHareketEkle::BTNKaydetClick()
{
    guarded(this, [this] {
        // A blank amount is refused before any field is checked or anything is posted.
        if (EdtTutar->text().trimmed().isEmpty()) {
            dialogs().message(this, QStringLiteral("Tutar bölümünü boş girdiniz"));
            return;
        }
        // Nothing is posted while a field holds text that cannot be read.
        for (DBEdit* e : {EdtTutar, DBEdit2}) {
            if (!e->hasValidText()) {
                dialogs().message(this, e->invalidTextMessage(), QStringLiteral("Uyarı"), DialogService::Icon::Warning);
                e->setFocus();
                return;
            }
        }
        // A movement without a day would count in the totals but never be listed.
        if (ADOKasaHareket.isNull(QStringLiteral("Tarih"))) {
            dialogs().message(this, QStringLiteral("Tarih bölümünü boş girdiniz.\rTarihi gün.ay.yıl biçiminde yazınız (örnek: 05.03.2016)."),
                              QStringLiteral("Uyarı"), DialogService::Icon::Warning);
            DBEdit2->setFocus();
            return;
        }

        double amount = 0;
        int saved = 0;   // the movement's key once it has one
        // A COMMIT that got no answer: the movement is looked up by its key, never saved twice.
        const auto stored = [&] {
            return saved != 0 && ADOKasaHareket.connection()->scalar(QStringLiteral("SELECT count(*) FROM KasaHareket "
                                                                                    "WHERE KasaHareketKodu=?1"), {saved}).toInt() == 1;
        };
        // saveMovement sets `saved` as soon as the first post gives the row its key, so `stored`
        // can look it up.
        inOneTransaction([&] { amount = saveMovement(saved); }, stored);
        // A nonzero amount closes the window through the usual close checks. An amount of 0 keeps
        // it open with a message.
        if (amount != 0) {
            BTNKapatClick();
            return;
        }
        dialogs().message(this, QStringLiteral("Kasa Hareket Tutarı 0 (Sıfır) Olamaz"));
    });
}

double TFrmKasaHareketEkle::saveMovement(int& code)
{
    // The first post stores the row and gives it its key.
    ADOKasaHareket.edit();
    ADOKasaHareket.setValue(kBoxCode, AdoKasalar.value(kBoxCode));
    ADOKasaHareket.post();

    // The data set is reopened on that key alone, so the edits below apply to the stored row.
    code = ADOKasaHareket.asInt(QStringLiteral("KasaHareketKodu"));
    ADOKasaHareket.clearSql();
    ADOKasaHareket.addSql(QStringLiteral("Select * From KasaHareket"));
    ADOKasaHareket.addSql(QStringLiteral("Where KasaHareketKodu=") + QString::number(code));
    ADOKasaHareket.open();

    ADOKasaHareket.edit();
    // Giren and Cikan come from the stored Tutar: 250 with ÇIKAN selected gives Giren 0 and Cikan
    // 250.
    const double amount = ADOKasaHareket.asDouble(QStringLiteral("Tutar"));
    ADOKasaHareket.setValue(kBoxCode, AdoKasalar.value(kBoxCode));
    ADOKasaHareket.setValue(kBoxName, AdoKasalar.value(kBoxName));
    // Any selector index other than 1 counts as money coming in.
    const bool in = RDislemTuru->itemIndex() != 1;
    ADOKasaHareket.setValue(QStringLiteral("Giren"), in ? amount : 0.0);
    ADOKasaHareket.setValue(QStringLiteral("Cikan"), in ? 0.0 : amount);
    ADOKasaHareket.setValue(QStringLiteral("IslemTuru"), in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
    ADOKasaHareket.post();

    // A typed document code is kept. Only an empty one becomes "KS-" followed by the key, the same
    // form the count movements get.
    if (ADOKasaHareket.asString(QStringLiteral("EvrakKodu")).isEmpty()) {
        ADOKasaHareket.edit();
        ADOKasaHareket.setValue(QStringLiteral("EvrakKodu"), QStringLiteral("KS-") + QString::number(code));
        ADOKasaHareket.post();
    }
    return amount;
}

void TFrmKasaHareketEkle::inOneTransaction(const std::function<void()>& steps, const std::function<bool()>& applied)
{
    // What the person typed, to be given back when the steps fail.
    const QStringList sql = ADOKasaHareket.sql();
    // A row still being inserted has no key yet, so it is inserted again later instead of being
    // looked up.
    const bool wasNew = ADOKasaHareket.state() == Query::State::Insert;
    const QVariant key = wasNew ? QVariant() : ADOKasaHareket.value(QStringLiteral("KasaHareketKodu"));
    const int kind = RDislemTuru->itemIndex();
    // Only fields that can be edited are kept, to be written back onto the row.
    QList<QPair<QString, QVariant>> typed;
    for (int i = 0; i < ADOKasaHareket.fieldCount(); ++i)
        if (!ADOKasaHareket.field(i).readOnly)
            typed.append({ADOKasaHareket.field(i).name, ADOKasaHareket.value(ADOKasaHareket.field(i).name)});

    // The book is back as it was before the steps (the transaction rolled back); the data set
    // goes back there too, holding what was typed, to run the steps again or for "Kaydet".
    const auto typedAgain = [&] {
        ADOKasaHareket.setSql(sql);
        ADOKasaHareket.open();
        // An existing row that can no longer be found by its key is not put into editing, so its
        // typed values are not written back.
        if (wasNew)
            ADOKasaHareket.insert();
        else if (ADOKasaHareket.locate(QStringLiteral("KasaHareketKodu"), key))
            ADOKasaHareket.edit();
        if (ADOKasaHareket.isEditing())
            for (const auto& [field, value] : typed)
                ADOKasaHareket.setValue(field, value);
        RDislemTuru->setItemIndex(kind);
    };
    try {
        // The steps, the check that tells whether an unanswered commit went through, and the
        // restore are passed on together.
        runInTransaction(*ADOKasaHareket.connection(), steps, {applied, typedAgain});
    } catch (...) {
        try {
            typedAgain();
        } catch (...) {
            // The first error is the one to show.
        }
        throw;
    }
}

QString TFrmKasaHareketEkle::negativeBalanceText(const QString& boxName, double remaining)
{
    // Lines are split with \r, and the balance is shown in the general number format.
    return boxName + QStringLiteral(" adlı Kasa Eksi Değere DÜŞTÜ.!!!") + QLatin1Char('\r')
        + QStringLiteral(" Bu işlemi yapmak istediğinize emin misiniz?!!!") + QLatin1Char('\r')
        + QStringLiteral("Kasa Kalanı..:") + formatGeneral(remaining);
}

void TFrmKasaHareketEkle::closeChecks()
{
    guarded(this, [this] {
        // With no box in the list there is nothing to judge, so no warning is shown.
        if (!m_totals.recompute())
            return;
        // Sums of doubles leave crumbs (-1,1E-16 for ten 0,10 in and 1,00 out): the balance is
        // judged and shown to the kuruş.
        double remaining = std::round(m_totals.remaining() * 100.0) / 100.0;
        if (remaining == 0)
            remaining = 0;   // no "-0"
        // The answer is not read, and the window closes whatever is chosen.
        if (remaining < 0)
            dialogs().question(this, negativeBalanceText(AdoKasalar.asString(kBoxName), remaining),
                               QStringLiteral("Uyarı"), DialogService::Icon::Question);
    });
}

void TFrmKasaHareketEkle::BTNKapatClick()
{
    // Keeps a second close, such as Escape while the warning is open, from running the checks
    // again.
    if (m_closing)
        return;
    m_closing = true;
    closeChecks();
    // The base reject is called directly, so this override is not entered again.
    QDialog::reject();
    m_closing = false;
}

void TFrmKasaHareketEkle::reject()
{
    // Escape on the dialog also goes through the close checks.
    BTNKapatClick();
}

// ---------------------------------------------------------------- showing and keys

void TFrmKasaHareketEkle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    removeTitleBarButtons(this);   // left through "Kapat", Esc or a save
    // Focus moves to the date only when the program shows the window, not when the window system
    // shows it again.
    if (!event->spontaneous())
        DBEdit2->setFocus();
}

void TFrmKasaHareketEkle::offerDescriptions(const QString& typed)
{
    // The text that takeDescription inserts does not start a new search.
    if (m_takingDescription)
        return;
    // Without a box no query runs; the empty list then hides the popup.
    const QVariant box = ADOKasaHareket.isOpen() ? ADOKasaHareket.value(kBoxCode) : QVariant();
    QStringList offered;
    if (!box.isNull())
        guarded(this, [&] { offered = DescriptionSuggestions::find(m_program.connection(), box.toInt(), typed); });
    m_descriptionList->setStringList(offered);
    if (offered.isEmpty()) {
        m_descriptions->popup()->hide();
        return;
    }
    // The list has already been narrowed by pick, so the popup shows it as it is.
    m_descriptions->complete();
    // The first offer is ready for Tab or Enter; typing on goes on in the field.
    m_descriptions->popup()->setCurrentIndex(m_descriptions->completionModel()->index(0, 0));
}

void TFrmKasaHareketEkle::takeDescription(const QString& text)
{
    // Written as if typed, so the movement takes it as it takes typing.
    m_takingDescription = true;
    // Selecting everything first makes the offer replace the whole field instead of being added to
    // it.
    DBEdit3->selectAll();
    DBEdit3->insert(text);
    m_takingDescription = false;
}

bool TFrmKasaHareketEkle::eventFilter(QObject* watched, QEvent* event)
{
    if (m_descriptions && watched == m_descriptions->popup() && event->type() == QEvent::KeyPress) {
        // Tab, like Enter, takes the offer chosen in the list.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex chosen = m_descriptions->popup()->currentIndex();
        // Tab or Enter takes an offer only when a row of the list is current; otherwise the key
        // goes on as usual.
        if ((key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) && chosen.isValid()) {
            m_descriptions->popup()->hide();
            takeDescription(chosen.data().toString());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if ((watched == BTNKaydet || watched == BTNKapat) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Because neither button is autoDefault, Enter on a focused button reaches here and
            // presses it.
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    const bool edit = watched == DBEdit2 || watched == DBEdit4 || watched == DBEdit3 || watched == EdtTutar;
    if (!edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in any of the four edits moves on in the tab order instead of saving.
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        // Escape in an edit closes through the same checks as "Kapat".
        BTNKapatClick();
        return true;
    default:
        break;
    }
    // Only printable text typed without Ctrl or Alt is checked, so shortcuts, arrows and deletion
    // keys pass.
    if (watched == EdtTutar && !key->text().isEmpty() && key->text().at(0).isPrint()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The amount takes only what can form a number, digit grouping included.
        const QLocale locale = displayLocale();
        // With a comma decimal point and a dot separator, "1.250,50" passes, while a key such as
        // "a" beeps and is dropped. E, e and the signs allow exponent notation.
        const QString allowed = QStringLiteral("0123456789+-Ee") + locale.decimalPoint() + locale.groupSeparator();
        for (QChar c : key->text()) {
            if (!allowed.contains(c)) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
