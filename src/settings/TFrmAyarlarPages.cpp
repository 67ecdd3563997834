// The settings window's layout: the tree, the pages and the button strip.

#include "settings/TFrmAyarlar.h"

#include "app/Program.h"
#include "maintenance/BackupPanel.h"
#include "settings/ColourSample.h"
#include "settings/PrefixedNumberEdit.h"
#include "ui/HeaderBand.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

// Builds a widget of type W from the given arguments and sets its object name from the Latin-1
// text. In every call here that text is the name of the field that receives the widget. The widget
// gets no parent here; it belongs to the window once it is put into one of the window's layouts.
template <typename W, typename... Args>
W* named(const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A heading strip over a group of controls; the leading blanks of its text stay.
HeaderBand* heading(const QString& text)
{
    // The band is aligned left, so any leading blanks in a heading indent its text; for example, "
    // Başlık Resmi" is shifted further right than "  Diğer Ayarlar".
    auto* band = new HeaderBand(text);
    band->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return band;
}

// A page: its controls from the top down, the rest of the height left empty.
QVBoxLayout* pageLayout(QWidget* page)
{
    // The stretch is added first, so it is the only item in a new page's layout. The add helpers
    // always insert just before the last item, which keeps the stretch at the bottom and the
    // controls in the order they were added.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addStretch(1);
    return layout;
}

// Requires a layout made by pageLayout, where the last item is the stretch. For example, the first
// add sees count() 1 and inserts at 0; the second sees 2 and inserts at 1, under the first control
// and still above the stretch.
void add(QVBoxLayout* page, QWidget* w)
{
    page->insertWidget(page->count() - 1, w);
}

// Same rule as for widgets; insertLayout takes ownership of the nested layout.
void add(QVBoxLayout* page, QLayout* l)
{
    page->insertLayout(page->count() - 1, l);
}

// autoDefault is off so that a focused colour button does not take over Enter; Enter stays with
// Uygula, the dialog's default button.
QPushButton* colourButton(const char* name, const QString& tip)
{
    auto* b = named<QPushButton>(name, QStringLiteral("Renk Seç"));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The fixed 260×90 size keeps a large picture from growing the page inside the fixed-size window;
// the picture is centred within that frame.
QLabel* preview(const char* name)
{
    auto* label = named<QLabel>(name);
    label->setFixedSize(260, 90);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The pages must exist before buildTree, because each tree node stores a pointer to its page; a
// node built earlier would hold null. Each addWidget line also stores the page in its field, and
// the stack's indices 0 to 8 follow this order. connectHandlers uses the controls these builders
// create, so it can only run after this.
void TFrmAyarlar::buildInterface()
{
    StatusBar1 = named<QStatusBar>("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    PGAyarMenu = named<QTreeWidget>("PGAyarMenu");
    PGAyarMenu->setHeaderHidden(true);
    PGAyarMenu->setFixedWidth(210);

    JvPageList1 = named<QStackedWidget>("JvPageList1");
    JvPageList1->addWidget(PGGenelAyarlar = buildGeneralPage());
    JvPageList1->addWidget(PGGorunum = buildAppearancePage());
    JvPageList1->addWidget(PGRenkler = buildColoursPage());
    JvPageList1->addWidget(SabitTanimlar = buildFixedDefinitionsPage());
    JvPageList1->addWidget(PGKodTanimlari = buildCodesPage());
    JvPageList1->addWidget(PGVeriTabani = buildDatabasePage());
    JvPageList1->addWidget(PGUyarilar = buildWarningsPage());
    JvPageList1->addWidget(MailGonderAyar = buildMailPage());
    JvPageList1->addWidget(GuvenlikAyar = buildSecurityPage());
    // Every page pointer has been assigned by now, so each node in the tree gets a real page.
    buildTree();

    LBLAyarlar = named<QLabel>("LBLAyarlar", QStringLiteral("Ayarlar"));
    QFont bold = LBLAyarlar->font();
    bold.setBold(true);
    // Enlarges the heading by 40%; for example, a 9 pt system font becomes 12.6 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    LBLAyarlar->setFont(bold);

    BTNUygula = named<QPushButton>("BTNUygula", QStringLiteral("Uygula"));
    // Uygula is the only default button; the other two turn autoDefault off, so Enter presses
    // Uygula even when focus is on İptal or Yardım.
    BTNUygula->setDefault(true);
    BTNIptal = named<QPushButton>("BTNIptal", QStringLiteral("İptal"));
    BTNIptal->setAutoDefault(false);
    BTNYardim = named<QPushButton>("BTNYardim", QStringLiteral("Yardım"));
    BTNYardim->setAutoDefault(false);
    // Yardım stays in the strip's layout but is hidden, and a hidden widget takes no room in the
    // strip.
    BTNYardim->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(LBLAyarlar);
    right->addWidget(JvPageList1, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(PGAyarMenu);
    body->addLayout(right, 1);
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(BTNYardim);
    strip->addWidget(BTNUygula);
    strip->addWidget(BTNIptal);

    auto* layout = new QVBoxLayout(this);
    // The bottom margin is zero so the status bar sits flush with the window's lower edge.
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(body, 1);
    layout->addLayout(strip);
    layout->addWidget(StatusBar1);
    // The window cannot be resized, so every page has to fit in 800×560 minus the tree, the
    // heading and the button strip.
    setFixedSize(800, 560);
}

// Each group has a top node and its child nodes. The top node and its first child point to the
// same page, so "Veri Tabanı" and "Veri Tabanı İşlemleri" both open PGVeriTabani.
void TFrmAyarlar::buildTree()
{
    struct Node { const char* text; QWidget* page; };
    const struct { Node top; std::vector<Node> children; } groups[] = {
        {{"Genel Ayarlar", PGGenelAyarlar},
         {{"Genel Ayarlar", PGGenelAyarlar}, {"Görünüm", PGGorunum}, {"Renkler", PGRenkler},
          {"Sabit Tanımlar", SabitTanimlar}, {"Kod Tanımları", PGKodTanimlari}}},
        {{"Veri Tabanı", PGVeriTabani}, {{"Veri Tabanı İşlemleri", PGVeriTabani}}},
        {{"Uyarılar", PGUyarilar}, {{"Uyarı Seçenekleri", PGUyarilar}}},
        {{"Mail Hesabı", MailGonderAyar}, {{"Mail Gönderme Ayarları", MailGonderAyar}}},
        {{"Güvenlik Ayarlar", GuvenlikAyar}, {{"Güvenlik Ayarları", GuvenlikAyar}}},
    };
    // The texts are converted from UTF-8 because they contain Turkish letters. The page pointer is
    // kept in the item's UserRole data.
    auto item = [](QTreeWidgetItem* item, const Node& node) {
        item->setText(0, QString::fromUtf8(node.text));
        // The page is stored as a QObject pointer so the slot below can read it back with
        // value<QObject*>() and turn it into a widget with qobject_cast.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(node.page)));
        return item;
    };
    for (const auto& group : groups) {
        QTreeWidgetItem* top = item(new QTreeWidgetItem(PGAyarMenu), group.top);
        for (const Node& child : group.children)
            item(new QTreeWidgetItem(top), child);
    }
    // Expanding every group keeps all child nodes visible, so any page can be reached with one
    // click.
    PGAyarMenu->expandAll();
    // The page list follows the selected node.
    connect(PGAyarMenu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // currentItemChanged can pass null, for example when the tree loses its items; there is
        // then no page to show.
        if (!current)
            return;
        // Shows the page stored on the node and repeats the node's caption in the status bar.
        JvPageList1->setCurrentWidget(qobject_cast<QWidget*>(current->data(0, Qt::UserRole).value<QObject*>()));
        StatusBar1->showMessage(current->text(0));
    });
    // The slot is connected before this call, so selecting the first node runs it: the general
    // page is shown and its caption appears in the status bar from the start.
    PGAyarMenu->setCurrentItem(PGAyarMenu->topLevelItem(0));
}

// The option texts of each radio group are listed in order; their positions are the indices the
// group works with.
QWidget* TFrmAyarlar::buildGeneralPage()
{
    auto* page = named<QWidget>("PGGenelAyarlar");
    QVBoxLayout* layout = pageLayout(page);
    RGCalistirmaSecenek = named<RadioGroup>("RGCalistirmaSecenek", QStringLiteral("Başlangıç"),
        QStringList{QStringLiteral("Normal Çalıştır"), QStringLiteral("Menü Olarak Çalıştır"), QStringLiteral("Simge Durumu")});
    RDUyariMesajDuzey = named<RadioGroup>("RDUyariMesajDuzey", QStringLiteral("Uyari Mesaj Düzeyleri"),
        QStringList{QStringLiteral("Tüm Mesajlar"), QStringLiteral("Önemli Mesajlar"), QStringLiteral("Yalnız Hatalar"),
                    QStringLiteral("Mesaj Gösterme")});
    add(layout, RGCalistirmaSecenek);
    add(layout, RDUyariMesajDuzey);
    add(layout, heading(QStringLiteral("  Diğer Ayarlar")));
    CBHizliMenuGoster = named<QCheckBox>("CBHizliMenuGoster", QStringLiteral("Hızlı menüyü göster"));
    CBHatirlatmaKullan = named<QCheckBox>("CBHatirlatmaKullan", QStringLiteral("Hatırlatmaları kullan"));
    CBOlaylarGoster = named<QCheckBox>("CBOlaylarGoster", QStringLiteral("Olayları göster"));
    CBBalsernoCOMGoster = named<QCheckBox>("CBBalsernoCOMGoster", QStringLiteral("Balserno.com bağlantısını göster"));
    CBGuncellemeKontrol = named<QCheckBox>("CBGuncellemeKontrol", QStringLiteral("Açılışta güncellemeleri denetle"));
    CBOlayAktif = named<QCheckBox>("CBOlayAktif", QStringLiteral("Olay kaydı etkin"));
    CBYedekleOtomatik = named<QCheckBox>("CBYedekleOtomatik", QStringLiteral("Otomatik yedekle"));
    // The check boxes go under the "Diğer Ayarlar" heading in the order of this list.
    for (QCheckBox* box : {CBHizliMenuGoster, CBHatirlatmaKullan, CBOlaylarGoster, CBBalsernoCOMGoster,
                           CBGuncellemeKontrol, CBOlayAktif, CBYedekleOtomatik})
        add(layout, box);
    return page;
}

// Both picture groups use the same arrangement, built by the lambda below.
QWidget* TFrmAyarlar::buildAppearancePage()
{
    auto* page = named<QWidget>("PGGorunum");
    QVBoxLayout* layout = pageLayout(page);
    // A heading, the two check boxes, the path with its chooser and the preview under them.
    auto group = [&](const QString& title, QCheckBox* active, QCheckBox* fit, QLineEdit* path, QPushButton* choose,
                     QLabel* picture) {
        add(layout, heading(title));
        add(layout, active);
        add(layout, fit);
        // The path is read-only, so the user cannot type it; it changes only through the chooser
        // button next to it.
        path->setReadOnly(true);
        choose->setAutoDefault(false);
        auto* row = new QGridLayout;
        row->addWidget(path, 0, 0);
        row->addWidget(choose, 0, 1);
        // The preview spans both grid columns of the second row, under the path and the button,
        // and is aligned left.
        row->addWidget(picture, 1, 0, 1, 2, Qt::AlignLeft);
        add(layout, row);
    };
    group(QStringLiteral("   Başlık Resmi"),
          CBBaslikResmiAktif = named<QCheckBox>("CBBaslikResmiAktif", QStringLiteral("Seçtiğim başlık resmini kullan")),
          CBResimUygunBoyut = named<QCheckBox>("CBResimUygunBoyut", QStringLiteral("Resmi Uygun Boyuta Getir")),
          EdtBaslikResmi = named<QLineEdit>("EdtBaslikResmi"),
          BTNResimSec = named<QPushButton>("BTNResimSec", QStringLiteral("Resim Seç")),
          ImgBaslik = preview("ImgBaslik"));
    group(QStringLiteral("   Arka Plan Resimleri"),
          CbArkaPlanResmiAktif = named<QCheckBox>("CbArkaPlanResmiAktif", QStringLiteral("Seçtiğim başlık resmini kullan")),
          CbArkaPlanResmiUygunBoyut = named<QCheckBox>("CbArkaPlanResmiUygunBoyut", QStringLiteral("Resmi Uygun Boyuta Getir")),
          EdtArkaPlanResimYolu = named<QLineEdit>("EdtArkaPlanResimYolu"),
          BtnAcArkaPlan = named<QPushButton>("BtnAcArkaPlan", QStringLiteral("Resim Seç")),
          ImgArkaPlan = preview("ImgArkaPlan"));
    return page;
}

// Each row holds a colour sample and one or two chooser buttons.
QWidget* TFrmAyarlar::buildColoursPage()
{
    auto* page = named<QWidget>("PGRenkler");
    QVBoxLayout* layout = pageLayout(page);
    auto row = [&](ColourSample* sample, QPushButton* first, QPushButton* second) {
        auto* line = new QHBoxLayout;
        line->addWidget(sample, 1);
        line->addWidget(first);
        // A row with a single button gets a blank as wide as one button plus the gap between
        // items. For example, with an 80-pixel button and a 6-pixel gap, the blank is 86 pixels,
        // so every sample ends at the same place as the samples in two-button rows.
        if (second)
            line->addWidget(second);
        else
            line->addSpacing(first->sizeHint().width() + line->spacing());
        add(layout, line);
    };
    STLGradMavi = named<ColourSample>("STLGradMavi");
    STLGradAltin = named<ColourSample>("STLGradAltin");
    STLPanel = named<ColourSample>("STLPanel", QStringLiteral("Panel"));
    STLPanelArama = named<ColourSample>("STLPanelArama", QStringLiteral("Arama Paneli"));
    STLButon = named<ColourSample>("STLButon");
    STLFormRengi = named<ColourSample>("STLFormRengi", QStringLiteral("Form Rengi"));
    Button1 = colourButton("Button1", QStringLiteral("Mavi geçişin başlangıç rengi"));
    Button2 = colourButton("Button2", QStringLiteral("Mavi geçişin bitiş rengi"));
    Button3 = colourButton("Button3", QStringLiteral("Buton geçişinin başlangıç rengi"));
    Button4 = colourButton("Button4", QStringLiteral("Buton geçişinin bitiş rengi"));
    Button5 = colourButton("Button5", QStringLiteral("Panel rengi"));
    Button6 = colourButton("Button6", QStringLiteral("Arama paneli rengi"));
    Button7 = colourButton("Button7", QStringLiteral("Form rengi"));
    Button8 = colourButton("Button8", QStringLiteral("Mavi geçişin bitiş rengi"));
    Button9 = colourButton("Button9", QStringLiteral("Mavi geçişin başlangıç rengi"));

    add(layout, heading(QStringLiteral("  Panel Renkleri")));
    row(STLGradMavi, Button1, Button2);
    row(STLGradAltin, Button9, Button8);
    row(STLPanel, Button5, nullptr);
    row(STLPanelArama, Button6, nullptr);
    add(layout, heading(QStringLiteral("   Buton Renkleri")));
    row(STLButon, Button3, Button4);
    row(STLFormRengi, Button7, nullptr);
    return page;
}

// The text edits and the unit list are laid out as a labelled form.
QWidget* TFrmAyarlar::buildFixedDefinitionsPage()
{
    auto* page = named<QWidget>("SabitTanimlar");
    QVBoxLayout* layout = pageLayout(page);
    EdtKDVOran = named<QLineEdit>("EdtKDVOran");
    EdtSayiFormatTutar = named<QLineEdit>("EdtSayiFormatTutar");
    EdtSayiFormatMiktar = named<QLineEdit>("EdtSayiFormatMiktar");
    EdtTarihFormat = named<QLineEdit>("EdtTarihFormat");
    EdtTarihFormatMask = named<QLineEdit>("EdtTarihFormatMask");
    // The mask edit is hidden yet still paired with the date format edit. A hidden widget takes no
    // room, so only the format edit is seen in that row.
    EdtTarihFormatMask->hide();
    EdtTLBirim = named<QLineEdit>("EdtTLBirim");
    EdtKurusBirim = named<QLineEdit>("EdtKurusBirim");
    EdtYuzdeFormat = named<QLineEdit>("EdtYuzdeFormat");
    LSTStokBirimListesi = named<QListWidget>("LSTStokBirimListesi");
    // The maximum height of 110 keeps the unit list from using up the fixed window's height.
    LSTStokBirimListesi->setMaximumHeight(110);

    auto pair = [](QWidget* a, QWidget* b) {
        auto* line = new QHBoxLayout;
        line->addWidget(a);
        line->addWidget(b);
        return line;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("KDV  %"), EdtKDVOran);
    form->addRow(QStringLiteral("Tutar Formatı"), EdtSayiFormatTutar);
    form->addRow(QStringLiteral("Miktar Formatı"), EdtSayiFormatMiktar);
    form->addRow(QStringLiteral("Tarih Formatı"), pair(EdtTarihFormat, EdtTarihFormatMask));
    form->addRow(QStringLiteral("Para Birimi"), pair(EdtTLBirim, EdtKurusBirim));
    form->addRow(QStringLiteral("Yüzde Formatı"), EdtYuzdeFormat);
    form->addRow(QStringLiteral("Stok Birimleri"), LSTStokBirimListesi);
    add(layout, form);
    return page;
}

// Row 0 of the grid holds the column headings (prefix, start number, display); each code kind then
// gets one row of its own.
QWidget* TFrmAyarlar::buildCodesPage()
{
    auto* page = named<QWidget>("PGKodTanimlari");
    QVBoxLayout* layout = pageLayout(page);
    add(layout, heading(QStringLiteral("   Kod Tanımları")));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Ön Ek")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Başlama")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Görünüm")), 0, 3);
    auto number = [](const char* name) {
        auto* box = named<QSpinBox>(name);
        // 999999999 fits within an int, so the spin box's upper limit is valid; negative start
        // numbers cannot be entered.
        box->setRange(0, 999999999);
        return box;
    };
    // The fields are held by reference, so assigning row.prefix, row.value and row.code in the
    // loop fills the window's own member pointers. For example, in the first row, row.prefix is
    // EdtKDCariTXT itself.
    struct Row { const char* caption; QLineEdit*& prefix; QSpinBox*& value; PrefixedNumberEdit*& code;
                 const char* prefixName; const char* valueName; const char* codeName; };
    const Row rows[] = {
        {"Cari Hesap Kodu", EdtKDCariTXT, EdtKDCariSayi, EdtKDCariKod, "EdtKDCariTXT", "EdtKDCariSayi", "EdtKDCariKod"},
        {"Fatura No", EdtKDFaturaNoTXT, EdtKDFaturaNoSayi, EdtKDFaturaNo, "EdtKDFaturaNoTXT", "EdtKDFaturaNoSayi",
         "EdtKDFaturaNo"},
        {"Fatura Belge No", EDTKDFaturaBelgeNoTXT, EDTKDFaturaBelgeNoSayi, EDTKDFaturaBelgeNo, "EDTKDFaturaBelgeNoTXT",
         "EDTKDFaturaBelgeNoSayi", "EDTKDFaturaBelgeNo"},
        {"Sipariş No", EdtKodSpNoTXT, EdtKodSpNoSayi, EdtKodSiparisNo, "EdtKodSpNoTXT", "EdtKodSpNoSayi",
         "EdtKodSiparisNo"},
    };
    // Starts at 1 because row 0 holds the headings.
    int r = 1;
    for (const Row& row : rows) {
        row.prefix = named<QLineEdit>(row.prefixName);
        row.value = number(row.valueName);
        row.code = named<PrefixedNumberEdit>(row.codeName);
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption)), r, 0);
        grid->addWidget(row.prefix, r, 1);
        grid->addWidget(row.value, r, 2);
        grid->addWidget(row.code, r, 3);
        ++r;
    }
    add(layout, grid);
    return page;
}

QWidget* TFrmAyarlar::buildDatabasePage()
{
    auto* page = named<QWidget>("PGVeriTabani");
    QVBoxLayout* layout = pageLayout(page);
    add(layout, heading(QStringLiteral("Aktif Veri Tabanı Bilgileri")));
    // The folders are shown with native separators, so on Windows "C:/x" appears as "C:\x".
    LBLCalismaDizini = named<QLabel>("LBLCalismaDizini", QDir::toNativeSeparators(m_program.programFolder()));
    LBLVeriTabaniDizini = named<QLabel>("LBLVeriTabaniDizini", QDir::toNativeSeparators(m_program.dataFolder()));
    auto* folders = new QFormLayout;
    // The paths can be selected with the mouse and wrap onto more lines, so a long folder still
    // fits the fixed-width page.
    for (QLabel* path : {LBLCalismaDizini, LBLVeriTabaniDizini}) {
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        path->setWordWrap(true);
    }
    folders->addRow(QStringLiteral("Aktif Çalışma Dizini"), LBLCalismaDizini);
    folders->addRow(QStringLiteral("Aktif Veri Tabanı Dizini"), LBLVeriTabaniDizini);
    add(layout, folders);

    // The company labels have no data behind them: they show nothing.
    add(layout, heading(QStringLiteral("Şirket Bilgileri")));
    SirketUnvan = named<QLabel>("SirketUnvan");
    STel = named<QLabel>("STel");
    SAdres = named<QLabel>("SAdres");
    Dizin = named<QLabel>("Dizin");
    VergiDairesi = named<QLabel>("VergiDairesi");
    VergiNo = named<QLabel>("VergiNo");
    auto* company = new QFormLayout;
    company->addRow(SirketUnvan);
    company->addRow(QStringLiteral("Telefon: "), STel);
    company->addRow(SAdres);
    company->addRow(QStringLiteral("Şirket Klasörü"), Dizin);
    company->addRow(QStringLiteral("Vergi Dairesi"), VergiDairesi);
    company->addRow(QStringLiteral("Vergi No :"), VergiNo);
    add(layout, company);

    BTNSifreDegistir = named<QPushButton>("BTNSifreDegistir", QStringLiteral("Veri Tabanı Şifresini Değiştir"));
    BTNSifreDegistir->setAutoDefault(false);
    YedekPaneli = named<BackupPanel>("YedekPaneli");
    auto* operations = new QHBoxLayout;
    operations->addWidget(BTNSifreDegistir);
    operations->addWidget(YedekPaneli);
    operations->addStretch(1);
    add(layout, operations);

    add(layout, heading(QStringLiteral("Veri Tabanı Sunucusu")));
    // The order of these two texts gives the indices described at the field's declaration;
    // clicking an option runs enableServerFields, as wired in connectHandlers.
    RGVeriTabaniMotoru = named<RadioGroup>("RGVeriTabaniMotoru", QStringLiteral("Kasa defteri nerede tutulsun"),
        QStringList{QStringLiteral("Bu bilgisayardaki veri dosyası"), QStringLiteral("Paylaşılan veri tabanı sunucusu (PostgreSQL)")});
    add(layout, RGVeriTabaniMotoru);
    EdtSunucuAdresi = named<QLineEdit>("EdtSunucuAdresi");
    EdtSunucuPort = named<QLineEdit>("EdtSunucuPort");
    // Five characters are enough for the highest port number, 65535. There is no validator here,
    // so the text is checked only where the settings are kept.
    EdtSunucuPort->setMaxLength(5);
    EdtSunucuPort->setMaximumWidth(80);
    EdtSunucuVeriTabani = named<QLineEdit>("EdtSunucuVeriTabani");
    EdtSunucuKullanici = named<QLineEdit>("EdtSunucuKullanici");
    EdtSunucuSifre = named<QLineEdit>("EdtSunucuSifre");
    // Password echo hides the server password while it is typed.
    EdtSunucuSifre->setEchoMode(QLineEdit::Password);
    EdtSunucuSertifika = named<QLineEdit>("EdtSunucuSertifika");
    // The placeholder appears only while the field is empty.
    EdtSunucuSertifika->setPlaceholderText(QStringLiteral("Boş: bağlantı şifreli, sunucunun kimliği denetlenmez"));
    auto* hostAndPort = new QHBoxLayout;
    hostAndPort->addWidget(EdtSunucuAdresi, 1);
    hostAndPort->addWidget(new QLabel(QStringLiteral("Port")));
    hostAndPort->addWidget(EdtSunucuPort);
    auto* server = new QFormLayout;
    server->addRow(QStringLiteral("Sunucu Adresi"), hostAndPort);
    server->addRow(QStringLiteral("Veri Tabanı"), EdtSunucuVeriTabani);
    server->addRow(QStringLiteral("Kullanıcı"), EdtSunucuKullanici);
    server->addRow(QStringLiteral("Şifre"), EdtSunucuSifre);
    server->addRow(QStringLiteral("Sertifika Yetkilisi (CA)"), EdtSunucuSertifika);
    add(layout, server);
    return page;
}

QWidget* TFrmAyarlar::buildWarningsPage()
{
    auto* page = named<QWidget>("PGUyarilar");
    QVBoxLayout* layout = pageLayout(page);
    CbVadeliHareketUyar = named<QCheckBox>("CbVadeliHareketUyar", QStringLiteral("Vadesi gelen hareketleri uyar"));
    EdtVadeliHareketUyariGun = named<QLineEdit>("EdtVadeliHareketUyariGun");
    // The validator blocks letters and numbers above 9999 days. The field can still be left empty,
    // since empty text counts as intermediate input.
    EdtVadeliHareketUyariGun->setValidator(new QIntValidator(0, 9999, EdtVadeliHareketUyariGun));
    EdtVadeliHareketUyariGun->setMaximumWidth(80);
    CBBugunAitNotlar = named<QCheckBox>("CBBugunAitNotlar", QStringLiteral("Bugüne ait notları göster"));
    CbSesliUyari = named<QCheckBox>("CbSesliUyari", QStringLiteral("Sesli uyarı"));
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("Kaç gün önceden uyarılsın")));
    days->addWidget(EdtVadeliHareketUyariGun);
    days->addStretch(1);
    add(layout, CbVadeliHareketUyar);
    add(layout, days);
    add(layout, CBBugunAitNotlar);
    add(layout, CbSesliUyari);
    return page;
}

// The mail page has three headed groups of labelled fields, with the authentication check box
// last.
QWidget* TFrmAyarlar::buildMailPage()
{
    auto* page = named<QWidget>("MailGonderAyar");
    QVBoxLayout* layout = pageLayout(page);
    Kimden = named<QLineEdit>("Kimden");
    Sirket = named<QLineEdit>("Sirket");
    KimdenMail = named<QLineEdit>("KimdenMail");
    KullaniciMail = named<QLineEdit>("KullaniciMail");
    KullaniciSifre = named<QLineEdit>("KullaniciSifre");
    KullaniciSifre->setEchoMode(QLineEdit::Password);
    Host = named<QLineEdit>("Host");
    Port = named<QLineEdit>("Port");
    // Only 1 to 65535 can be entered; empty text is still allowed while typing.
    Port->setValidator(new QIntValidator(1, 65535, Port));
    SunucuDogrula = named<QCheckBox>("SunucuDogrula", QStringLiteral("Sunucum Kimlik Doğrulaması Gerektirir"));

    // Each call adds a heading and then a form with one labelled row for each pair, in the order
    // given.
    auto group = [&](const QString& title, std::initializer_list<std::pair<QString, QWidget*>> rows) {
        add(layout, heading(title));
        auto* form = new QFormLayout;
        for (const auto& [caption, w] : rows)
            form->addRow(caption, w);
        add(layout, form);
    };
    group(QStringLiteral("  Kullanıcı Bilgileri  "),
          {{QStringLiteral("İsim"), Kimden}, {QStringLiteral("Sirket"), Sirket}, {QStringLiteral("Mail Adresiniz"), KimdenMail}});
    group(QStringLiteral("  Oturam Açma Bilgileri"),
          {{QStringLiteral("Kullanıcı Mail"), KullaniciMail}, {QStringLiteral("Kullanıcı Şifre"), KullaniciSifre}});
    group(QStringLiteral("  Sunucu Bilgileri"),
          {{QStringLiteral("Giden Posta Sunucusu (SMTP)"), Host}, {QStringLiteral("Port (25)"), Port}});
    add(layout, SunucuDogrula);
    return page;
}

QWidget* TFrmAyarlar::buildSecurityPage()
{
    auto* page = named<QWidget>("GuvenlikAyar");
    QVBoxLayout* layout = pageLayout(page);
    CBPSCari = named<QCheckBox>("CBPSCari", QStringLiteral("Cari hesaplar şifre ile açılsın"));
    CBPSStok = named<QCheckBox>("CBPSStok", QStringLiteral("Stok kartları şifre ile açılsın"));
    CBPSFatura = named<QCheckBox>("CBPSFatura", QStringLiteral("Faturalar şifre ile açılsın"));
    CBPSCekSenet = named<QCheckBox>("CBPSCekSenet", QStringLiteral("Çek / senet şifre ile açılsın"));
    CBEkranKoruyucu = named<QCheckBox>("CBEkranKoruyucu", QStringLiteral("Ekran koruyucu kullan"));
    EdtEkranKorumaSure = named<QLineEdit>("EdtEkranKorumaSure");
    // The screen-saver time is limited to 1 to 999 minutes; the edit still allows empty text.
    EdtEkranKorumaSure->setValidator(new QIntValidator(1, 999, EdtEkranKorumaSure));
    EdtEkranKorumaSure->setMaximumWidth(80);
    for (QCheckBox* box : {CBPSCari, CBPSStok, CBPSFatura, CBPSCekSenet, CBEkranKoruyucu})
        add(layout, box);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(new QLabel(QStringLiteral("Ekran koruma süresi (dakika)")));
    minutes->addWidget(EdtEkranKorumaSure);
    minutes->addStretch(1);
    add(layout, minutes);
    return page;
}

// Connects the buttons and edits to their handlers. It uses the controls made by buildInterface,
// so it must run after it; any control still null at this point would fail here.
void TFrmAyarlar::connectHandlers()
{
    connect(BTNUygula, &QPushButton::clicked, this, &TFrmAyarlar::BTNUygulaClick);
    // İptal goes through reject, the same path as Escape and the close box, so it restores the
    // shown values in the same way.
    connect(BTNIptal, &QPushButton::clicked, this, &TFrmAyarlar::reject);
    connect(BTNResimSec, &QPushButton::clicked, this, &TFrmAyarlar::BTNResimSecClick);
    connect(BtnAcArkaPlan, &QPushButton::clicked, this, &TFrmAyarlar::BtnAcArkaPlanClick);
    connect(BTNSifreDegistir, &QPushButton::clicked, this, &TFrmAyarlar::BTNSifreDegistirClick);
    connect(RGVeriTabaniMotoru, &RadioGroup::itemClicked, this, &TFrmAyarlar::enableServerFields);

    // One change handler serves the three prefix edits, and one exit handler serves the three
    // number boxes below; the order-number row has its own pair.
    for (QLineEdit* prefix : {EdtKDCariTXT, EdtKDFaturaNoTXT, EDTKDFaturaBelgeNoTXT})
        connect(prefix, &QLineEdit::textChanged, this, &TFrmAyarlar::EdtKDCariTXTChange);
    for (QSpinBox* number : {EdtKDCariSayi, EdtKDFaturaNoSayi, EDTKDFaturaBelgeNoSayi})
        connect(number, &QSpinBox::editingFinished, this, &TFrmAyarlar::EdtKDCariSayiExit);
    connect(EdtKodSpNoTXT, &QLineEdit::textChanged, this, &TFrmAyarlar::EdtKodSpNoTXTChange);
    connect(EdtKodSpNoSayi, &QSpinBox::editingFinished, this, &TFrmAyarlar::EdtKodSpNoSayiExit);

    // The colour choosers; the two beside the gold sample act on the blue gradient.
    auto wire = [this](QPushButton* button, ColourSample* sample, void (ColourSample::*set)(const QColor&),
                       QColor (ColourSample::*get)() const) {
        // The explicit "this" in the capture list is needed because C++20 deprecates capturing
        // "this" implicitly through [=].
        connect(button, &QPushButton::clicked, this, [=, this] {
            chooseColour((sample->*get)(), [=](const QColor& c) { (sample->*set)(c); });
        });
    };
    wire(Button1, STLGradMavi, &ColourSample::setStartColour, &ColourSample::startColour);
    wire(Button9, STLGradMavi, &ColourSample::setStartColour, &ColourSample::startColour);
    wire(Button2, STLGradMavi, &ColourSample::setEndColour, &ColourSample::endColour);
    wire(Button8, STLGradMavi, &ColourSample::setEndColour, &ColourSample::endColour);
    wire(Button3, STLButon, &ColourSample::setStartColour, &ColourSample::startColour);
    wire(Button4, STLButon, &ColourSample::setEndColour, &ColourSample::endColour);
    wire(Button5, STLPanel, &ColourSample::setColour, &ColourSample::colour);
    wire(Button6, STLPanelArama, &ColourSample::setColour, &ColourSample::colour);
    // The form colour has its own handler because, besides updating its sample, it keeps the
    // choice in m_formColour. Once a colour has been chosen, the value is set instead of empty.
    connect(Button7, &QPushButton::clicked, this, [this] {
        chooseColour(STLFormRengi->colour(), [this](const QColor& c) {
            STLFormRengi->setColour(c);
            // Masking with 0xFFFFFF drops the alpha byte of QRgb; for example, opaque red
            // 0xFFFF0000 is kept as 0xFF0000.
            m_formColour = c.rgb() & 0xFFFFFF;
        });
    });
}
